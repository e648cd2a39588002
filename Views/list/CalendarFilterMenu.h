#pragma once

#include <windows.h>

class CommaList;

// The category filter of the calendar views: the state a view keeps, what the
// filter commands of its view sub-menu do to it, and that sub-menu's items
// and check marks.
struct CalendarFilterState {
    CommaList* filter; // the view's own filter: the categories to show
    bool noCategories; // only items without categories
    bool timeWindow;   // time windows hide categories now
    bool showTasks;    // the view lists tasks too
};

// What the view does after a filter command changed the state.
enum class FilterFollowUp {
    NotAFilterCommand,
    Nothing,
    ApplyFilter,      // store the state in the options and reload
    ChooseCategories, // run the categories dialog on the filter
    ApplyTimeWindows, // re-read which categories time windows hide
};

// Runs one of the commands show all, no categories, show tasks, time
// windows, choose categories or quick filter i (name i of recentFilters).
FilterFollowUp RunCalendarFilterCommand(UINT id, CalendarFilterState* state,
                                        const CommaList& recentFilters);

// Appends show all, no categories, time windows, at most maxQuick quick
// filter items of the folders (refilling recentFilters) and choose
// categories to the view sub-menu.
void AppendCalendarFilterItems(HMENU menu, int folders, CommaList* recentFilters, int maxQuick);
// The check marks of the view sub-menu: which filter is on (time windows
// alone while they hide categories now), show tasks, and time windows greyed
// when no category has one.
void CheckCalendarFilterItems(HMENU menu, const CalendarFilterState& state, bool hiddenNow,
                              bool hasTimeWindows, const CommaList& recentFilters);
