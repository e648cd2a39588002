/*
 * Checks the decisions made while the program starts: whether to hand over to another instance,
 * which language to load, which dates to accept, and which view and appointment range come first.
 * Most tests are tables of inputs and expected results. The search for an instance and its waiting
 * are passed in as functions, so those cases run without real windows or delays. The language
 * tests use a real file, which the fixture deletes afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Views/base/CViewManager.h"
#include "Views/agenda/CView_Agenda.h"
#include "Views/tasks/CView_Tasks.h"
#include "Views/today/CView_Today.h"
#include "Views/base/ViewIds.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "app/StartUp.h"
#include "tests/support/TestSupport.h"

using namespace tarvel::test;

namespace {

TEST(StartUp, FindsARunningOrStartingInstance)
{
    // A made-up handle that is only compared, never used as a window.
    HWND other = reinterpret_cast<HWND>(0x1234);
    struct Case {
        bool mutexExisted;
        int foundAtSearch;  // 1, 2, 3, or 0 for never
        InstanceAction action;
        std::vector<DWORD> sleeps;
    };
    // A known mutex is what makes the search repeat. With {true, 2} the first search fails, 400 ms
    // pass and the second finds the window: HandOver. With {false, 0} one failed search is enough
    // to start here, without a sleep.
    const Case cases[] = {
        {false, 1, InstanceAction::CloseCardAndHandOver, {}},
        {true, 1, InstanceAction::CloseCardAndHandOver, {}},
        {false, 0, InstanceAction::StartHere, {}},
        {true, 2, InstanceAction::HandOver, {400}},
        {true, 3, InstanceAction::ExitQuietly, {400, 2000}},
        {true, 0, InstanceAction::StartHere, {400, 2000}},
    };
    for (const Case& c : cases) {
        int searches = 0;
        std::vector<DWORD> sleeps;
        // The counter is raised before the comparison, so the first search is number 1 and a case
        // with 0 never matches.
        RunningInstance found = FindRunningInstance(
            c.mutexExisted, [&] { return ++searches == c.foundAtSearch ? other : nullptr; },
            [&](DWORD ms) { sleeps.push_back(ms); });
        EXPECT_EQ(c.action, found.action) << c.foundAtSearch;
        EXPECT_EQ(c.sleeps, sleeps) << c.foundAtSearch;
        EXPECT_EQ(c.action == InstanceAction::StartHere ? nullptr : other, found.window);
    }
}

class StartupLanguage : public testing::Test {
protected:
    void SetUp() override { GetLanguageFilePath(m_path); }
    void TearDown() override { DeleteFileW(m_path); }
    wchar_t m_path[MAX_PATH];
};

TEST_F(StartupLanguage, AMissingModuleFallsBackToEnglishAndLeavesTheFileToTheCaller)
{
    // French is asked for; only the English module lies beside the program.
    const std::string french("0\0004\0000\000c\000", 8);
    // The bytes spell 040c, French, in UTF-16. They contain zeros, so the string needs its
    // explicit length of 8, and the three-digit escapes keep the digits that follow from being
    // read as part of them.
    ASSERT_TRUE(WriteBytes(m_path, french));
    LANGID loaded = 0;
    HMODULE module = LoadStartupLanguage(&loaded);
    ASSERT_NE(nullptr, module);
    // 1033 is 0x409: the caller learns the language really loaded, not the one asked for.
    EXPECT_EQ(1033, loaded);
    // A verb process loads the language too and must not write.
    EXPECT_EQ(french, ReadBytes(m_path));
    FreeLibrary(module);
    // A missing file stays missing.
    ASSERT_TRUE(DeleteFileW(m_path));
    module = LoadStartupLanguage(&loaded);
    ASSERT_NE(nullptr, module);
    EXPECT_FALSE(FileExists(m_path));
    FreeLibrary(module);
}

TEST(StartUp, CommandLineDatesOutsideTheCalendarCountAsNone)
{
    struct Case {
        double given;
        double taken;
    };
    // Both limits apply to the value with its time of day: 401768 is taken but 401768.5 is not,
    // and 0.5 is still below the first day, 1. A time within the limits is kept, as in 39500.5.
    const Case cases[] = {{39500, 39500},         {39500.5, 39500.5}, {1, 1},       {401768, 401768},
                          {401768.5, 0},          {0, 0},             {-5, 0},      {0.5, 0},
                          {4294967295.0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.taken, CommandLineDate(c.given)) << c.given;
}

// Takes the parts from year to minute, while DateFromParts wants month and day before the year.
double At(WORD year, WORD month, WORD day, WORD hour, WORD minute)
{
    return DateFromParts(month, day, year, hour, minute);
}

TEST(StartUp, ANewItemStartsTwoHoursOnTheFullHourAtTheLatestAt22)
{
    struct Case {
        WORD hour, minute;
        double commandLineDate;
        double start;
    };
    // Two hours are added and the minutes dropped: 9:45 gives 11:00. 21:30 would give 23:00 and is
    // held at 22:00, so the start never slips into the next day.
    const Case cases[] = {
        {21, 30, 0, At(2008, 2, 22, 22, 0)},
        {23, 10, 0, At(2008, 2, 22, 22, 0)},
        {9, 45, 0, At(2008, 2, 22, 11, 0)},
        {9, 45, 39600.75, At(2008, 6, 1, 11, 0)},    // the given day, the current hour
        {9, 45, 4294967295.0, At(2008, 2, 22, 11, 0)},  // out of range: today
    };
    for (const Case& c : cases) {
        // SYSTEMTIME has the day of the week before the day: 5 is Friday, 22 the date.
        SYSTEMTIME now{2008, 2, 5, 22, c.hour, c.minute, 17, 0};
        double start = 0, end = 0;
        NewItemTimes(c.commandLineDate, now, &start, &end);
        // Dates count in days, so the tolerance is about a tenth of a second, and 1.0 / 24 below
        // is one hour.
        EXPECT_NEAR(c.start, start, 1e-6) << c.hour << ":" << c.minute;
        EXPECT_NEAR(c.start + 1.0 / 24, end, 1e-6);
    }
}

TEST(StartUp, FirstViewFallsBackFromGotoToTheOptionsToTheCurrentViewToTasks)
{
    CView_Today today;
    CView_Agenda agenda;
    CView_Tasks tasks;
    CViewManager views;
    views.AddView(&today);
    views.AddView(&agenda);
    views.AddView(&tasks);

    EXPECT_EQ(kViewAgenda, ChooseFirstViewId(views, kViewAgenda, kViewTasks, kViewToday));
    // The month view was not added, so the first id is passed over for the second.
    EXPECT_EQ(kViewTasks, ChooseFirstViewId(views, kViewMonth, kViewTasks, kViewToday));
    EXPECT_EQ(kViewToday, ChooseFirstViewId(views, kViewMonth, 0, kViewToday));
    EXPECT_EQ(kViewTasks, ChooseFirstViewId(views, 0, 0, kViewWeek));  // nothing current yet

    views.SwitchToView(kViewAgenda, false);
    // None of the three ids belongs to an added view, so the current one is chosen ahead of Tasks.
    EXPECT_EQ(kViewAgenda, ChooseFirstViewId(views, kViewHourDay, kViewMonth, kViewWeek));

    CViewManager empty;
    // Without any views even Tasks is missing, and 0 tells that there is nothing to show.
    EXPECT_EQ(0, ChooseFirstViewId(empty, kViewTasks, kViewTasks, kViewTasks));
}

TEST(StartUp, FirstAppointmentRangeOfTheFirstView)
{
    struct Case {
        int first, last;
        AppointmentRange range;
    };
    const int today = 39500;
    // The month grid is cut to a week from today, 39500 to 39506, and the window adds 7 days on
    // each side: 39493 to 39513. The single day is widened to 39498 to 39505, with 8 days on each
    // side: 39490 to 39513.
    const Case cases[] = {
        {39480, 39521, {39500, 39506, 39493, 39513}},  // a 42-day month grid
        {39500, 39500, {39498, 39505, 39490, 39513}},  // fewer than 5 days
        {39500, 39506, {39500, 39506, 39493, 39513}},
    };
    for (const Case& c : cases) {
        AppointmentRange r = FirstAppointmentRange(c.first, c.last, today);
        EXPECT_EQ(c.range.first, r.first);
        EXPECT_EQ(c.range.last, r.last);
        EXPECT_EQ(c.range.windowFirst, r.windowFirst);
        EXPECT_EQ(c.range.windowLast, r.windowLast);
    }
}

}  // namespace
