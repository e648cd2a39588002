/*
 * Fills a view option page with the Today settings and list colours, and greys the task rows while
 * tasks are switched off. AddListTaskRows gives the task switch the id kRowShowTasks, which
 * ApplyDependencies waits for.
 */
#include "Dialogs/pages/TodayOptionsPage.h"

#include "Dialogs/optbase/OptionPageRows.h"
#include "Dialogs/pages/ViewOptionRules.h"
#include "core/BaseServices.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/pages/PageIds.h"

namespace {

constexpr int kIcon = 202;

} // namespace

INT_PTR TodayOptionsPage::Show(HWND parent)
{
    return RunOptionPage(*this, parent, IDS_PAGE_TODAY_OPTIONS_TITLE, kIcon);
}

void TodayOptionsPage::AddViewRows()
{
    TodayOptions& o = GetOptions()->Today;
    AddSettingRows(m_rows, {&o.TextSize, &o.TextBold, &o.Timeline});
    AddListTaskRows(m_rows, o);
    ListColors& list = GetColorScheme()->List;
    AddColorRows(m_rows, {&list.Bkgd, &list.HighlightBkgd, &list.HighlightBox, &list.Separators,
                          &list.Header, &list.Date});
}

bool TodayOptionsPage::ApplyDependencies(DWORD changedId)
{
    // Other rows control nothing here; false spares the list a full redraw.
    if (changedId != kOpening && changedId != kRowShowTasks)
        return false;
    ApplyTodayTaskRows(GetOptions()->Today);
    return true;
}
