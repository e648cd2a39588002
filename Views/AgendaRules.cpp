/*
 * Does the calculations behind the agenda: the clamped span of days, its title, the times that
 * follow an appointment and the query for a day's items. The functions keep no state; results go
 * back by return value or through pointers that are checked for null first. BuildAgendaDayQuery
 * takes its values from the options and leaves the filter mode to ChooseCategoryFilterMode.
 */
#include "Views/AgendaRules.h"

#include <cmath>
#include <cwchar>

#include "core/CommaList.h"
#include "core/DateText.h"
#include "core/DateTime.h"
#include "pim/DayQuery.h"
#include "pim/PimItemCache.h"
#include "settings/COptions.h"

int AgendaDayCount(int daysOption)
{
    if (daysOption < 1)
        return 1;
    return daysOption > kAgendaMaxDays ? kAgendaMaxDays : daysOption;
}

// The last day is inclusive, hence the minus one: an option of 0 is clamped to one day and gives
// firstDay itself.
int AgendaLastDay(int firstDay, int daysOption)
{
    return firstDay + AgendaDayCount(daysOption) - 1;
}

int FormatAgendaTitle(int firstDay, int lastDay, wchar_t* out, int size)
{
    if (!out || size <= 0)
        return 0;
    wchar_t first[kShortDateChars] = {};
    wchar_t last[kShortDateChars] = {};
    FormatShortDate(firstDay, first);
    FormatShortDate(lastDay, last);
    int written = swprintf(out, static_cast<size_t>(size), L"%ls-%ls", first, last);
    // A negative result can mean that the title did not fit. The terminator is forced so that the
    // length can be measured.
    if (written < 0) {
        out[size - 1] = 0;
        return static_cast<int>(wcslen(out));
    }
    return written;
}

double RoundUpToHalfHour(double time)
{
    // Whole minutes first: a stored 10:30 may read as 10:29:59.99.
    double minutes = std::floor(time * 1440.0 + 0.5);
    // 10:10 is 610 minutes or 20.33 half hours, which becomes 21 and so 10:30; a time already on a
    // half hour stays.
    double halfHours = std::ceil(minutes / 30.0);
    return halfHours * 30.0 / 1440.0;
}

bool TimesAfterAppointment(double appointmentStart, double appointmentEnd, int lengthMinutes,
                           double* start, double* end)
{
    // An appointment that ends on another day gives no times, and start and end stay untouched.
    // One ending at 23:40 gives 0:00 of the next day.
    if (WholeDay(appointmentStart) != WholeDay(appointmentEnd))
        return false;
    double next = RoundUpToHalfHour(appointmentEnd);
    if (start)
        *start = next;
    if (end) {
        *end = next;
        AddMinutes(*end, lengthMinutes);
    }
    return true;
}

int ChooseCategoryFilterMode(bool hiddenByTimeWindows, bool noCategories)
{
    if (hiddenByTimeWindows)
        return kFilterNotInCategories;
    return noCategories ? kFilterNoCategories : kFilterInCategories;
}

void BuildAgendaDayQuery(const COptions& options, const CommaList* hiddenCategories,
                         const CommaList* filter, DayQuery* query)
{
    if (!query)
        return;
    *query = DayQuery{};
    const AgendaOptions& agenda = options.Agenda;
    query->kinds = DayQuery::kKindAppointments;
    if (options.Cal.ShowEvents.IsOn())
        query->kinds |= DayQuery::kKindContacts;
    if (agenda.Tasks.IsOn()) {
        query->kinds |= DayQuery::kKindTasks;
        query->completedTasks = agenda.CompletedTasks.GetValue();
        query->overdueTasks = agenda.OverdueTasks.GetValue();
        query->undatedTasks = agenda.UndatedTasks.GetValue();
        query->taskSpan = 1;
    }
    const CalTaskOptions& sort = options.CalTask;
    query->key1 = sort.Sort1.GetValue();
    query->key2 = sort.Sort2.GetValue();
    query->key3 = sort.Sort3.GetValue();
    query->order1 = sort.Order1.GetValue();
    query->order2 = sort.Order2.GetValue();
    query->order3 = sort.Order3.GetValue();
    query->pastAppointments = options.Cal.PastAppts.GetValue() != 0;
    query->busySlots = agenda.Timeline.GetValue();
    query->conflicts = 1;
    query->markNotes = 1;
    // An empty hidden list counts as none. The same flag picks the mode and the list, so the two
    // stay matched.
    bool hidden = hiddenCategories && hiddenCategories->GetCount() > 0;
    query->filterMode = ChooseCategoryFilterMode(hidden, agenda.NoCategories.IsOn());
    query->categories = hidden ? hiddenCategories : filter;
}
