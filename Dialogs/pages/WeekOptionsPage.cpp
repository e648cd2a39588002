/*
 * Runs the settings page of the Week view. Show creates two date format choices, runs the page and
 * stores the picked formats back into the options. AddViewRows puts those choices among the other
 * rows, so it works only while Show holds them. ApplyDependencies refreshes the task rows through
 * ApplyWeekTaskRows.
 */
#include "Dialogs/pages/WeekOptionsPage.h"

#include "Dialogs/pages/DateFormatChoice.h"
#include "Dialogs/optbase/OptionPageRows.h"
#include "Dialogs/pages/ViewOptionRules.h"
#include "core/BaseServices.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/pages/PageIds.h"

namespace {

constexpr int kIcon = 210;

} // namespace

INT_PTR WeekOptionsPage::Show(HWND parent)
{
    WeekOptions& o = GetOptions()->Week;
    m_titleFormat.reset(
        MakeDateFormatChoice(IDS_PAGE_MONTH_OPTIONS_TITLE_DATE, o.TitleDate, false));
    m_boxFormat.reset(MakeDateFormatChoice(IDS_PAGE_DATE_FORMAT, o.BoxDate, true));
    INT_PTR result = 0;
    // AddViewRows hands both choices on as raw pointers, so the page runs only when both exist.
    if (m_titleFormat && m_boxFormat) {
        result = RunOptionPage(*this, parent, IDS_PAGE_WEEK_OPTIONS_TITLE, kIcon);
        StoreDateFormatChoice(*m_titleFormat, o.TitleDate);
        StoreDateFormatChoice(*m_boxFormat, o.BoxDate);
    }
    m_titleFormat.reset();
    m_boxFormat.reset();
    return result;
}

void WeekOptionsPage::AddViewRows()
{
    WeekOptions& o = GetOptions()->Week;
    AddSettingRows(m_rows, {&o.ContentSize, &o.TextBold, &o.DateSize, &o.DateBold, &o.DatePos,
                            m_boxFormat.get(), m_titleFormat.get(), &o.WkNumbers, &o.TodayAtTop,
                            &o.TopDown, &o.Timeline});
    AddSettingRow(m_rows, o.Tasks, kRowShowTasks);
    AddSettingRows(m_rows, {&o.CompletedTasks, &o.OverdueTasks, &o.UndatedTasks, &o.NavByWeek});
    WeekColors& colors = GetColorScheme()->Week;
    AddColorRows(m_rows, {&colors.Border, &colors.Date, &colors.BkgdSel, &colors.BkgdToday,
                          &colors.BkgdWkDay, &colors.BkgdWkEnd});
}

bool WeekOptionsPage::ApplyDependencies(DWORD changedId)
{
    // Opening counts as a change too, so the task rows are right before the first click. Other
    // rows return false and touch nothing.
    if (changedId != kOpening && changedId != kRowShowTasks)
        return false;
    ApplyWeekTaskRows(GetOptions()->Week);
    return true;
}
