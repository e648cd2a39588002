/*
 * Shows the Calendar settings page and, below it, the sort order and icon pages. The three classes
 * follow one path: Show runs the page, AddRows sets up its menu and fills its rows, and
 * OnRowAction answers for a row. The setting rows are tied straight to the objects in
 * GetOptions(), so these pages keep no values of their own. Command rows on the main page open a
 * further page with the main page as its parent.
 */
#include "Dialogs/pages/CalendarOptionsPage.h"

#include "Dialogs/optbase/OptionPageRows.h"
#include "Dialogs/pages/TimeStatusPage.h"
#include "core/BaseServices.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/pages/PageIds.h"

namespace {

constexpr int kIconCalendar = 214;
constexpr int kIconSortOrder = 208;
constexpr int kIconIcons = 274;

// The page object lives on the stack for the length of Show, so each visit starts afresh.
template <class Page> void RunSubPage(HWND parent)
{
    Page page;
    page.Show(parent);
}

} // namespace

INT_PTR CalendarOptionsPage::Show(HWND parent)
{
    return RunOptionPage(*this, parent, IDS_PAGE_CALENDAR, kIconCalendar);
}

int CalendarOptionsPage::AddRows(HWND dialog, WPARAM, LPARAM)
{
    OptionPageMenu(this, dialog, nullptr, nullptr, FALSE, kMenuResetRow | kMenuResetAll);
    CalOptions& cal = GetOptions()->Cal;
    AddSettingRow(m_rows, cal.WeekOne);
    AddSettingRow(m_rows, cal.FirstDayOfWeek);
    AddSettingRow(m_rows, cal.PastAppts);
    AddSettingRow(m_rows, cal.ShowEvents);
    AddCommandRow(m_rows, kRowSortPage, IDS_PAGE_SORT_ORDER);
    AddCommandRow(m_rows, kRowTimeStatusPage, IDS_PAGE_TIME_STATUS_BAR);
    AddCommandRow(m_rows, kRowIconsPage, IDS_PAGE_ICONS);
    ShowPageRows(*this);
    return 0;
}

int CalendarOptionsPage::OnRowAction(int, DWORD id, wchar_t)
{
    switch (id) {
    case kRowSortPage:
        RunSubPage<CalendarSortPage>(m_hwnd);
        return 1;
    case kRowTimeStatusPage:
        RunSubPage<TimeStatusPage>(m_hwnd);
        return 1;
    case kRowIconsPage:
        RunSubPage<CalendarIconsPage>(m_hwnd);
        return 1;
    // The main page's setting rows end up here; 0 tells that nothing was opened for them.
    default:
        return 0;
    }
}

INT_PTR CalendarSortPage::Show(HWND parent)
{
    return RunOptionPage(*this, parent, IDS_PAGE_SORT_ORDER, kIconSortOrder);
}

int CalendarSortPage::AddRows(HWND dialog, WPARAM, LPARAM)
{
    OptionPageMenu(this, dialog, nullptr, nullptr, FALSE, kMenuResetRow | kMenuResetAll);
    CalTaskOptions& sort = GetOptions()->CalTask;
    AddSettingRows(
        m_rows, {&sort.Sort1, &sort.Order1, &sort.Sort2, &sort.Order2, &sort.Sort3, &sort.Order3});
    ShowPageRows(*this);
    return 0;
}

int CalendarSortPage::OnRowAction(int, DWORD, wchar_t)
{
    // Returns 1 for every row without acting, unlike the main page, which returns 0 for its
    // setting rows.
    return 1;
}

INT_PTR CalendarIconsPage::Show(HWND parent)
{
    return RunOptionPage(*this, parent, IDS_PAGE_ICONS, kIconIcons);
}

int CalendarIconsPage::AddRows(HWND dialog, WPARAM, LPARAM)
{
    OptionPageMenu(this, dialog, nullptr, nullptr, FALSE, kMenuResetRow | kMenuResetAll);
    IconOptions& icons = GetOptions()->Icon;
    AddSettingRows(m_rows, {&icons.Reminder, &icons.Recurring, &icons.Attendees, &icons.Conflict,
                            &icons.Note, &icons.Sensitivity, &icons.Priority});
    ShowPageRows(*this);
    return 0;
}

int CalendarIconsPage::OnRowAction(int, DWORD, wchar_t)
{
    // As on the sort page, no row here opens anything.
    return 1;
}
