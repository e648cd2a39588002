#pragma once

#include <windows.h>

#include "Views/base/CViewBase.h"
#include "Views/list/ItemListCtrl.h"
#include "Views/month/MonthDayBuffers.h"
#include "Views/month/MonthGrid.h"
#include "pim/ListEntry.h"

class CommaList;
class TimeStatusBar;

// A month as a grid of six weeks around the current date, each day with a
// summary of its items, and optionally a preview pane with the selected
// day's list. The loader fills the day buffers of the days the appointment
// cache holds, under the view lock taken only by trying; the painter draws
// the grid from them.
class CView_Month : public CViewBase {
public:
    static constexpr UINT kCmdPreview = 14100;

    CView_Month();
    ~CView_Month() override;

    // The grid's first and last day: the weeks around the current date.
    int FirstDay() override;
    int LastDay() override;
    void OnCurrentDateChanged(double date) override;
    // A new item starts on the current date at midnight.
    bool GetNewItemTimes(double* start, double* end, double day) override;
    bool GetSelectedRange(double* first, double* last) override;
    void UpdateTitle() override;

    // The loader fills the grid's day buffers; the painter draws the grid
    // from them.
    bool LoadData() override;
    bool Paint(CMemoryDC& dc) override;
    void OnAppointmentsLoaded(int firstDay, int lastDay) override;
    void OnContactsLoaded() override;
    void OnTasksLoaded() override;
    void OnDataChanged(int folder, int oid, int message) override;
    void RedrawIfVisible(double date) override;

    // Month.Categories and Month.NoCategories hold the own filter.
    void GetCategoryFilter(CommaList* list, int* noCategories) override;
    void SetCategoryFilter(CommaList* list, int noCategories) override;
    void ApplyFilter() override;
    int ShowOptions(HWND parent) override;

    void OnSettingsChanged() override;
    void Reload() override;
    void Redraw() override;
    bool Activate(HWND parent) override;
    // The wait cursor goes with the view.
    bool Deactivate() override;
    void UpdateMenuBar(bool force) override;

    // The grid around the current date; the cells numbered from its first day.
    void BuildGrid();
    void NumberCells();
    // Moves the selection by days; past the grid's edge the grid scrolls by a
    // week, and its load waits when deferred.
    void MoveSelection(int delta, bool defer);
    // Lays the window out (under the view lock).
    void Layout();
    void SetupPreviewList();

    // For tests and the painter: read under the view lock.
    const MonthLayout& GetLayout() const { return m_layout; }
    MonthDayBuffers& GetDayBuffers() { return m_buffers; }
    EntryList& GetPreviewEntries() { return m_previewEntries; }
    int GetPressedCell() const { return m_pressedCell; }
    static bool IsGridScrolled();

protected:
    void InitDefaults() override;
    void ClearEntries() override;
    // The preview list below the grid draws in the view's own window.
    void LayoutList() override;
    void OnSize(UINT type, int width, int height) override;
    void OnSetFocus(HWND losing) override;
    // The arrows move the selected day; past the grid's edge the grid
    // scrolls by a week.
    void OnKeyDown(UINT virtualKey, LPARAM keyData) override;
    void OnKeyUp(UINT virtualKey, LPARAM keyData) override;
    void OnPenDown(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnPenUp(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnInitMenuPopup(HMENU menu, UINT index, BOOL systemMenu) override;
    void OnCommand(UINT id, HWND control, UINT code) override;

    // Whether Up and Down move by a week (nonzero) or by a day.
    virtual bool IsWeekStepKey(UINT virtualKey);
    // The categories dialog; true when the user accepted the checked names.
    // Shows or hides the wait cursor.
    void ShowWaitCursor(bool show);

private:
    void ClearDayBuffers();
    void BuildDayQuery(DayQuery* query);
    void PostToMain(UINT message, WPARAM wParam);
    void SwitchToToday();
    // Where the view keeps its own filter in the options.
    static ViewFilterOptions FilterOptions();
    void SetDisplayMode(int display);
    void TogglePreview();
    int CellAt(int x, int y) const;

    // Painting, on the painter thread under the view lock.
    void PaintHeader(HDC dc);
    void PaintWeekNumbers(HDC dc);
    void PaintPreviewPane(HDC dc, const TimeStatusBar* bar, double current);
    void PaintPreviewList(CMemoryDC& frame, int currentCell);
    void PaintCell(MonthCell& cell, HDC dc, double current, double now, const TimeStatusBar* bar,
                   HFONT lineFont, int lineHeight);
    void PaintCellTimeBar(const MonthCell& cell, HDC dc, const TimeStatusBar* bar);
    void PaintCellCounts(const MonthCell& cell, HDC dc);
    void PaintCellCategoryIcons(const MonthCell& cell, HDC dc);
    void PaintCellBusyIcons(const MonthCell& cell, HDC dc);
    void PaintCellItemLines(const MonthCell& cell, HDC dc, HFONT font, int lineHeight);

    MonthDayBuffers m_buffers;
    int m_gridReady = 0;
    MonthLayout m_layout = {};
    int m_pressedCell = -1;
    ItemListCtrl m_previewList;
    EntryList m_previewEntries;
    bool m_waitCursor = false;
    HCURSOR m_previousCursor = nullptr;
};
