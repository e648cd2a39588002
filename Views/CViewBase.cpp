/*
 * Supplies the shared behaviour of a view: its window, icons, title, default dates and the routing
 * of messages. Activate and Deactivate show or hide a window that must exist by then, which
 * CreateViewWindow sees to. Messages pass through HandleViewMessage, which calls the handlers for
 * loaded data or posts commands to the main window; those handlers are empty here. The current
 * date and the Back action come from the manager, which may be null.
 */
#include <devicecompat.h>

#include "Views/CViewBase.h"

#include <cwchar>

#include "Views/CViewManager.h"
#include "Views/ViewServices.h"
#include "core/AppCommandIds.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

CViewBase::CViewBase() : m_module(GetExeModuleHandle()) {}

CViewBase::~CViewBase()
{
    // The icons were loaded without LR_SHARED, so they belong to this object and have to be
    // destroyed.
    for (HICON icon : m_icons)
        if (icon)
            DestroyIcon(icon);
}

void CViewBase::InitDefaults() {}

double CViewBase::GetCurrentDate() const
{
    return m_manager ? m_manager->GetCurrentDate() : kNoDate;
}

bool CViewBase::SetActive(bool show, HWND parent)
{
    return show ? Activate(parent) : Deactivate();
}

// The base range is a single day, today, whatever date the manager holds; GetSelectedRange uses
// the manager's date instead.
int CViewBase::FirstDay()
{
    return WholeDay(DateToday());
}

int CViewBase::LastDay()
{
    return WholeDay(DateToday());
}

const wchar_t* CViewBase::GetName()
{
    return GetResString(m_nameStringId);
}

// Picks the smallest size in the table that is not below the one asked for: 24 gives 32, and
// anything above 64 gives 64. The handle stays in its slot until the view is destroyed, so callers
// must not destroy it. A failed load leaves the slot null and is tried again on the next call.
HICON CViewBase::GetIcon(int size)
{
    static const int kSizes[] = {16, 22, 32, 44, 64};
    if (!m_iconId)
        return nullptr;
    int slot = 0;
    while (slot < 4 && kSizes[slot] < size)
        ++slot;
    if (!m_icons[slot])
        m_icons[slot] = static_cast<HICON>(LoadImageW(m_module, MAKEINTRESOURCEW(m_iconId),
                                                      IMAGE_ICON, kSizes[slot], kSizes[slot], 0));
    return m_icons[slot];
}

const wchar_t* CViewBase::GetTitle()
{
    const wchar_t* title = GetResString(m_titleStringId);
    // An empty title string makes the view's name the title.
    return *title ? title : GetName();
}

int CViewBase::ShowOptions(HWND)
{
    return kShowAllOptions;
}

void CViewBase::GetCategoryFilter(CommaList* list, int* includesUncategorised)
{
    if (list) {
        list->Clear();
        list->Assign(&m_categoryFilter);
    }
    if (includesUncategorised)
        *includesUncategorised = 0;
}

bool CViewBase::GetNewItemTimes(double* start, double* end, double day)
{
    if (day == kNoDate)
        day = GetCurrentDate();
    SYSTEMTIME time;
    DateToSystemTime(day, time);
    // Today's start is two hours after the current hour, capped at 22: at 9:40 it is 11:00, at
    // 21:40 it is 22:00. Other days start at 12:00.
    if (IsToday(day)) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        time.wHour = static_cast<WORD>(now.wHour + 2 > 22 ? 22 : now.wHour + 2);
    } else {
        time.wHour = 12;
    }
    time.wMinute = time.wSecond = time.wMilliseconds = 0;
    double first = SystemTimeToDate(time);
    double last = first;
    AddMinutes(last, static_cast<int>(GetOptions()->App.DefApptReminder.GetValue()));
    if (start)
        *start = first;
    if (end)
        *end = last;
    return true;
}

bool CViewBase::GetSelectedRange(double* first, double* last)
{
    double date = GetCurrentDate();
    if (first)
        *first = date;
    if (last)
        *last = date;
    return true;
}

void CViewBase::OnDataChanged(int, int, int) {}

void CViewBase::OnSettingsChanged() {}

void CViewBase::OnAppointmentsLoaded(int, int) {}

void CViewBase::OnContactsLoaded() {}

void CViewBase::OnTasksLoaded() {}

void CViewBase::OnCurrentDateChanged(double) {}

void CViewBase::UpdateTitle() {}

bool CViewBase::Activate(HWND)
{
    if (!m_hwnd)
        return false;
    ShowWindow(m_hwnd, SW_SHOW);
    return true;
}

bool CViewBase::Deactivate()
{
    if (!m_hwnd)
        return false;
    ShowWindow(m_hwnd, SW_HIDE);
    return true;
}

bool CViewBase::CreateViewWindow(HWND parent, const wchar_t* className,
                                 const wchar_t* windowName, DWORD style)
{
    // A second call keeps the existing window and goes straight to FitToParent. A new one starts
    // with position and size all zero.
    if (!m_hwnd)
        CreateWnd(className, windowName, style, 0, 0, 0, 0, 0, parent, 0, nullptr, 0,
                  static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (!m_hwnd)
        return false;
    FitToParent(true);
    return true;
}

bool CViewBase::RunAppCommand(UINT id, HWND control, UINT code)
{
    const ViewServices& services = GetViewServices();
    // The callback may be unset; the command then counts as not run.
    return services.runAppCommand && services.runAppCommand(id, control, code);
}

void CViewBase::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    HandleViewMessage(message, wParam, lParam);
}

// Returns true for the messages it knows, so a caller can tell which are left to handle; OnMessage
// drops that result.
bool CViewBase::HandleViewMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_VIEW_APPTS_LOADED:
        OnAppointmentsLoaded(static_cast<int>(wParam), static_cast<int>(lParam));
        return true;
    case WM_VIEW_TASKS_LOADED:
        OnTasksLoaded();
        return true;
    case WM_VIEW_CONTACTS_LOADED:
        OnContactsLoaded();
        return true;
    case WM_NAVBAR_HOT3:
        // Posted rather than sent, so this handler does not wait for the command to run.
        PostMessageW(GetMainWindowHandle(), WM_COMMAND, kCmdToday, 0);
        return true;
    case WM_NAVBAR_TITLE:
        PostMessageW(GetMainWindowHandle(), WM_COMMAND, kCmdGoToDate, 0);
        return true;
    default:
        return false;
    }
}

// A key press without MOD_KEYUP is passed over, and without a manager the key does nothing.
void CViewBase::OnHotKey(int, UINT modifiers, UINT virtualKey)
{
    // The Back key acts when it is let go, as the shell's own Back does.
    if ((modifiers & MOD_KEYUP) && virtualKey == VK_ESCAPE && m_manager)
        m_manager->GoBack(true);
}
