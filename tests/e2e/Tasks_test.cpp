#include <gtest/gtest.h>

#include <string>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;

namespace tarvel::test {
namespace {

HWND FindTasks(HWND mainWindow)
{
    HWND view = FindWindowExW(mainWindow, nullptr, L"Tvl:Tasks", nullptr);
    return view && IsWindowVisible(view) ? view : nullptr;
}

class TasksE2E : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void TearDown() override
    {
        if (tarvel.IsRunning())
            tarvel.Stop();
    }
    bool StartOnTasks(const std::wstring& options)
    {
        if (!WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                        OptionsFileBytes(L"App.SplashDelay=0\r\n" + options)) ||
            !tarvel.Start(L"goto tasks"))
            return false;
        // A key ends the splash at once.
        PostMessageW(tarvel.MainWindow(), WM_KEYUP, VK_DOWN, 0);
        if (!WaitFor([&] { return (view = FindTasks(tarvel.MainWindow())) != nullptr; }, 20000)) {
            ADD_FAILURE() << "no Tasks view";
            return false;
        }
        if (!WaitFor([&] { return SelectedBand(view).top >= 0; }, 20000)) {
            tarvel.Screenshot(L"tasks-" + Name() + L"-no-selection");
            ADD_FAILURE() << "no selected row";
            return false;
        }
        return WaitForStillView(view);
    }
    std::wstring Name() const
    {
        return std::wstring(GetParam()).find(L"Smartphone") != std::wstring::npos ? L"smartphone"
                                                                                  : L"pocketpc";
    }
    bool StoreShows(const char* text)
    {
        std::string dump;
        return WaitFor(
            [&] {
                tarvel.RunDeviceTool(L"dump", L"", &dump);
                return dump.find(text) != std::string::npos;
            },
            kStateWaitMs);
    }
    void BackToTop() { MoveToTop(view); }

    TarvelHarness tarvel;
    HWND view = nullptr;
};

// The sample tasks grouped by importance, every group open: the first
// group's header collapses and expands its group.
TEST_P(TasksE2E, SampleTasksInGroupsThatCollapseAndExpand)
{
    // A screen tall enough for every row: the walk down counts rows only
    // while the list does not scroll.
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", L"--sample --profile " + std::wstring(GetParam()) +
                                                    L" --profile Device.ScreenHeight=480"));
    ASSERT_TRUE(StartOnTasks(L"Tasks.Grouping=5\r\nTasks.GroupExp=65535\r\n"))
        << Narrow(tarvel.Error());
    tarvel.Screenshot(L"tasks-" + Name() + L"-groups");
    const int open = CountRows(view);
    EXPECT_GE(open, 6) << "three importance groups with their tasks";

    BackToTop();
    Key(view, VK_RETURN);
    int collapsed = 0;
    EXPECT_TRUE(WaitFor([&] { return (collapsed = CountRows(view)) < open; }, kStateWaitMs)) << collapsed;
    BackToTop();
    tarvel.Screenshot(L"tasks-" + Name() + L"-collapsed");
    Key(view, VK_RETURN);
    int again = 0;
    EXPECT_TRUE(WaitFor([&] { return (again = CountRows(view)) == open; }, kStateWaitMs)) << again;
}

// One open task in the one group of all tasks: its box (or the right key on
// a device without a pen) ticks it off, the menu's complete reopens it.
TEST_P(TasksE2E, CompletingByBoxOrKeyAndByMenuChangesTheStore)
{
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", L"--profile " + std::wstring(GetParam())));
    ASSERT_TRUE(tarvel.RunDeviceTool(L"add", L"task subject=Report"));
    ASSERT_TRUE(StartOnTasks(L"Tasks.Grouping=11\r\n")) << Narrow(tarvel.Error());
    EXPECT_EQ(CountRows(view), 2) << "the group's header and the task";

    BackToTop();
    Band header = SettledBand(view);
    PressKey(view, VK_DOWN);
    Band task = WaitForOtherBand(view, header);
    ASSERT_GE(task.top, 0);
    if (Name() == L"pocketpc")
        Tap(view, 10, task.rowTop + 7);
    else
        Key(view, VK_RIGHT);
    EXPECT_TRUE(StoreShows("complete=1"));
    EXPECT_TRUE(WaitForFinishedView(view));
    tarvel.Screenshot(L"tasks-" + Name() + L"-ticked");

    // The reload after the change kept the task selected.
    PostMessageW(view, WM_COMMAND, 14040, 0);
    EXPECT_TRUE(StoreShows("complete=0"));

    // The right soft key opens the view's menu.
    PostMessageW(view, WM_COMMAND, 14048, 0);
    HWND menu = nullptr;
    EXPECT_TRUE((menu = tarvel.WaitForWindow(L"#32768", kStateWaitMs)) != nullptr);
    tarvel.Screenshot(L"tasks-" + Name() + L"-menu");
    if (menu)
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, TasksE2E,
                         ::testing::Values(L"Device.Edition=PocketPC",
                                           L"Device.Edition=Smartphone"));

} // namespace
} // namespace tarvel::test
