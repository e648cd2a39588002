#pragma once

#include <windows.h>

#include "controls/CBaseWindow.h"
#include "core/CommaList.h"
#include "core/DateTime.h"

class CViewManager;

// What ShowOptions returns when the view has no options page of its own and
// the user is to get the full options dialog.
constexpr int kShowAllOptions = 9600;

// Item kinds a view loads first and is told about (its interest mask).
enum ViewDataKind : int {
    kViewDataContacts = 1,
    kViewDataTasks = 2,
    kViewDataAppointments = 4,
};

// The abstract full-screen view. The view objects are members of the
// application object and live for the whole process; each creates its window
// the first time it is shown and keeps it hidden while another view is current.
class CViewBase : public CBaseWindow {
public:
    CViewBase();
    ~CViewBase() override;

    int GetViewId() const { return m_viewId; }
    int GetInterestMask() const { return m_interestMask; }
    int GetFirstDataNeed() const { return m_firstDataNeed; }
    CViewManager* GetManager() const { return m_manager; }
    void SetManager(CViewManager* manager) { m_manager = manager; }

    // The manager's current date; the no-date value when not registered.
    double GetCurrentDate() const;

    // Shows the view (true) or hides it (false); the result of Activate or
    // Deactivate.
    bool SetActive(bool show, HWND parent);

    // First and last visible day numbers of a calendar view.
    virtual int FirstDay();
    virtual int LastDay();
    virtual const wchar_t* GetName();
    virtual const wchar_t* GetTitle();
    // The view's icon at 16, 22, 32, 44 or 64 pixels (another size gets the
    // next larger one, at most 64), loaded on first request and kept by the
    // view; null when the view has none.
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
    virtual void UpdateTitle();
    // Shows the view window when it exists; false when there is none.
    virtual bool Activate(HWND parent);
    // Hides the view window when it exists; false when there is none.
    virtual bool Deactivate();

protected:
    // Stores the view's constants; each view's constructor calls its own.
    virtual void InitDefaults();

    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnHotKey(int id, UINT modifiers, UINT virtualKey) override;

    // The messages every view answers alike; true when the message was one
    // of them, so that a view's own OnMessage handles only the rest.
    bool HandleViewMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The global commands come first in every view; true when they took it.
    bool RunAppCommand(UINT id, HWND control, UINT code);
    // Creates the view's window on first use, a child of the main window
    // filling its client area; false when there is still no window.
    bool CreateViewWindow(HWND parent, const wchar_t* className, const wchar_t* windowName,
                          DWORD style);

    CViewManager* m_manager = nullptr;
    int m_viewId = 0;
    int m_interestMask = 0;
    int m_firstDataNeed = 0;
    int m_iconId = 0;
    HICON m_icons[5] = {};
    UINT m_nameStringId = 0;
    UINT m_titleStringId = 0;
    HMODULE m_module = nullptr;
    int m_firstDayShown = 0;
    int m_lastDayShown = 0;
    // The filters offered on the quick-filter menu, and the view's own one:
    // names of the categories to show, empty for none.
    CommaList512 m_recentFilters;
    CommaList512 m_categoryFilter;
};
