#pragma once

#include "Dialogs/optbase/OptionPage.h"

// The calendar options every view shares, with the command rows that open the
// sort, time status bar and icon pages.
class CalendarOptionsPage : public OptionPage {
public:
    static constexpr DWORD kRowSortPage = 9110;
    static constexpr DWORD kRowTimeStatusPage = 9108;
    static constexpr DWORD kRowIconsPage = 9111;

    INT_PTR Show(HWND parent) override;
    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;
};

// The order of a day's tasks in the calendar views.
class CalendarSortPage : public OptionPage {
public:
    INT_PTR Show(HWND parent) override;
    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;
};

// Which status icons the items show.
class CalendarIconsPage : public OptionPage {
public:
    INT_PTR Show(HWND parent) override;
    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;
};
