/*
 * Turns the calendar options and a view's choices into the query that loads its days. The query is
 * reset first, so whatever is not set here keeps its DayQuery default. The filter mode and the
 * category list are picked by the same test and have to stay in step.
 */
#include "Views/list/CalendarDayQuery.h"

#include "core/CommaList.h"
#include "pim/DayQuery.h"
#include "pim/PimItemCache.h"
#include "settings/COptions.h"

int ChooseCategoryFilterMode(bool hiddenByTimeWindows, bool noCategories)
{
    // Hidden categories win: when both arguments are true the result is kFilterNotInCategories,
    // and noCategories is not looked at.
    if (hiddenByTimeWindows)
        return kFilterNotInCategories;
    return noCategories ? kFilterNoCategories : kFilterInCategories;
}

void SetTaskSortKeys(const COptions& options, DayQuery* query)
{
    const CalTaskOptions& sort = options.CalTask;
    query->key1 = sort.Sort1.GetValue();
    query->key2 = sort.Sort2.GetValue();
    query->key3 = sort.Sort3.GetValue();
    query->order1 = sort.Order1.GetValue();
    query->order2 = sort.Order2.GetValue();
    query->order3 = sort.Order3.GetValue();
}

void BuildCalendarDayQuery(const COptions& options, const CalendarQueryChoices& choices,
                           const CommaList* hiddenCategories, const CommaList* filter,
                           DayQuery* query)
{
    if (!query)
        return;
    *query = DayQuery{};
    query->kinds = DayQuery::kKindAppointments;
    if (options.Cal.ShowEvents.IsOn())
        query->kinds |= DayQuery::kKindContacts;
    // With tasks off, the task fields keep their defaults from the reset, whatever the choices
    // say.
    if (choices.tasks) {
        query->kinds |= DayQuery::kKindTasks;
        query->taskSpan = 1;
        query->completedTasks = choices.completedTasks;
        query->overdueTasks = choices.overdueTasks;
        query->undatedTasks = choices.undatedTasks;
        query->taskDays = choices.taskDays;
    }
    SetTaskSortKeys(options, query);
    query->pastAppointments = options.Cal.PastAppts.GetValue() != 0;
    query->busySlots = choices.busySlots ? 1 : 0;
    query->conflicts = 1;
    query->markNotes = 1;
    // A null list and an empty one both count as nothing hidden, and the view's own filter
    // applies.
    bool hidden = hiddenCategories && hiddenCategories->GetCount() > 0;
    query->filterMode = ChooseCategoryFilterMode(hidden, choices.noCategories);
    // Only the pointer is stored, so the chosen list has to outlive the query.
    query->categories = hidden ? hiddenCategories : filter;
}
