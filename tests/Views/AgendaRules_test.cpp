/*
 * Checks the rules behind the agenda: how many days it shows, its title, when a new appointment
 * starts, and which query it sends for a day. Days are whole numbers and times are fractions of a
 * day, so most cases are plain arithmetic on doubles. The query test builds on itself, changing
 * options step by step and filling the same DayQuery again.
 */
#include <gtest/gtest.h>

#include "Views/agenda/AgendaRules.h"
#include "Views/list/CalendarDayQuery.h"

#include <string>

#include "core/DateText.h"
#include "core/DateTime.h"
#include "core/CommaList.h"
#include "pim/DayQuery.h"
#include "pim/PimItemCache.h"
#include "settings/COptions.h"

namespace {

// Minutes since midnight divided by the 1440 of a day: 10:30 is 630 / 1440, which gives
// 40000.4375.
double At(int hour, int minute, int day = 40000)
{
    return day + (hour * 60 + minute) / 1440.0;
}

TEST(AgendaRules, DaysShownKeepToOneToFourteen)
{
    const struct {
        int option;
        int count;
    } cases[] = {{5, 5}, {1, 1}, {14, 14}, {15, 14}, {400, 14}, {0, 1}, {-3, 1}};
    // The last day is itself shown, hence the minus one: an option of 400 is capped to 14 and ends
    // on 40013, while 0 and -3 count as one day and end on 40000.
    for (const auto& c : cases) {
        EXPECT_EQ(AgendaDayCount(c.option), c.count) << c.option;
        // The last day follows the same cap, so the title and the days asked
        // of the cache are the days shown.
        EXPECT_EQ(AgendaLastDay(40000, c.option), 40000 + c.count - 1) << c.option;
    }
}

TEST(AgendaRules, TitleJoinsTheShortDatesOfTheFirstAndLastDay)
{
    const int monday = WholeDay(DateFromParts(3, 2, 2009));
    wchar_t first[kShortDateChars] = {};
    wchar_t last[kShortDateChars] = {};
    FormatShortDate(monday, first);
    FormatShortDate(monday + 4, last);
    wchar_t title[200] = {};
    // Five days from Monday end on Friday, four days later. The returned length leaves out the
    // terminator.
    int length = FormatAgendaTitle(monday, AgendaLastDay(monday, 5), title, 200);
    EXPECT_EQ(std::wstring(title), std::wstring(first) + L"-" + last);
    EXPECT_EQ(length, static_cast<int>(std::wstring(title).size()));
    EXPECT_EQ(std::wstring(title), L"3/2/2009-3/6/2009");

    wchar_t small[6] = {};
    FormatAgendaTitle(monday, monday + 4, small, 6);
    EXPECT_EQ(std::wstring(small).size(), 5u) << "cut to the buffer, still terminated";
}

TEST(AgendaRules, NewAppointmentStartsAtTheNextHalfHourAfterTheSelectedOne)
{
    const struct {
        double end;
        double start;
    } cases[] = {
        {At(10, 40), At(11, 0)},
        {At(10, 20), At(10, 30)},
        {At(10, 30), At(10, 30)},
        {At(10, 0), At(10, 0)},
        {At(10, 1), At(10, 30)},
        {At(10, 31), At(11, 0)},
        {At(23, 45), At(0, 0, 40001)},
        // A stored 10:30 that reads a hair early is still 10:30.
        {At(10, 30) - 1e-9, At(10, 30)},
    };
    for (const auto& c : cases) {
        double start = 0, end = 0;
        ASSERT_TRUE(TimesAfterAppointment(At(9, 10), c.end, 45, &start, &end));
        // Fractions of a day are seldom exact in a double, so times are compared within 1e-7 days,
        // about 9 milliseconds.
        EXPECT_NEAR(start, c.start, 1e-7) << c.end;
        EXPECT_NEAR(end - start, 45 / 1440.0, 1e-7) << c.end;
    }
    // Start values that no time would give, so the checks below show that a refusal leaves both
    // outputs untouched.
    double start = 1, end = 2;
    EXPECT_FALSE(TimesAfterAppointment(At(22, 0), At(1, 0, 40001), 30, &start, &end))
        << "over two days: the base rule applies";
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 2);
}

TEST(AgendaRules, FilterModeFollowsTimeWindowsThenTheNoCategoriesSwitch)
{
    // The first argument wins; the second counts only when the first is false.
    EXPECT_EQ(ChooseCategoryFilterMode(true, true), kFilterNotInCategories);
    EXPECT_EQ(ChooseCategoryFilterMode(true, false), kFilterNotInCategories);
    EXPECT_EQ(ChooseCategoryFilterMode(false, true), kFilterNoCategories);
    EXPECT_EQ(ChooseCategoryFilterMode(false, false), kFilterInCategories);
}

TEST(AgendaRules, DayQueryAsksForWhatTheOptionsShow)
{
    COptions options;
    options.DefineOptions(nullptr, nullptr, nullptr, OptionsEnvironment{});
    CommaList512 filter, hidden;
    filter.Parse(L"Work");
    DayQuery query{};

    BuildAgendaDayQuery(options, &hidden, &filter, &query);
    EXPECT_EQ(query.kinds, DayQuery::kKindAppointments | DayQuery::kKindTasks);
    EXPECT_EQ(query.taskSpan, 1);
    EXPECT_EQ(query.pastAppointments, 1);
    EXPECT_EQ(query.filterMode, kFilterInCategories);
    // The query points to the caller's list and does not copy it, so the list must live as long as
    // the query is used.
    EXPECT_EQ(query.categories, &filter);
    EXPECT_EQ(query.key1, options.CalTask.Sort1.GetValue());
    EXPECT_EQ(query.order3, options.CalTask.Order3.GetValue());

    options.Agenda.Tasks.SetValue(0);
    options.Agenda.CompletedTasks.SetValue(1);
    options.Cal.ShowEvents.SetValue(1);
    options.Cal.PastAppts.SetValue(0);
    options.Agenda.NoCategories.SetValue(1);
    // Fills the same query again, so values from the first call must be overwritten. Completed
    // tasks stay 0 although the option is on, because tasks are off.
    BuildAgendaDayQuery(options, &hidden, &filter, &query);
    EXPECT_EQ(query.kinds, DayQuery::kKindAppointments | DayQuery::kKindContacts);
    EXPECT_EQ(query.completedTasks, 0) << "no task switches without tasks";
    EXPECT_EQ(query.pastAppointments, 0);
    EXPECT_EQ(query.filterMode, kFilterNoCategories);

    // A list of hidden categories that is not empty takes over both mode and list, even though the
    // NoCategories option is still on from the step before.
    hidden.Parse(L"Private");
    BuildAgendaDayQuery(options, &hidden, &filter, &query);
    EXPECT_EQ(query.filterMode, kFilterNotInCategories);
    EXPECT_EQ(query.categories, &hidden);
}

} // namespace
