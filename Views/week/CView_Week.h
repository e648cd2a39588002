#pragma once

#include <windows.h>

#include "Views/base/CViewBase.h"
#include "Views/week/WeekRules.h"
#include "pim/DayQuery.h"

class CommaList;

// Seven consecutive days in boxes, two columns of three rows with Saturday
// over Sunday in one box, or today's box across the top. Each box has a date
// bar (with the day's busy hours when asked) and one line per item. The
// selected day is the current date; a tap on it, or Enter, opens the Today
// view.
class CView_Week : public CViewBase {
public:
    // One day's box.
    struct DayCell {
        RECT cell = {};
        int day = 0;
        DayItems items;
        RECT dateBar = {};
        RECT timeBar = {};
        RECT dateBox = {};
        RECT content = {};
    };

    CView_Week();
    ~CView_Week() override;

    // The week around the current date, from the first weekday the options
    // name, or from today with Week.TodayAtTop.
    int FirstDay() override;
    int LastDay() override;
    void GetDayRange(int* first, int* last) override;
    // Moves the current date by n days and shows its week.
    void StepDay(int days);
    void OnCurrentDateChanged(double date) override;
    void UpdateTitle() override;

    // The boxes as laid out; read them under the view lock.
    const DayCell& GetCell(int index) const { return m_cells[index]; }
    RECT GetBand() const { return m_band; }
    bool LoadData() override;
    bool Paint(CMemoryDC& dc) override;

    // Week.Categories and Week.NoCategories hold the own filter; Week.Tasks
    // adds the tasks to the boxes.
    void GetCategoryFilter(CommaList* list, int* noCategories) override;
    void SetCategoryFilter(CommaList* list, int noCategories) override;
    bool HasFilter() override { return false; }
    void ApplyFilter() override;
    void OnTasksLoaded() override;
    void OnAppointmentsLoaded(int firstDay, int lastDay) override;
    void OnContactsLoaded() override;
    void OnDataChanged(int folder, int oid, int message) override;

    int ShowOptions(HWND parent) override;
    void OnSettingsChanged() override;
    void Reload() override;
    void UpdateMenuBar(bool force) override;
    bool Activate(HWND parent) override;
    bool Deactivate() override;

protected:
    void InitDefaults() override;
    void ClearEntries() override;
    // A day's box selects its day on the first tap and opens it in the
    // Today view on the second; Enter opens the current day.
    void OnPenDown(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnKeyDown(UINT virtualKey, LPARAM keyData) override;
    void OnKeyUp(UINT virtualKey, LPARAM keyData) override;
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int width, int height) override;
    void OnCommand(UINT id, HWND control, UINT code) override;
    void OnInitMenuPopup(HMENU menu, UINT index, BOOL systemMenu) override;

private:
    // Gives the boxes the week's days, asks the cache for them and retitles.
    void RefreshWeek();
    // Places the boxes for the window's size; under the view lock.
    void Layout();
    void MeasureDates(HDC dc, HFONT font);
    void PaintCell(HDC dc, DayCell& cell, int index, bool withItems, int dpiX, int dpiY);
    void PaintCellItems(HDC dc, DayCell& cell, int dpiY);
    void CheckMenu(HMENU menu);
    void PostToMain(UINT message, WPARAM wParam, LPARAM lParam);
    // Where the view keeps its own filter in the options.
    static ViewFilterOptions FilterOptions();

    DayCell m_cells[kWeekDays];
    RECT m_band = {};
    int m_lineHeight = 0;
    int m_dateWidth = 0;
    int m_margin = 0;
    int m_leftInset = 0;
    int m_rightInset = 0;
};
