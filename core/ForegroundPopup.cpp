#include "core/ForegroundPopup.h"

namespace {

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
    return FALSE;
}

}  // namespace

HWND FindForegroundPopup(HWND window)
{
    PopupSearch search{GetWindowThreadProcessId(window, nullptr), nullptr};
    if (search.thread == 0)
        return nullptr;
    EnumWindows(TestTopLevel, reinterpret_cast<LPARAM>(&search));
    return search.found;
}
