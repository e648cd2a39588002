#pragma once

#include <windows.h>

#include <pimstore.h>

#include "Views/agenda/AgendaRules.h"
#include "Views/base/CViewBase.h"
#include "Views/list/CViewListPart.h"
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

    // The days shown: Agenda.Days from the current date.
    int FirstDay() override;
    int LastDay() override;
    void UpdateTitle() override;
    // Moves the days shown by n days; a page is Agenda.Days.
    void MoveDays(int days);

    // The list and its entries; read them under the view lock.
    ItemListCtrl& GetList() { return m_listPart.GetList(); }
    EntryList& GetEntries() { return m_listPart.GetEntries(); }
    // What the selection is, copied under the view lock for the UI thread.
    ListSelection GetSelection() { return m_listPart.GetSelection(); }
    // A new appointment follows the selected one, else starts on the
    // selected day; a new task's dates are the selected day.
    bool GetNewItemTimes(double* start, double* end, double day) override;
    bool GetSelectedRange(double* first, double* last) override;

    // Agenda.Categories and Agenda.NoCategories hold the own filter, which
    // the list part keeps.
    void GetCategoryFilter(CommaList* list, int* noCategories) override;
    void SetCategoryFilter(CommaList* list, int noCategories) override;
    void ApplyFilter() override;
    int ShowOptions(HWND parent) override;
    void OnSettingsChanged() override;

    // A cache's answer reloads the days when they meet the shown ones, tasks
    // only with Agenda.Tasks on.
    void OnAppointmentsLoaded(int firstDay, int lastDay) override;
    void OnTasksLoaded() override;
    void OnContactsLoaded() override;
    void OnDataChanged(int folder, int oid, int message) override;
    void OnCurrentDateChanged(double date) override;
    void RedrawIfVisible(double date) override;

    bool Activate(HWND parent) override;
    bool Deactivate() override;
    void UpdateMenuBar(bool force) override;
    // The loader fills the list; the painter draws it in the view's window.
    bool LoadData() override;
    bool Paint(CMemoryDC& dc) override;
    void Reload() override;
    void Redraw() override;

protected:
    void InitDefaults() override;
    void ClearEntries() override;
    // Left and right page by Agenda.Days, up and down step the selection,
    // Enter opens it.
    void OnKeyDown(UINT virtualKey, LPARAM keyData) override;
    void OnKeyUp(UINT virtualKey, LPARAM keyData) override;
    // A flick pages; a tap opens an item or ticks a task's box.
    void OnPenDown(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnPenUp(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnContextMenu(HWND window, int screenX, int screenY, int clientX, int clientY,
                       BOOL keyboard) override;
    void OnCommand(UINT id, HWND control, UINT code) override;
    void OnNotify(NMHDR* header, HWND sender, UINT_PTR senderId, UINT code) override;
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The list scrolls in the view's own window, below the date band.
    void OnSize(UINT type, int width, int height) override;
    void LayoutList() override;
    void OnVScroll(HWND bar, UINT code, int position, SCROLLINFO& info) override;
    void OnSetFocus(HWND losing) override;

private:
    // The list's top inside the window: below the date band when it shows.
    int ListTop();
    void FillListSettings(ListSettings* settings);
    void BuildFullMenu() override;

    DayItems m_days[kAgendaMaxDays];
    CViewListPart m_listPart;
    // The first day of the newest load that found every day it shows in the
    // appointment cache; 0 when that load found one missing.
    volatile LONG m_heldFirstDay = 0;
};
