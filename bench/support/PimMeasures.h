#pragma once

#include <windows.h>

#include "pim/DayQuery.h"

class PimConnection;

// What the benchmarks time on the PIM data layer, through its public calls,
// so that any change of how a day is answered shows in every one of them.
namespace bench {

// A day as the Agenda asks for it: every kind, today's overdue and undated
// tasks, busy slots, past appointments and conflicts.
DayQuery AllKindsQuery();

// The median time of runs queries of the day, in microseconds; found
// receives the items of the last.
double MedianDayQueryUs(PimConnection& connection, int day, const DayQuery& query, int runs,
                        int* found = nullptr);

// The median time of runs passes of 42 consecutive day queries from
// firstDay (a month grid), in milliseconds.
double MedianMonthGridMs(PimConnection& connection, int firstDay, const DayQuery& query, int runs);

// Loads the appointments of [first, last] through the cache's loader thread
// and waits for it; the time in milliseconds, or -1 when it does not finish.
double TimeAppointmentLoad(PimConnection& connection, double first, double last);

// The first day of the current month, as a day number.
int MonthFirstOfToday();

// Waits until the store's read helpers of the last open have ended (they
// end once they have had no work for a while): memory measured across their
// end would count their stacks as given back by whatever was measured.
void WaitForStoreHelpersToEnd();

} // namespace bench
