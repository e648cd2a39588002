/*
 * Opens the program's main window and pumps its messages until the window is destroyed. The steps
 * run in a fixed order: look for a running instance, register the class, create and show the
 * window, then loop. The search and the registration share kMainClass, which is how a second start
 * finds the first window.
 */
#include <windows.h>

namespace {

constexpr wchar_t kMainClass[] = L"Corv.Tarvel";

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DESTROY:
        // Makes GetMessageW return 0, which ends the loop in wWinMain; the 0 given here becomes
        // the exit code.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int showCmd)
{
    // One program per device: a second start leaves the work to the first.
    if (HWND running = FindWindowW(kMainClass, nullptr)) {
        SetForegroundWindow(running);
        return 0;
    }

    WNDCLASSW wc{};
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = kMainClass;
    if (!RegisterClassW(&wc))
        return 1;

    // The device's screen: a Pocket PC at 240x320.
    RECT rc{0, 0, 240, 320};
    DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    // Grows the rectangle so that the client area is 240x320; left and top turn negative, hence
    // the differences below.
    AdjustWindowRect(&rc, style, FALSE);
    HWND hwnd = CreateWindowW(kMainClass, L"Tarvel", style, CW_USEDEFAULT, CW_USEDEFAULT,
                              rc.right - rc.left, rc.bottom - rc.top, nullptr, nullptr, instance,
                              nullptr);
    if (!hwnd)
        return 1;
    ShowWindow(hwnd, showCmd);
    UpdateWindow(hwnd);

    MSG msg;
    BOOL got;
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
        // GetMessageW gives -1 on failure, which a plain truth test would take for a message.
        if (got == -1)
            break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}
