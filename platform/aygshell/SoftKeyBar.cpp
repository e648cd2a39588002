/*
 * Shows the strip at the bottom of the screen with two soft-key labels and an optional input-panel
 * button, and turns taps and keys on it into commands, menus or notices for a parent window.
 * Create makes the window and its object, Reset gives a bar a new menu, and the lookups walk a
 * copy of the list of live bars, newest first. For a key, Route tells the message hook who
 * receives it, and the posted message then brings it to OnKey and, for a soft key, on to Activate.
 * The window's user data holds the object, which WindowProc deletes once the window is gone and no
 * call is running.
 */
#include "SoftKeyBar.h"

#include "InputPanel.h"
#include "ShellKeyHook.h"

#include <deviceapi.h>
#include <deviceprofile.h>
#include <devicesoftkeys.h>

#include "platform/devicefiles/DeviceGuard.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

constexpr wchar_t kClassName[] = L"Tarvel.SoftKeyBar";

// Every live bar, oldest first.
std::mutex g_barsLock;
std::vector<HWND> g_bars;

// Each thread's look at the ends of its windows, for the bars made for them.
// Not a subclass of the bar's parent: under Wine a subclass costs every
// message the parent receives a few server round trips.
thread_local HHOOK t_partingHook;

void RegisterBarClass()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_HREDRAW | CS_VREDRAW;
        // Messages sent while the window is being made get default handling. Create switches to
        // the bar's own procedure once the object is attached.
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        RegisterClassExW(&wc);
    });
}

bool IsSoftKey(UINT vk)
{
    return vk == VK_F1 || vk == VK_F2;
}

// Gives the caller's own handle with SHCMBF_HMENU and a freshly loaded menu otherwise; the
// difference decides who destroys it if Create fails.
HMENU MenuOf(const SHMENUBARINFO& info)
{
    if (info.dwFlags & SHCMBF_EMPTYBAR)
        return nullptr;
    if (info.dwFlags & SHCMBF_HMENU) {
        // Menu handles fit in 32 bits, so a 32-bit field could carry them too.
        HMENU menu = reinterpret_cast<HMENU>(info.nToolBarId);
        return IsMenu(menu) ? menu : nullptr;
    }
    HINSTANCE instance = info.hInstRes ? info.hInstRes : GetModuleHandleW(nullptr);
    return LoadMenuW(instance, MAKEINTRESOURCEW(info.nToolBarId));
}

std::vector<HWND> LiveBarsNewestFirst()
{
    // The lock covers the copying only. Callers may then destroy bars while they walk the copy,
    // although WM_DESTROY takes the same lock, which a thread cannot take twice.
    std::lock_guard<std::mutex> lock(g_barsLock);
    return std::vector<HWND>(g_bars.rbegin(), g_bars.rend());
}

bool IsValidRecord(const SHMENUBARINFO* info)
{
    if (!info || info->cbSize < sizeof(SHMENUBARINFO) || !IsWindow(info->hwndParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

// The record's menu, or null with the error set when it names none.
HMENU TakeMenuOf(const SHMENUBARINFO& info, bool* failed)
{
    // A null menu counts as success only for a bar that was asked to be empty.
    HMENU menu = MenuOf(info);
    *failed = !menu && !(info.dwFlags & SHCMBF_EMPTYBAR);
    if (*failed)
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return menu;
}

} // namespace

int SoftKeyBar::Height()
{
    return SoftKeyStripHeight();
}

int SoftKeyBar::SipButtonWidth() const
{
    // Zero width stands for no button, so PartAt and Paint need no case of their own for it.
    return m_sipButton ? DeviceScale(36) : 0;
}

BOOL SoftKeyBar::Create(SHMENUBARINFO* info)
{
    if (!IsValidRecord(info))
        return FALSE;
    bool failed = false;
    HMENU menu = TakeMenuOf(*info, &failed);
    if (failed)
        return FALSE;
    RegisterBarClass();
    // The root becomes the owner, so the system keeps the bar above it and destroys the bar along
    // with it. The parent, which may be a child window, is where commands go.
    HWND root = GetAncestor(info->hwndParent, GA_ROOT);
    auto* bar = new SoftKeyBar(info->hwndParent, root, nullptr);
    RECT screen = GetDeviceScreenRect();
    int height = Height();
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, L"", WS_POPUP,
                                screen.left, screen.bottom - height, screen.right - screen.left,
                                height, root, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!hwnd) {
        // A menu handle stays the caller's when no bar took it over.
        if (menu && !(info->dwFlags & SHCMBF_HMENU))
            DestroyMenu(menu);
        delete bar;
        return FALSE;
    }
    // The handle, the menu and the user data must all be set before the window procedure is
    // switched: from then on messages reach HandleMessage, which works with them.
    bar->m_hwnd = hwnd;
    bar->Take(menu, *info);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bar));
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC,
                      reinterpret_cast<LONG_PTR>(
                          GuardedWindowProcBy<ReportDeviceFault, WindowProc, L"SoftKeyBar">));
    {
        std::lock_guard<std::mutex> lock(g_barsLock);
        g_bars.push_back(hwnd);
    }
    WatchPartings();
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    bar->Place();
    EnsureShellHook();
    info->hwndMB = hwnd;
    return TRUE;
}

// Gives a bar new contents without making a new window. It refuses a bar that belongs to another
// thread or another root window, or one that is in the middle of a message.
BOOL SoftKeyBar::Reset(HWND hwnd, SHMENUBARINFO* info)
{
    if (!IsValidRecord(info))
        return FALSE;
    auto* bar = IsWindow(hwnd)
                    ? reinterpret_cast<SoftKeyBar*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))
                    : nullptr;
    // The bar's owner is fixed when it is made, and a bar answers on its own
    // thread only.
    if (!bar || bar->m_destroyed || bar->m_depth > 0 ||
        GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId() ||
        GetAncestor(info->hwndParent, GA_ROOT) != bar->m_root) {
        // A depth above zero means that a call of the bar is still running, perhaps with one of
        // its menus open; replacing the menu now would destroy it under that call.
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    bool failed = false;
    HMENU menu = TakeMenuOf(*info, &failed);
    if (failed)
        return FALSE;
    // The old menu goes only after the new one was found, so a failed reset leaves the bar as it
    // was. A caller may also hand in the handle the bar already has, which must then survive.
    if (bar->m_menu && bar->m_menu != menu)
        DestroyMenu(bar->m_menu);
    bar->m_parent = info->hwndParent;
    bar->Take(menu, *info);
    {
        // It answers SHFindMenuBar as the bar made last.
        std::lock_guard<std::mutex> lock(g_barsLock);
        g_bars.erase(std::remove(g_bars.begin(), g_bars.end(), hwnd), g_bars.end());
        g_bars.push_back(hwnd);
    }
    // A press begun on the old contents is dropped, since Take has already forgotten the pressed
    // part.
    if (GetCapture() == hwnd)
        ReleaseCapture();
    bar->Place();
    InvalidateRect(hwnd, nullptr, FALSE);
    info->hwndMB = hwnd;
    return TRUE;
}

// The bar owns the menu from here on, and the caller must have dealt with the previous one.
// Overrides and held keys of the old contents do not carry over.
void SoftKeyBar::Take(HMENU menu, const SHMENUBARINFO& info)
{
    m_menu = menu;
    m_overrides.clear();
    m_held.clear();
    m_pressedPart = -1;
    // A Smartphone has no input panel, so no button for it.
    m_sipButton = !GetDeviceProfile().IsSmartphone() && !(info.dwFlags & SHCMBF_HIDESIPBUTTON);
}

void SoftKeyBar::Place()
{
    // No window before it means that the bar is already on top and need not be raised.
    if (GetWindow(m_hwnd, GW_HWNDPREV))
        SetWindowPos(m_hwnd, HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    // The Smartphone shell keeps top-level windows above the bar itself; on a
    // Pocket PC only the full-screen dialogs, and programs shrink their own
    // main window.
    if (GetDeviceProfile().IsSmartphone() || GetPropW(m_root, kFullScreenDialogProp))
        FitAbove(m_root);
}

void SoftKeyBar::WatchPartings()
{
    if (!t_partingHook)
        t_partingHook = SetWindowsHookExW(WH_CBT, PartingHook, nullptr, GetCurrentThreadId());
}

// A bar made for a child window goes when that window goes.
LRESULT CALLBACK SoftKeyBar::PartingHook(int code, WPARAM wParam, LPARAM lParam)
{
    // The hook runs before the window is destroyed. DestroyWindow on a bar enters it again with
    // that bar as the parting window, which is harmless unless the bar is itself a parent.
    if (code == HCBT_DESTROYWND) {
        HWND parting = reinterpret_cast<HWND>(wParam);
        for (HWND hwnd : LiveBarsNewestFirst()) {
            // A bar that has gone since the list was copied yields null here and is passed over.
            auto* bar = reinterpret_cast<SoftKeyBar*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
            if (bar && bar->m_parent == parting && hwnd != parting)
                DestroyWindow(hwnd);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

SoftKeyBar::~SoftKeyBar()
{
    // This includes a menu passed in with SHCMBF_HMENU, so a caller must not destroy that handle
    // once a bar has taken it.
    if (m_menu)
        DestroyMenu(m_menu);
}

// Matches the exact parent and does not climb to its ancestors; a null parent finds the newest bar
// of all.
HWND SoftKeyBar::Find(HWND parent)
{
    for (HWND hwnd : LiveBarsNewestFirst()) {
        auto* bar = reinterpret_cast<SoftKeyBar*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (bar && (!parent || bar->m_parent == parent))
            return hwnd;
    }
    return nullptr;
}

HWND SoftKeyBar::ParentOf(HWND hwnd)
{
    // Looking the handle up in the list, rather than reading its user data at once, gives null for
    // a window that is no live bar.
    for (HWND live : LiveBarsNewestFirst()) {
        auto* bar = reinterpret_cast<SoftKeyBar*>(GetWindowLongPtrW(live, GWLP_USERDATA));
        if (live == hwnd && bar)
            return bar->m_parent;
    }
    return nullptr;
}

SoftKeyBar* SoftKeyBar::ForKeysOf(HWND target)
{
    if (!target)
        return nullptr;
    // Bars are matched by root, so a key for a deeply nested control finds the bar too. An owned
    // dialog is a root of its own and does not find its owner's bar.
    HWND root = GetAncestor(target, GA_ROOT);
    for (HWND hwnd : LiveBarsNewestFirst()) {
        auto* bar = reinterpret_cast<SoftKeyBar*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (bar && bar->m_root == root)
            return bar;
    }
    return nullptr;
}

void SoftKeyBar::FitAbove(HWND root)
{
    SoftKeyBar* bar = ForKeysOf(root);
    if (!bar)
        return;
    RECT barRect, rootRect;
    GetWindowRect(bar->m_hwnd, &barRect);
    GetWindowRect(root, &rootRect);
    // Only a window that reaches across the bar's top edge is cut. With the bar's top at 294, a
    // window from 26 to 320 becomes 268 high; one that ends at 294 or above stays as it is.
    if (rootRect.bottom > barRect.top && rootRect.top < barRect.top)
        SetWindowPos(root, nullptr, 0, 0, rootRect.right - rootRect.left,
                     barRect.top - rootRect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// A soft key goes to the bar and never to the focused window. Another key goes to the window as
// usual, to both with SHMBOF_NOTIFY, and to the bar alone when SHMBOF_NODEFAULT is set as well.
SoftKeyBar::KeyRoute SoftKeyBar::Route(UINT vk) const
{
    auto found = m_overrides.find(vk);
    UINT flags = found == m_overrides.end() ? 0 : found->second;
    bool soft = IsSoftKey(vk);
    return {soft || (flags & SHMBOF_NOTIFY), !soft && !(flags & SHMBOF_NODEFAULT)};
}

LRESULT CALLBACK SoftKeyBar::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* bar = reinterpret_cast<SoftKeyBar*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!bar)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    // The parent may destroy the bar while a command or menu of the bar is
    // running; the object then goes when the outermost call returns.
    ++bar->m_depth;
    LRESULT result = bar->HandleMessage(msg, wParam, lParam);
    // A WM_NCDESTROY that arrives inside a running command finds the depth at 2, so it only marks
    // the object; the outer call brings the depth to 0 and deletes it.
    if (--bar->m_depth == 0 && bar->m_destroyed)
        delete bar;
    return result;
}

// With a bar 240 wide and a button 36 wide, the button takes x from 102 to 137, the left key all
// below and the right key all above. Without a button that range is empty and the halves meet at
// 120.
int SoftKeyBar::PartAt(int x) const
{
    RECT client;
    GetClientRect(m_hwnd, &client);
    const int middle = (client.right - client.left) / 2;
    const int sip = SipButtonWidth() / 2;
    if (x >= middle - sip && x < middle + sip)
        return kSipPart;
    return x < middle ? 0 : 1;
}

LRESULT SoftKeyBar::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case SHCMBM_OVERRIDEKEY: {
        // The mask names the flags to change and the other half their new values. Flags 6 with
        // mask 3 and bits 1 become 5: bit 2 lies outside the mask and stays.
        UINT mask = LOWORD(lParam);
        UINT bits = HIWORD(lParam);
        UINT& flags = m_overrides[static_cast<UINT>(wParam)];
        flags = (flags & ~mask) | (bits & mask);
        return TRUE;
    }
    case kKeyMessage:
        OnKey(static_cast<UINT>(wParam), static_cast<UINT>(lParam));
        return 0;
    case WM_HOTKEY:
        // WM_HOTKEY carries the modifiers in the low word and the key in the high word, whereas
        // the bar's own message has the key in wParam.
        OnKey(HIWORD(lParam), LOWORD(lParam));
        return 0;
    case WM_MOUSEACTIVATE:
        // A tap must not take the activation, and with it the focus, from the program's window.
        return MA_NOACTIVATE;
    case WM_LBUTTONDOWN:
        // While the mouse is captured, x can be negative to the left of the bar, hence the signed
        // cast here and on release.
        m_pressedPart = PartAt(static_cast<short>(LOWORD(lParam)));
        SetCapture(m_hwnd);
        return 0;
    case WM_LBUTTONUP: {
        int pressed = m_pressedPart;
        // Cleared before Activate, which may open a menu and let further messages in. The tap
        // counts only when the pen rises over the part it went down on.
        m_pressedPart = -1;
        ReleaseCapture();
        if (pressed >= 0 && pressed == PartAt(static_cast<short>(LOWORD(lParam))))
            Activate(pressed);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hwnd, &ps);
        Paint(dc);
        EndPaint(m_hwnd, &ps);
        return 0;
    }
    case WM_DESTROY: {
        std::lock_guard<std::mutex> lock(g_barsLock);
        g_bars.erase(std::remove(g_bars.begin(), g_bars.end(), m_hwnd), g_bars.end());
        break;
    }
    case WM_NCDESTROY:
        // The lookups pass the bar over from here on. The object itself must outlive this call, so
        // it is only marked for WindowProc.
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        m_destroyed = true;
        break;
    }
    return DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

// For a held key the messages run: a press with 0, then repeats with MOD_HOLD, of which the first
// is told and the rest are dropped, then a release, told as MOD_KEYUP with MOD_HOLD. A short press
// has no MOD_HOLD at all.
void SoftKeyBar::OnKey(UINT vk, UINT modifiers)
{
    if ((modifiers & MOD_HOLD) && !(modifiers & MOD_KEYUP)) {
        // Auto-repeat: a held key is told once.
        if (!m_held.insert(vk).second)
            return;
    }
    if ((modifiers & MOD_KEYUP) && m_held.erase(vk))
        modifiers |= MOD_HOLD;
    auto found = m_overrides.find(vk);
    UINT flags = found == m_overrides.end() ? 0 : found->second;
    if (flags & SHMBOF_NOTIFY)
        PostMessageW(m_parent, WM_HOTKEY, vk, MAKELPARAM(modifiers, vk));
    // A soft key acts on release, so holding it does not repeat the command. SHMBOF_NODEFAULT
    // leaves the parent with at most the notice.
    if (IsSoftKey(vk) && !(flags & SHMBOF_NODEFAULT) && (modifiers & MOD_KEYUP))
        Activate(vk == VK_F1 ? 0 : 1);
}

void SoftKeyBar::Activate(int index)
{
    if (index == kSipPart) {
        SetInputPanelUp(!IsInputPanelUp());
        InvalidateRect(m_hwnd, nullptr, FALSE);
        return;
    }
    // Covers an empty bar and a menu with a single item, where the right soft key has nothing to
    // do.
    if (!m_menu || index >= GetMenuItemCount(m_menu))
        return;
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU;
    if (!GetMenuItemInfoW(m_menu, index, TRUE, &item) || (item.fState & MFS_DISABLED))
        return;
    if (!item.hSubMenu) {
        // Posted, so that the parent may rebuild or destroy the bar.
        PostMessageW(m_parent, WM_COMMAND, MAKEWPARAM(item.wID, 0), 0);
        return;
    }
    RECT bar;
    GetWindowRect(m_hwnd, &bar);
    // The menu opens upwards from the bar's top edge, flush with the side of the screen its key is
    // on.
    UINT flags = TPM_BOTTOMALIGN | TPM_LEFTBUTTON | (index == 0 ? TPM_LEFTALIGN : TPM_RIGHTALIGN);
    // The menu sends WM_INITMENUPOPUP to the parent and posts it the chosen
    // command.
    TrackSoftKeyMenu(item.hSubMenu, flags, index == 0 ? bar.left : bar.right, bar.top, m_parent);
}

void SoftKeyBar::Paint(HDC dc)
{
    RECT client;
    GetClientRect(m_hwnd, &client);
    wchar_t texts[2][128] = {L"", L""};
    SoftKeyLabels labels;
    labels.middle = SipButtonWidth();
    const int count = m_menu ? GetMenuItemCount(m_menu) : 0;
    for (int index = 0; index < 2 && index < count; ++index) {
        GetMenuStringW(m_menu, index, texts[index], 128, MF_BYPOSITION);
        // For an item with a submenu the result also carries the item count in its high byte; the
        // mask looks at the low bits only.
        const bool greyed = GetMenuState(m_menu, index, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED);
        (index == 0 ? labels.left : labels.right) = texts[index];
        (index == 0 ? labels.leftGreyed : labels.rightGreyed) = greyed;
    }
    PaintSoftKeyStrip(dc, client, labels);
    if (m_sipButton)
        PaintSipButton(dc, client);
}

// A small keyboard in the middle of the bar, drawn pressed while the input
// panel is up.
void SoftKeyBar::PaintSipButton(HDC dc, const RECT& client) const
{
    const int middle = (client.left + client.right) / 2;
    const int width = DeviceScale(20), height = DeviceScale(12);
    RECT keyboard{middle - width / 2, (client.top + client.bottom - height) / 2, 0, 0};
    keyboard.right = keyboard.left + width;
    keyboard.bottom = keyboard.top + height;
    if (IsInputPanelUp()) {
        RECT pressed = keyboard;
        InflateRect(&pressed, DeviceScale(3), DeviceScale(3));
        FillRect(dc, &pressed, GetSysColorBrush(COLOR_3DSHADOW));
    }
    FrameRect(dc, &keyboard, GetSysColorBrush(COLOR_BTNTEXT));
    const int key = DeviceScale(2);
    // With DeviceScale leaving sizes unchanged, the keyboard is 20 by 12 and a key 2 square: each
    // row gets four keys, at 2, 6, 10 and 14 from the left, and the space bar below is 8 wide.
    for (int row = 0; row < 2; ++row)
        for (int x = keyboard.left + key; x + key < keyboard.right - key + 1; x += 2 * key) {
            const int y = keyboard.top + key + row * 2 * key;
            RECT dot{x, y, x + key, y + key};
            FillRect(dc, &dot, GetSysColorBrush(COLOR_BTNTEXT));
        }
    RECT space{keyboard.left + 3 * key, keyboard.bottom - 2 * key, keyboard.right - 3 * key,
               keyboard.bottom - key};
    FillRect(dc, &space, GetSysColorBrush(COLOR_BTNTEXT));
}
