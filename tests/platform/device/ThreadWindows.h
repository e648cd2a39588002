/*
 * Walks the non-child windows of a thread and stops at the first visible one whose class name
 * matches exactly, handing the search state to the callback through its parameter.
 */
#pragma once

#include <windows.h>

// A shown top-level window of that class made by the thread, or null.
inline HWND FindThreadWindow(DWORD thread, const wchar_t* windowClass)
{
    struct Search {
        const wchar_t* windowClass;
        HWND found;
    } search{windowClass, nullptr};
    EnumThreadWindows(
        thread,
        [](HWND hwnd, LPARAM param) {
            auto* s = reinterpret_cast<Search*>(param);
            // Holds 31 characters and the terminator, so a longer class name arrives cut short.
            wchar_t name[32] = L"";
            GetClassNameW(hwnd, name, 32);
            if (IsWindowVisible(hwnd) && lstrcmpW(name, s->windowClass) == 0) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}
