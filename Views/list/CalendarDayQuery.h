#pragma once

class COptions;
class CommaList;
struct DayQuery;

// What a calendar view's own options choose of its day query; the rest comes
// from the calendar options every view shares.
struct CalendarQueryChoices {
    bool tasks = false;
    int completedTasks = 0;
    int overdueTasks = 0;
    int undatedTasks = 0;
    int taskDays = 0; // 0 and 1: the queried day only
    bool busySlots = false;
    bool noCategories = false;
};

// The choices the calendar views' own options (Agenda, Today, Week) hold
// alike; the view adds the rest.
template <class ViewOptions> CalendarQueryChoices CalendarTaskChoices(const ViewOptions& view)
{
    CalendarQueryChoices choices;
    choices.tasks = view.Tasks.IsOn();
    choices.completedTasks = view.CompletedTasks.GetValue();
    choices.overdueTasks = view.OverdueTasks.GetValue();
    choices.undatedTasks = view.UndatedTasks.GetValue();
    choices.noCategories = view.NoCategories.IsOn();
    return choices;
}

// The day query's category filter mode (pim/PimItemCache.h): the categories
// that time windows hide now are left out, else only items without
// categories with the no-categories switch, else the items in the view's
// filter (every item when it is empty).
int ChooseCategoryFilterMode(bool hiddenByTimeWindows, bool noCategories);

// The task order every calendar view takes from the calendar task options.
void SetTaskSortKeys(const COptions& options, DayQuery* query);

// The query of one day of a calendar view: appointments, birthdays and
// anniversaries with Cal.ShowEvents, tasks when chosen, sorted by the
// CalTask keys, with conflicts and notes marked; the categories hidden by
// time windows (when any) take over from the view's own filter.
void BuildCalendarDayQuery(const COptions& options, const CalendarQueryChoices& choices,
                           const CommaList* hiddenCategories, const CommaList* filter,
                           DayQuery* query);
