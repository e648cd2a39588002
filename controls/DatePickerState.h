#pragma once

#include <windows.h>
#include <aygshell.h>

#include "controls/DateGrid.h"

// The one date dialog's state, shared by its dialog procedure and its grid.
struct DatePickerState {
    const wchar_t* title = nullptr;
    SYSTEMTIME initial = {};
    SYSTEMTIME current = {};
    BOOL allowNone = FALSE;
    BOOL focusGrid = FALSE;
    HFONT gridFont = nullptr;
    HFONT headerFont = nullptr;
    int weekRule = 0;
    int firstWeekday = 1;
    HINSTANCE instance = nullptr;
    HWND dialog = nullptr;
    HWND grid = nullptr;
    HWND monthSel = nullptr;
    SHACTIVATEINFO activation = {};
    RECT gridClient = {};
    SYSTEMTIME cellDates[kDateGridCells] = {};
    DateGridLayout layout = {};
};

DatePickerState& DatePicker();

// Registers (or, without the flag, unregisters) the grid's window class.
bool RegisterDateGridClass(bool registerFlag, HINSTANCE instance);
// Brings the month selector to the current date's month and redraws the grid.
void SyncDatePicker();
