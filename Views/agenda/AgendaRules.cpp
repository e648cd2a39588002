/*
 * Works out the Agenda's day range, title, new appointment times and day query from the values
 * passed in, keeping no state. The limits of AgendaDayCount carry over into AgendaLastDay, and
 * TimesAfterAppointment builds on RoundUpToHalfHour. Times are day numbers with the time of day as
 * the fraction, hence the factor 1440.
 */
#include "Views/agenda/AgendaRules.h"

#include <cmath>
#include <cwchar>

#include "Views/list/CalendarDayQuery.h"
#include "core/CommaList.h"
#include "core/DateText.h"
#include "core/DateTime.h"
#include "pim/DayQuery.h"
#include "settings/COptions.h"

int AgendaDayCount(int daysOption)
{
    if (daysOption < 1)
        return 1;
    return daysOption > kAgendaMaxDays ? kAgendaMaxDays : daysOption;
}

int AgendaLastDay(int firstDay, int daysOption)
{
    // Both ends count: first day 100 with 7 days ends at 106.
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
    // A title that does not fit is cut to at most size - 1 characters, and the cut length is
    // returned.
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
    // 10:10 is 610 minutes or 20.33 half hours, so 21 of them: 10:30.
    double halfHours = std::ceil(minutes / 30.0);
    return halfHours * 30.0 / 1440.0;
}

bool TimesAfterAppointment(double appointmentStart, double appointmentEnd, int lengthMinutes,
                           double* start, double* end)
{
    if (WholeDay(appointmentStart) != WholeDay(appointmentEnd))
        return false;
    double next = RoundUpToHalfHour(appointmentEnd);
    if (start)
        *start = next;
    // An end of 10:10 with 60 minutes gives 10:30 to 11:30.
    if (end) {
        *end = next;
        AddMinutes(*end, lengthMinutes);
    }
    return true;
}

void BuildAgendaDayQuery(const COptions& options, const CommaList* hiddenCategories,
                         const CommaList* filter, DayQuery* query)
{
    const AgendaOptions& agenda = options.Agenda;
    CalendarQueryChoices choices = CalendarTaskChoices(agenda);
    choices.busySlots = agenda.Timeline.IsOn();
    BuildCalendarDayQuery(options, choices, hiddenCategories, filter, query);
}
