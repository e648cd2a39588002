#pragma once

#include <windows.h>

class COptions;
class CommaList;
struct DayQuery;

// The Agenda's rules that need no window: how many days it shows, its title,
// and where a new appointment goes after the selected one.

constexpr int kAgendaMaxDays = 14;

// The days shown for an Agenda.Days value: 1 to 14 whatever the options file
// holds.
int AgendaDayCount(int daysOption);
// The last day shown from the first one.
int AgendaLastDay(int firstDay, int daysOption);
// "first-last" of the two short dates; the length written.
int FormatAgendaTitle(int firstDay, int lastDay, wchar_t* out, int size);

// The time rounded up to the next half hour: minutes 1-29 become 30, 0 and 30
// stay, 31-59 become the next full hour (23:45 becomes midnight of the next
// day).
double RoundUpToHalfHour(double time);
// A new appointment after one that starts and ends on the same day: it
// starts at that one's end rounded up to the half hour and lasts the given
// minutes. False, and nothing written, for an appointment over several days.
bool TimesAfterAppointment(double appointmentStart, double appointmentEnd, int lengthMinutes,
                           double* start, double* end);

// The one query of every day the Agenda shows, from its options: the
// categories hidden by time windows (when any) take over from the view's own
// filter.
void BuildAgendaDayQuery(const COptions& options, const CommaList* hiddenCategories,
                         const CommaList* filter, DayQuery* query);
