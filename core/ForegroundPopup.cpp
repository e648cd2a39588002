/*
 * Finds the top-level window that takes input on a given window's thread and dismisses it when it
 * is the contact card. EnumWindows visits windows from the top of the Z order down, so the first
 * one to pass TestTopLevel is the answer.
 */
#include "core/ForegroundPopup.h"

#include <cwchar>

namespace {

constexpr wchar_t kContactCardClass[] = L"CONTACTS_SUMMARY_CARD";
// The Back key's release, as the soft-key bar reports it.
constexpr UINT kKeyUp = 0x1000;

bool HasClass(HWND window, const wchar_t* className)
{
    // A longer class name is cut to 63 characters, still too long to equal the card's name by
    // accident.
    wchar_t name[64] = {};
    return window && GetClassNameW(window, name, 64) && wcscmp(name, className) == 0;
}

struct PopupSearch {
    DWORD thread;
    HWND found;
};

BOOL CALLBACK TestTopLevel(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<PopupSearch*>(param);
    if (GetWindowThreadProcessId(window, nullptr) != search->thread || !IsWindowVisible(window) ||
        !IsWindowEnabled(window) || (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
        return TRUE;
    search->found = window;
    // FALSE stops the enumeration, so a lower window cannot replace the topmost match.
    return FALSE;
}

}  // namespace

HWND FindForegroundPopup(HWND window)
{
    PopupSearch search{GetWindowThreadProcessId(window, nullptr), nullptr};
    // Thread 0 means the handle names no window.
    if (search.thread == 0)
        return nullptr;
    EnumWindows(TestTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void CloseContactCard(HWND window, bool pocketPC)
{
    HWND popup = FindForegroundPopup(window);
    if (!popup)
        return;
    if (pocketPC) {
        // On a Pocket PC the card sits two levels inside its popup.
        HWND inner = GetWindow(GetWindow(popup, GW_CHILD), GW_CHILD);
        if (HasClass(inner, kContactCardClass))
            SendMessageW(popup, WM_COMMAND, IDOK, 0);
    } else if (HasClass(popup, kContactCardClass)) {
        SendMessageW(popup, WM_HOTKEY, 0, MAKELPARAM(0, VK_ESCAPE));
        // Press, then release: the second lParam is 0x001B1000, the key in its high word and the
        // release flag in its low word.
        SendMessageW(popup, WM_HOTKEY, 0, MAKELPARAM(kKeyUp, VK_ESCAPE));
    }
}
