#pragma once

#include <windows.h>

// The title strip the device's shell draws across the top of the screen: the
// caption of the program's foreground window on the left and the clock on
// the right. The rest of the screen is the work area.
//
// The strip is up while the program has a window laid out below it (its main
// window, a full-screen dialog or form); the first such window brings it up
// and the last one to go takes it down.
class TitleStrip {
public:
    // The shell's own class name for the strip.
    static constexpr wchar_t kClassName[] = L"HHTaskBar";

    static int Height();
    static RECT WorkArea();

    // Keeps the strip up for as long as `window` lives. Called on the
    // window's thread.
    static void Hold(HWND window);
    // `window` is now the program's foreground window: its caption goes to
    // the strip, now and whenever it changes.
    static void Follow(HWND window);
    // Watches the calling thread's windows: their ends, and the moves of the
    // focus, after which the strip looks at the caption at once. It looks at
    // it on its clock's ticks besides.
    static void WatchThread();
    // The strip's window; null while it is down.
    static HWND Window();

private:
    static void Refresh();
    static void Release(HWND window);
    static HWND Create();
    static LRESULT CALLBACK WatchHook(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static void Paint(HWND hwnd, HDC dc);
};
