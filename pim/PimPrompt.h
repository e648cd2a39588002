#pragma once

#include <windows.h>

// Every question the data layer asks goes through here, so that the tests
// can answer them without a window.
using PimMessageBoxFn = int (*)(HWND owner, const wchar_t* text, const wchar_t* caption,
                                UINT flags);

int PimMessageBox(HWND owner, const wchar_t* text, const wchar_t* caption, UINT flags);
// Null puts MessageBoxW back.
void SetPimMessageBoxHook(PimMessageBoxFn hook);

// The device is a Smartphone: its question boxes have no Cancel.
bool IsSmartphoneEdition();
