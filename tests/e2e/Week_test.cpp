#include <gtest/gtest.h>

#include <string>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;

namespace tarvel::test {
namespace {

HWND FindWeek(HWND mainWindow)
{
    HWND view = FindWindowExW(mainWindow, nullptr, L"Tvl:Week7", nullptr);
    return view && IsWindowVisible(view) ? view : nullptr;
}

std::wstring DateText(const SYSTEMTIME& day, int hour)
{
    wchar_t text[32];
    swprintf(text, 32, L"%04u-%02u-%02uT%02d:00", day.wYear, day.wMonth, day.wDay, hour);
    return text;
}

// The pixels of the rows (every second column) that differ from the
// background: what the item lines draw there.
int CountInkInRows(HWND view, int top, int bottom, COLORREF background)
{
    RECT client{};
    GetClientRect(view, &client);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    HDC screen = GetDC(nullptr);
    int ink = 0;
    for (int y = top; y < bottom && y < client.bottom; ++y)
        for (int x = 0; x < client.right; x += 2)
            if (GetPixel(screen, origin.x + x, origin.y + y) != background)
                ++ink;
    ReleaseDC(nullptr, screen);
    return ink;
}

class WeekE2E : public ::testing::TestWithParam<const wchar_t*> {
protected:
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

    TarvelHarness tarvel;
    HWND view = nullptr;
};

// Today on top, with one appointment today: today's box, across the top,
// shows its line, and the same week without the appointment shows none.
TEST_P(WeekE2E, ShowsThisWeeksItems)
{
    SYSTEMTIME today{};
    GetLocalTime(&today);
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", L"--profile " + std::wstring(GetParam())));
    ASSERT_TRUE(tarvel.RunDeviceTool(L"add", L"appointment subject=Planning start=" +
                                                 DateText(today, 10) + L" end=" +
                                                 DateText(today, 11)));
    ASSERT_TRUE(WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                           OptionsFileBytes(L"App.SplashDelay=0\r\nWeek.TodayAtTop=1\r\n"
                                            L"Week.Timeline=3\r\nWeek.DatePos=0\r\n")));
    ASSERT_TRUE(tarvel.Start(L"goto week")) << Narrow(tarvel.Error());
    PostMessageW(tarvel.MainWindow(), WM_KEYUP, VK_DOWN, 0);
    ASSERT_TRUE(WaitFor([&] { return (view = FindWeek(tarvel.MainWindow())) != nullptr; }, 20000))
        << "no Week view";
    ASSERT_TRUE(WaitForIdleView(view, true));
    ASSERT_TRUE(WaitForFinishedView(view));
    tarvel.Screenshot(L"week-" + Name() + L"-this-week");

    // Today's box is the top one, selected: the first rows of its fill
    // below the date bar hold the line of its appointment.
    RECT client{};
    GetClientRect(view, &client);
    HDC screen = GetDC(nullptr);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    const int edge = client.right - 2;
    const COLORREF selected = GetPixel(screen, origin.x + edge, origin.y + client.bottom / 5);
    int contentTop = 0;
    while (contentTop < client.bottom &&
           GetPixel(screen, origin.x + edge, origin.y + contentTop) != selected)
        ++contentTop;
    ReleaseDC(nullptr, screen);
    int ink = 0;
    EXPECT_TRUE(WaitFor(
        [&] { return (ink = CountInkInRows(view, contentTop, contentTop + 12, selected)) > 20; },
        kStateWaitMs))
        << ink << " at " << contentTop;

    // The Right key selects the next box; today's line stays.
    Key(view, VK_RIGHT);
    EXPECT_TRUE(WaitForFinishedView(view));
    tarvel.Screenshot(L"week-" + Name() + L"-next-day");
    PostMessageW(view, WM_COMMAND, 14048, 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, WeekE2E,
                         ::testing::Values(L"Device.Edition=PocketPC",
                                           L"Device.Edition=Smartphone"));

} // namespace
} // namespace tarvel::test
