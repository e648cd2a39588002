#pragma once

#include <windows.h>

#include "Views/bars/CFilterStatWnd.h"
#include "Views/bars/CNavBar.h"
#include "Views/base/CViewManager.h"
#include "Views/list/ListItemActions.h"
#include "Views/base/ViewFilterOptions.h"
#include "Views/base/ViewWorker.h"
#include "controls/CBaseWindow.h"
#include "core/CommaList.h"
#include "core/DateTime.h"
#include "core/OwnedIcon.h"

class COptions;
class ItemListCtrl;
struct DayQuery;

// A calendar view's day query from the options, the categories time windows
// hide (null for none) and the view's own filter.
using DayQueryBuilder = void (*)(const COptions& options, const CommaList* hiddenCategories,
                                 const CommaList* filter, DayQuery* query);

// What ShowOptions returns when the view has no options page of its own and
// the user is to get the full options dialog.
constexpr int kShowAllOptions = 9600;

// Item kinds a view loads first and is told about (its interest mask).
enum ViewDataKind : int {
    kViewDataContacts = 1,
    kViewDataTasks = 2,
    kViewDataAppointments = 4,
    kViewDataAll = kViewDataContacts | kViewDataTasks | kViewDataAppointments,
};

// The constants a view stores as it is made: its id, its icon's resource,
// its name and title strings, its interest mask and the data it needs first.
struct ViewConstants {
    int viewId;
    int iconId;
    UINT nameStringId;
    UINT titleStringId;
    int interestMask;
    int firstDataNeed;
};

// The abstract full-screen view. The view objects are members of the
// application object and live for the whole process; each creates its window
// the first time it is shown and keeps it hidden while another view is current.
class CViewBase : public CBaseWindow {
public:
    CViewBase();
    ~CViewBase() override;
    // The list part of the item-list views works on the view's lock, its
    // filter and its hooks as the view's own code does.
    friend class CViewListPart;

    int GetViewId() const { return m_viewId; }
    int GetInterestMask() const { return m_interestMask; }
    int GetFirstDataNeed() const { return m_firstDataNeed; }
    CViewManager* GetManager() const { return m_manager; }
    void SetManager(CViewManager* manager) { m_manager = manager; }

    // The manager's current date; the no-date value when not registered.
    double GetCurrentDate() const;

    // Shows the view (true: its worker started or reset first) or hides it
    // (false: a running load or paint then ends early); the result of
    // Activate or Deactivate.
    bool SetActive(bool show, HWND parent);

    // The threads call the view's LoadData and Paint. The view manager stops
    // the workers of all its views before any view is destroyed
    // (CViewManager::StopViewWorkers); a view used without a manager is
    // stopped by its owner.
    ViewWorker& GetWorker() { return m_worker; }
    ViewLock* GetViewLock() { return m_worker.GetLock(); }
    void WakePainter() { m_worker.WakePainter(); }
    void WakeLoader() { m_worker.WakeLoader(); }
    bool IsDataReady() const { return m_dataReady != 0; }
    bool IsMenuBarStale() const { return m_menuBarStale != 0; }
    bool IsTimeWindowFilterOn() const { return m_timeWindowFilter != 0; }

    // The date band exists only on Pocket PC with App.PPCNavBar on.
    bool IsNavBarEnabled() const;
    bool HasNavBar() const;
    // Creates and fits the date band, or removes it when it is not enabled;
    // true when it was created or removed, so that the view lays out again.
    bool UpdateNavBar(int weekdayMode);
    CNavBar& GetNavBar() { return m_navBar; }
    // The title goes into the date band when there is one (the caption then
    // shows the product name), else into the main window's caption.
    void SetTitleText(const wchar_t* text);

    // The categories the time windows hide now, when the time-window flag is
    // set; false when there are none or the flag is clear.
    bool GetHiddenCategories(CommaList* list);
    // Sets the time-window flag from the category table (a view's own filter
    // is cleared while time windows hide categories); ApplyFilter after it
    // when asked. Always true.
    bool ApplyTimeWindowFilter(bool apply);
    // Shows the indicator with the filter icon (force 1 or an own filter),
    // the clock icon (time windows hide categories) or hides it.
    void UpdateFilterIndicator(int force);
    bool IsFilterActive(int force);
    CFilterStatWnd& GetFilterIndicator() { return m_filterIndicator; }
    int GetStoredFirstDay() const { return m_firstDayShown; }
    // Asks the appointment cache for the days the view shows, then updates the
    // title; the cache's answer reloads the view through its overlap test.
    void RequestDayLoad();
    // The view lets go of its entries, which point into the item caches:
    // under the view lock, before a cache frees its items.
    void DropEntries();

    // First and last visible day numbers of a calendar view.
    virtual int FirstDay();
    virtual int LastDay();
    virtual const wchar_t* GetName();
    virtual const wchar_t* GetTitle();
    // The view's icon at 16, 22, 32, 44 or 64 pixels (another size gets the
    // next larger one), loaded on first request and kept by the view; null
    // above 64 pixels and when the view has none.
    HICON GetIcon(int size);
    // Runs the view's own options page; kShowAllOptions when it has none.
    virtual int ShowOptions(HWND parent);
    // The view's own category filter; the flag is set when the filter also
    // selects items without categories.
    virtual void GetCategoryFilter(CommaList* list, int* includesUncategorised);
    // The default start and end of a new appointment on the day (the current
    // date for the no-date value): today two hours after the current one, at
    // most 22:00, any other day at noon; the end App.DefApptReminder minutes on.
    virtual bool GetNewItemTimes(double* start, double* end, double day);
    // The date range of the selection: a new task's start and due dates.
    virtual bool GetSelectedRange(double* first, double* last);
    virtual void OnDataChanged(int folder, int oid, int message);
    virtual void OnSettingsChanged();
    virtual void OnAppointmentsLoaded(int firstDay, int lastDay);
    virtual void OnContactsLoaded();
    virtual void OnTasksLoaded();
    virtual void OnCurrentDateChanged(double date);
    virtual void RedrawIfVisible(double date);
    virtual void SetCategoryFilter(CommaList* list, int flag);
    virtual void Reload();
    virtual void ApplyFilter();
    virtual void Redraw();
    virtual bool HasFilter();
    virtual void UpdateTitle();
    virtual void UpdateMenuBar(bool force);
    // Shows the view window when it exists; false when there is none.
    virtual bool Activate(HWND parent);
    // Hides the view window when it exists; false when there is none.
    virtual bool Deactivate();
    // Draws the view on its painter thread; the base draws nothing.
    virtual bool Paint(CMemoryDC& dc);
    // Loads the view's data on its loader thread; the base clears the
    // data-ready flag under the view lock.
    virtual bool LoadData();
    // The first and last day the view shows.
    virtual void GetDayRange(int* first, int* last);

protected:
    // Stores the view's constants; each view's constructor calls its own.
    virtual void InitDefaults();
    // InitDefaults of every view.
    void StoreConstants(const ViewConstants& constants);
    // On the loader thread, under the view lock: the view's day query as the
    // filters stand now; hidden keeps the names the query points to.
    void BuildFilteredDayQuery(DayQueryBuilder build, CommaList512* hidden, DayQuery* query);

    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnHotKey(int id, UINT modifiers, UINT virtualKey) override;
    // Every view draws through its painter and erases nothing, and its date
    // band and filter indicator follow its size; a view that draws in child
    // controls of its own overrides these.
    void OnPaint(CMemoryDC& dc, PAINTSTRUCT& paint) override;
    void OnEraseBkgnd(HDC dc) override;
    void OnSize(UINT type, int width, int height) override;
    void OnTimer(UINT_PTR id) override;

    // Lays the view's own list out again for the window's size; called with
    // the view lock held. Views without a list of their own draw what fits.
    virtual void LayoutList() {}
    // After a resize: lays the list out now when the view lock is free, else
    // a little later. The resize may come from a loader that shows or hides
    // the list's scroll bar under the lock and waits for this thread's
    // answer, so waiting for the lock here would never end.
    void LayoutListOrRetry();

    // The messages every view answers alike; true when the message was one
    // of them, so that a view's own OnMessage handles only the rest.
    bool HandleViewMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Lets go of the view's entries; called under the view lock.
    virtual void ClearEntries() {}
    // Asks the user for the categories the view filters by; true on OK.
    virtual bool ChooseCategories(CommaList* list);
    // The categories dialog in the given mode (the view's filter or an
    // item's categories) under the given title; true when the user accepted
    // the checked names. Modal; tests replace it with a recorder.
    virtual bool ChooseCategories(int mode, CommaList* list, const wchar_t* name);
    // What the item-list views open: the details dialog of an item (of an
    // appointment's occurrence at the given start), the contact card, the
    // editors on a copy of an item, the note that a converted item was made,
    // a context menu at a screen point, and the soft-key bar of a built full
    // menu with its right pop-up open. Modal; tests replace them with
    // recorders.
    virtual void OpenItemDetails(CEOID oid, int kind, double day, double occurrence);
    virtual void OpenContact(CEOID oid);
    virtual void EditItemCopy(CEOID oid, int kind, double day);
    virtual void ShowItemCreated();
    virtual void TrackMenu(HMENU menu, int screenX, int screenY);
    virtual void OpenFullMenu();
    // The view sub-menu's filter commands of a view with the given filter
    // options.
    void RunFilterCommandBody(UINT id, const ViewFilterOptions& filter);
    void SetDataReady(bool ready) { InterlockedExchange(&m_dataReady, ready ? 1 : 0); }
    // The main window: the manager's, else the process's.
    HWND GetMainWindow() const;

    // The bodies several views share as their implementation of a slot.
    // OnPaint: the painter draws; the window is validated by the framework.
    void WakePainterBody() { WakePainter(); }
    // OnEraseBkgnd: nothing is erased, the painter covers every pixel.
    void SwallowEraseBody() { SetHandled(1); }
    // OnKeyUp, OnPenDown: the bar follows changed menu contents.
    void MenuRefreshBody() { UpdateMenuBar(false); }
    // OnSetFocus.
    void TitleOnFocusBody() { UpdateTitle(); }
    // RedrawIfVisible: the painter draws when the day is shown.
    void RedrawIfVisibleBody(double date);
    // OnAppointmentsLoaded: a reload when the loaded days meet the shown ones.
    void ReloadOnOverlapBody(int firstDay, int lastDay);
    // OnContactsLoaded in the calendar views: birthdays and anniversaries
    // come from the contacts.
    void ReloadForEventsBody();
    // Redraw: the whole window through the painter.
    void InvalidateBody();
    // The loader's end: its data go to the painter at once. A paint message
    // would wait for the UI thread, which during a view switch still moves
    // the focus and hides the view left; the frame, which covers the whole
    // window, stands for what was invalid before it.
    void PaintLoadedData();
    // Deactivate: the bar goes, the window hides, a running load or paint ends.
    bool HideBody();
    // UpdateMenuBar of the list views: the left soft key from the manager,
    // the right one a plain command that builds the full menu when pressed.
    void ListMenuBarBody(bool force);
    // The bar from the menu bar record, with the Back key handed to the view;
    // a view that takes no text hides the input-panel button.
    void CreateMenuBarFromRecord(bool keepSipButton = true);
    // Presses and releases the right soft key, which opens its new menu.
    void OpenRightSoftKeyMenu();
    // The manager's standard full menu (options and exit), opened at once:
    // the right soft key of a view that has no menu of its own yet.
    void OpenStandardMenu();
    // What every view does on activation before it shows: the date band
    // (calendar views), the time-window filter and its indicator, the soft-key
    // bar, the title, and a load.
    void PrepareActivation(bool withNavBar);
    // OnSize: the band and the indicator follow the window's new size.
    void FitChildrenBody();
    // The window may have kept its size, so that no size message came: its
    // children are placed before it shows, as a size message would.
    void PlaceChildren();
    // Paint: the view's window filled with the background colour in one block.
    static void PaintBackground(CMemoryDC& dc, HWND window);
    // GetCategoryFilter and SetCategoryFilter of a view with a filter of its
    // own, kept in the given options.
    void GetCategoryFilterBody(CommaList* list, int* noCategories, const ViewFilterOptions& filter);
    void SetCategoryFilterBody(CommaList* list, int noCategories, const ViewFilterOptions& filter);
    // ApplyFilter: the filter goes into the view's option, the view loads
    // again and the options are saved.
    void ApplyFilterBody(const ViewFilterOptions& filter);
    // OnTasksLoaded of a view that shows tasks among its items when its
    // Tasks switch is on.
    void ReloadForTasksBody(const ViewFilterOptions& filter);

    // A command for the main window, which runs it after this message.
    static void PostAppCommand(UINT command);
    // The calendar views' menus: the new-item commands inserted from the
    // position of the right pop-up (a sub-menu on a landscape screen), the
    // position after them.
    static UINT InsertNewItemCommands(HMENU popup, UINT position);
    // The two new-item commands with the given texts, at the menu's end.
    static void AppendNewItemCommands(HMENU menu, UINT appointmentText, UINT taskText);
    // The view sub-menu's quick filters of the calendar's categories (and the
    // tasks' with tasks shown), a separator and the show-tasks switch.
    void AppendCalendarViewItems(HMENU view, const ViewFilterOptions& filter);
    // Checks the view sub-menu's filter items as the filter stands; true
    // when time windows hide categories now.
    bool CheckCalendarViewItems(HMENU menu, const ViewFilterOptions& filter);
    // The manager's bar into the menu bar record, its filter item marked when
    // the view filters; false when there is none.
    bool BuildFilteredMenuBar(const ViewFilterOptions& filter);

    // The global commands come first in every view; true when they took it.
    bool RunAppCommand(UINT id, HWND control, UINT code);
    // A view's command: the bar follows changed menu contents, the global
    // commands come first, and the right soft key opens the full menu. True
    // when the command was one of these.
    bool RunViewCommand(UINT id, HWND control, UINT code);
    // Builds the right soft key's full menu and opens it; the base opens the
    // manager's standard menu.
    virtual void BuildFullMenu();
    // Creates the window on first use, prepares it (PrepareActivation) and
    // shows it; false when there is no window.
    bool ActivateView(HWND parent, const wchar_t* className, const wchar_t* windowName, DWORD style,
                      bool withNavBar);
    // The first use of a view with a filter of its own: its filter from the
    // option, its window (CreateViewWindow), then the time-window flag, which
    // may take over from the filter. False when there is still no window.
    bool CreateFilteredViewWindow(HWND parent, const wchar_t* className, const wchar_t* windowName,
                                  DWORD style, const ViewFilterOptions& filter);
    // A list that draws in the view's own window, with its text for no
    // entries.
    void AttachListToWindow(ItemListCtrl& list, UINT emptyTextId);
    // Creates the view's window on first use, a child of the main window
    // filling its client area; false when there is still no window.
    bool CreateViewWindow(HWND parent, const wchar_t* className, const wchar_t* windowName,
                          DWORD style);

    CViewManager* m_manager = nullptr;
    int m_viewId = 0;
    int m_interestMask = 0;
    int m_firstDataNeed = 0;
    int m_iconId = 0;
    OwnedIcon m_icons[5];
    UINT m_nameStringId = 0;
    UINT m_titleStringId = 0;
    HMODULE m_module = nullptr;
    int m_firstDayShown = 0;
    int m_lastDayShown = 0;
    // The filters offered on the quick-filter menu, and the view's own one:
    // names of the categories to show, empty for none.
    CommaList512 m_recentFilters;
    CommaList512 m_categoryFilter;
    // Set when the menu contents changed: the next UpdateMenuBar rebuilds.
    int m_menuBarStale = 1;
    // Set by LoadData when the data are complete; the painter reads it.
    volatile LONG m_dataReady = 0;
    // Set while category time windows hide at least one category.
    int m_timeWindowFilter = 0;
    MenuBarRecord m_menuBarRecord = {};
    CNavBar m_navBar;
    CFilterStatWnd m_filterIndicator;
    // Declared last, so that it is destroyed first: the threads end before
    // anything they use goes.
    ViewWorker m_worker;
};

// Which icon the filter indicator shows: the filter icon when force is 1 or
// the view has a filter of its own, the clock icon when time windows hide
// categories, else none (0).
int ChooseFilterIcon(int force, bool ownFilter, bool hiddenByTimeWindows);
