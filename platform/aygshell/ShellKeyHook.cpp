#include "ShellKeyHook.h"

#include "DesktopKeyMap.h"
#include "MenuFocus.h"
#include "SoftKeyBar.h"

#include <deviceprofile.h>

#include <bitset>

namespace {

// Marks the key messages this look posts itself, so that they are not mapped
// a second time (a bit the system leaves reserved).
constexpr LPARAM kPostedMark = 1 << 25;
constexpr LPARAM kRepeatBit = 1 << 30;

struct ThreadState {
    HHOOK hook = nullptr;
    HHOOK menuFilter = nullptr;
    DesktopKeyMap keys;
    bool swallowPenUp = false;
    // Before the look has seen any press, the pen is the likelier one.
    bool lastPressWasPen = true;
    // Keys pressed while a menu was tracked: the menu took the press, so the
    // release belongs to it too, even when the menu has closed by then.
    std::bitset<256> pressedInMenu;
};

thread_local ThreadState t_state;

bool InMenuMode()
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(GetCurrentThreadId(), &info) && (info.flags & GUI_INMENUMODE);
}

bool Matches(SHORT scan, WPARAM vk, bool shift, bool ctrl, bool alt)
{
    return scan != -1 && LOBYTE(scan) == vk && ((HIBYTE(scan) & 1) != 0) == shift &&
           ((HIBYTE(scan) & 2) != 0) == ctrl && ((HIBYTE(scan) & 4) != 0) == alt;
}

KeyContext ContextOf(const MSG& msg)
{
    KeyContext context;
    context.smartphone = GetDeviceProfile().IsSmartphone();
    context.textTarget = IsTextField(msg.hwnd);
    context.shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool alt = GetKeyState(VK_MENU) < 0;
    context.ctrlOrAlt = ctrl || alt;
    if (msg.wParam == VK_MULTIPLY ||
        Matches(VkKeyScanW(L'*'), msg.wParam, context.shift, ctrl, alt))
        context.symbol = L'*';
    else if (Matches(VkKeyScanW(L'#'), msg.wParam, context.shift, ctrl, alt))
        context.symbol = L'#';
    return context;
}

void Replace(MSG& msg, const KeyMessage& key)
{
    if (key.message != WM_CHAR && key.wParam != msg.wParam) {
        // Text translation reads the scan code as well as the key.
        UINT scan = MapVirtualKeyW(static_cast<UINT>(key.wParam), MAPVK_VK_TO_VSC);
        msg.lParam = (key.lParam & ~static_cast<LPARAM>(0xFF0000)) | ((scan & 0xFF) << 16);
    } else {
        msg.lParam = key.lParam;
    }
    msg.message = key.message;
    msg.wParam = key.wParam;
}

// Hands the key to the soft-key bar of its window when the bar claims it.
void RouteToBar(MSG& msg)
{
    SoftKeyBar* bar = SoftKeyBar::ForKeysOf(msg.hwnd);
    if (!bar)
        return;
    UINT vk = static_cast<UINT>(msg.wParam);
    SoftKeyBar::KeyRoute route = bar->Route(vk);
    if (route.toBar) {
        UINT modifiers = msg.message == WM_KEYUP     ? MOD_KEYUP
                         : (msg.lParam & kRepeatBit) ? MOD_HOLD
                                                     : 0;
        PostMessageW(bar->Window(), SoftKeyBar::kKeyMessage, vk, modifiers);
    }
    if (!route.deliver)
        msg.message = WM_NULL;
}

void Look(MSG& msg)
{
    ThreadState& state = t_state;
    if (IsMenuFocusNote(msg)) {
        msg.message = WM_NULL;
        return;
    }
    switch (msg.message) {
    case WM_LBUTTONDOWN:
        state.lastPressWasPen = true;
        state.swallowPenUp = false;
        return;
    case WM_LBUTTONUP:
        if (state.swallowPenUp) {
            state.swallowPenUp = false;
            msg.message = WM_NULL;
        }
        return;
    case WM_KEYDOWN:
        state.lastPressWasPen = false;
        break;
    case WM_KEYUP:
    case WM_CHAR:
        break;
    default:
        return;
    }
    // A menu being tracked reads the desktop's keys as they are. Back that
    // closes a menu closes only the menu: its release must not reach the
    // window under it as a Back of its own.
    const size_t vk = msg.wParam & 0xFF;
    if (InMenuMode()) {
        if (msg.message == WM_KEYDOWN)
            state.pressedInMenu.set(vk);
        else if (msg.message == WM_KEYUP)
            state.pressedInMenu.reset(vk);
        return;
    }
    if (msg.message == WM_KEYUP && state.pressedInMenu.test(vk)) {
        state.pressedInMenu.reset(vk);
        msg.message = WM_NULL;
        return;
    }
    if (msg.message == WM_KEYDOWN)
        state.pressedInMenu.reset(vk);
    if (msg.lParam & kPostedMark) {
        msg.lParam &= ~kPostedMark;
    } else if (msg.message != WM_CHAR) {
        std::vector<KeyMessage> keys =
            state.keys.Map({msg.message, msg.wParam, msg.lParam}, ContextOf(msg));
        Replace(msg, keys[0]);
        for (size_t i = 1; i < keys.size(); ++i)
            PostMessageW(msg.hwnd, keys[i].message, keys[i].wParam, keys[i].lParam | kPostedMark);
    }
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP)
        RouteToBar(msg);
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM removal, LPARAM lParam)
{
    if (code == HC_ACTION && removal == PM_REMOVE)
        Look(*reinterpret_cast<MSG*>(lParam));
    return CallNextHookEx(nullptr, code, removal, lParam);
}

LRESULT CALLBACK MenuFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_MENU) {
        try {
            if (FilterMenuMessage(*reinterpret_cast<MSG*>(lParam)))
                return TRUE;
        } catch (...) {
            // A menu that cannot be steered keeps the desktop's keys.
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

bool IsTextField(HWND hwnd)
{
    wchar_t name[32] = L"";
    GetClassNameW(hwnd, name, 32);
    return CompareStringOrdinal(name, -1, L"Edit", -1, TRUE) == CSTR_EQUAL ||
           CompareStringOrdinal(name, -1, L"CAPEDIT", -1, TRUE) == CSTR_EQUAL;
}

void EnsureShellHook()
{
    if (!t_state.hook)
        t_state.hook =
            SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
    if (!t_state.menuFilter)
        t_state.menuFilter =
            SetWindowsHookExW(WH_MSGFILTER, MenuFilterHook, nullptr, GetCurrentThreadId());
}

void SwallowNextPenUp()
{
    t_state.swallowPenUp = true;
}

bool LastPressWasPen()
{
    return t_state.lastPressWasPen;
}
