#pragma once

#include <windows.h>

#include <pimstore.h>

#include "Views/list/CMobileCalendarList.h"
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

    int FirstDay() override;
    int LastDay() override;
    int ShowOptions(HWND parent) override;
    void GetCategoryFilter(CommaList* list, int* noCategories) override;
    void SetCategoryFilter(CommaList* list, int noCategories) override;
    bool GetNewItemTimes(double* start, double* end, double day) override;
    bool GetSelectedRange(double* first, double* last) override;
    void OnDataChanged(int folder, int oid, int message) override;
    void RedrawIfVisible(double date) override;
    // With followDay, a date off the shown day brings the view to the
    // current day (its day, menu, band and items).
    void RedrawIfVisible(double date, bool followDay);
    void OnSettingsChanged() override;
    void OnAppointmentsLoaded(int firstDay, int lastDay) override;
    void OnContactsLoaded() override;
    void OnTasksLoaded() override;
    void OnCurrentDateChanged(double date) override;
    void Reload() override;
    void ApplyFilter() override;
    void Redraw() override;
    void UpdateTitle() override;
    void UpdateMenuBar(bool force) override;
    bool Activate(HWND parent) override;
    bool Deactivate() override;
    bool Paint(CMemoryDC& dc) override;
    bool LoadData() override;
    void GetDayRange(int* first, int* last) override;

    // Moves the shown day by delta days; the day is asked of the cache at
    // once unless deferred (keys held down load on key-up).
    void MoveDay(int delta, bool defer);
    // Places the time-line band for the window's size and options.
    void LayoutBand();
    RECT GetBand() const { return m_band; }

    // The list control and its entries; read them under the view lock.
    CMobileCalendarList& GetListControl() { return m_list; }
    ItemListCtrl& GetList() { return m_list.GetList(); }
    EntryList& GetEntries() { return m_entries; }
    ListSelection GetSelection();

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
    void OnSetFocus(HWND losing) override;
    void OnContextMenu(HWND window, int screenX, int screenY, int clientX, int clientY,
                       BOOL keyboard) override;

    // The details open with the edit flag set.
    void OpenItemDetails(CEOID oid, int kind, double day, double occurrence) override;

private:
    void FillListSettings(ListSettings* settings);
    void PlaceList(int width, int height);
    void OpenSelection(const ListSelection& selection);
    HMENU BuildDaysMenu();
    void CheckDaysMenu(HMENU menu);
    void BuildFullMenu() override;
    void RunFilterCommand(UINT id);

    CMobileCalendarList m_list;
    RECT m_band = {};
    DayItems m_day;
    EntryList m_entries;
    // The item a change notice named last; kept for the record.
    CEOID m_lastChangedOid = 0;
};
