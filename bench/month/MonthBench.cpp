// Times the Month view on the large generated device (5,000 contacts, 2,000
// tasks, 20,000 appointments): the load of the grid's 42 days from the
// appointment cache and the paint of the whole grid, and a month step (the
// date band's forward key: the grid built anew, loaded and painted).
//
//   month_bench [--device <folder>]   (default: a fresh generated device)

#include "bench/support/BenchSupport.h"
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Views/CViewManager.h"
#include "Views/CView_Month.h"
#include "Views/ViewIds.h"
#include "core/CMemoryDC.h"
#include "core/DateTime.h"
#include "core/GdiHolders.h"
#include "pim/AppointmentCache.h"
#include "pim/ContactCache.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskCache.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

using namespace bench;
constexpr UINT kAppointmentsLoaded = 0x8003;
constexpr int kRuns = 11;
constexpr int kSteps = 6;
// The default device's screen less the soft-key bar.
constexpr int kWidth = 240;
constexpr int kHeight = 294;

double LoadAndPaint(CView_Month& month, HDC target)
{
    auto start = Clock::now();
    month.LoadData();
    CMemoryDC dc(target);
    month.Paint(dc);
    return MsSince(start);
}

int Bench(const std::wstring& device)
{
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    COptions options;
    CColorScheme colors;
    options.Cal.ShowEvents.SetValue(1);
    options.Month.Tasks.SetValue(1);
    options.Month.Preview.SetValue(1);
    SetSettingsServices(&options, &colors);
    SetPimEnvironment(&options, nullptr);
    SetLoaderPauses(false);

    PimConnection connection;
    if (!connection.Logon(nullptr, false, nullptr, 0, nullptr)) {
        std::fprintf(stderr, "month_bench: cannot log on\n");
        return 2;
    }
    SetPimConnection(&connection);
    std::printf("\nMonth view benchmark (%ls)\n", device.c_str());
    StartContactLoad(static_cast<ContactCache*>(connection.GetContactCache()), false, nullptr, 0);
    StartTaskLoad(static_cast<TaskCache*>(connection.GetTaskCache()), false, nullptr, 0);
    HWND main = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, kWidth, kHeight, nullptr,
                                nullptr, nullptr, nullptr);
    const int today = static_cast<int>(std::floor(DateNow()));
    // The grid, the two weeks around it and the months the steps reach.
    if (RequestAppointmentRange(connection.GetAppointmentCache(), today - 60,
                                today + 45 + 31 * kSteps, main, kAppointmentsLoaded, 0) != 1 &&
        !WaitForMessage(main, kAppointmentsLoaded)) {
        std::fprintf(stderr, "month_bench: the appointments did not load\n");
        return 2;
    }

    CViewManager manager;
    manager.SetMainWindow(main);
    CView_Month month;
    manager.AddView(&month);
    const int order[] = {kViewMonth};
    manager.SetViewOrder(0, order, 1);
    manager.SetCurrentDate(today, false);
    if (!month.Activate(main)) {
        std::fprintf(stderr, "month_bench: no Month window\n");
        return 2;
    }

    ScreenDC screen;
    OwnedMemoryDC target(screen.Get());
    OwnedBitmap bitmap(CreateCompatibleBitmap(screen.Get(), kWidth, kHeight));
    ScopedSelectObject selected(target.Get(), bitmap.Get());

    const struct {
        const char* what;
        int display;
    } modes[] = {{"counts", kMonthDisplayCounts},
                 {"time bars", kMonthDisplayTimeBar},
                 {"item lines", kMonthDisplayItemLines}};
    char label[128];
    for (const auto& mode : modes) {
        options.Month.Display.SetValue(mode.display);
        month.Layout();
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run)
            times.push_back(LoadAndPaint(month, target.Get()));
        std::snprintf(label, sizeof(label), "load and paint 42 days, %s (median of %d)", mode.what,
                      kRuns);
        Row(label, Median(times), "ms");
    }

    options.Month.Display.SetValue(kMonthDisplayCounts);
    month.Layout();
    std::vector<double> steps;
    for (int step = 0; step < kSteps; ++step) {
        auto start = Clock::now();
        double next = NextMonth(manager.GetCurrentDate());
        manager.SetCurrentDate(next, false);
        month.OnCurrentDateChanged(next);
        month.LoadData();
        CMemoryDC dc(target.Get());
        month.Paint(dc);
        steps.push_back(MsSince(start));
    }
    std::snprintf(label, sizeof(label), "one month step (median of %d)", kSteps);
    const double step = Median(steps);
    Row(label, step, "ms", "< 100 ms", step < 100);

    month.Deactivate();
    DestroyWindow(main);
    SetPimConnection(nullptr);
    connection.Logoff();
    SetPimEnvironment(nullptr, nullptr);
    SetSettingsServices(nullptr, nullptr);
    return step < 100 ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return RunOnDevice(argc, argv, "month_bench", Bench);
}
