#pragma once

#include <windows.h>

// The topmost window of the given window's thread that can take the user's
// input: visible, enabled and able to activate. When no popup covers the
// window, the window itself (or another top-level window of its thread); null
// when nothing qualifies.
HWND FindForegroundPopup(HWND window);

// Closes the platform's contact card when it is the window's foreground
// popup, as the user would: OK on a Pocket PC, the Back key on a Smartphone.
void CloseContactCard(HWND window, bool pocketPC);
