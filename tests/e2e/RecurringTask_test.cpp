/*
 * Runs the complete command on a monthly task in the running program and checks the result in the
 * device store, once for each device profile. The device tool creates the store and dumps it as
 * text; the helpers cut that text into task lines, which the test reads before and after the
 * command. The store must be created and trimmed to one task, and the options written, before the
 * program starts.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;

namespace tarvel::test {
namespace {

constexpr UINT kCompleteCommand = 14040;

// The task records of the store as the device tool prints them, one line
// each: the oid first, then name=value.
std::vector<std::string> TaskLines(const std::string& dump)
{
    std::vector<std::string> lines;
    std::istringstream in(dump);
    std::string line;
    bool inTasks = false;
    while (std::getline(in, line)) {
        // An unindented line is a heading and switches the flag, so indented records under another
        // database's heading are skipped.
        if (line.rfind("  ", 0) != 0)
            inTasks = line.rfind("Tasks Database:", 0) == 0;
        else if (inTasks)
            lines.push_back(line);
    }
    return lines;
}

std::string OidOf(const std::string& line)
{
    // Skips the two-space indent that TaskLines guarantees: in "  1a2b subject=x" the next space
    // is at 6, so 6 - 2 = 4 characters are taken.
    return line.substr(2, line.find(' ', 2) - 2);
}

bool Has(const std::string& line, const char* text)
{
    return line.find(text) != std::string::npos;
}

class RecurringTaskE2E : public ::testing::TestWithParam<const wchar_t*> {
protected:
    // Runs after a failed ASSERT too, so the program does not outlive its test.
    void TearDown() override
    {
        if (tarvel.IsRunning())
            tarvel.Stop();
    }
    std::vector<std::string> Tasks()
    {
        std::string dump;
        tarvel.RunDeviceTool(L"dump", L"", &dump);
        return TaskLines(dump);
    }

    TarvelHarness tarvel;
};

// The sample's "Back up laptop" (monthly on the 18th, due tomorrow) left
// alone in the Tasks view: Menu, Complete keeps the occurrence as a completed
// task and moves the series on to the next month.
TEST_P(RecurringTaskE2E, CompletingFromTheTasksViewKeepsTheOccurrenceAndMovesTheTaskOn)
{
    ASSERT_TRUE(
        tarvel.RunDeviceTool(L"create", L"--sample --profile " + std::wstring(GetParam()) +
                                            L" --profile \"Device.Clock=2026-12-17 10:00\""));
    // Tasks() returns a copy of the dump, so deleting records inside the loop does not disturb it.
    for (const std::string& line : Tasks()) {
        const std::string oid = OidOf(line);
        if (!Has(line, "subject=\"Back up laptop\"")) {
            ASSERT_TRUE(tarvel.RunDeviceTool(L"delete", std::wstring(oid.begin(), oid.end())));
        }
    }
    std::vector<std::string> before = Tasks();
    ASSERT_EQ(before.size(), 1u);
    ASSERT_TRUE(Has(before[0], "due=2026-12-18")) << before[0];
    ASSERT_TRUE(Has(before[0], "recurrence=\"monthly")) << before[0];

    ASSERT_TRUE(WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                           OptionsFileBytes(L"App.SplashDelay=0\r\nTasks.Grouping=11\r\n")));
    ASSERT_TRUE(tarvel.Start(L"goto tasks")) << Narrow(tarvel.Error());
    // A key ends the splash; the view is then looked up afresh on each poll until it is visible
    // with a selected band.
    PostMessageW(tarvel.MainWindow(), WM_KEYUP, VK_DOWN, 0);
    HWND view = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            view = FindWindowExW(tarvel.MainWindow(), nullptr, L"Tvl:Tasks", nullptr);
            return view && IsWindowVisible(view) && SelectedBand(view).top >= 0;
        },
        20000));
    ASSERT_TRUE(WaitForStillView(view));
    // The selection must leave this first band before the command is posted, since the command
    // names no task and works on what is selected.
    Band header = MoveToTop(view);
    PressKey(view, VK_DOWN);
    ASSERT_GE(WaitForOtherBand(view, header).top, 0);

    PostMessageW(view, WM_COMMAND, kCompleteCommand, 0);
    std::vector<std::string> after;
    // The post returns at once, so the store is polled; the last dump stays in after for the
    // checks below.
    EXPECT_TRUE(WaitFor([&] { return (after = Tasks()).size() == 2; }, kStateWaitMs)) << after.size();
    int kept = 0, series = 0;
    for (const std::string& line : after) {
        if (Has(line, "recurrence=")) {
            ++series;
            EXPECT_TRUE(Has(line, "complete=0")) << line;
            EXPECT_TRUE(Has(line, "due=2027-01-18")) << line;
            // The series keeps its oid, so the completed occurrence is the new record.
            EXPECT_EQ(OidOf(line), OidOf(before[0]));
        } else {
            ++kept;
            EXPECT_TRUE(Has(line, "complete=1")) << line;
            EXPECT_TRUE(Has(line, "due=2026-12-18")) << line;
            EXPECT_TRUE(Has(line, "subject=\"Back up laptop\"")) << line;
        }
    }
    // A size of 2 alone would also accept two series or two completed copies.
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(series, 1);
}

// Each value is pasted behind "--profile ", so further settings must bring their own "--profile".
INSTANTIATE_TEST_SUITE_P(Profiles, RecurringTaskE2E,
                         ::testing::Values(L"Device.Edition=PocketPC",
                                           L"Device.Edition=Smartphone --profile "
                                           L"Device.ScreenWidth=176 --profile "
                                           L"Device.ScreenHeight=220"));

} // namespace
} // namespace tarvel::test
