#pragma once

// The soft keys as the device shows them, for the shell's soft-key bar and
// the device's own message box: a strip at the bottom of the screen with the
// left key's text at the left and the right key's at the right, and the
// menus the keys open.

#include <windows.h>

// The strip's height in device pixels.
int SoftKeyStripHeight();

struct SoftKeyLabels {
    const wchar_t* left = nullptr; // null: the key shows nothing
    const wchar_t* right = nullptr;
    bool leftGreyed = false;
    bool rightGreyed = false;
    // Room kept free in the middle of the strip (the input-panel button).
    int middle = 0;
};

// Paints the strip into `strip` of `dc`.
void PaintSoftKeyStrip(HDC dc, const RECT& strip, const SoftKeyLabels& labels);

// Tracks a menu a soft key opens, as TrackPopupMenuEx does. On a Smartphone
// the menu opens with its first item that can be chosen highlighted, and the
// first nine items of each of its pop-ups carry the numbers 1 to 9, which
// choose them; the items' texts are the caller's again once it returns.
BOOL TrackSoftKeyMenu(HMENU menu, UINT flags, int x, int y, HWND owner);
