#pragma once

#include <windows.h>

// The program's modal date dialog: the month selector above a six-week month
// grid with week numbers and weekday initials, under the soft keys OK and
// Cancel (or OK and None). It runs over a dialog template of the given module
// with a dialog procedure of its own.

// Control ids of the grid and the month selector.
constexpr UINT kDatePickerGridId = 1000;
constexpr UINT kDatePickerMonthId = 1001;
// Soft-key commands.
constexpr UINT kDatePickerOk = 11004;
constexpr UINT kDatePickerCancel = 11005;
constexpr UINT kDatePickerNone = 11008;

const wchar_t* GetDateGridClassName();

// 0 when the user chose a date (the whole record, whose time of day the
// dialog keeps, is copied back into *date), 1 when the user chose None, -1
// when the dialog was cancelled or could not run; *date is changed only on 0.
// A week rule of -1 is the user locale's; a first weekday other than 0, 1 or
// 6 is Monday. The fonts stay the caller's.
int ShowDatePicker(HWND parent, HINSTANCE instance, UINT templateId, const wchar_t* title,
                   SYSTEMTIME* date, LPARAM reserved, BOOL allowNone, BOOL focusGrid, int weekRule,
                   int firstWeekday, HFONT gridFont, HFONT headerFont);
