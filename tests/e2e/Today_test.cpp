/*
 * Checks the Today view's list on both device editions by counting its rows for two days. The test
 * fills a new store with two appointments for today and one for tomorrow, writes the options and
 * only then starts the program on the view. It waits for the list and its selection, counts two
 * rows, presses Right and counts until one is left. The differing counts are what tells the days
 * apart. At the end it opens the view's menu and closes it again.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;

namespace tarvel::test {
namespace {

HWND FindToday(HWND mainWindow)
{
    HWND view = FindWindowExW(mainWindow, nullptr, L"Tvl:Today", nullptr);
    return view && IsWindowVisible(view) ? view : nullptr;
}

// The device tool's form of a time, padded with zeros: hour 8 and minute 0 end in T08:00.
std::wstring DateText(const SYSTEMTIME& day, int hour, int minute)
{
    wchar_t text[32];
    swprintf(text, 32, L"%04u-%02u-%02uT%02d:%02d", day.wYear, day.wMonth, day.wDay, hour, minute);
    return text;
}

class TodayE2E : public ::testing::TestWithParam<const wchar_t*> {
protected:
    // Runs after a failed ASSERT too, so a test that breaks off midway doesn't leave the program
    // running.
    void TearDown() override
    {
        if (tarvel.IsRunning())
            tarvel.Stop();
    }
    std::wstring Name() const
    {
        return std::wstring(GetParam()).find(L"Smartphone") != std::wstring::npos ? L"smartphone"
                                                                                  : L"pocketpc";
    }
    // The appointment lasts one hour, 15 giving 15:00 to 16:00. The hour must stay below 23, as
    // the end is written with the same day.
    bool AddAppointment(const wchar_t* subject, const SYSTEMTIME& day, int hour)
    {
        return tarvel.RunDeviceTool(L"add", std::wstring(L"appointment subject=") + subject +
                                                L" start=" + DateText(day, hour, 0) + L" end=" +
                                                DateText(day, hour + 1, 0));
    }

    TarvelHarness tarvel;
    HWND view = nullptr;
};

// Two appointments today and one tomorrow: the view shows today's two, and
// the Right key steps to tomorrow's one.
TEST_P(TodayE2E, ShowsTodaysItemsAndStepsToTomorrow)
{
    SYSTEMTIME today{};
    GetLocalTime(&today);
    FILETIME file{};
    SystemTimeToFileTime(&today, &file);
    ULARGE_INTEGER next{};
    next.LowPart = file.dwLowDateTime;
    next.HighPart = file.dwHighDateTime;
    // FILETIME counts steps of 100 ns, so a day is 864,000,000,000 of them. That is more than 32
    // bits hold, hence the ULL and the detour over ULARGE_INTEGER, which carries between the
    // halves. Converting back takes care of the ends of months and years.
    next.QuadPart += 24ULL * 3600 * 10000000;
    file.dwLowDateTime = next.LowPart;
    file.dwHighDateTime = next.HighPart;
    SYSTEMTIME tomorrow{};
    FileTimeToSystemTime(&file, &tomorrow);

    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", L"--profile " + std::wstring(GetParam())));
    ASSERT_TRUE(AddAppointment(L"Breakfast", today, 8));
    ASSERT_TRUE(AddAppointment(L"Dentist", today, 15));
    ASSERT_TRUE(AddAppointment(L"Flight", tomorrow, 10));
    ASSERT_TRUE(WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                           OptionsFileBytes(L"App.SplashDelay=0\r\nToday.Timeline=1\r\n")));
    ASSERT_TRUE(tarvel.Start(L"goto today")) << Narrow(tarvel.Error());
    // A key ends the splash at once.
    PostMessageW(tarvel.MainWindow(), WM_KEYUP, VK_DOWN, 0);
    // The rows are read off the list alone: the band's busy hours above it
    // may share the selection's colour. The view's window can be seen before
    // its list is made.
    HWND list = nullptr;
    // The lambda leaves its last finds in view and list, which the rest of the test uses.
    ASSERT_TRUE(WaitFor(
        [&] {
            view = FindToday(tarvel.MainWindow());
            list = view ? FindWindowExW(view, nullptr, L"Crv.MobileCalendarList", nullptr)
                        : nullptr;
            return list != nullptr;
        },
        20000))
        << "no Today view with its list";
    // The top is negative while no row is selected. The screenshot is taken only if the wait
    // fails, as the message is evaluated only then.
    ASSERT_TRUE(WaitFor([&] { return SelectedBand(list).top >= 0; }, 20000))
        << Narrow(tarvel.Screenshot(L"today-" + Name() + L"-no-selection"));
    EXPECT_TRUE(WaitForIdleView(list, true));
    tarvel.Screenshot(L"today-" + Name() + L"-today");
    EXPECT_EQ(CountRows(list), 2);

    Key(list, VK_RIGHT);
    EXPECT_TRUE(WaitForIdleView(list, true));
    int rows = 0;
    // Polled, because the old day's two rows may still be counted just after the key; rows keeps
    // the last count for the message.
    EXPECT_TRUE(WaitFor([&] { return (rows = CountRows(list)) == 1; }, 20000)) << rows;
    tarvel.Screenshot(L"today-" + Name() + L"-tomorrow");

    // The right soft key opens the view's menu.
    PostMessageW(view, WM_COMMAND, 14048, 0);
    // #32768 is the system's window class for popup menus.
    HWND menu = nullptr;
    EXPECT_TRUE((menu = tarvel.WaitForWindow(L"#32768", kStateWaitMs)) != nullptr);
    if (menu)
        WaitForFinishedView(menu);
    tarvel.Screenshot(L"today-" + Name() + L"-menu");
    // Escape closes the menu before TearDown stops the program.
    if (menu)
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, TodayE2E,
                         ::testing::Values(L"Device.Edition=PocketPC",
                                           L"Device.Edition=Smartphone"));

} // namespace
} // namespace tarvel::test
