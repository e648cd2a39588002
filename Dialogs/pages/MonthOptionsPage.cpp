/*
 * Edits the Month options and colours, with the title's date format picked from a temporary
 * choice. Show builds that choice from the title option, runs the page while a row points at the
 * choice, and then writes the picked format back. The choice must therefore exist before
 * AddViewRows runs and be released only after the page has closed.
 */
#include "Dialogs/pages/MonthOptionsPage.h"

#include <cwchar>

#include "Dialogs/pages/DateFormatChoice.h"
#include "Dialogs/optbase/OptionPageRows.h"
#include "core/BaseServices.h"
#include "core/DateText.h"
#include "core/LanguageModule.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "settings/TextSetting.h"
#include "Dialogs/pages/PageIds.h"

namespace {

constexpr int kIcon = 207;
// Weekdays count from Sunday as 0 to Saturday as 6.
constexpr int kSunday = 0;
constexpr int kSaturday = 6;

// The colour's label names the weekday it is for: "Date (Saturday)".
void LabelWithDay(ColorSetting& color, UINT labelId, int weekday)
{
    wchar_t day[64] = {};
    DayNameFull(weekday, day, 64);
    wchar_t label[160];
    swprintf(label, 160, L"%ls (%ls)", GetResString(labelId), day);
    wchar_t group[64];
    wcsncpy(group, GetResString(IDS_PAGE_GROUP), 63);
    // wcsncpy adds no terminator when the text has 63 characters or more.
    group[63] = L'\0';
    color.SetGroupedLabel(label, group);
}

} // namespace

INT_PTR MonthOptionsPage::Show(HWND parent)
{
    TextSetting& title = GetOptions()->Month.TitleDate;
    m_titleFormat.reset(MakeDateFormatChoice(IDS_PAGE_MONTH_OPTIONS_TITLE_DATE, title, false));
    // Without the choice the page is not shown and the title stays as it is.
    if (!m_titleFormat)
        return 0;
    const INT_PTR result = RunOptionPage(*this, parent, IDS_PAGE_MONTH_OPTIONS_TITLE, kIcon);
    // Runs whatever the page returned, so closing it in any way stores the current entry.
    StoreDateFormatChoice(*m_titleFormat, title);
    m_titleFormat.reset();
    return result;
}

void MonthOptionsPage::AddViewRows()
{
    MonthOptions& o = GetOptions()->Month;
    AddSettingRows(m_rows, {&o.FirstDayOfWeek, m_titleFormat.get(), &o.Tasks, &o.CompletedTasks,
                            &o.OverdueTasks, &o.UndatedTasks, &o.WkNumbers, &o.Display, &o.Preview,
                            &o.PrevPosn, &o.TextSize, &o.PrevIcons});
    MonthColors& colors = GetColorScheme()->Month;
    LabelWithDay(colors.DateSat, IDS_PAGE_DATE, kSaturday);
    LabelWithDay(colors.HeaderSat, IDS_PAGE_HEADER, kSaturday);
    LabelWithDay(colors.DateSun, IDS_PAGE_DATE, kSunday);
    LabelWithDay(colors.HeaderSun, IDS_PAGE_HEADER, kSunday);
    AddColorRows(m_rows,
                 {&colors.HeaderBkgd, &colors.HeaderWeek, &colors.HeaderSat, &colors.HeaderSun,
                  &colors.Border, &colors.Bkgd, &colors.BkgdAlt, &colors.BkgdSel, &colors.BkgdToday,
                  &colors.DateWeek, &colors.DateSat, &colors.DateSun, &colors.DateSel});
}
