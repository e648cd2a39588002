/*
 * Applies the category filter commands of a calendar view's menu and builds that menu's items and
 * check marks. A command id goes through RunCalendarFilterCommand, which edits the caller's
 * CalendarFilterState and answers with what the view must do next; nothing is stored or reloaded
 * here. A quick filter item is known only by its position in recentFilters, so appending, checking
 * and running the items must use the same list.
 */
#include "Views/list/CalendarFilterMenu.h"

#include "Views/list/ItemMenus.h"
#include "Views/base/ViewCommands.h"
#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "Views/list/ListIds.h"

namespace {

// The ways to narrow the categories exclude each other, so they are reset together before one is
// set; showTasks is no category filter and stays.
void ClearOwnFilter(CalendarFilterState* state)
{
    state->filter->Clear();
    state->noCategories = false;
    state->timeWindow = false;
}

void Check(HMENU menu, UINT id, bool on)
{
    CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

} // namespace

FilterFollowUp RunCalendarFilterCommand(UINT id, CalendarFilterState* state,
                                        const CommaList& recentFilters)
{
    if (!state || !state->filter)
        return FilterFollowUp::NotAFilterCommand;
    switch (id) {
    case kViewCmdShowAllCategories:
        ClearOwnFilter(state);
        return FilterFollowUp::ApplyFilter;
    case kViewCmdChooseCategories:
        return FilterFollowUp::ChooseCategories;
    case kViewCmdNoCategories: {
        // Read before ClearOwnFilter sets the flag to false: without the copy, choosing the
        // command again could not switch it off.
        bool wasOn = state->noCategories;
        ClearOwnFilter(state);
        state->noCategories = !wasOn;
        return FilterFollowUp::ApplyFilter;
    }
    case kViewCmdShowTasks:
        state->showTasks = !state->showTasks;
        return FilterFollowUp::ApplyFilter;
    case kViewCmdTimeWindows:
        return FilterFollowUp::ApplyTimeWindows;
    default:
        break;
    }
    // Id kQuickFilterFirstId + 2 stands for name 2 of the list; ids outside the range are left to
    // the caller.
    if (id < kQuickFilterFirstId || id >= kQuickFilterFirstId + kMaxQuickFilters)
        return FilterFollowUp::NotAFilterCommand;
    // The menu may be older than the list it was built from.
    const wchar_t* name = recentFilters.GetItem(static_cast<int>(id - kQuickFilterFirstId));
    if (!name)
        return FilterFollowUp::Nothing;
    ClearOwnFilter(state);
    state->filter->Add(name, false);
    return FilterFollowUp::ApplyFilter;
}

void AppendCalendarFilterItems(HMENU menu, int folders, CommaList* recentFilters, int maxQuick)
{
    if (!menu)
        return;
    AppendMenuW(menu, MF_STRING, kViewCmdShowAllCategories, GetResString(IDS_LIST_ALL_CATEGORIES));
    AppendMenuW(menu, MF_STRING, kViewCmdNoCategories, GetResString(IDS_LIST_NO_CATEGORIES));
    AppendMenuW(menu, MF_STRING, kViewCmdTimeWindows, GetResString(IDS_LIST_TIME_WINDOWS));
    AppendCategoryFilterItems(menu, folders, recentFilters, maxQuick);
    AppendMenuW(menu, MF_STRING, kViewCmdChooseCategories,
                GetResString(IDS_LIST_CHOOSE_CATEGORIES));
}

void CheckCalendarFilterItems(HMENU menu, const CalendarFilterState& state, bool hiddenNow,
                              bool hasTimeWindows, const CommaList& recentFilters)
{
    if (!menu)
        return;
    Check(menu, kViewCmdShowTasks, state.showTasks);
    Check(menu, kViewCmdNoCategories, state.noCategories && !hiddenNow);
    Check(menu, kViewCmdTimeWindows, hiddenNow);
    EnableMenuItem(menu, kViewCmdTimeWindows,
                   MF_BYCOMMAND | (hasTimeWindows ? MF_ENABLED : MF_GRAYED));
    // Time windows win over the no-categories switch, and that wins over the view's own list.
    bool ownFilter = !hiddenNow && !state.noCategories;
    bool filterEmpty = !state.filter || state.filter->GetCount() == 0;
    Check(menu, kViewCmdShowAllCategories, ownFilter && filterEmpty);
    for (int i = 0; i < kMaxQuickFilters; ++i) {
        const wchar_t* name = recentFilters.GetItem(i);
        bool on = ownFilter && name && state.filter && state.filter->Contains(name);
        // Positions without a name are unchecked too, which clears marks left from a longer list;
        // several can be on when the filter holds several names.
        Check(menu, kQuickFilterFirstId + static_cast<UINT>(i), on);
    }
}
