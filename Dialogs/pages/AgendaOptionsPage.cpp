/*
 * Runs the Agenda page with a temporary choice object in place of the date format setting: Show
 * makes it, AddViewRows lists it among the other rows, and its value is stored back when the page
 * has closed.
 */
#include "Dialogs/pages/AgendaOptionsPage.h"

#include "Dialogs/pages/DateFormatChoice.h"
#include "Dialogs/optbase/OptionPageRows.h"
#include "Dialogs/pages/ViewOptionRules.h"
#include "core/BaseServices.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "settings/TextSetting.h"
#include "Dialogs/pages/PageIds.h"

namespace {

constexpr int kIcon = 211;

} // namespace

INT_PTR AgendaOptionsPage::Show(HWND parent)
{
    TextSetting& date = GetOptions()->Agenda.Date;
    m_dateFormat.reset(MakeDateFormatChoice(IDS_PAGE_DATE_FORMAT, date, true));
    if (!m_dateFormat)
        return 0;
    const INT_PTR result = RunOptionPage(*this, parent, IDS_PAGE_AGENDA_OPTIONS_TITLE, kIcon);
    // Stored whatever result says, and before the reset below destroys the choice.
    StoreDateFormatChoice(*m_dateFormat, date);
    m_dateFormat.reset();
    return result;
}

void AgendaOptionsPage::AddViewRows()
{
    AgendaOptions& o = GetOptions()->Agenda;
    AddSettingRows(m_rows, {&o.Days, &o.TextSize, &o.TextBold, &o.DateSize, &o.DateBold,
                            m_dateFormat.get(), &o.Timeline});
    AddListTaskRows(m_rows, o);
    ListColors& list = GetColorScheme()->List;
    AddColorRows(m_rows, {&list.Bkgd, &list.HighlightBkgd, &list.HighlightBox, &list.Separators,
                          &list.Header, &list.Date, &list.HeaderHighlight, &list.DateHighlight,
                          &list.HeaderBox});
}

bool AgendaOptionsPage::ApplyDependencies(DWORD changedId)
{
    // The task rows are brought in line for kOpening too, not just when kRowShowTasks changes; a
    // change to another row leaves them alone.
    if (changedId != kOpening && changedId != kRowShowTasks)
        return false;
    ApplyAgendaTaskRows(GetOptions()->Agenda);
    return true;
}
