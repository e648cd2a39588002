/*
 * Checks the arithmetic of recurrence rules on whole day numbers, without a store or COM. Rules
 * are built from bare numbers, expanded over a range of days, and compared as date texts. Further
 * tests cover how a series ends, by count, by date or not at all, and that a rule comes back equal
 * from its encoded bytes.
 */
#include "platform/pimstore/store/OleDate.h"
#include "platform/pimstore/store/Recurrence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvel::pimstore;

namespace {

int64_t Day(int y, int m, int d)
{
    return DayFromCivil(y, m, d);
}

// Turns day numbers into ISO dates, so that a failed comparison prints readable days.
std::vector<std::string> Texts(const std::vector<int64_t>& days)
{
    std::vector<std::string> out;
    for (int64_t d : days) {
        CivilDate c = CivilFromDay(d);
        char text[16];
        snprintf(text, sizeof text, "%04d-%02d-%02d", c.year, c.month, c.day);
        out.push_back(text);
    }
    return out;
}

// Takes the fields in a fixed order, with zero for those a case does not use. The end fields keep
// their defaults, which make a series without end; a test that wants an end sets noEnd to false
// and then a count or an end day.
RecurrenceRule Rule(int type, int interval, int mask, int dayOfMonth, int instance, int month,
                    int64_t start)
{
    RecurrenceRule r;
    r.type = type;
    r.interval = interval;
    r.mask = mask;
    r.dayOfMonth = dayOfMonth;
    r.instance = instance;
    r.month = month;
    r.startDay = start;
    return r;
}

} // namespace

TEST(Recurrence, EachTypeGivesItsOccurrences)
{
    // Both first and last belong to the range: the month-end case ends on 30 April and expects
    // that day.
    struct Case {
        const char* name;
        RecurrenceRule rule;
        int64_t first, last;
        std::vector<std::string> expected;
    };
    // Mask bits run from Sunday as 1 to Saturday as 64, so 62 is Monday to Friday and 2 | 8 is
    // Monday and Wednesday. Instance 5 means the last such day of the month. With an interval of
    // two weeks from Wednesday 2 January 2008, Monday the 7th lies in the skipped week, so the
    // next days are the 14th and 16th.
    const Case cases[] = {
        {"every second day",
         Rule(0, 2, 0, 0, 0, 0, Day(2008, 1, 1)),
         Day(2008, 1, 1),
         Day(2008, 1, 10),
         {"2008-01-01", "2008-01-03", "2008-01-05", "2008-01-07", "2008-01-09"}},
        {"every weekday",
         Rule(0, 0, 62, 0, 0, 0, Day(2008, 1, 4)),
         Day(2008, 1, 1),
         Day(2008, 1, 10),
         {"2008-01-04", "2008-01-07", "2008-01-08", "2008-01-09", "2008-01-10"}},
        {"Monday and Wednesday every two weeks",
         Rule(1, 2, 2 | 8, 0, 0, 0, Day(2008, 1, 2)),
         Day(2008, 1, 1),
         Day(2008, 1, 31),
         {"2008-01-02", "2008-01-14", "2008-01-16", "2008-01-28", "2008-01-30"}},
        {"weekly without days: the start's weekday",
         Rule(1, 1, 0, 0, 0, 0, Day(2008, 1, 3)),
         Day(2008, 1, 1),
         Day(2008, 1, 20),
         {"2008-01-03", "2008-01-10", "2008-01-17"}},
        {"day 31 falls on the last day of short months",
         Rule(2, 1, 0, 31, 0, 0, Day(2008, 1, 31)),
         Day(2008, 1, 1),
         Day(2008, 4, 30),
         {"2008-01-31", "2008-02-29", "2008-03-31", "2008-04-30"}},
        {"every third month on the 15th",
         Rule(2, 3, 0, 15, 0, 0, Day(2008, 2, 1)),
         Day(2008, 1, 1),
         Day(2008, 12, 31),
         {"2008-02-15", "2008-05-15", "2008-08-15", "2008-11-15"}},
        {"the last Friday",
         Rule(3, 1, 32, 0, 5, 0, Day(2008, 1, 1)),
         Day(2008, 1, 1),
         Day(2008, 3, 31),
         {"2008-01-25", "2008-02-29", "2008-03-28"}},
        {"the second weekday",
         Rule(3, 1, 62, 0, 2, 0, Day(2008, 1, 1)),
         Day(2008, 1, 1),
         Day(2008, 2, 29),
         {"2008-01-02", "2008-02-04"}},
        {"29 February yearly",
         Rule(5, 1, 0, 29, 0, 2, Day(2008, 2, 29)),
         Day(2008, 1, 1),
         Day(2012, 12, 31),
         {"2008-02-29", "2009-02-28", "2010-02-28", "2011-02-28", "2012-02-29"}},
        {"the fourth Thursday of November",
         Rule(6, 1, 16, 0, 4, 11, Day(2008, 1, 1)),
         Day(2008, 1, 1),
         Day(2009, 12, 31),
         {"2008-11-27", "2009-11-26"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts(OccurrencesBetween(c.rule, c.first, c.last)), c.expected) << c.name;
}

TEST(Recurrence, ASeriesEndsAfterItsCountOrOnItsDate)
{
    // 1 January 2008 is a Tuesday, mask 4, so it counts as the first of the three and the series
    // ends on the 15th.
    RecurrenceRule tuesdays = Rule(1, 1, 4, 0, 0, 0, Day(2008, 1, 1));
    tuesdays.noEnd = false;
    tuesdays.occurrences = 3;
    EXPECT_EQ(LastDay(tuesdays), Day(2008, 1, 15));
    EXPECT_EQ(Texts(OccurrencesBetween(tuesdays, Day(2008, 1, 1), Day(2008, 12, 31))),
              (std::vector<std::string>{"2008-01-01", "2008-01-08", "2008-01-15"}));
    // The search is strictly after the given day: the 8th gives the 15th, and the 15th, being the
    // last, gives kNoDay.
    EXPECT_EQ(NextAfter(tuesdays, Day(2008, 1, 8)), Day(2008, 1, 15));
    EXPECT_EQ(NextAfter(tuesdays, Day(2008, 1, 15)), kNoDay);

    RecurrenceRule everyFifth = Rule(0, 5, 0, 0, 0, 0, Day(2008, 1, 1));
    everyFifth.noEnd = false;
    // The end day need not be an occurrence: after the 16th the next would be the 21st, past the
    // 20th, so four remain. The range begins before the series does and must give nothing earlier
    // than its start.
    everyFifth.endDay = Day(2008, 1, 20);
    EXPECT_EQ(Texts(OccurrencesBetween(everyFifth, Day(2007, 12, 1), Day(2008, 3, 1))),
              (std::vector<std::string>{"2008-01-01", "2008-01-06", "2008-01-11", "2008-01-16"}));
    EXPECT_EQ(CountThrough(everyFifth, everyFifth.endDay), 4);

    RecurrenceRule endless = Rule(0, 1, 0, 0, 0, 0, Day(2008, 1, 1));
    EXPECT_EQ(LastDay(endless), kNoDay);
    // The given day itself may be the answer, here more than 22 years into a daily series.
    EXPECT_EQ(FirstOnOrAfter(endless, Day(2030, 6, 1)), Day(2030, 6, 1));
}

TEST(Recurrence, RulesSurviveTheirEncoding)
{
    RecurrenceRule r = Rule(6, 1, 16, 0, 4, 11, Day(2008, 1, 1));
    // Count and end day are both set, so that neither can be lost in the encoding unnoticed.
    r.noEnd = false;
    r.occurrences = 7;
    r.endDay = Day(2010, 5, 5);
    EXPECT_EQ(RecurrenceRule::Decode(r.Encode()), r);
    EXPECT_FALSE(RecurrenceRule::Decode(r.Encode().substr(1)).has_value());
}
