#pragma once

#include <windows.h>

// The small services the views and dialogs share for their soft keys and
// messages: the OK/Cancel soft-key menu and message boxes from string ids.

// Commands of the OK/Cancel soft-key menu.
constexpr UINT kCmdDialogOk = 11004;
constexpr UINT kCmdDialogCancel = 11005;
// The menu kind of the editors' and pickers' OK/Cancel bar.
constexpr int kDialogMenuOkCancel = 2;

// The menu of a dialog's soft-key bar; null for a kind not built here.
HMENU CreateDialogMenu(int kind);

// Every message box of the program goes through here, so that tests can
// answer without a window. Null puts MessageBoxW back.
using AppMessageBoxFn = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption,
                                UINT flags);
void SetAppMessageBoxHook(AppMessageBoxFn hook);
int AppMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags);

// The text of the id captioned by the text of the caption id, or by the
// product's name when that is 0; the button pressed.
int ResMessageBox(HWND owner, UINT textId, UINT captionId, UINT flags);
// The same with two texts, one per line.
int ResMessageBox2(HWND owner, UINT textId1, UINT textId2, UINT captionId, UINT flags);
