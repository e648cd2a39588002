// The Smartphone's soft-key menus: numbered items, chosen by the number keys,
// and the first item highlighted as the menu opens so that the action key
// chooses it at once. The numbers are written into the items' texts while the
// menu is up, as mnemonics, so the desktop's menu both draws them and chooses
// by them; each pop-up is numbered once its owner has set it up.

#include "devicesoftkeys.h"

#include "deviceapi.h"
#include "deviceprofile.h"

#include <string>
#include <vector>

namespace {

// A mnemonic is a single character, so the numbers stop at 9 and later items keep their own texts.
constexpr int kNumberedItems = 9;

// A changed item: the text to put back, and the text written in its place, which tells later
// whether the item still carries it.
struct Renamed {
    HMENU menu;
    UINT position;
    std::wstring original;
    std::wstring shown;
};

struct TrackState {
    int depth = 0; // nested soft-key menus
    HHOOK afterSent = nullptr;
    HHOOK filter = nullptr;
    std::vector<Renamed> renamed;
};

thread_local TrackState t_track;

// The name is registered once per process, and the number it gets cannot clash with the menu's or
// the owner's own messages.
UINT OpenedNote()
{
    static const UINT note = RegisterWindowMessageW(L"Tarvel.SoftKeyMenuOpened");
    return note;
}

MENUITEMINFOW ItemLook(HMENU menu, UINT position, bool* found)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE;
    *found = GetMenuItemInfoW(menu, position, TRUE, &info) != FALSE;
    return info;
}

std::wstring ItemText(HMENU menu, UINT position)
{
    wchar_t text[256] = L"";
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = text;
    info.cch = 256;
    GetMenuItemInfoW(menu, position, TRUE, &info);
    return text;
}

void SetItemText(HMENU menu, UINT position, const std::wstring& text)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING;
    info.dwTypeData = const_cast<wchar_t*>(text.c_str());
    SetMenuItemInfoW(menu, position, TRUE, &info);
}

// "&2 Edit" for "&Edit": the number is the item's only mnemonic.
std::wstring Numbered(int number, const std::wstring& text)
{
    std::wstring shown = L"&" + std::to_wstring(number) + L" ";
    for (size_t i = 0; i < text.size(); ++i) {
        // Single ampersands go and doubled ones stay, as those are drawn as one: "&Cut && Paste"
        // with the number 1 becomes "&1 Cut && Paste". The i++ makes the loop step over the second
        // of the pair.
        if (text[i] != L'&')
            shown += text[i];
        else if (i + 1 < text.size() && text[i + 1] == L'&')
            shown += text.substr(i++, 2);
    }
    return shown;
}

// A pop-up may open several times while the menu is up. Without this test "&1 Edit" would be
// numbered again, as "&1 1 Edit", and that text would be recorded too. An item its owner has given
// a new text no longer matches and is numbered afresh.
bool IsNumbered(HMENU menu, UINT position, const std::wstring& text)
{
    for (const Renamed& item : t_track.renamed)
        if (item.menu == menu && item.position == position && item.shown == text)
            return true;
    return false;
}

void NumberItems(HMENU menu)
{
    const int count = GetMenuItemCount(menu);
    int number = 0;
    for (int position = 0; position < count && number < kNumberedItems; ++position) {
        bool found = false;
        const MENUITEMINFOW look = ItemLook(menu, static_cast<UINT>(position), &found);
        if (!found || (look.fType & MFT_SEPARATOR))
            continue;
        // Counted before the test below, so an item drawn as a bitmap or by its owner uses up a
        // number though none is written: if the second item is a bitmap, the third is still 3.
        // Separators use none.
        ++number;
        if (look.fType & (MFT_BITMAP | MFT_OWNERDRAW))
            continue;
        const UINT at = static_cast<UINT>(position);
        const std::wstring text = ItemText(menu, at);
        if (IsNumbered(menu, at, text))
            continue;
        Renamed item{menu, at, text, Numbered(number, text)};
        SetItemText(menu, at, item.shown);
        t_track.renamed.push_back(item);
    }
}

// Goes from the newest change to the oldest and puts a text back only where the menu still exists
// and the item still shows what was written. A text its owner has set in the meantime is kept.
void RestoreItems()
{
    for (auto item = t_track.renamed.rbegin(); item != t_track.renamed.rend(); ++item)
        if (IsMenu(item->menu) && ItemText(item->menu, item->position) == item->shown)
            SetItemText(item->menu, item->position, item->original);
    t_track.renamed.clear();
}

struct PopupSearch {
    HMENU menu;
    HWND window;
};

// "#32768" is the system's window class for menus, and MN_GETHMENU asks such a window which menu
// it shows. Returning FALSE ends the search at the first match.
BOOL CALLBACK FindPopupOf(HWND hwnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<PopupSearch*>(lParam);
    wchar_t name[16] = L"";
    GetClassNameW(hwnd, name, 16);
    if (IsWindowVisible(hwnd) && lstrcmpW(name, L"#32768") == 0 &&
        reinterpret_cast<HMENU>(SendMessageW(hwnd, MN_GETHMENU, 0, 0)) == search->menu) {
        search->window = hwnd;
        return FALSE;
    }
    return TRUE;
}

// Does nothing when the menu has no visible window on this thread. Separators and disabled items
// are passed over, so the highlight lands on something the action key can choose.
void HighlightFirstItem(HWND owner, HMENU menu)
{
    PopupSearch search{menu, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindPopupOf, reinterpret_cast<LPARAM>(&search));
    if (!search.window)
        return;
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        bool found = false;
        const MENUITEMINFOW look = ItemLook(menu, static_cast<UINT>(position), &found);
        if (found && !(look.fType & MFT_SEPARATOR) && !(look.fState & MFS_DISABLED)) {
            HiliteMenuItem(owner, menu, static_cast<UINT>(position), MF_BYPOSITION | MF_HILITE);
            return;
        }
    }
}

// This hook runs after the window procedure has returned, so items the owner adds or changes on
// WM_INITMENUPOPUP are already in place when they are numbered.
LRESULT CALLBACK AfterSent(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && t_track.depth > 0) {
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        HMENU menu = reinterpret_cast<HMENU>(sent->wParam);
        if (sent->message == WM_INITMENUPOPUP && IsMenu(menu))
            NumberItems(menu);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Sees the messages that the menu's own loop takes from the queue. Returning TRUE uses up the
// note, so it is not dispatched to the owner; the note carries the owner as its window and the
// menu in lParam.
LRESULT CALLBACK MenuFilter(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == MSGF_MENU) {
        const MSG& msg = *reinterpret_cast<const MSG*>(lParam);
        if (msg.message == OpenedNote()) {
            HighlightFirstItem(msg.hwnd, reinterpret_cast<HMENU>(msg.lParam));
            return TRUE;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The tests keep a nested menu from installing a hook twice. The filter hook stays for the
// thread's later menus, while TrackSoftKeyMenu removes the other one.
void InstallHooks()
{
    const DWORD thread = GetCurrentThreadId();
    if (!t_track.afterSent)
        t_track.afterSent = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterSent, nullptr, thread);
    if (!t_track.filter)
        t_track.filter = SetWindowsHookExW(WH_MSGFILTER, MenuFilter, nullptr, thread);
}

} // namespace

// Blocks until the menu closes and returns the result of TrackPopupMenuEx. On a Pocket PC it adds
// no numbers and no highlight.
BOOL TrackSoftKeyMenu(HMENU menu, UINT flags, int x, int y, HWND owner)
{
    KeepWindowsOnDeviceScreen();
    if (!GetDeviceProfile().IsSmartphone())
        return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
    InstallHooks();
    // Raised before the menu opens, since AfterSent numbers nothing while the depth is 0.
    ++t_track.depth;
    // Read by the menu's own loop once the menu is up.
    PostMessageW(owner, OpenedNote(), 0, reinterpret_cast<LPARAM>(menu));
    const BOOL result = TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
    // Only the end of the outermost menu restores the texts; after a nested one the outer menu is
    // still up and needs its numbers.
    if (--t_track.depth == 0) {
        RestoreItems();
        // The look at every message sent is for the menus alone: under Wine
        // it costs each message on the thread several server round trips.
        UnhookWindowsHookEx(t_track.afterSent);
        t_track.afterSent = nullptr;
    }
    return result;
}
