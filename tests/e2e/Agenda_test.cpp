/*
 * Drives the agenda view of the running program with posted keys, taps and commands, once for each
 * of two device editions. A test first creates the device's data with the tool and then calls
 * StartOnAgenda, which fills in the view handle that the later steps use. Posting returns before
 * the program has acted, so each step waits for a visible result, such as another selected band, a
 * row count or a new window, before the next one builds on it. Ticking a task is checked in a dump
 * of the store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;
using tarvel::test::Band;
using tarvel::test::CountRows;
using tarvel::test::Key;
using tarvel::test::MoveToTop;
using tarvel::test::PressKey;
using tarvel::test::SettledBand;
using tarvel::test::SelectedBand;
using tarvel::test::Tap;
using tarvel::test::TarvelHarness;
using tarvel::test::WaitForIdleView;
using tarvel::test::WaitFor;
using tarvel::test::WaitForOtherBand;
using tarvel::test::WaitForStillView;
using tarvel::test::WriteBytes;

namespace {

// Cuts each character down to a char, which keeps ASCII only; the result is used just for failure
// messages.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// An options file as the program writes it: UTF-16 with its byte-order mark.
std::string OptionsFile(const std::wstring& lines)
{
    std::string bytes = "\xFF\xFE";
    // The mark FF FE announces little-endian order, so the low byte goes first: L'A' becomes 41
    // 00.
    for (wchar_t c : lines) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Takes the date from day but the time from the arguments: 5 March 2024 with 0 and 5 gives
// 2024-03-05T00:05. The first 10 characters are the date alone, which the task's due day relies
// on.
std::wstring DateText(const SYSTEMTIME& day, int hour, int minute)
{
    wchar_t text[32];
    swprintf(text, 32, L"%04u-%02u-%02uT%02d:%02d", day.wYear, day.wMonth, day.wDay, hour, minute);
    return text;
}

// Returns null for a view that exists but is still hidden, so a caller that polls also waits for
// it to be shown.
HWND FindAgenda(HWND mainWindow)
{
    HWND view = FindWindowExW(mainWindow, nullptr, L"Tvl:Agenda", nullptr);
    return view && IsWindowVisible(view) ? view : nullptr;
}

class AgendaE2E : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void SetUp() override
    {
        GetLocalTime(&today);
        // No splash, and two days.
        ASSERT_TRUE(WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                               OptionsFile(L"App.SplashDelay=0\r\nAgenda.Days=2\r\n")));
    }
    void TearDown() override
    {
        if (tarvel.IsRunning())
            tarvel.Stop();
    }
    bool StartOnAgenda()
    {
        if (!tarvel.Start(L"goto agenda"))
            return false;
        // A key ends the splash at once.
        PostMessageW(tarvel.MainWindow(), WM_KEYUP, VK_DOWN, 0);
        // The order matters: the first wait sets view, which the others use. A band with a top
        // below 0 counts as no selection yet, and keys are only worth sending once a row is
        // selected and the view has stopped changing.
        bool shown =
            WaitFor([&] { return (view = FindAgenda(tarvel.MainWindow())) != nullptr; },
                    20000) &&
            WaitFor([&] { return SelectedBand(view).top >= 0; }, 20000) &&
            WaitForIdleView(view, true) && WaitForStillView(view);
        if (!shown)
            tarvel.Screenshot(L"agenda-" + Name() + L"-not-shown");
        return shown;
    }
    std::wstring Profile() const { return GetParam(); }
    // Names the screenshots and also decides whether a test taps or presses Enter.
    std::wstring Name() const
    {
        return Profile().find(L"Smartphone") != std::wstring::npos ? L"smartphone" : L"pocketpc";
    }

    TarvelHarness tarvel;
    SYSTEMTIME today{};
    HWND view = nullptr;
};

TEST_P(AgendaE2E, ShowsTheDaysItemsAndTheDownKeyAndMenuWork)
{
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", L"--sample --profile " + Profile()));
    ASSERT_TRUE(StartOnAgenda()) << Narrow(tarvel.Error());
    tarvel.Screenshot(L"agenda-" + Name() + L"-start");
    // The first day's header is selected; Down walks through the items.
    Band header = SettledBand(view);
    PressKey(view, VK_DOWN);
    // The band from before the key is the reference, so this returns once the selection has really
    // moved.
    Band item = WaitForOtherBand(view, header);
    // The day's header stays marked as the selected item's day.
    EXPECT_GT(item.bottom, header.bottom) << "the selection moved down to an item";
    EXPECT_GE(CountRows(view), 4) << "two days of the sample device, with their headers";
    tarvel.Screenshot(L"agenda-" + Name() + L"-down");

    // The right soft key builds the view's menu and opens it.
    PostMessageW(view, WM_COMMAND, 14048, 0);
    HWND menu = nullptr;
    // #32768 is the window class that Windows gives its popup menus.
    EXPECT_TRUE((menu = tarvel.WaitForWindow(L"#32768", kStateWaitMs)) != nullptr);
    tarvel.Screenshot(L"agenda-" + Name() + L"-menu");
    // An open menu runs a message loop of its own, so it is closed before TearDown stops the
    // program.
    if (menu)
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
}

// One task due today on an empty device: today's header, the task, and
// tomorrow's header.
TEST_P(AgendaE2E, TapsOpenDetailsAndTickTasksAndOutsideItemsAppear)
{
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", L"--profile " + Profile()));
    std::string added;
    ASSERT_TRUE(tarvel.RunDeviceTool(
        L"add", L"task subject=Report due=" + DateText(today, 0, 0).substr(0, 10), &added));
    const std::wstring taskOid(added.begin(), added.begin() + 8);
    ASSERT_TRUE(StartOnAgenda()) << Narrow(tarvel.Error());
    EXPECT_EQ(CountRows(view), 3);

    // The task's row: Enter or a tap on it opens its details.
    Band header = MoveToTop(view);
    PressKey(view, VK_DOWN);
    Band task = WaitForOtherBand(view, header);
    ASSERT_GE(task.top, 0);
    RECT client{};
    GetClientRect(view, &client);
    const bool touch = Name() == L"pocketpc";
    // The day's header stays marked along with the item, so the middle is measured from rowTop,
    // the upper edge of the item's own row, and not from top.
    if (touch)
        Tap(view, client.right / 2, (task.rowTop + task.bottom) / 2);
    else
        Key(view, VK_RETURN);
    HWND details = tarvel.WaitForShownDialog(10000);
    ASSERT_NE(nullptr, details) << "no details dialog";
    tarvel.Screenshot(L"agenda-" + Name() + L"-details");
    PostMessageW(details, WM_COMMAND, IDCANCEL, 0);
    // A dialog that is merely hidden counts as closed too.
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(details) || !IsWindow(details); }, kStateWaitMs));

    // Added from outside while the program runs, the appointment shows
    // without a restart.
    ASSERT_TRUE(tarvel.RunDeviceTool(L"add", L"appointment subject=Early start=" +
                                                 DateText(today, 0, 5) + L" end=" +
                                                 DateText(today, 0, 10)));
    int rows = 0;
    // The three rows from the start become four: the appointment joins today's header, the task
    // and tomorrow's header.
    EXPECT_TRUE(WaitFor([&] { return (rows = CountRows(view)) == 4; }, 20000)) << rows;
    tarvel.Screenshot(L"agenda-" + Name() + L"-added");

    if (!touch)
        return;
    // A tap on the task's box ticks it off in the store.
    header = MoveToTop(view);
    Band next = header;
    // The appointment at 00:05 now stands between the header and the task, so it takes two steps
    // down to reach the task. Waiting after each key keeps the second from being sent before the
    // first has taken effect.
    for (int i = 0; i < 2; ++i) {
        PressKey(view, VK_DOWN);
        next = WaitForOtherBand(view, next);
    }
    // A point near the row's upper left corner hits the box; a tap in the middle of the row would
    // open the details instead.
    Tap(view, 10, next.rowTop + 7);
    std::string dump;
    // The dump is taken afresh on each try. The device holds a single task, so finding complete=1
    // is enough to tell that it was ticked.
    EXPECT_TRUE(WaitFor(
        [&] {
            tarvel.RunDeviceTool(L"dump", L"", &dump);
            return dump.find("complete=1") != std::string::npos;
        },
        kStateWaitMs))
        << dump;
    tarvel.Screenshot(L"agenda-" + Name() + L"-ticked");
}

INSTANTIATE_TEST_SUITE_P(Profiles, AgendaE2E,
                         ::testing::Values(L"Device.Edition=PocketPC",
                                           L"Device.Edition=Smartphone"));

} // namespace
