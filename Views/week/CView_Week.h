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

    int FirstDay() override;
    int LastDay() override;
    int ShowOptions(HWND parent) override;
    void GetCategoryFilter(CommaList* list, int* noCategories) override;
    void SetCategoryFilter(CommaList* list, int noCategories) override;
    void OnDataChanged(int folder, int oid, int message) override;
    void OnSettingsChanged() override;
    void OnAppointmentsLoaded(int firstDay, int lastDay) override;
    void OnContactsLoaded() override;
    void OnTasksLoaded() override;
    void OnCurrentDateChanged(double date) override;
    void Reload() override;
    void ApplyFilter() override;
    bool HasFilter() override { return false; }
    void UpdateTitle() override;
    void UpdateMenuBar(bool force) override;
    bool Activate(HWND parent) override;
    bool Deactivate() override;
    bool Paint(CMemoryDC& dc) override;
    bool LoadData() override;
    void GetDayRange(int* first, int* last) override;

    // The boxes as laid out; read them under the view lock.
    const DayCell& GetCell(int index) const { return m_cells[index]; }
    RECT GetBand() const { return m_band; }
    // Moves the current date by n days and shows its week.
    void StepDay(int days);

protected:
    void InitDefaults() override;
    void ClearEntries() override;
    void OnCommand(UINT id, HWND control, UINT code) override;
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int width, int height) override;
    void OnInitMenuPopup(HMENU menu, UINT index, BOOL systemMenu) override;
    void OnKeyDown(UINT virtualKey, LPARAM keyData) override;
    void OnKeyUp(UINT virtualKey, LPARAM keyData) override;
    void OnPenDown(UINT keys, int x, int y, int screenX, int screenY) override;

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
    void RunFilterCommand(UINT id);

    DayCell m_cells[kWeekDays];
    RECT m_band = {};
    int m_lineHeight = 0;
    int m_dateWidth = 0;
    int m_margin = 0;
    int m_leftInset = 0;
    int m_rightInset = 0;
};
