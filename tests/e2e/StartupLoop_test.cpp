#include <gtest/gtest.h>

#include <string>

#include "tests/support/TarvelHarness.h"

using tarvel::test::Narrow;
using tarvel::test::OptionsFileBytes;
using tarvel::test::SelectedBand;
using tarvel::test::TarvelHarness;
using tarvel::test::WaitFor;

namespace {

constexpr int kStarts = 8;

class StartupLoop : public ::testing::TestWithParam<const wchar_t*> {};

// The start without the splash, again and again: every start shows its first
// view painted (the Agenda's selected first day) and ends when asked. A start
// whose first switch raced the loads would show nothing.
TEST_P(StartupLoop, EveryStartWithoutTheSplashShowsAPaintedView)
{
    TarvelHarness tarvel;
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", std::wstring(L"--sample --profile ") + GetParam()));
    ASSERT_TRUE(tarvel::test::WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                                         OptionsFileBytes(L"App.SplashDelay=0\r\n")));
    for (int start = 1; start <= kStarts; ++start) {
        ASSERT_TRUE(tarvel.Start(L"goto agenda"))
            << "start " << start << ": " << Narrow(tarvel.Error());
        HWND view = nullptr;
        bool painted =
            WaitFor(
                [&] {
                    view = FindWindowExW(tarvel.MainWindow(), nullptr, L"Tvl:Agenda", nullptr);
                    return view && IsWindowVisible(view);
                },
                20000) &&
            WaitFor([&] { return SelectedBand(view).top >= 0; }, 20000);
        if (!painted)
            tarvel.Screenshot(L"startup-loop-not-painted-" + std::to_wstring(start));
        ASSERT_TRUE(painted) << "start " << start << " showed no painted Agenda";
        ASSERT_EQ(1, tarvel.Stop()) << "start " << start << " did not end as asked";
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, StartupLoop,
                         ::testing::Values(L"Device.Edition=PocketPC",
                                           L"Device.Edition=Smartphone"));

} // namespace
