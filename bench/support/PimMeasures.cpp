/*
 * Times day queries and appointment loads on a PIM connection and supplies the query and first day
 * that such runs need. The query timings repeat the same call and take the median, so that one
 * slow run does not decide the figure. An appointment load runs elsewhere and reports back by a
 * window message, so its timing spans the request and the wait for that message.
 */
#include "bench/support/PimMeasures.h"

#include "bench/support/BenchSupport.h"
#include "core/DateTime.h"
#include "pim/AppointmentCache.h"
#include "pim/PimConnection.h"
#include "platform/pimstore/store/ReadHelper.h"

#include <cmath>
#include <vector>

namespace bench {

namespace {

// Lies in the WM_APP range, which the system and its STATIC class leave to the program.
constexpr UINT kAppointmentsLoaded = 0x8003;

} // namespace

DayQuery AllKindsQuery()
{
    DayQuery query{};
    query.kinds = DayQuery::kKindAppointments | DayQuery::kKindTasks | DayQuery::kKindContacts;
    query.taskSpan = 1;
    query.overdueTasks = query.undatedTasks = 1;
    query.busySlots = 1;
    query.pastAppointments = 1;
    query.conflicts = 1;
    query.key1 = 2;
    return query;
}

double MedianDayQueryUs(PimConnection& connection, int day, const DayQuery& query, int runs,
                        int* found)
{
    DayItems items;
    std::vector<double> times;
    int count = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        count = connection.QueryDay(day, &items, &query);
        // MsSince gives milliseconds, so 0.25 becomes 250 microseconds.
        times.push_back(MsSince(start) * 1000.0);
    }
    if (found)
        *found = count;
    return Median(times);
}

double MedianMonthGridMs(PimConnection& connection, int firstDay, const DayQuery& query, int runs)
{
    DayItems items;
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        for (int d = 0; d < 42; ++d)
            connection.QueryDay(firstDay + d, &items, &query);
        times.push_back(MsSince(start));
    }
    return Median(times);
}

double TimeAppointmentLoad(PimConnection& connection, double first, double last)
{
    // A message-only window: it gives the completion message somewhere to arrive without showing
    // anything.
    HWND window =
        CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const auto start = Clock::now();
    // An answer of 1 ends the test at once, with no message awaited; any other answer leads to the
    // wait, whose failure gives -1.
    const bool loaded = RequestAppointmentRange(connection.GetAppointmentCache(), first, last,
                                                window, kAppointmentsLoaded, 0) == 1 ||
                        WaitForMessage(window, kAppointmentsLoaded);
    const double ms = MsSince(start);
    DestroyWindow(window);
    return loaded ? ms : -1;
}

int MonthFirstOfToday()
{
    const int today = static_cast<int>(std::floor(DateNow()));
    SYSTEMTIME st{};
    VariantTimeToSystemTime(today, &st);
    // On the 15th with today as 45000, this gives 45000 - 14 = 44986.
    return today - (st.wDay - 1);
}

void WaitForStoreHelpersToEnd()
{
    Sleep(tarvel::pimstore::kHelperIdleMs + 500);
}

} // namespace bench
