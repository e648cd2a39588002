// Times the item list on the busiest week of the large generated device
// (5,000 contacts, 2,000 tasks, 20,000 appointments): building the week's
// entries from its seven day queries, laying them out (the EDIT measuring and
// both passes) and painting the first page and a page in the middle, as the
// Agenda view does on every load and every frame.
//
//   list_bench [--device <folder>]   (default: a fresh generated device)

#include "bench/support/BenchSupport.h"
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/CFontCache.h"
#include "core/CMemoryDC.h"
#include "core/DateTime.h"
#include "core/GdiHolders.h"
#include "pim/AppointmentCache.h"
#include "pim/ContactCache.h"
#include "pim/DayQuery.h"
#include "pim/ListEntry.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskCache.h"
#include "settings/COptions.h"
#include "Views/list/DayEntries.h"
#include "Views/list/ItemListCtrl.h"

namespace {

using namespace bench;
// The message id passed to RequestAppointmentRange and then awaited on the same window; 0x8003 is
// WM_APP + 3, in the range Windows leaves to applications.
constexpr UINT kAppointmentsLoaded = 0x8003;
constexpr int kWeekDays = 7;
constexpr int kWeeksSearched = 8;
// An odd number, so that one run lies in the middle once the times are sorted.
constexpr int kRuns = 21;
// The default device's screen.
constexpr int kWidth = 240;
constexpr int kHeight = 320;

// Used both to search for the busiest week and to fetch the days that are laid out, so the item
// count in the printed label belongs to the entries being timed.
DayQuery WeekQuery()
{
    DayQuery query{};
    query.kinds = DayQuery::kKindAppointments | DayQuery::kKindTasks | DayQuery::kKindContacts;
    query.taskSpan = 1;
    query.busySlots = 1;
    query.pastAppointments = 1;
    query.conflicts = 1;
    query.key1 = 2;
    return query;
}

// The first day of the week with the most items among the next weeks.
int BusiestWeek(PimConnection& connection, int today, int* itemCount)
{
    DayQuery query = WeekQuery();
    DayItems items;
    // The count starts at -1, so the first week is taken even when it is empty, and the strict
    // comparison below keeps the earliest of equal weeks: counts of 40, 55 and 55 give the second
    // week.
    int best = today;
    *itemCount = -1;
    // The last day asked for is today + 7 * 7 + 6, that is today + 55. Bench must have loaded the
    // appointments up to today + 56 before this runs; a longer search needs a longer load, which
    // follows from the same constants.
    for (int week = 0; week < kWeeksSearched; ++week) {
        int count = 0;
        for (int d = 0; d < kWeekDays; ++d)
            count += connection.QueryDay(today + week * kWeekDays + d, &items, &query);
        if (count > *itemCount) {
            *itemCount = count;
            best = today + week * kWeekDays;
        }
    }
    return best;
}

ListSettings AgendaSettings()
{
    ListSettings settings;
    CFontCache* fonts = GetUserFontCache();
    settings.fonts[ListSettings::kFontText] = fonts->GetFont(8, 0);
    settings.fonts[ListSettings::kFontHeader] = fonts->GetFont(8, 1);
    settings.fonts[ListSettings::kFontDetail] = fonts->GetFont(7, 0);
    settings.wrapAppointments = settings.wrapTasks = 1;
    settings.dueLine = 1;
    settings.locationLine = 1;
    settings.headerTimeBar = 1;
    settings.indicatorMode = 1;
    settings.maximumLines = 6;
    wcscpy_s(settings.dateFormat, L"dddd d MMMM");
    // The scheme's default list colours: the benchmark loads no colour file.
    const COLORREF colors[ListSettings::kColorCount] = {
        0xF0FDFF, 0xA48369, 0x254F81, 0x254F81, 0xFFCCA3, 0xFFCCA3,
        0x254F81, 0xFFFCEA, 0xFFCCA3, 0xA48369, 0xD9D9D9,
    };
    // A COLORREF holds blue, green and red from the high byte down, so 0xA48369 is red 0x69, green
    // 0x83, blue 0xA4. The array is sized by kColorCount: an extra colour does not compile, while
    // a missing one would become 0, which is black.
    std::copy(std::begin(colors), std::end(colors), settings.colors);
    return settings;
}

// Returns 0 when the layout and both paintings meet their limits, 1 when one of them misses, and 2
// when the logon or the appointment load fails. The build time is printed without a limit and does
// not affect the result.
int Bench(const std::wstring& device)
{
    // The store is found through this variable, so it has to be set before the logon.
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    COptions options;
    options.Cal.ShowEvents.SetValue(1);
    SetPimEnvironment(&options, nullptr);
    SetLoaderPauses(false);

    PimConnection connection;
    if (!connection.Logon(nullptr, false, nullptr, 0, nullptr)) {
        std::fprintf(stderr, "list_bench: cannot log on\n");
        return 2;
    }
    std::printf("\nItem list benchmark (%ls)\n", device.c_str());
    StartContactLoad(static_cast<ContactCache*>(connection.GetContactCache()), false, nullptr, 0);
    StartTaskLoad(static_cast<TaskCache*>(connection.GetTaskCache()), false, nullptr, 0);
    // Created without WS_VISIBLE and never shown: it receives the loaded message and later serves
    // as the list's window.
    HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VSCROLL, 0, 0, kWidth, kHeight,
                                  nullptr, nullptr, nullptr, nullptr);
    const int today = static_cast<int>(std::floor(DateNow()));
    // A result of 1 skips the wait; after any other result the loaded message must arrive, or the
    // run ends with 2. The week search below depends on this range being loaded.
    if (RequestAppointmentRange(connection.GetAppointmentCache(), today,
                                today + kWeeksSearched * kWeekDays, window, kAppointmentsLoaded,
                                0) != 1 &&
        !WaitForMessage(window, kAppointmentsLoaded)) {
        std::fprintf(stderr, "list_bench: the appointments did not load\n");
        return 2;
    }
    int weekItems = 0;
    const int first = BusiestWeek(connection, today, &weekItems);

    DayQuery query = WeekQuery();
    // The days are queried once, outside the clock, so the build times cover only the making of
    // entries.
    std::vector<DayItems> days(kWeekDays);
    for (int d = 0; d < kWeekDays; ++d)
        connection.QueryDay(first + d, &days[d], &query);

    EntryList entries;
    std::vector<double> buildTimes;
    for (int run = 0; run < kRuns; ++run) {
        auto start = Clock::now();
        // Without this the entries of all runs would pile up. After the loop the list holds
        // exactly one week, from the last run, and that is what gets laid out and painted.
        entries.Clear();
        for (DayItems& day : days)
            BuildDayEntries(&entries, &day, true, true);
        // MsSince gives milliseconds and the row is printed in microseconds: 0.25 ms becomes 250
        // us.
        buildTimes.push_back(MsSince(start) * 1000.0);
    }
    char label[128];
    std::snprintf(label, sizeof(label), "build the week's %d entries (%d items, median of %d)",
                  entries.Count(), weekItems, kRuns);
    Row(label, Median(buildTimes), "us");

    ListSettings settings = AgendaSettings();
    ItemListCtrl list;
    list.SetWindow(window, GetModuleHandleW(nullptr));
    std::vector<double> layoutTimes;
    for (int run = 0; run < kRuns; ++run) {
        auto start = Clock::now();
        // Handing the entries over is timed together with the layout. The layout of the last run
        // stays in place for the height in the label and for the painting.
        list.SetEntries(&entries, &settings);
        list.LayoutEntries(kSelectFirstEntry, 0, 0, nullptr);
        layoutTimes.push_back(MsSince(start));
    }
    std::snprintf(label, sizeof(label), "lay the week out (%d px of rows, median of %d)",
                  list.GetTotalHeight(), kRuns);
    const double layoutMs = Median(layoutTimes);
    Row(label, layoutMs, "ms", "< 50 ms", layoutMs < 50);

    ScreenDC screen;
    OwnedMemoryDC target(screen.Get());
    // A new memory DC holds a monochrome bitmap of one pixel, so a bitmap in the screen's format
    // and size must be selected before painting into it means anything. Locals go in reverse
    // order: the selection ends before the bitmap and the DC do.
    OwnedBitmap bitmap(CreateCompatibleBitmap(screen.Get(), kWidth, kHeight));
    ScopedSelectObject selected(target.Get(), bitmap.Get());
    const RECT area = {0, 0, kWidth, kHeight};
    const struct {
        const char* what;
        int selection;
    } pages[] = {{"paint the first page", 0}, {"paint a page in the middle", entries.Count() / 2}};
    bool paintMet = true;
    for (const auto& page : pages) {
        // Of 90 entries, the second page selects entry 45.
        list.Select(page.selection);
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run) {
            // Made before the clock starts and destroyed after the time is taken, so neither its
            // setup nor its end counts as painting.
            CMemoryDC dc(target.Get());
            auto start = Clock::now();
            list.PaintEntries(dc, &area);
            times.push_back(MsSince(start));
        }
        std::snprintf(label, sizeof(label), "%s (median of %d)", page.what, kRuns);
        const double ms = Median(times);
        // One slow page is enough to fail: 12 ms and then 17 ms leaves this false, and Bench
        // returns 1.
        paintMet = paintMet && ms < 16;
        Row(label, ms, "ms", "< 16 ms", ms < 16);
    }

    // The list was given the addresses of entries and settings, so it lets go of them before the
    // entries are emptied and its window is destroyed.
    list.SetEntries(nullptr, nullptr);
    entries.Clear();
    DestroyWindow(window);
    connection.Logoff();
    // The environment was given the address of the local options, which end with this function.
    SetPimEnvironment(nullptr, nullptr);
    return layoutMs < 50 && paintMet ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return RunOnDevice(argc, argv, "list_bench", Bench);
}
