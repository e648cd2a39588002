#pragma once

#include <windows.h>

#include "core/RefString.h"

class CViewBase;

// The soft-key bar that BuildMenuBar makes: the bar's menu, the right soft
// key's pop-up and the view's sub-menu in it. The menu bar made from it owns
// the menus.
struct MenuBarRecord {
    HMENU bar;
    HMENU rightPopup;
    HMENU subMenu;
};

// One record of GetViewList.
struct ViewListEntry {
    int viewId;
    int enabled;
    wchar_t name[64];
    wchar_t title[64];
};

// The record of the program's views: which view objects exist, the order in
// which the user steps through them and which are switched on, the current
// view and date, and the history that the Back key walks.
class CViewManager {
public:
    static constexpr int kMaxViews = 16;
    static constexpr int kHistoryDepth = 5;

    CViewManager();
    CViewManager(const CViewManager&) = delete;
    CViewManager& operator=(const CViewManager&) = delete;

    HWND GetMainWindow() const { return m_mainWindow; }
    void SetMainWindow(HWND window) { m_mainWindow = window; }

    // Registers a view in the first free slot, switched off at the end of the
    // order; false for null or when all slots are taken.
    bool AddView(CViewBase* view);
    // The given registered ids switched on in that order, every other
    // registered view switched off after them. current 0 keeps the current id.
    void SetViewOrder(int current, const int* ids, int count);
    // The same from decimal ids separated by commas (at most 16); a null or
    // empty text keeps the order as it is.
    void ApplyViewOrderText(int current, const wchar_t* text);
    // The view ids in display order joined by ","; the number written.
    int FormatViewOrder(RefString& text, bool includeDisabled);
    // The 16 records in display order in one LocalAlloc block the caller frees;
    // the number of switched-on entries, plus the others when asked.
    int GetViewList(int* currentId, ViewListEntry** list, bool includeDisabled);

    CViewBase* FindView(int viewId) const;
    bool IsViewEnabled(int viewId) const;
    int GetCurrentViewId() const { return m_currentViewId; }
    CViewBase* GetCurrentView() const { return FindView(m_currentViewId); }
    HWND GetCurrentViewWindow() const;
    int GetCurrentIndex() const;
    int NextEnabledIndex() const;
    int PrevEnabledIndex() const;
    int GetOrderViewId(int index) const;
    // The name of the current (0), next (1) or previous (-1) switched-on
    // view; null for another value or when there is none.
    const wchar_t* GetViewName(int which) const;
    // The switched-on registered views, plus the others when asked.
    int CountViews(bool includeDisabled) const;

    // The soft-key bar: the left key steps to the next view (or opens the
    // view list), the right key's pop-up holds the options, the view's
    // sub-menu and exit. False only without a record.
    bool BuildMenuBar(MenuBarRecord* record, bool alternateSubMenuText, bool noSubMenu,
                      bool noRightPopup) const;
    // Asks the appointment cache for the days; the main window hears back.
    int RequestAppointmentLoad(double first, double last, int extra) const;
    // Each view interested in the kinds (ViewDataKind bits) lets go of its
    // entries, which point into the caches, before a cache frees its items.
    void DropItemEntries(int kinds);

    // Asks every view's threads to end, then waits for them together, up to
    // waitMs in all; before any view is destroyed. A view whose thread did
    // not end keeps its worker's lock and events (and its data, which its
    // owner must then leave in place until the process ends). True when
    // every thread ended.
    bool StopViewWorkers(DWORD waitMs);

    // id 0 means the current view, or the first in the order when there is
    // none. False when no registered view has the id.
    bool SwitchToView(int viewId, bool push);
    // While a switch activates the view it shows: the view it leaves, whose
    // soft-key bar the view shown takes over. Null at any other time.
    CViewBase* GetViewLeft() const { return m_viewLeft; }
    // Runs the view launcher over the parent (the current view's window when
    // null, else the main window): the view id the user chose, or the
    // current id when the choice was no view.
    int OpenViewLauncher(HWND parent);
    bool SwitchToNextView();
    // Back to the view left last; with an empty history the shell's back
    // navigation when asked. True when a view was switched to.
    bool GoBack(bool fallBackToShell);
    void HideOtherViews(int viewId);

    void PostToCurrentView(UINT message, WPARAM wParam, LPARAM lParam) const;
    void FitViewsToParent() const;
    void FocusCurrentView() const;
    void NotifySettingsChanged();
    // Hands one item change to every view whose interest matches the folder.
    void NotifyItemChange(int folder, int oid, int message);
    // The clock moved: on a new day the current date follows, and on every
    // full hour the category time windows are applied again.
    void OnTimeChanged(double now);

    double GetCurrentDate() const { return m_currentDate; }
    // Stores the date cut to its whole day; with notify, the current view is
    // told the date as given.
    void SetCurrentDate(double date, bool notify);

    // The Back-key history, oldest first, for tests and the launcher.
    int GetHistory(int* ids, int capacity) const;

private:
    struct OrderEntry {
        int viewId;
        int enabled;
    };

    void PushHistory(int viewId);
    bool AppendOrder(int viewId, bool enabled);

    HWND m_mainWindow = nullptr;
    CViewBase* m_views[kMaxViews] = {};
    OrderEntry m_order[kMaxViews] = {};
    int m_currentViewId = 0;
    CViewBase* m_viewLeft = nullptr;
    double m_currentDate = 0;
    int m_history[kMaxViews] = {};
    int m_today = 0;
    // The very first switch after start pushes nothing into the history.
    bool m_firstSwitch = true;
};

// Steps the manager's current date by the days; no view is told.
void MoveCurrentDate(CViewManager* manager, int days);
