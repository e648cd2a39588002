#pragma once

#include <windows.h>

#include <pimstore.h>

#include "Views/agenda/AgendaRules.h"
#include "Views/base/CViewBase.h"
#include "Views/list/ItemListCtrl.h"
#include "pim/DayQuery.h"
#include "pim/ListEntry.h"

class CommaList;
struct ListSettings;

// The days ahead as one list: a date header per day, then its birthdays and
// anniversaries, appointments and tasks. Agenda.Days days from the current
// date, loaded on the loader thread and painted on the painter thread.
class CView_Agenda : public CViewBase {
public:
    CView_Agenda();
    ~CView_Agenda() override;

    int FirstDay() override;
    int LastDay() override;
    int ShowOptions(HWND parent) override;
    void GetCategoryFilter(CommaList* list, int* noCategories) override;
    void SetCategoryFilter(CommaList* list, int noCategories) override;
    bool GetNewItemTimes(double* start, double* end, double day) override;
    bool GetSelectedRange(double* first, double* last) override;
    void OnDataChanged(int folder, int oid, int message) override;
    void RedrawIfVisible(double date) override;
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

    // Moves the days shown by n days; a page is Agenda.Days.
    void MoveDays(int days);

    // The list and its entries; read them under the view lock.
    ItemListCtrl& GetList() { return m_list; }
    EntryList& GetEntries() { return m_entries; }

    // What the selection is, copied under the view lock for the UI thread.
    ListSelection GetSelection();

protected:
    void InitDefaults() override;
    void ClearEntries() override;
    void OnCommand(UINT id, HWND control, UINT code) override;
    void OnNotify(NMHDR* header, HWND sender, UINT_PTR senderId, UINT code) override;
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int width, int height) override;
    void LayoutList() override;
    void OnVScroll(HWND bar, UINT code, int position, SCROLLINFO& info) override;
    void OnKeyDown(UINT virtualKey, LPARAM keyData) override;
    void OnKeyUp(UINT virtualKey, LPARAM keyData) override;
    void OnPenDown(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnPenUp(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnSetFocus(HWND losing) override;
    void OnContextMenu(HWND window, int screenX, int screenY, int clientX, int clientY,
                       BOOL keyboard) override;

private:
    // The list's top inside the window: below the date band when it shows.
    int ListTop();
    void FillListSettings(ListSettings* settings);
    void BuildFullMenu() override;
    void RunFilterCommand(UINT id);

    DayItems m_days[kAgendaMaxDays];
    ItemListCtrl m_list;
    EntryList m_entries;
};
