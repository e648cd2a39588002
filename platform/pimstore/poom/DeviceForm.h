#pragma once

#include <windows.h>

namespace tarvel::pimstore {

// One soft key of a form: its text and the command it sends.
struct SoftKey {
    const wchar_t* text;
    UINT command;
};

// What a message is of the Back key, which a form's soft-key bar hands to
// the form as WM_HOTKEY.
enum class BackKey { None, Press, Release };

// Makes a dialog the device's full-screen form (from WM_INITDIALOG): the
// work area above a soft-key bar with the two keys, the bar handing the Back
// key to the form. The bar is the program's own shell's; a process without
// one gets the form without a bar, closed by Escape. Returns the bar.
HWND ShowDeviceForm(HWND form, SoftKey left, SoftKey right);

BackKey BackKeyOf(UINT message, WPARAM wParam, LPARAM lParam);

// The frame's part of a form whose body is one control: the body fills the
// form as it is sized, and the release of Back ends the dialog with
// `backResult`. True when the message was the frame's.
bool HandleFormFrame(HWND form, UINT message, WPARAM wParam, LPARAM lParam, int bodyId,
                     INT_PTR backResult);

// The vertical scrolling of a form's content, in pixels: the top a
// WM_VSCROLL asks for, and the scroll bar set for content of that height
// shown from `top`, which comes back kept within the content.
int ScrollRequest(HWND hwnd, WPARAM wParam, int top);
int SetVerticalScroll(HWND hwnd, int top, int height);

} // namespace tarvel::pimstore
