/*
 * Keeps a view's category filter in step between m_categoryFilter in memory and the settings that
 * a ViewFilterOptions points to. Creating the window parses the stored text into the list, filter
 * commands change the list, and applying it writes the text back, reloads the view and saves the
 * options. The list is guarded by the view lock, which is held for short copies and edits and
 * released before dialogs, reloads and saving.
 */
#include <devicecompat.h>

#include "Views/base/CViewBase.h"

#include "Dialogs/categories/CCategoriesDialog.h"
#include "Views/list/CalendarFilterMenu.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewCommands.h"
#include "core/CommaList.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "settings/TextSetting.h"
#include "settings/ToggleSetting.h"

bool CViewBase::ChooseCategories(CommaList* list)
{
    return ChooseCategories(CCategoriesDialog::kChooseFilter, list, GetName());
}

// Only a dialog result of 1 counts as a choice; callers leave the filter alone on false.
bool CViewBase::ChooseCategories(int mode, CommaList* list, const wchar_t* name)
{
    return CCategoriesDialog::Show(m_hwnd, mode, GetPimCategories(), list, name) == 1;
}

void CViewBase::GetCategoryFilterBody(CommaList* list, int* noCategories,
                                      const ViewFilterOptions& filter)
{
    if (list) {
        ViewLock::Ui lock(GetViewLock());
        list->Assign(&m_categoryFilter);
    }
    if (noCategories)
        *noCategories = filter.noCategories->GetValue();
}

// A null list clears the filter. This stores the values without reloading or saving, which
// ApplyFilterBody does.
void CViewBase::SetCategoryFilterBody(CommaList* list, int noCategories,
                                      const ViewFilterOptions& filter)
{
    {
        ViewLock::Ui lock(GetViewLock());
        if (list)
            m_categoryFilter.Assign(list);
        else
            m_categoryFilter.Clear();
    }
    filter.noCategories->SetValue(noCategories ? 1 : 0);
}

// The text is made under the lock so that it matches one state of the list; the menu, the reload
// and the save follow once the lock is free.
void CViewBase::ApplyFilterBody(const ViewFilterOptions& filter)
{
    {
        ViewLock::Ui lock(GetViewLock());
        filter.categories->SetText(JoinFilterList(m_categoryFilter));
    }
    UpdateMenuBar(false);
    Reload();
    GetOptions()->Save();
}

// A view without a tasks setting has a null filter.tasks, so its loader is not woken here.
void CViewBase::ReloadForTasksBody(const ViewFilterOptions& filter)
{
    if (filter.tasks && filter.tasks->IsOn())
        WakeLoader();
}

void CViewBase::RunFilterCommandBody(UINT id, const ViewFilterOptions& filter)
{
    ToggleSetting& noCategories = *filter.noCategories;
    ToggleSetting* showTasks = filter.tasks;
    FilterFollowUp followUp;
    {
        ViewLock::Ui lock(GetViewLock());
        // The state points at the live list but holds copies of the switches, so the command edits
        // the list in place while the switches have to be written back below.
        CalendarFilterState state{&m_categoryFilter, noCategories.IsOn(), m_timeWindowFilter != 0,
                                  showTasks && showTasks->IsOn()};
        followUp = RunCalendarFilterCommand(id, &state, m_recentFilters);
        noCategories.SetValue(state.noCategories ? 1 : 0);
        if (showTasks)
            showTasks->SetValue(state.showTasks ? 1 : 0);
        m_timeWindowFilter = state.timeWindow ? 1 : 0;
    }
    switch (followUp) {
    case FilterFollowUp::ApplyFilter:
        if (id == kViewCmdNoCategories)
            UpdateMenuBar(false);
        ApplyFilter();
        break;
    case FilterFollowUp::ApplyTimeWindows:
        ApplyTimeWindowFilter(true);
        break;
    case FilterFollowUp::ChooseCategories: {
        // The dialog works on a copy, so the lock is not held while it is open and a cancelled
        // dialog leaves the filter as it was.
        CommaList512 chosen;
        {
            ViewLock::Ui lock(GetViewLock());
            chosen.Assign(&m_categoryFilter);
        }
        if (!ChooseCategories(&chosen))
            break;
        {
            ViewLock::Ui lock(GetViewLock());
            m_categoryFilter.Assign(&chosen);
            m_timeWindowFilter = 0;
        }
        noCategories.SetValue(0);
        // An empty choice means no filter of the view's own, so the time windows may take effect
        // again. False skips the apply there, since ApplyFilter follows.
        if (chosen.GetCount() == 0)
            ApplyTimeWindowFilter(false);
        ApplyFilter();
        break;
    }
    default:
        break;
    }
}

void CViewBase::BuildFilteredDayQuery(DayQueryBuilder build, CommaList512* hidden, DayQuery* query)
{
    // When nothing is hidden the query gets null instead of a list whose content was not set by
    // this call.
    bool anyHidden = GetHiddenCategories(hidden);
    build(*GetOptions(), anyHidden ? hidden : nullptr, &m_categoryFilter, query);
}

bool CViewBase::CreateFilteredViewWindow(HWND parent, const wchar_t* className,
                                         const wchar_t* windowName, DWORD style,
                                         const ViewFilterOptions& filter)
{
    // A second call must not parse the stored text again, which would overwrite the filter in use.
    if (m_hwnd)
        return true;
    {
        ViewLock::Ui lock(GetViewLock());
        m_categoryFilter.Parse(filter.categories->GetText());
    }
    if (!CreateViewWindow(parent, className, windowName, style))
        return false;
    // This comes after the parse because it clears the view's own filter if time windows hide
    // categories at this moment.
    ApplyTimeWindowFilter(false);
    return true;
}
