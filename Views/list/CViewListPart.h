#pragma once

#include <windows.h>

#include "Views/base/ViewFilterOptions.h"
#include "Views/list/CMobileCalendarList.h"
#include "Views/list/ItemListCtrl.h"
#include "Views/list/ListItemActions.h"
#include "pim/ListEntry.h"

class CMemoryDC;
class CViewBase;
class CommaList;
class TaskItem;

// The item list of the Agenda, Today and Tasks views: the list control, the
// entries it shows and the view's filter options, with what those views do
// alike on them. The list draws in the view's own window, or in a window of
// its own (Today) once CreateWindowFor has made it. The entries point into
// the item caches: they are read and changed under the view lock.
class CViewListPart {
public:
    // The view names where its filter options are, once, as it is made.
    CViewListPart(CViewBase& view, ViewFilterOptionsOf filterOptions);
    ~CViewListPart();
    CViewListPart(const CViewListPart&) = delete;
    CViewListPart& operator=(const CViewListPart&) = delete;

    ItemListCtrl& GetList() { return m_window.GetList(); }
    EntryList& GetEntries() { return m_entries; }
    CMobileCalendarList& GetListWindow() { return m_window; }
    ViewFilterOptions FilterOptions() const;

    // The view's window on first use, with the filter from the options
    // (CViewBase::CreateFilteredViewWindow); false when there is none.
    bool CreateViewWindow(HWND parent, const wchar_t* className, const wchar_t* windowName,
                          DWORD style);
    // The list draws in the view's window, with its text for no entries.
    void AttachToViewWindow(UINT emptyTextId);
    // The list's own child window of the view, made once.
    void CreateListWindow();

    // Under the view lock: the list lets go of its entries, which are freed.
    void ClearEntries();
    // The list shows the entries with the given settings and is laid out
    // with its top there, keeping the selection; under the view lock.
    void ShowEntries(const ListSettings& settings, int top);
    // Lays the list out with its top there; under the view lock.
    void Layout(int top);
    // The painter draws the entries when they are ready and the lock is
    // free; a busy lock leaves the frame to the next paint. Always true.
    bool Paint(CMemoryDC& dc);
    void OnVScroll(UINT code, int position, SCROLLINFO& info);
    // Drops the selection's item, so that the next layout keeps its place.
    void ForgetKeptItem();

    // The messages of a list view: those of every view, a task ticked in
    // the list, new colours; true when the message was one of them.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // What the selection is, copied under the view lock.
    ListSelection GetSelection();
    // The selected entry's task; null when the selection is no task. Under
    // the view lock.
    TaskItem* SelectedTask();
    // The selected entry's day, now when there is none.
    bool GetSelectedDay(double* first, double* last);

    // The view's filter, kept in its options.
    void GetCategoryFilter(CommaList* list, int* noCategories);
    void SetCategoryFilter(CommaList* list, int noCategories);
    void ApplyFilter();
    void RunFilterCommand(UINT id);
    void UpdateFilterIndicator();
    // The view loads again when it shows tasks.
    void OnTasksLoaded();

    // Reload: the selection is kept by its item, the title follows, the
    // view loads again and the indicator shows the filter.
    void Reload();
    // OnDataChanged: the selection is kept by its place, as the item may be
    // gone; a view on screen loads again, and true is returned.
    bool ReloadOnChange();
    // OnCurrentDateChanged of the calendar lists: the selection is not kept
    // by its item, and the days shown follow the date and are asked for.
    void OnDateChanged();

    // The keys every calendar list answers alike: "*" (or space) goes to
    // today, "#" to the options, up and down step the selection. True when
    // the key was one of them.
    bool RunCalendarKey(UINT virtualKey);
    void StepSelection(bool up);
    // The action key on a calendar list's selection: a date header asks for
    // a date to go to, an item opens (an appointment's occurrence on the
    // selection's day at its start).
    void OpenSelection(const ListSelection& selection);
    // OnPenDown: the bar follows, the row under the pen is selected, and a
    // held pen opens the context menu.
    void PenDownSelect(int x, int y, int top);
    // OnPenUp: a tap on the box of a task, whose row pen-down has selected,
    // ticks it. The tapped entry, none where there is no entry or a box was
    // ticked; onHeader, when given, runs on a tapped header under the lock.
    ListSelection Tap(int x, int y, int top, void (*onHeader)(ListEntry& entry) = nullptr);
    // Ticks the selected task off or on in the list as shown and has it
    // saved as shown; beep for a tick that comes from a menu.
    void ToggleSelectedTask(bool beep);

    // The completion command: from a menu the tick waits until the menu has
    // closed. True when id was that command.
    bool RunCompleteCommand(UINT id, UINT code, bool beep);
    // The commands on the selected item; true when id was one of them.
    bool RunItemCommand(UINT id);
    // The context menu of the selection: a task's commands in the order
    // given, an appointment's or a contact's entries, a date header's new
    // items; shown when it is not empty.
    void ShowContextMenu(int screenX, int screenY,
                         const UINT (*taskCommands)[2] = kTaskContextCommands,
                         int count = kTaskContextCommandCount);
    // The full menu's item sub-menu: the selected item's entries, else a
    // placeholder.
    static HMENU BuildItemSubMenu(const ListSelection& selection);
    // The full menu of the calendar lists (Agenda, Today), left in the menu
    // bar record for the view to finish and open: new items, complete, the
    // item sub-menu, today and go to date above the manager's items, and the
    // filter items and the show-tasks switch in the view sub-menu. False
    // when the manager built no bar.
    bool BuildCalendarMenu();

private:
    // The categories dialog on the item's categories, which are saved on OK.
    void ChooseItemCategories(const ListSelection& selection);
    // A list that draws in a window of its own is drawn again with the view.
    void InvalidateListWindow();

    CViewBase& m_view;
    ViewFilterOptionsOf m_filterOptions;
    CMobileCalendarList m_window;
    EntryList m_entries;
};
