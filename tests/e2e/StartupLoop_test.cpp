#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "tests/support/TarvelHarness.h"

using tarvel::test::Narrow;
using tarvel::test::OptionsFileBytes;
using tarvel::test::SelectedBand;
using tarvel::test::TarvelHarness;
using tarvel::test::WaitFor;

namespace {

// A device to start on, and how many starts every run makes on it.
struct LoopDevice {
    const char* name;
    const wchar_t* create; // the device tool's create arguments
    int starts;
};

const LoopDevice kDevices[] = {
    {"SamplePocketPC", L"--sample --profile Device.Edition=PocketPC", 8},
    {"SampleSmartphone", L"--sample --profile Device.Edition=Smartphone", 8},
    // The large generated device: its loads run on while the program quits.
    {"Generated", L"--generate", 2},
};

// TARVEL_STARTUP_LOOP_STARTS asks for more starts by hand: a rare fault of a
// start or a shutdown shows in a hundred or more starts on a busy machine.
int StartsOf(const LoopDevice& device)
{
    wchar_t text[16] = L"";
    if (GetEnvironmentVariableW(L"TARVEL_STARTUP_LOOP_STARTS", text, 16) > 0 && _wtoi(text) > 0)
        return _wtoi(text);
    return device.starts;
}

// What the starts came to; every count but the starts' should stay 0.
struct Tally {
    int starts = 0;
    int notStarted = 0; // no main window
    int unpainted = 0;  // no painted Agenda
    int hung = 0;       // did not end when asked, and was killed
    int crashed = 0;    // ended otherwise than as asked
};

bool ShowsPaintedAgenda(const TarvelHarness& tarvel)
{
    HWND view = nullptr;
    return WaitFor(
               [&] {
                   view = FindWindowExW(tarvel.MainWindow(), nullptr, L"Tvl:Agenda", nullptr);
                   return view && IsWindowVisible(view);
               },
               30000) &&
           WaitFor([&] { return SelectedBand(view).top >= 0; }, 30000);
}

// One start without the splash and its end when asked.
void StartAndQuit(TarvelHarness& tarvel, int start, Tally& tally)
{
    ++tally.starts;
    if (!tarvel.Start(L"goto agenda")) {
        ++tally.notStarted;
        ADD_FAILURE() << "start " << start << ": " << Narrow(tarvel.Error());
        tarvel.Stop();
        return;
    }
    if (!ShowsPaintedAgenda(tarvel)) {
        ++tally.unpainted;
        tarvel.Screenshot(L"startup-loop-not-painted-" + std::to_wstring(start));
        ADD_FAILURE() << "start " << start << " showed no painted Agenda";
    }
    const int code = tarvel.Stop();
    if (code == 1)
        return;
    if (code == -1)
        ++tally.hung;
    else
        ++tally.crashed;
    ADD_FAILURE() << "start " << start << " did not end as asked: exit code 0x" << std::hex
                  << static_cast<unsigned>(code) << std::dec << "; " << Narrow(tarvel.Error());
}

class StartupLoop : public ::testing::TestWithParam<LoopDevice> {};

// The start without the splash, again and again: every start shows its first
// view painted (the Agenda's selected first day) and ends when asked. A start
// whose first switch raced the loads would show nothing; a shutdown that
// freed what a worker still used would end with a fault.
TEST_P(StartupLoop, EveryStartWithoutTheSplashShowsAPaintedViewAndEndsWhenAsked)
{
    TarvelHarness tarvel;
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", GetParam().create));
    ASSERT_TRUE(tarvel::test::WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                                         OptionsFileBytes(L"App.SplashDelay=0\r\n")));
    Tally tally;
    const int starts = StartsOf(GetParam());
    for (int start = 1; start <= starts; ++start)
        StartAndQuit(tarvel, start, tally);
    std::printf("%s: %d starts, %d without a main window, %d without a painted view, %d hung, "
                "%d crashed\n",
                GetParam().name, tally.starts, tally.notStarted, tally.unpainted, tally.hung,
                tally.crashed);
}

INSTANTIATE_TEST_SUITE_P(Devices, StartupLoop, ::testing::ValuesIn(kDevices),
                         [](const ::testing::TestParamInfo<LoopDevice>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
