#pragma once

#include <windows.h>

// The month selector "Corv.MonthSel.1": a month and a year (1900 to 2999) as
// two spin fields. It tells its parent of every step (WM_COMMAND code
// MONTHSEL_CHANGED) and of the star key's jump to today (MONTHSEL_TODAY).

const wchar_t* GetMonthSelClassName();
// Registers the class with the flag, unregisters it without; returns whether
// the class is registered.
bool RegisterMonthSelClass(bool registerFlag, HINSTANCE instance);
