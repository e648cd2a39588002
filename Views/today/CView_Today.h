#pragma once

#include <windows.h>

#include <pimstore.h>

#include "Views/list/CViewListPart.h"
#include "Views/base/CViewBase.h"
#include "Views/list/ListItemActions.h"
#include "pim/DayQuery.h"
#include "pim/ListEntry.h"

class CommaList;
struct ListSettings;

// One day, the current date, as a list in a child list control: its
// appointments, tasks (with the coming days' when asked) and birthdays and
// anniversaries, under an optional band with the day's busy hours. Loaded on
// the loader thread; the band is painted on the painter thread, the list
// paints itself.
class CView_Today : public CViewBase {
public:
    CView_Today();
    ~CView_Today() override;

    // One day is shown, the current date.
    int FirstDay() override;
    int LastDay() override;
    // Moves the shown day by delta days; the day is asked of the cache at
    // once unless deferred (keys held down load on key-up).
    void MoveDay(int delta, bool defer);
    // The appointments of days near the shown one are asked for ahead.
    void OnAppointmentsLoaded(int firstDay, int lastDay) override;
    void OnCurrentDateChanged(double date) override;
    void RedrawIfVisible(double date) override;
    // With followDay, a date off the shown day brings the view to the
    // current day (its day, menu, band and items).
    void RedrawIfVisible(double date, bool followDay);

    // The list control, in a window of its own, and its entries; read them
    // under the view lock.
    CMobileCalendarList& GetListControl() { return m_listPart.GetListWindow(); }
    ItemListCtrl& GetList() { return m_listPart.GetList(); }
    EntryList& GetEntries() { return m_listPart.GetEntries(); }
    ListSelection GetSelection() { return m_listPart.GetSelection(); }
    bool GetSelectedRange(double* first, double* last) override;
    bool GetNewItemTimes(double* start, double* end, double day) override;

    // The loader fills the list, which paints itself; the painter draws the
    // band of busy hours above it.
    bool LoadData() override;
    bool Paint(CMemoryDC& dc) override;
    // Places the time-line band for the window's size and options.
    void LayoutBand();
    RECT GetBand() const { return m_band; }

    // Today.Categories and Today.NoCategories hold the own filter, kept by
    // the list part; Today.Tasks adds the tasks.
    void GetCategoryFilter(CommaList* list, int* noCategories) override;
    void SetCategoryFilter(CommaList* list, int noCategories) override;
    void ApplyFilter() override;
    void OnTasksLoaded() override;
    void OnContactsLoaded() override;

    void OnDataChanged(int folder, int oid, int message) override;
    void OnSettingsChanged() override;
    int ShowOptions(HWND parent) override;
    void Reload() override;
    void Redraw() override;
    bool Activate(HWND parent) override;
    void UpdateTitle() override;
    void UpdateMenuBar(bool force) override;
    bool Deactivate() override;

protected:
    void InitDefaults() override;
    void ClearEntries() override;
    // The list window takes the focus and hands its keys on: left and right
    // step the day, the rest as in every calendar list.
    void OnSetFocus(HWND losing) override;
    void OnKeyDown(UINT virtualKey, LPARAM keyData) override;
    void OnKeyUp(UINT virtualKey, LPARAM keyData) override;
    void OnSize(UINT type, int width, int height) override;
    void OnPenDown(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The days-ahead menu is checked when it opens.
    void OnInitMenuPopup(HMENU menu, UINT index, BOOL systemMenu) override;
    void OnCommand(UINT id, HWND control, UINT code) override;
    void OnContextMenu(HWND window, int screenX, int screenY, int clientX, int clientY,
                       BOOL keyboard) override;

    // The details open with the edit flag set.
    void OpenItemDetails(CEOID oid, int kind, double day, double occurrence) override;

private:
    void FillListSettings(ListSettings* settings);
    void PlaceList(int width, int height);
    HMENU BuildDaysMenu();
    void CheckDaysMenu(HMENU menu);
    void BuildFullMenu() override;

    RECT m_band = {};
    DayItems m_day;
    // Its entries point into the day's items: declared after them, so that
    // it lets go of them first.
    CViewListPart m_listPart;
    // The item a change notice named last; kept for the record.
    CEOID m_lastChangedOid = 0;
};
