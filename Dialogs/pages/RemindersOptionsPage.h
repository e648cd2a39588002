#pragma once

#include "Dialogs/optbase/OptionPage.h"

// The default reminders of new appointments, all-day events and tasks. The
// page shows the values only; their switches follow whether a value is none.
class RemindersOptionsPage : public OptionPage {
public:
    INT_PTR Show(HWND parent) override;
    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;
};
