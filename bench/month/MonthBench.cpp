// Times the Month view on the large generated device (5,000 contacts, 2,000
// tasks, 20,000 appointments): the load of the grid's 42 days from the
// appointment cache and the paint of the whole grid, and a month step (the
// date band's forward key: the grid built anew, loaded and painted).
//
//   month_bench [--device <folder>]   (default: a fresh generated device)

#include "bench/support/BenchSettings.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/MonthViewRig.h"
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Views/month/CView_Month.h"
#include "Views/base/ViewIds.h"
#include "pim/ContactCache.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskCache.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

using namespace bench;
constexpr int kRuns = 11;
// Given to rig.Open and also the bound of the step loop, so changing it here keeps the two in
// agreement.
constexpr int kSteps = 6;

// Returns 2 when the logon or the rig's opening fails; otherwise the exit code depends on the
// month step alone, and the load and paint figures are only printed.
int Bench(const std::wstring& device)
{
    // Set ahead of Logon, whose arguments name no folder.
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    BenchSettings settings;
    COptions& options = settings.Options();

    PimConnection connection;
    if (!connection.Logon(nullptr, false, nullptr, 0, nullptr)) {
        std::fprintf(stderr, "month_bench: cannot log on\n");
        return 2;
    }
    SetPimConnection(&connection);
    std::printf("\nMonth view benchmark (%ls)\n", device.c_str());
    // Both loads are requested before the rig exists, outside the timed samples.
    StartContactLoad(static_cast<ContactCache*>(connection.GetContactCache()), false, nullptr, 0);
    StartTaskLoad(static_cast<TaskCache*>(connection.GetTaskCache()), false, nullptr, 0);
    // Declared outside the block because the return value needs it after the rig is gone.
    double step = 0;
    {
        // The block ends the rig's life while the connection is still logged on and registered.
        MonthViewRig rig;
        if (!rig.Open(connection, kSteps))
            return 2;
        const struct {
            const char* what;
            int display;
        } modes[] = {{"counts", kMonthDisplayCounts},
                     {"time bars", kMonthDisplayTimeBar},
                     {"item lines", kMonthDisplayItemLines}};
        char label[128];
        for (const auto& mode : modes) {
            // The mode is set and laid out once before its runs, so this Layout call is in none of
            // the samples.
            options.Month.Display.SetValue(mode.display);
            rig.View().Layout();
            std::vector<double> times;
            for (int run = 0; run < kRuns; ++run)
                times.push_back(rig.LoadAndPaint());
            std::snprintf(label, sizeof(label), "load and paint 42 days, %s (median of %d)",
                          mode.what, kRuns);
            Row(label, Median(times), "ms");
        }

        // The loop above ends in item lines; going back to counts makes the steps run in that
        // mode.
        options.Month.Display.SetValue(kMonthDisplayCounts);
        rig.View().Layout();
        std::vector<double> steps;
        for (int i = 0; i < kSteps; ++i)
            steps.push_back(rig.Step());
        std::snprintf(label, sizeof(label), "one month step (median of %d)", kSteps);
        step = Median(steps);
        Row(label, step, "ms", "< 100 ms", step < 100);
    }
    // The registered pointer refers to a local object, so it is cleared before that object logs
    // off and goes out of scope.
    SetPimConnection(nullptr);
    connection.Logoff();
    // A median of 99.9 ms gives 0, while exactly 100 ms gives 1, matching the row's limit.
    return step < 100 ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return RunOnDevice(argc, argv, "month_bench", Bench);
}
