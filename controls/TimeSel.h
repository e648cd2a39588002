#pragma once

#include <windows.h>

// The time selector "Corv.TimeSel.2": hour, separator, minute and, on a
// 12-hour clock, the AM/PM designator as spin fields in the user's locale
// format. WM_SELECTOR_SET and WM_SELECTOR_GET take a SYSTEMTIME and use only
// its hour and minute.

const wchar_t* GetTimeSelClassName();
// Registers the class with the flag, unregisters it without; returns whether
// the class is registered.
bool RegisterTimeSelClass(bool registerFlag, HINSTANCE instance);

// The hour as the selector shows it: 12 for 0 and 12 on a 12-hour clock,
// two digits with the leading-zero flag.
void FormatSelectorHour(int hour, bool clock24, bool leadingZero, wchar_t* out, int size);
