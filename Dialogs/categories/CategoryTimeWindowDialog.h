#pragma once

#include <windows.h>

#include "Dialogs/optbase/OptionPage.h"
#include "core/RefString.h"
#include "settings/ChoiceSetting.h"
#include "settings/ToggleSetting.h"

struct CategoryTimeWindow;

// The two time windows of one category, weekdays and weekend, in whole
// hours, as rows of settings that belong to no store. The category's
// time-window record is loaded into the rows and written back from them
// when the dialog closes, however it closes.
class CategoryTimeWindowDialog : public OptionPage {
public:
    enum RowId : DWORD {
        kRowInUse = 100,
        kRowWeekdayOn = 200,
        kRowWeekendOn = 201,
        kRowWeekdayBegin = 300,
        kRowWeekdayEnd = 301,
        kRowWeekendBegin = 302,
        kRowWeekendEnd = 303,
        kRowHelp = 400,
    };
    static constexpr int kHours = 25; // 0:00 to 24:00, the end of the day

    // The dialog's result; 0 without showing anything when the name is
    // missing or empty or there is no record.
    static INT_PTR Show(HWND parent, const wchar_t* categoryName, CategoryTimeWindow* window);

    CategoryTimeWindowDialog() = default;

    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;
    void OnRowChanged(int index, DWORD id) override;

private:
    void DefineSettings();
    void LoadFromWindow();
    void WriteToWindow() const;
    void ApplyGreying();
    void ShowHelp();

    ToggleSetting m_inUse;
    ChoiceSetting m_weekdayOn;
    ChoiceSetting m_weekdayBegin;
    ChoiceSetting m_weekdayEnd;
    ChoiceSetting m_weekendOn;
    ChoiceSetting m_weekendBegin;
    ChoiceSetting m_weekendEnd;
    CategoryTimeWindow* m_window = nullptr;
    RefString m_name;
    // The settings hold the record only once the rows were made; a dialog
    // that never came up must not overwrite it.
    bool m_loaded = false;
};

// The text an hour choice shows: the locale's time of h:00 without seconds,
// 23:59 for hour 24.
void FormatWindowHour(int hour, wchar_t* out, int size);
