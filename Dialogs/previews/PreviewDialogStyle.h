#pragma once

#include <windows.h>

// The look that the item, note and call-log dialogs give their pages: the
// preview size and weights of the options, the dialogs' font face, and no
// bold type on an East-Asian user interface.
struct PreviewDialogStyle {
    int size = 8;
    wchar_t face[32] = {};
    bool headerBold = false;
    bool textBold = false;
    bool noBold = false;

    static PreviewDialogStyle FromOptions();
};

// A page picture option names a picture only with at least five characters.
const wchar_t* PagePictureOption(const wchar_t* option);

// The preview dialogs' layout: the HTML control fills the free rectangle.
void FitPreviewControl(HWND control, const RECT& free);
