// Times the PIM data layer on the large generated device (5,000 contacts,
// 2,000 tasks, 20,000 appointments): loading all contacts and all tasks into
// their caches, one day query and 42 consecutive day queries (a month grid),
// and the caches' memory. The loaders' pauses, which hand the processor to
// the UI during a load, are off: the figures are the reading alone.
//
//   pimdata_bench [--device <folder>]   (default: a fresh generated device)

#include "bench/support/BenchSettings.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/PimMeasures.h"
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "pim/AppointmentCache.h"
#include "pim/ContactCache.h"
#include "pim/DayQuery.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskCache.h"
#include "settings/COptions.h"

namespace {

using namespace bench;

int Bench(const std::wstring& device)
{
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    BenchSettings settings;

    PimConnection connection;
    if (!connection.Logon(nullptr, false, nullptr, 0, nullptr)) {
        std::fprintf(stderr, "pimdata_bench: cannot log on\n");
        return 2;
    }
    std::printf("\nPIM data layer benchmark (%ls)\n", device.c_str());

    auto* contacts = static_cast<ContactCache*>(connection.GetContactCache());
    auto* tasks = static_cast<TaskCache*>(connection.GetTaskCache());
    SIZE_T before = PrivateBytes();
    std::vector<double> contactTimes, taskTimes;
    int contactCount = 0, taskCount = 0;
    for (int run = 0; run < 5; ++run) {
        auto start = Clock::now();
        contactCount = StartContactLoad(contacts, false, nullptr, 0);
        contactTimes.push_back(MsSince(start));
        start = Clock::now();
        taskCount = StartTaskLoad(tasks, false, nullptr, 0);
        taskTimes.push_back(MsSince(start));
    }
    const double cacheMb = static_cast<double>(PrivateBytes() - before) / 1048576.0;
    char label[96];
    std::snprintf(label, sizeof(label), "load all %d contacts (median of 5)", contactCount);
    const double contactMs = Median(contactTimes);
    Row(label, contactMs, "ms", "< 150 ms", contactMs < 150);
    std::snprintf(label, sizeof(label), "load all %d tasks (median of 5)", taskCount);
    Row(label, Median(taskTimes), "ms");
    Row("contact and task caches in memory", cacheMb, "MB");

    // The current month with seven days on either side, as the main window
    // asks after the first loads.
    const int today = static_cast<int>(std::floor(DateNow()));
    const int monthFirst = MonthFirstOfToday();
    before = PrivateBytes();
    const double loadMs = TimeAppointmentLoad(connection, monthFirst - 7, monthFirst + 38);
    if (loadMs < 0) {
        std::fprintf(stderr, "pimdata_bench: the appointments did not load\n");
        return 2;
    }
    Row("load the month's appointments (+-7 days)", loadMs, "ms");
    Row("appointment cache in memory", static_cast<double>(PrivateBytes() - before) / 1048576.0,
        "MB");

    const DayQuery query = AllKindsQuery();
    int found = 0;
    const double dayUs = MedianDayQueryUs(connection, today, query, 201, &found);
    std::snprintf(label, sizeof(label), "one day query, today (%d items, median of 201)", found);
    Row(label, dayUs, "us", "< 50 us", dayUs < 50);

    // A day other than today, whole and by kind: today also brings every
    // overdue and undated task.
    const struct {
        int kinds;
        const char* what;
    } parts[] = {{7, "one day query, tomorrow, all kinds"},
                 {DayQuery::kKindAppointments, "  appointments only"},
                 {DayQuery::kKindTasks, "  tasks only"},
                 {DayQuery::kKindContacts, "  contact events only"}};
    for (const auto& part : parts) {
        DayQuery one = query;
        one.kinds = part.kinds;
        const double us = MedianDayQueryUs(connection, today + 1, one, 201, &found);
        std::snprintf(label, sizeof(label), "%s (%d items)", part.what, found);
        if (part.kinds == 7)
            Row(label, us, "us", "< 50 us", us < 50);
        else if (part.kinds == DayQuery::kKindAppointments)
            Row(label, us, "us", "< 20 us", us < 20);
        else
            Row(label, us, "us");
    }

    Row("42 consecutive day queries (median of 21)",
        MedianMonthGridMs(connection, monthFirst - 3, query, 21), "ms");
    DayQuery appointmentsOnly = query;
    appointmentsOnly.kinds = DayQuery::kKindAppointments;
    const double gridMs = MedianMonthGridMs(connection, monthFirst - 3, appointmentsOnly, 21);
    Row("  appointments only", gridMs, "ms", "< 1 ms", gridMs < 1);

    connection.Logoff();
    return contactMs < 150 && dayUs < 50 ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return RunOnDevice(argc, argv, "pimdata_bench", Bench);
}
