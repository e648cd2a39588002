#pragma once

#include <windows.h>

// The number pad "Corv.NumPad.1": twelve on-screen phone keys (1 to 9, *, 0,
// #) for touch screens. A tap on a key posts its character as WM_CHAR to the
// window that has the focus, so it types into whichever selector is focused.
// WM_NUMPAD_SETSIZE lays the keys out; the * and # keys are enabled by
// WM_NUMPAD_ENABLESTARHASH before the pad is created.

const wchar_t* GetNumPadClassName();
// Registers the class with the flag (which also disables * and #), unregisters
// it without; returns whether the class is registered.
bool RegisterNumPadClass(bool registerFlag, HINSTANCE instance);
