// Answers 0 once this display's desktop can hold a window. Wine gives a
// program the display driver of the desktop process; a program started while
// that process is still coming up (the system gives up waiting for it after
// ten seconds, a time a busy machine exceeds) gets none, and can make no
// window for the rest of its life. The test runner starts this probe until it
// answers 0 before it starts a test program.
#include <windows.h>

int main()
{
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return 1;
    DestroyWindow(window);
    return 0;
}
