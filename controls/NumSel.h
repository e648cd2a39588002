#pragma once

#include <windows.h>

// The number selector "Corv.NumSel.1": one spin field holding a whole number
// from 1 to a maximum (WM_SELECTOR_SETMAX), stepped by keys and pen or typed.

const wchar_t* GetNumSelClassName();
// Registers the class with the flag, unregisters it without; returns whether
// the class is registered.
bool RegisterNumSelClass(bool registerFlag, HINSTANCE instance);
