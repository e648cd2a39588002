/*
 * Fills a view option page with task list settings and list colours, and keeps two of its switches
 * from being on together. ViewOptionsPage calls ApplyDependencies on opening and after each row
 * change, and redraws the list when a change returns true.
 */
#include "Dialogs/pages/TasksOptionsPage.h"

#include "Dialogs/optbase/OptionPageRows.h"
#include "Dialogs/pages/ViewOptionRules.h"
#include "core/BaseServices.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/pages/PageIds.h"

namespace {

constexpr int kIcon = 208;

} // namespace

INT_PTR TasksOptionsPage::Show(HWND parent)
{
    return RunOptionPage(*this, parent, IDS_PAGE_TASKS_OPTIONS_TITLE, kIcon);
}

void TasksOptionsPage::AddViewRows()
{
    TasksOptions& o = GetOptions()->Tasks;
    AddSettingRows(m_rows, {&o.TextSize, &o.TextBold, &o.HeaderSize, &o.HeaderBold, &o.ShowDone});
    // These two rows need ids of their own, as ApplyDependencies recognises a change by them.
    AddSettingRow(m_rows, o.Wrap, kRowWrapTasks);
    AddSettingRow(m_rows, o.Compressed, kRowCompressed);
    AddSettingRows(m_rows, {&o.LeftKey, &o.RightKey, &o.Grouping, &o.GroupOrder, &o.Sort1,
                            &o.Order1, &o.Sort2, &o.Order2, &o.Sort3, &o.Order3});
    ListColors& list = GetColorScheme()->List;
    AddColorRows(m_rows, {&list.Bkgd, &list.HighlightBkgd, &list.HighlightBox, &list.Separators,
                          &list.Header, &list.Date, &list.HeaderHighlight, &list.DateHighlight,
                          &list.HeaderBox});
}

bool TasksOptionsPage::ApplyDependencies(DWORD changedId)
{
    // Opening with both on keeps the wrapping.
    const DWORD changed = changedId == kOpening ? kRowWrapTasks : changedId;
    if (changed != kRowWrapTasks && changed != kRowCompressed)
        return false;
    // If Wrap has just been switched on, Compressed is set to 0, and the reverse; switching either
    // one off leaves the other alone.
    ApplyTasksWrapRule(GetOptions()->Tasks, changed);
    return true;
}
