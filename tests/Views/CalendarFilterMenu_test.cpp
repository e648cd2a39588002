/*
 * Checks the menu that narrows a calendar list to some categories, in both directions.
 * RunCalendarFilterCommand gets a command id and a state, changes the state in place and tells the
 * caller what to do next; CheckCalendarFilterItems turns such a state into check marks on a menu.
 * Both tests are tables, and both rest on the same list of recent names, whose order gives the
 * quick filter ids their meaning.
 */
#include <gtest/gtest.h>

#include "Views/list/CalendarFilterMenu.h"

#include <string>
#include <vector>

#include "Views/base/ViewCommands.h"
#include "core/CommaList.h"

namespace {

std::wstring Joined(const CommaList& list)
{
    // Join gets one less than the buffer's size, so the zero at the end survives even a full list.
    wchar_t text[512] = {};
    list.Join(text, 511);
    return text;
}

TEST(CalendarFilterCommands, EachCommandLeavesTheStateItsMenuPromises)
{
    struct Case {
        UINT id;
        const wchar_t* filterBefore;
        bool noCategoriesBefore;
        FilterFollowUp followUp;
        const wchar_t* filterAfter;
        bool noCategoriesAfter;
        bool timeWindowAfter;
        bool tasksAfter;
    };
    // No categories works as a toggle, false to true and true to false, and drops the name filter
    // and the time windows either way. Show tasks flips its own flag and leaves the rest.
    const Case cases[] = {
        {kViewCmdShowAllCategories, L"Work", true, FilterFollowUp::ApplyFilter, L"", false, false,
         true},
        {kViewCmdNoCategories, L"Work", false, FilterFollowUp::ApplyFilter, L"", true, false, true},
        {kViewCmdNoCategories, L"", true, FilterFollowUp::ApplyFilter, L"", false, false, true},
        {kViewCmdShowTasks, L"Work", true, FilterFollowUp::ApplyFilter, L"Work", true, true, false},
        {kViewCmdTimeWindows, L"Work", false, FilterFollowUp::ApplyTimeWindows, L"Work", false, true,
         true},
        {kViewCmdChooseCategories, L"Work", false, FilterFollowUp::ChooseCategories, L"Work", false,
         true, true},
        // Quick filter 1 is the second name of the list the menu was built from.
        {kQuickFilterFirstId + 1, L"Work, Home", true, FilterFollowUp::ApplyFilter, L"Travel",
         false, false, true},
        // A stale menu: no name behind the id, nothing changes.
        {kQuickFilterFirstId + 5, L"Work", true, FilterFollowUp::Nothing, L"Work", true, true,
         true},
        {kViewCmdDeleteItem, L"Work", false, FilterFollowUp::NotAFilterCommand, L"Work", false, true,
         true},
    };
    CommaList512 recent;
    recent.Parse(L"Home, Travel");
    for (const Case& c : cases) {
        CommaList512 filter;
        filter.Parse(c.filterBefore);
        // The state points at filter, so the command edits the list itself and the check below
        // reads it there. Time windows and tasks start true, which makes a false afterwards the
        // command's doing.
        CalendarFilterState state{&filter, c.noCategoriesBefore, true, true};
        EXPECT_EQ(RunCalendarFilterCommand(c.id, &state, recent), c.followUp) << c.id;
        EXPECT_EQ(Joined(filter), c.filterAfter) << c.id;
        EXPECT_EQ(state.noCategories, c.noCategoriesAfter) << c.id;
        EXPECT_EQ(state.timeWindow, c.timeWindowAfter) << c.id;
        EXPECT_EQ(state.showTasks, c.tasksAfter) << c.id;
    }
}

struct Checks {
    bool all, none, quick0, quick1, tasks, timeWindows, timeWindowsGrey;
    bool operator==(const Checks&) const = default;
};

Checks ReadChecks(HMENU menu)
{
    auto on = [&](UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0; };
    // GetMenuState returns -1 for an id the menu lacks, and with its bits all set that would read
    // as checked, so the items must be appended before this is called.
    return {on(kViewCmdShowAllCategories),
            on(kViewCmdNoCategories),
            on(kQuickFilterFirstId),
            on(kQuickFilterFirstId + 1),
            on(kViewCmdShowTasks),
            on(kViewCmdTimeWindows),
            (GetMenuState(menu, kViewCmdTimeWindows, MF_BYCOMMAND) & MF_GRAYED) != 0};
}

TEST(CalendarFilterMenu, ChecksShowWhichFilterIsOn)
{
    struct Case {
        const wchar_t* filter;
        bool noCategories;
        bool hiddenNow;
        bool hasTimeWindows;
        Checks expected;
    };
    // A name filter may check several quick items at once, here Home and Travel, and matches them
    // without regard to case. The time windows item is grey while no category has a window.
    const Case cases[] = {
        {L"", false, false, false, {true, false, false, false, true, false, true}},
        {L"travel", false, false, true, {false, false, false, true, true, false, false}},
        {L"Home, Travel", false, false, true, {false, false, true, true, true, false, false}},
        {L"", true, false, true, {false, true, false, false, true, false, false}},
        // Time windows hiding categories now take over from the own filter.
        {L"", true, true, true, {false, false, false, false, true, true, false}},
        {L"", false, true, true, {false, false, false, false, true, true, false}},
    };
    CommaList512 recent;
    recent.Parse(L"Home, Travel");
    for (const Case& c : cases) {
        HMENU menu = CreatePopupMenu();
        for (UINT id : {kViewCmdShowAllCategories, kViewCmdNoCategories, kViewCmdTimeWindows,
                        kQuickFilterFirstId, kQuickFilterFirstId + 1, kViewCmdShowTasks})
            AppendMenuW(menu, MF_STRING, id, L"x");
        CommaList512 filter;
        filter.Parse(c.filter);
        CalendarFilterState state{&filter, c.noCategories, c.hiddenNow, true};
        CheckCalendarFilterItems(menu, state, c.hiddenNow, c.hasTimeWindows, recent);
        EXPECT_EQ(ReadChecks(menu), c.expected) << static_cast<int>(&c - cases);
        DestroyMenu(menu);
    }
}

} // namespace
