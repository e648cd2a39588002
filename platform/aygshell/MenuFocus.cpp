#include "MenuFocus.h"

#include <algorithm>

namespace {

struct OpenPopup {
    HWND window = nullptr;
    HMENU menu = nullptr;
};

struct ItemLook {
    bool choosable = false;
    bool focused = false;
    HMENU submenu = nullptr;
};

UINT FocusNote()
{
    static const UINT note = RegisterWindowMessageW(L"Tarvel.MenuFocusNote");
    return note;
}

ItemLook LookAt(HMENU menu, int position)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
    if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info))
        return {};
    return {!(info.fType & MFT_SEPARATOR) && !(info.fState & MFS_DISABLED),
            (info.fState & MFS_HILITE) != 0, info.hSubMenu};
}

int FocusedItem(HMENU menu)
{
    const int count = GetMenuItemCount(menu);
    for (int position = 0; position < count; ++position) {
        if (LookAt(menu, position).focused)
            return position;
    }
    return -1;
}

BOOL CALLBACK CollectPopup(HWND hwnd, LPARAM lParam)
{
    wchar_t name[16] = L"";
    if (!IsWindowVisible(hwnd) || !GetClassNameW(hwnd, name, 16) || lstrcmpW(name, L"#32768") != 0)
        return TRUE;
    auto menu = reinterpret_cast<HMENU>(SendMessageW(hwnd, MN_GETHMENU, 0, 0));
    if (IsMenu(menu))
        reinterpret_cast<std::vector<OpenPopup>*>(lParam)->push_back({hwnd, menu});
    return TRUE;
}

// The pop-up the keys act on: the innermost one open, which no other open
// pop-up's focused item leads to.
OpenPopup CurrentPopup()
{
    std::vector<OpenPopup> popups;
    EnumThreadWindows(GetCurrentThreadId(), CollectPopup, reinterpret_cast<LPARAM>(&popups));
    for (const OpenPopup& popup : popups) {
        const int focused = FocusedItem(popup.menu);
        HMENU opened = focused >= 0 ? LookAt(popup.menu, focused).submenu : nullptr;
        const bool leadsOn =
            opened && std::any_of(popups.begin(), popups.end(),
                                  [&](const OpenPopup& p) { return p.menu == opened; });
        if (!leadsOn)
            return popup;
    }
    return {};
}

enum class Move {
    Step,      // one item on from the focused one
    FromEnd,   // the first item from the end the step leaves (Home, End)
    OffGreyed, // one item on, only when the focused item cannot be chosen
};

void MoveFocus(const OpenPopup& popup, int step, Move move)
{
    std::vector<bool> choosable;
    int focused = -1;
    const int count = GetMenuItemCount(popup.menu);
    for (int position = 0; position < count; ++position) {
        const ItemLook item = LookAt(popup.menu, position);
        choosable.push_back(item.choosable);
        if (item.focused)
            focused = position;
    }
    if (move == Move::OffGreyed && (focused < 0 || choosable[static_cast<size_t>(focused)]))
        return;
    const int next = NextChoosableItem(choosable, move == Move::FromEnd ? -1 : focused, step);
    // The menu's own selection: it draws the item and tells the owner.
    if (next >= 0 && next != focused)
        HiliteMenuItem(GetWindow(popup.window, GW_OWNER), popup.menu, static_cast<UINT>(next),
                       MF_BYPOSITION | MF_HILITE);
}

} // namespace

int NextChoosableItem(const std::vector<bool>& choosable, int current, int step)
{
    const int count = static_cast<int>(choosable.size());
    if (current >= 0 && current < count) {
        for (int position = current + step; position >= 0 && position < count; position += step) {
            if (choosable[static_cast<size_t>(position)])
                return position;
        }
    }
    for (int position = step > 0 ? 0 : count - 1; position >= 0 && position < count;
         position += step) {
        if (choosable[static_cast<size_t>(position)])
            return position;
    }
    return -1;
}

bool FilterMenuMessage(const MSG& msg)
{
    if (msg.message == FocusNote()) {
        // A submenu that the key opened starts on its first item, which may
        // be greyed. The pop-up current when the key came is in lParam.
        const OpenPopup popup = CurrentPopup();
        if (popup.menu && popup.menu != reinterpret_cast<HMENU>(msg.lParam))
            MoveFocus(popup, 1, Move::OffGreyed);
        return true;
    }
    if (msg.message != WM_KEYDOWN && msg.message != WM_CHAR)
        return false;
    const OpenPopup popup = CurrentPopup();
    if (!popup.menu)
        return false;
    if (msg.message == WM_KEYDOWN) {
        switch (msg.wParam) {
        case VK_UP:
        case VK_DOWN:
            MoveFocus(popup, msg.wParam == VK_UP ? -1 : 1, Move::Step);
            return true;
        case VK_HOME:
        case VK_END:
            MoveFocus(popup, msg.wParam == VK_HOME ? 1 : -1, Move::FromEnd);
            return true;
        case VK_RIGHT:
            break;
        default:
            return false;
        }
    }
    // Right, Enter and an item's letter may open a submenu; the note comes
    // back once the menu has read this key.
    PostMessageW(msg.hwnd, FocusNote(), 0, reinterpret_cast<LPARAM>(popup.menu));
    return false;
}

bool IsMenuFocusNote(const MSG& msg)
{
    return msg.message == FocusNote();
}
