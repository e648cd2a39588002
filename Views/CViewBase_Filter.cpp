/*
 * Runs a command of the quick-filter menu for a calendar view. The command works on a copy of the
 * on/off switches and directly on the view's category filter, all under the view lock. What it
 * asks for next, a new filtering or the category dialog, follows once the lock is free.
 */
#include <devicecompat.h>

#include "Views/CViewBase.h"

#include "Dialogs/categories/CCategoriesDialog.h"
#include "Views/CalendarFilterMenu.h"
#include "Views/UiViewLock.h"
#include "Views/ViewCommands.h"
#include "pim/PimEnvironment.h"
#include "settings/ToggleSetting.h"

bool CViewBase::ChooseCategories(CommaList* list)
{
    return CCategoriesDialog::Show(m_hwnd, CCategoriesDialog::kChooseFilter, GetPimCategories(),
                                   list, GetName()) == 1;
}

void CViewBase::RunFilterCommandBody(UINT id, ToggleSetting& noCategories,
                                     ToggleSetting* showTasks)
{
    FilterFollowUp followUp;
    {
        UiViewLock lock(GetViewLock());
        // A view without a tasks switch passes null: the state then holds false, and nothing is
        // written back for it.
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
        CommaList512 chosen;
        {
            UiViewLock lock(GetViewLock());
            // The dialog edits a copy, so cancelling leaves the filter as it was and the lock is
            // not held while the user chooses.
            chosen.Assign(&m_categoryFilter);
        }
        if (!ChooseCategories(&chosen))
            break;
        {
            UiViewLock lock(GetViewLock());
            m_categoryFilter.Assign(&chosen);
            m_timeWindowFilter = 0;
        }
        // An accepted list replaces the no-categories and time-window filters; an empty one also
        // runs ApplyTimeWindowFilter(false) before ApplyFilter.
        noCategories.SetValue(0);
        if (chosen.GetCount() == 0)
            ApplyTimeWindowFilter(false);
        ApplyFilter();
        break;
    }
    default:
        break;
    }
}
