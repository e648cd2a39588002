/*
 * Checks date arithmetic on two forms of a date: SYSTEMTIME parts and OLE dates, which are doubles
 * counting days from 30 December 1899 with the time as a fraction. Conversions are pinned first
 * with fixed values, then month steps, week starts, clock helpers and additions. The week number
 * rules are checked twice, by worked examples and against oracles built on the calendar of
 * std::chrono, which share no code with the functions they judge. Those oracles run over the days
 * around each New Year from 1999 to 2031, where the rules differ most.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/DateTime.h"

namespace {

using namespace std::chrono;

// Values are stored unchecked, so a test can build an impossible month on purpose. The weekday
// field stays 0 whatever the date is.
SYSTEMTIME MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    SYSTEMTIME t = {};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    t.wSecond = static_cast<WORD>(second);
    return t;
}

double D(int year, int month, int day, int hour = 0, int minute = 0)
{
    return SystemTimeToDate(MakeTime(year, month, day, hour, minute));
}

// An oracle of its own for whole days, from the standard library's calendar.
int OleDay(year_month_day ymd)
{
    // Counts from the OLE day zero, so 1 January 1900 gives 2.
    return static_cast<int>((sys_days(ymd) - sys_days(1899y / December / 30)).count());
}

// Weekdays count from 0 for Sunday. The 1900 row pins the leap rule: 1 January is day 2 and 1
// March comes 31 + 28 days later, so noon is 61.5.
TEST(DateTime, ConvertsBetweenPartsAndOleDates)
{
    struct Case {
        int year, month, day, hour, minute;
        double date;
        int weekday;
    } cases[] = {
        {1899, 12, 30, 0, 0, 0.0, 6},     {1900, 1, 1, 0, 0, 2.0, 1},
        {1900, 3, 1, 12, 0, 61.5, 4},     {2008, 1, 8, 0, 0, 39455.0, 2},
        {2008, 1, 8, 18, 0, 39455.75, 2}, {2999, 12, 31, 0, 0, 401768.0, 2},
        {4501, 1, 1, 0, 0, kNoDate, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        double date = D(c.year, c.month, c.day, c.hour, c.minute);
        EXPECT_DOUBLE_EQ(c.date, date);
        EXPECT_EQ(c.weekday, Weekday(date));
        SYSTEMTIME back = {};
        DateToSystemTime(date, back);
        EXPECT_EQ(c.year, back.wYear);
        EXPECT_EQ(c.month, back.wMonth);
        EXPECT_EQ(c.day, back.wDay);
        EXPECT_EQ(c.hour, back.wHour);
        EXPECT_EQ(c.weekday, back.wDayOfWeek);
    }
    // The fraction for 23:59 must not push the result to the next day: WholeDay gives 401768, the
    // value of the 2999 row above.
    EXPECT_EQ(kLastStoredDay, WholeDay(D(2999, 12, 31, 23, 59)));
}

TEST(DateTime, RefusedConversionsLeaveTheOutputAlone)
{
    // A refused conversion returns 0.0, which is also the value of 30 December 1899, so the result
    // alone does not tell the two apart.
    EXPECT_EQ(0.0, SystemTimeToDate(MakeTime(2008, 13, 1)));
    SYSTEMTIME kept = MakeTime(2001, 2, 3, 4, 5, 6);
    // The value lies far past the year 9999, where OLE dates end. The parts set beforehand must
    // come through unchanged.
    DateToSystemTime(1.0e9, kept);
    EXPECT_EQ(2001, kept.wYear);
    EXPECT_EQ(3, kept.wDay);
    EXPECT_EQ(6, kept.wSecond);
}

// Century years are leap years only when 400 divides them, hence 2000 and 2400 but not 1900 or
// 2100.
TEST(DateTime, LeapYearsAndMonthLengths)
{
    struct Case {
        int year;
        bool leap;
        int february;
    } cases[] = {{1900, false, 28}, {2000, true, 29},  {2007, false, 28},
                 {2008, true, 29},  {2100, false, 28}, {2400, true, 29}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.leap, IsLeapYear(c.year)) << c.year;
        EXPECT_EQ(c.february, DaysInMonth(c.year, 2)) << c.year;
    }
    int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(lengths[month - 1], DaysInMonth(2007, month)) << month;
}

// The day is cut to the length of the target month: 31 March 2008 steps back to 29 February and
// forward to 30 April. The time of day is kept, also across a year end.
TEST(DateTime, StepsMonthsKeepingDayWhereItFitsAndTimeOfDay)
{
    struct Case {
        double from, next, previous;
    } cases[] = {
        {D(2007, 1, 31), D(2007, 2, 28), D(2006, 12, 31)},
        {D(2008, 3, 31), D(2008, 4, 30), D(2008, 2, 29)},
        {D(2008, 12, 15, 10, 30), D(2009, 1, 15, 10, 30), D(2008, 11, 15, 10, 30)},
        {D(2008, 1, 1, 23, 59), D(2008, 2, 1, 23, 59), D(2007, 12, 1, 23, 59)},
    };
    for (const Case& c : cases) {
        // The allowed difference of 1e-9 days is less than a tenth of a millisecond, enough for
        // rounding in the fraction.
        EXPECT_NEAR(c.next, NextMonth(c.from), 1e-9) << c.from;
        EXPECT_NEAR(c.previous, PreviousMonth(c.from), 1e-9) << c.from;
    }
}

// The arguments run month, day, year. Day 0 stands for the last day of the month and month 13 for
// the current month, taken in the given year and not in the current one.
TEST(DateTime, DateFromPartsNamesLastDayAndCurrentMonth)
{
    EXPECT_DOUBLE_EQ(D(2008, 2, 29), DateFromParts(2, 0, 2008));
    EXPECT_DOUBLE_EQ(D(2007, 2, 28), DateFromParts(2, 0, 2007));
    EXPECT_DOUBLE_EQ(D(2008, 5, 3, 14, 45), DateFromParts(5, 3, 2008, 14, 45));
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_DOUBLE_EQ(D(1999, now.wMonth, 1), DateFromParts(13, 1, 1999));
    EXPECT_DOUBLE_EQ(D(1999, now.wMonth, DaysInMonth(1999, now.wMonth)),
                     DateFromParts(13, 0, 1999));
}

TEST(DateTime, WeekStartAndMonthGrid)
{
    // Stepping back to an earlier day drops the time: Wednesday 15:00 with weeks from Monday gives
    // 7 January at midnight. A date already on the first weekday comes back unchanged.
    double wednesday = D(2008, 1, 9, 15, 0);
    EXPECT_DOUBLE_EQ(D(2008, 1, 7), WeekStart(wednesday, 1));
    EXPECT_DOUBLE_EQ(D(2008, 1, 6), WeekStart(wednesday, 0));
    EXPECT_DOUBLE_EQ(D(2008, 1, 5), WeekStart(wednesday, 6));
    double monday = D(2008, 1, 7, 10, 0);
    EXPECT_DOUBLE_EQ(monday, WeekStart(monday, 1)); // already there: time kept

    // January 2008 begins on a Tuesday.
    EXPECT_DOUBLE_EQ(D(2007, 12, 31), MonthGridStart(D(2008, 1, 20), 1));
    EXPECT_DOUBLE_EQ(D(2007, 12, 30), MonthGridStart(D(2008, 1, 20), 0));
    // With weeks from Tuesday the grid starts on 1 January itself, so no step back is needed and
    // the time 8:00 stays.
    EXPECT_DOUBLE_EQ(D(2008, 1, 1, 8, 0), MonthGridStart(D(2008, 1, 20, 8, 0), 2));
}

// HourAfterNext adds two to the hour and clears the smaller parts, but stops at 23 to stay within
// the day: 21:40 gives 23:00, and so does 22:00, where the sum would be 24.
TEST(DateTime, ClockHelpers)
{
    struct Case {
        int hour, minute;
        int expectedHour;
    } cases[] = {{9, 15, 11}, {0, 0, 2}, {21, 40, 23}, {22, 0, 23}, {23, 10, 23}};
    for (const Case& c : cases) {
        SYSTEMTIME now = MakeTime(2008, 1, 8, c.hour, c.minute, 30);
        now.wMilliseconds = 500;
        EXPECT_DOUBLE_EQ(D(2008, 1, 8, c.expectedHour, 0), HourAfterNext(now)) << c.hour;
    }
    EXPECT_TRUE(IsToday(DateNow()));
    // A fraction of 0.99 is about 23:45, still the same day.
    EXPECT_TRUE(IsToday(DateToday(0) + 0.99));
    EXPECT_FALSE(IsToday(DateToday(1)));
    EXPECT_EQ(0.0, DateToday(0) - WholeDay(DateToday(0)));
    EXPECT_EQ(Weekday(DateNow()), TodayWeekday());
}

TEST(DateTime, Arithmetic)
{
    SYSTEMTIME a = MakeTime(2008, 1, 8, 10, 0, 0);
    SYSTEMTIME b = MakeTime(2008, 1, 8, 10, 1, 30);
    EXPECT_EQ(90, SecondsBetween(a, b));
    // The result is the second time minus the first, so swapping them changes the sign.
    EXPECT_EQ(-90, SecondsBetween(b, a));
    EXPECT_EQ(86400 * 366, SecondsBetween(MakeTime(2008, 1, 1), MakeTime(2009, 1, 1)));

    SYSTEMTIME t = MakeTime(2008, 2, 28, 17, 45);
    // Adding days to a SYSTEMTIME clears its time of day, 17:45 here, while AddDays on a double
    // below keeps it. The two steps also cross 29 February.
    SystemTimeAddDays(t, 2);
    EXPECT_TRUE(SameDay(MakeTime(2008, 3, 1), t));
    EXPECT_EQ(0, t.wHour + t.wMinute);

    t = MakeTime(2008, 12, 31, 23, 30);
    SystemTimeAddMinutes(t, 45);
    EXPECT_EQ(2009, t.wYear);
    EXPECT_EQ(15, t.wMinute);
    EXPECT_EQ(0, t.wHour);

    double date = D(2008, 1, 8, 10, 0);
    AddMinutes(date, 90);
    EXPECT_EQ(11 * 60 + 30, MinutesOfDay(date));
    AddDays(date, -8);
    EXPECT_NEAR(D(2007, 12, 31, 11, 30), date, 1e-9);
    // A date a hair below the full minute still counts as that minute.
    EXPECT_EQ(11 * 60, MinutesOfDay(D(2008, 1, 8, 11, 0) - 1e-9));

    SYSTEMTIME cleared = MakeTime(2008, 1, 8, 10, 1, 30);
    ClearTimeOfDay(cleared);
    EXPECT_EQ(0, cleared.wHour + cleared.wMinute + cleared.wSecond + cleared.wMilliseconds);
    EXPECT_FALSE(SameDay(MakeTime(2008, 1, 8), MakeTime(2009, 1, 8)));
}

// Saturday and Sunday take the week of the next Monday, unlike ISO 8601. Saturday 2 January 2010
// therefore gets week 1 from Monday the 4th, where the standard gives 53.
TEST(DateTime, IsoWeekNumberCountsWeekendsWithTheFollowingMonday)
{
    struct Case {
        double date;
        int week;
    } cases[] = {
        {D(2007, 12, 31), 1}, {D(2008, 1, 5), 2},    {D(2008, 1, 6), 2},
        {D(2008, 1, 7), 2},   {D(2009, 12, 31), 53}, {D(2010, 1, 2), 1},
        {D(2010, 1, 3), 1},   {D(2008, 12, 28), 1},  {D(2008, 1, 4, 23, 59), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.week, IsoWeekNumber(c.date)) << c.date;
    EXPECT_DOUBLE_EQ(D(2007, 12, 31), IsoWeekOneMonday(2008));
    EXPECT_DOUBLE_EQ(D(2008, 12, 29), IsoWeekOneMonday(2009));
    EXPECT_DOUBLE_EQ(D(2010, 1, 4), IsoWeekOneMonday(2010));
}

// Rule 1 counts blocks of seven days: 31 December 2007 is 364 days after 1 January, so 364 / 7 + 1
// = 53. Rule 3 counts first weekdays since 1 January; 5 January 2008 comes before the first Monday
// and so takes the last number of 2007, which had 53 Mondays. An unknown rule gives 0.
TEST(DateTime, WeekNumberRulesFromTheExamples)
{
    EXPECT_EQ(1, WeekNumber(1, 1, D(2008, 1, 7)));
    EXPECT_EQ(2, WeekNumber(1, 1, D(2008, 1, 8)));
    EXPECT_EQ(53, WeekNumber(1, 1, D(2007, 12, 31)));
    EXPECT_EQ(53, WeekNumber(3, 1, D(2008, 1, 5)));
    EXPECT_EQ(1, WeekNumber(3, 1, D(2008, 1, 7)));
    EXPECT_EQ(1, WeekNumber(3, 0, D(2008, 1, 6)));
    EXPECT_EQ(IsoWeekNumber(D(2008, 1, 6)), WeekNumber(2, 0, D(2008, 1, 6)));
    EXPECT_EQ(0, WeekNumber(4, 1, D(2008, 1, 6)));
    EXPECT_EQ(0, WeekNumber(-1, 1, D(2008, 1, 6)));
}

// Oracles for the week rules, computed independently of the code under test.
int OracleIsoVariant(sys_days day)
{
    // The weekend moves on to Monday before the week is sought. Saturday 5 January 2008 becomes
    // Monday the 7th, whose Thursday is the 10th, and 9 / 7 + 1 = 2.
    unsigned wd = weekday(day).c_encoding();
    if (wd == 6)
        day += days(2);
    else if (wd == 0)
        day += days(1);
    // The year that holds the week's Thursday is the year the week belongs to, also for days
    // around New Year.
    sys_days thursday = day + days(4 - static_cast<int>(weekday(day).iso_encoding()));
    year isoYear = year_month_day(thursday).year();
    return static_cast<int>((thursday - sys_days(isoYear / January / 1)).count()) / 7 + 1;
}

int OracleFromJanuaryFirst(sys_days day)
{
    year y = year_month_day(day).year();
    return static_cast<int>((day - sys_days(y / January / 1)).count()) / 7 + 1;
}

int CountWeekdays(sys_days from, sys_days to, unsigned wd)
{
    int n = 0;
    // Both ends count, so a day that is itself the first weekday already belongs to the new week.
    for (sys_days d = from; d <= to; d += days(1))
        if (weekday(d).c_encoding() == wd)
            ++n;
    return n;
}

int OracleFirstWeekday(sys_days day, unsigned firstWeekday)
{
    // Only Sunday, Monday and Saturday are counted as first weekdays; others fall back to blocks
    // from 1 January.
    if (firstWeekday != 0 && firstWeekday != 1 && firstWeekday != 6)
        return OracleFromJanuaryFirst(day);
    year y = year_month_day(day).year();
    int n = CountWeekdays(sys_days(y / January / 1), day, firstWeekday);
    // Before the year's first such weekday, the count starts at the previous 1 January. The few
    // days of the new year add nothing to it, so the result is the last week of the old year.
    if (n == 0)
        n = CountWeekdays(sys_days((y - years(1)) / January / 1), day, firstWeekday);
    return n;
}

TEST(DateTime, WeekRulesAcrossYearBoundaries)
{
    // The span is longer than the 28 years after which weekdays and leap years repeat between 1901
    // and 2099, so 1 January falls on each weekday in both kinds of year.
    for (int y = 1999; y <= 2031; ++y) {
        for (int offset = -7; offset <= 6; ++offset) { // 25 December to 7 January
            sys_days day = sys_days(year(y) / January / 1) + days(offset);
            // The time 18:00 is added to show that it does not change the week.
            double date = OleDay(year_month_day(day)) + 0.75;
            SCOPED_TRACE(testing::Message() << y << " offset " << offset);
            EXPECT_EQ(OracleIsoVariant(day), WeekNumber(0, 1, date));
            EXPECT_EQ(OracleIsoVariant(day), WeekNumber(2, 0, date));
            EXPECT_EQ(OracleFromJanuaryFirst(day), WeekNumber(1, 1, date));
            // The value 3, Wednesday, takes the fallback to blocks from 1 January.
            for (unsigned first : {0u, 1u, 3u, 6u})
                EXPECT_EQ(OracleFirstWeekday(day, first),
                          WeekNumber(3, static_cast<int>(first), date))
                    << "first weekday " << first;
        }
    }
}

} // namespace
