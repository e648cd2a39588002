/*
 * Tests the translation between recurrence records and the single codes offered as choices.
 * ClassifyRecurrence turns a record into a code and ApplyRecurrenceCode writes a code into a
 * record for a reference date, so most tests run one against the other or against a table. The
 * rest check the wording of the choices and the conversion between an end date and a number of
 * occurrences, which needs a store connection and so uses the PIM fixture.
 */
#include "Dialogs/editors/RecurrenceCodes.h"

#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "settings/ChoiceSetting.h"
#include "tests/Dialogs/editors/EditorTestSupport.h"
#include "tests/pim/PimTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tarvel::test::Day;

// Goes through a date value so that the weekday is filled in to match. Setting the fields by hand
// would leave it at 0, which means Sunday.
SYSTEMTIME Date(int y, int m, int d, int hour = 0, int minute = 0)
{
    SYSTEMTIME st{};
    DateToSystemTime(Day(y, m, d, hour, minute), st);
    return st;
}

// Builds a series without an end, so the number of occurrences plays no part unless a test sets
// it. In the mask Sunday is 1, Monday 2, and so on up to Saturday with 64.
RecurrenceInfo Pattern(int type, int interval, DWORD mask, int instance = 0, int dayOfMonth = 0)
{
    RecurrenceInfo r;
    r.recurring = 1;
    r.type = type;
    r.interval = interval;
    r.dayOfWeekMask = mask;
    r.instance = instance;
    r.dayOfMonth = dayOfMonth;
    r.noEndDate = 1;
    return r;
}

} // namespace

// Custom stands for a valid pattern that no other choice describes exactly, while a type that is
// not recognised gives none. The mask 62 is 2 + 4 + 8 + 16 + 32, Monday to Friday, and has no
// choice of its own.
TEST(RecurrenceCodes, ClassifiesPatterns)
{
    struct Case {
        const char* name;
        RecurrenceInfo pattern;
        int code;
    } cases[] = {
        {"every day", Pattern(olRecursWeekly, 1, 127), kRecurEveryDay},
        {"every 2 weeks on all days says more than 'every day'", Pattern(olRecursWeekly, 2, 127),
         kRecurCustom},
        {"weekly on Tuesday", Pattern(olRecursWeekly, 1, 4), kRecurWeekly},
        {"every 3 weeks", Pattern(olRecursWeekly, 3, 64), 4},
        {"every 4 weeks", Pattern(olRecursWeekly, 4, 1), kRecurEvery4Weeks},
        {"every 5 weeks", Pattern(olRecursWeekly, 5, 1), kRecurCustom},
        {"weekdays", Pattern(olRecursWeekly, 1, 62), kRecurCustom},
        {"monthly", Pattern(olRecursMonthly, 1, 0, 0, 12), kRecurMonthly},
        {"every 6 months", Pattern(olRecursMonthly, 6, 0, 0, 12), kRecurEvery6Months},
        {"every 4 months", Pattern(olRecursMonthly, 4, 0, 0, 12), kRecurCustom},
        {"second Friday", Pattern(olRecursMonthNth, 1, 32, 2), 11},
        {"last Sunday", Pattern(olRecursMonthNth, 1, 1, 5), kRecurLastWeekday},
        {"second Friday every 3 months", Pattern(olRecursMonthNth, 3, 32, 2), kRecurCustom},
        {"first weekday", Pattern(olRecursMonthNth, 1, 62, 1), kRecurCustom},
        {"yearly", Pattern(olRecursYearly, 1, 0, 0, 4), kRecurYearly},
        {"daily", Pattern(olRecursDaily, 2, 0), kRecurCustom},
        {"nth weekday of a month of the year", Pattern(olRecursYearNth, 1, 2, 1), kRecurCustom},
        {"no type", Pattern(-1, 1, 0), kRecurNone},
        {"unknown type", Pattern(4, 1, 0), kRecurNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.code, ClassifyRecurrence(&c.pattern)) << c.name;

    // The same record is read twice with a count of 1. The count matters only while noEndDate is
    // 0.
    RecurrenceInfo single = Pattern(olRecursWeekly, 1, 4);
    single.noEndDate = 0;
    single.occurrences = 1;
    EXPECT_EQ(kRecurNone, ClassifyRecurrence(&single)) << "ends after one occurrence";
    single.noEndDate = 1;
    EXPECT_EQ(kRecurWeekly, ClassifyRecurrence(&single)) << "a stale count without an end";
}

// Applying a code and classifying the result must give the same code, for a 31st, a leap day and
// the first of a year.
TEST(RecurrenceCodes, EveryCodeReadsBackAsItself)
{
    const SYSTEMTIME references[] = {Date(2026, 5, 31, 9, 30), Date(2024, 2, 29), Date(2026, 1, 1)};
    for (const SYSTEMTIME& reference : references) {
        for (int code = kRecurNone; code < kRecurCustom; ++code) {
            // Of the weekday-of-month codes only the one that fits the date can read back as
            // itself: 14 for day 31 or 29, and 10 for day 1. The others are skipped.
            if (code >= kRecurFirstWeekday && code <= kRecurLastWeekday &&
                code != NthWeekdayCode(reference.wDay))
                continue;
            // Starts from a daily pattern, which would classify as custom, so a code that failed
            // to set the type would be noticed.
            RecurrenceInfo r = Pattern(olRecursDaily, 7, 0);
            ApplyRecurrenceCode(code, &reference, &r);
            EXPECT_EQ(code, ClassifyRecurrence(&r)) << code << " on " << reference.wDay;
            if (code != kRecurNone) {
                EXPECT_EQ(reference.wDay, r.patternStart.wDay) << code;
                // The first reference is at 9:30, but a pattern starts on a day, so the time must
                // be gone.
                EXPECT_EQ(0, r.patternStart.wHour) << code;
            }
        }
    }
}

// The same record is changed step by step, so each call also has to cope with what the previous
// one left in it.
TEST(RecurrenceCodes, AppliesForTheReferenceDate)
{
    const SYSTEMTIME may31 = Date(2026, 5, 31, 14, 0); // a Sunday
    RecurrenceInfo r = Pattern(olRecursWeekly, 1, 2);
    r.monthOfYear = 9;
    ApplyRecurrenceCode(kRecurMonthly, &may31, &r);
    EXPECT_EQ(olRecursMonthly, r.type);
    EXPECT_EQ(31, r.dayOfMonth);
    EXPECT_EQ(9, r.monthOfYear) << "other fields are kept";
    EXPECT_EQ(0, r.patternStart.wDayOfWeek);

    ApplyRecurrenceCode(kRecurLastWeekday, &may31, &r);
    EXPECT_EQ(olRecursMonthNth, r.type);
    // Instance 5 means the last such weekday of the month, and mask 1 is Sunday, the weekday of
    // May 31, 2026.
    EXPECT_EQ(5, r.instance);
    EXPECT_EQ(1u, r.dayOfWeekMask);

    // A weekday given wrongly in the record is put right through the date.
    SYSTEMTIME wrongWeekday = may31;
    // Weekday 3 is Wednesday and would give mask 8. The expected mask of 1 shows that the weekday
    // comes from the date itself. Code 3 is every two weeks, hence the interval of 2.
    wrongWeekday.wDayOfWeek = 3;
    ApplyRecurrenceCode(3, &wrongWeekday, &r);
    EXPECT_EQ(1u, r.dayOfWeekMask);
    EXPECT_EQ(2, r.interval);

    const RecurrenceInfo before = r;
    ApplyRecurrenceCode(kRecurCustom, &may31, &r);
    EXPECT_TRUE(SamePattern(before, r)) << "custom changes nothing";

    ApplyRecurrenceCode(kRecurNone, &may31, &r);
    // No recurrence is written as a series of one that ends on the reference day, which is the
    // form ClassifyRecurrence reads back as none.
    EXPECT_EQ(1, r.occurrences);
    EXPECT_EQ(0, r.noEndDate);
    EXPECT_EQ(31, r.patternEnd.wDay);
}

TEST(RecurrenceCodes, NthWeekdayEntryFollowsTheDayOfMonth)
{
    // Each pair is a day and its code, which follows 10 + (day - 1) / 7 in whole numbers. Day 14
    // gives 10 + 1 = 11 and day 29 gives 10 + 4 = 14.
    const int expected[][2] = {{1, 10}, {7, 10}, {8, 11}, {14, 11}, {15, 12},
                               {21, 12}, {22, 13}, {28, 13}, {29, 14}, {31, 14}};
    for (const auto& c : expected)
        EXPECT_EQ(c[1], NthWeekdayCode(c[0])) << c[0];
}

TEST(RecurrenceCodes, ChoicesArePhrasedForTheDate)
{
    LanguageModuleScope language;
    ChoiceSetting setting;
    setting.Define(nullptr, false, 108, nullptr, L"Occurs", 0, nullptr, 0, true);
    // Set before the list is built, to show that rebuilding the choices keeps the selected value.
    setting.SetValue(kRecurMonthly);

    const SYSTEMTIME may31 = Date(2026, 5, 31);
    BuildRecurrenceChoices(&setting, &may31, false);
    ASSERT_EQ(12, setting.GetChoiceCount());
    std::vector<int> values;
    for (int i = 0; i < 12; ++i)
        values.push_back(setting.GetChoiceValue(i));
    // Codes 10 to 13 are left out because day 31 fits only 14, so position and code differ from
    // there on.
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15}), values);
    EXPECT_EQ(kRecurMonthly, setting.GetValue()) << "the value is kept";

    auto text = [&](int index) {
        wchar_t buffer[128] = L"";
        setting.GetChoiceText(index, buffer, 128);
        return std::wstring(buffer);
    };
    EXPECT_EQ(L"Every day", text(1));
    EXPECT_EQ(L"Every Sunday", text(2));
    EXPECT_EQ(L"Every 3 weeks on Sunday", text(4));
    EXPECT_EQ(L"Monthly on day 31", text(6));
    EXPECT_EQ(L"Day 31 of every 6 months", text(9));
    EXPECT_EQ(L"Last Sunday of every month", text(10));
    EXPECT_EQ(L"Yearly on May 31", text(11));

    const SYSTEMTIME the22nd = Date(2026, 4, 22);
    // Passing true adds custom as a last entry, making 13. Day 22 gives 10 + 21 / 7 = 13, the
    // fourth weekday, in place of the last.
    BuildRecurrenceChoices(&setting, &the22nd, true);
    ASSERT_EQ(13, setting.GetChoiceCount());
    EXPECT_EQ(13, setting.GetChoiceValue(10));
    EXPECT_EQ(L"Fourth Wednesday of every month", text(10));
    EXPECT_EQ(kRecurCustom, setting.GetChoiceValue(12));
}

// Adds nothing of its own; it gives the test below a store connection.
class RecurrenceArithmetic : public tarvel::test::PimTest {};

// Each case is computed forward from count to end date and then back again. Five Mondays from
// March 2 fall on the 2nd, 9th, 16th, 23rd and 30th. A day missing from a month moves to its last
// day, as the leap day case shows with February 28, 2025.
TEST_F(RecurrenceArithmetic, StoreComputesEndDateAndCount)
{
    struct Case {
        const char* name;
        int code;
        SYSTEMTIME start;
        int occurrences;
        SYSTEMTIME end;
    } cases[] = {
        {"weekly, five Mondays", kRecurWeekly, Date(2026, 3, 2), 5, Date(2026, 3, 30)},
        {"day 31 in short months", kRecurMonthly, Date(2026, 1, 31), 3, Date(2026, 3, 31)},
        {"day 31 every 3 months", 8, Date(2026, 5, 31), 2, Date(2026, 8, 31)},
        {"leap day, yearly", kRecurYearly, Date(2024, 2, 29), 2, Date(2025, 2, 28)},
        {"last Sunday", kRecurLastWeekday, Date(2026, 5, 31), 2, Date(2026, 6, 28)},
        {"every day", kRecurEveryDay, Date(2026, 12, 30), 3, Date(2027, 1, 1)},
    };
    for (const Case& c : cases) {
        RecurrenceInfo r{};
        ApplyRecurrenceCode(c.code, &c.start, &r);
        r.noEndDate = 0;
        r.occurrences = c.occurrences;
        SYSTEMTIME end{};
        ASSERT_TRUE(ComputePatternEndDate(&connection, &r, &end)) << c.name;
        // Only the day is compared, so any time of day in the computed end is cut off first.
        EXPECT_EQ(SystemTimeToDate(c.end), WholeDay(SystemTimeToDate(end))) << c.name;

        // And back: ending on that day gives the same count.
        r.occurrences = 0;
        r.patternEnd = end;
        int count = 0;
        ASSERT_TRUE(ComputeOccurrences(&connection, &r, &count)) << c.name;
        EXPECT_EQ(c.occurrences, count) << c.name;
    }
}

// Without a connection both functions must return false and leave their output alone. The year
// 2020 and the count 7 are there so that a reset to zero would show.
TEST(RecurrenceCodes, StoreArithmeticWithoutStoreChangesNothing)
{
    RecurrenceInfo r{};
    SYSTEMTIME end = Date(2020, 1, 1);
    int count = 7;
    EXPECT_FALSE(ComputePatternEndDate(nullptr, &r, &end));
    EXPECT_FALSE(ComputeOccurrences(nullptr, &r, &count));
    EXPECT_EQ(2020, end.wYear);
    EXPECT_EQ(7, count);
}
