#pragma once

// The shell's look at every message a UI thread takes from its queue: desktop
// keys become device keys (DesktopKeyMap), keys that a soft-key bar claims go
// to the bar before any window or dialog manager sees them, and the pen-up
// that ends a tap and hold is swallowed. Its message filter steers the keys
// of the menus the thread tracks (MenuFocus).

#include <windows.h>

// An edit control: the desktop's or "CAPEDIT".
bool IsTextField(HWND hwnd);

// Installs the look for the calling thread (once).
void EnsureShellHook();

// The next left-button-up of this thread reaches no window.
void SwallowNextPenUp();

// Whether the latest press this thread took from its queue was the pen (the
// left button) rather than a key.
bool LastPressWasPen();
