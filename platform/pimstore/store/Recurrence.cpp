/*
 * Works out the days on which a recurring item occurs, and stores its rule as a fixed-size byte
 * string. Public calls first pass the rule through Effective, which puts odd or missing values
 * into a usable form, and then step with FirstOnOrAfterEffective, asking again from the day after
 * each hit. That search knows nothing of the end of the series: LastDay supplies it, and the
 * callers apply it. kNoDay is the largest int64_t, so it serves both as "none" and as an end that
 * is never reached.
 */
#include "platform/pimstore/store/Recurrence.h"

#include "platform/pimstore/store/OleDate.h"

#include <algorithm>
#include <cstring>

namespace tarvel::pimstore {

namespace {

constexpr uint32_t kRuleVersion = 1;
// Occurrences are never looked for past the last day OLE dates reach.
constexpr int64_t kLastOleDay = 2958465; // 31 December 9999

// Division that rounds down for negative numbers too: -1 by 12 gives -1, where plain division
// gives 0. b must not be 0; for intervals Effective sees to that.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The pattern as it behaves: a daily pattern "every weekday" is weekly,
// a weekly one without days repeats on the start's weekday, intervals are
// at least 1.
RecurrenceRule Effective(const RecurrenceRule& in)
{
    RecurrenceRule r = in;
    // Has to come before the interval is raised to 1 below, which would wipe out the sign that
    // this is an every-weekday pattern. 62 is Monday to Friday: 2 + 4 + 8 + 16 + 32.
    if (r.type == 0 && r.interval <= 0) {
        r.type = 1;
        r.interval = 1;
        r.mask = r.mask & 127 ? r.mask : 62;
    }
    if (r.interval < 1)
        r.interval = 1;
    // Cut to the seven weekday bits before the test for 0, so that a mask with only higher bits
    // counts as empty. The weekly search relies on a mask with at least one day.
    r.mask &= 127;
    if ((r.type == 1 || r.type == 3 || r.type == 6) && r.mask == 0)
        r.mask = 1 << WeekdayOf(r.startDay);
    if (r.dayOfMonth < 1)
        r.dayOfMonth = 1;
    if (r.month < 1 || r.month > 12)
        r.month = 1;
    return r;
}

// A day past the end of the month falls on its last day: 31 in a month of 30 days gives the 30th.
int64_t DayInMonth(int year, int month, int dayOfMonth)
{
    return DayFromCivil(year, month, std::min(dayOfMonth, DaysInMonth(year, month)));
}

// monthIndex counts months as year * 12 + month - 1, so that intervals cross years by plain
// addition. 24291 is year 2024 and month 24291 - 24288 + 1 = 4.
int64_t MonthlyDay(const RecurrenceRule& r, int64_t monthIndex)
{
    int year = static_cast<int>(FloorDiv(monthIndex, 12));
    int month = static_cast<int>(monthIndex - int64_t(year) * 12) + 1;
    if (r.type == 2)
        return DayInMonth(year, month, r.dayOfMonth);
    return NthDayInMonth(year, month, r.mask, r.instance);
}

int64_t Yearly(const RecurrenceRule& r, int year)
{
    if (r.type == 5)
        return DayInMonth(year, r.month, r.dayOfMonth);
    return NthDayInMonth(year, r.month, r.mask, r.instance);
}

// Expects a rule that has been through Effective: an interval of 0 would divide by zero here.
int64_t FirstOnOrAfterEffective(const RecurrenceRule& r, int64_t day)
{
    int64_t target = std::max(day, r.startDay);
    if (target > kLastOleDay)
        return kNoDay;
    switch (r.type) {
    case 0: {
        // Rounds up to the next multiple of the interval. With start 10, interval 3 and target 15,
        // k is 7 / 3 = 2 and the day is 16.
        int64_t k = FloorDiv(target - r.startDay + r.interval - 1, r.interval);
        return r.startDay + k * r.interval;
    }
    case 1: {
        // Weeks are counted from the Sunday on or before the start. Days of that first week before
        // the start are passed over, as target is never earlier than the start.
        int64_t weekStart = r.startDay - WeekdayOf(r.startDay);
        int64_t week = FloorDiv(target - weekStart, 7);
        // Only every interval-th week from the start's week has occurrences.
        if (int64_t rem = week % r.interval)
            week += r.interval - rem;
        // The week of target may have its allowed days behind it already. The next week that
        // counts then has one, because the mask is not empty.
        for (int tries = 0; tries < 3; ++tries, week += r.interval) {
            for (int wd = 0; wd < 7; ++wd) {
                if (!(r.mask & (1 << wd)))
                    continue;
                int64_t d = weekStart + week * 7 + wd;
                if (d >= target)
                    return d;
            }
        }
        return kNoDay;
    }
    case 2:
    case 3: {
        CivilDate start = CivilFromDay(r.startDay);
        CivilDate at = CivilFromDay(target);
        int64_t startIndex = int64_t(start.year) * 12 + start.month - 1;
        int64_t atIndex = int64_t(at.year) * 12 + at.month - 1;
        // Rounds down, so the first month tried may lie before target. From January with an
        // interval of 2 and a target in April, k is 1: March is tried and rejected, then May is
        // taken.
        int64_t k = std::max<int64_t>(0, FloorDiv(atIndex - startIndex, r.interval));
        for (int tries = 0; tries < 400; ++tries, ++k) {
            int64_t d = MonthlyDay(r, startIndex + k * r.interval);
            if (d != kNoDay && d >= target)
                return d;
        }
        return kNoDay;
    }
    case 5:
    case 6: {
        // The interval plays no part for yearly rules: every year is tried. The day in target's
        // own year may have passed, and then a later year supplies it.
        int year = CivilFromDay(target).year;
        for (int tries = 0; tries < 8; ++tries, ++year) {
            int64_t d = Yearly(r, year);
            if (d != kNoDay && d >= target)
                return d;
        }
        return kNoDay;
    }
    default:
        return kNoDay;
    }
}

} // namespace

int64_t NthDayInMonth(int year, int month, int mask, int instance)
{
    int days = DaysInMonth(year, month);
    if (days == 0)
        return kNoDay;
    int64_t first = DayFromCivil(year, month, 1);
    // An empty mask allows every weekday, so instance 3 is then the 3rd of the month.
    if ((mask & 127) == 0)
        mask = 127;
    int found = 0;
    int64_t last = kNoDay;
    for (int d = 0; d < days; ++d) {
        if (!(mask & (1 << WeekdayOf(first + d))))
            continue;
        ++found;
        last = first + d;
        if (instance >= 1 && instance <= 4 && found == instance)
            return last;
    }
    // Instances outside 1 to 4 run through the whole month and end with the last allowed day. With
    // mask 62 that is the last day from Monday to Friday.
    return instance >= 5 || instance < 1 ? last : kNoDay;
}

std::string RecurrenceRule::Encode() const
{
    // The order is the stored format and must match Decode. The result is 52 bytes: version 4,
    // eight fields 32, startDay at offset 36 and endDay at 44.
    int32_t fields[] = {type,     interval, mask,          dayOfMonth,
                        instance, month,    noEnd ? 1 : 0, occurrences};
    std::string out(4 + sizeof fields + 16, '\0');
    std::memcpy(out.data(), &kRuleVersion, 4);
    std::memcpy(out.data() + 4, fields, sizeof fields);
    std::memcpy(out.data() + 4 + sizeof fields, &startDay, 8);
    std::memcpy(out.data() + 12 + sizeof fields, &endDay, 8);
    return out;
}

std::optional<RecurrenceRule> RecurrenceRule::Decode(std::string_view bytes)
{
    int32_t fields[8];
    // The exact size is required, so the copies below stay within bytes. The values themselves are
    // taken as they are; Effective corrects them when the rule is used.
    if (bytes.size() != 4 + sizeof fields + 16)
        return std::nullopt;
    uint32_t version;
    std::memcpy(&version, bytes.data(), 4);
    if (version != kRuleVersion)
        return std::nullopt;
    std::memcpy(fields, bytes.data() + 4, sizeof fields);
    RecurrenceRule r;
    r.type = fields[0];
    r.interval = fields[1];
    r.mask = fields[2];
    r.dayOfMonth = fields[3];
    r.instance = fields[4];
    r.month = fields[5];
    r.noEnd = fields[6] != 0;
    r.occurrences = fields[7];
    std::memcpy(&r.startDay, bytes.data() + 4 + sizeof fields, 8);
    std::memcpy(&r.endDay, bytes.data() + 12 + sizeof fields, 8);
    return r;
}

int64_t FirstOnOrAfter(const RecurrenceRule& rule, int64_t day)
{
    return FirstOnOrAfterEffective(Effective(rule), day);
}

int64_t LastDay(const RecurrenceRule& rule)
{
    if (rule.noEnd)
        return kNoDay;
    if (rule.occurrences < 1)
        return rule.endDay;
    RecurrenceRule r = Effective(rule);
    int64_t d = FirstOnOrAfterEffective(r, r.startDay);
    // The first occurrence is already in d, so n starts at 1. The test for kNoDay also keeps d + 1
    // from overflowing.
    for (int n = 1; n < rule.occurrences && d != kNoDay; ++n)
        d = FirstOnOrAfterEffective(r, d + 1);
    return d;
}

std::vector<int64_t> OccurrencesBetween(const RecurrenceRule& rule, int64_t first, int64_t last,
                                        size_t limit)
{
    std::vector<int64_t> days;
    OccurrencesBetween(rule, first, last, LastDay(rule), limit, days);
    return days;
}

// days is emptied first, so nothing is left of an earlier call even when there are no occurrences.
// A rule without end passes kNoDay as ruleLastDay, and std::min then leaves last in force.
void OccurrencesBetween(const RecurrenceRule& rule, int64_t first, int64_t last,
                        int64_t ruleLastDay, size_t limit, std::vector<int64_t>& days)
{
    days.clear();
    const int64_t end = std::min(last, ruleLastDay);
    if (end < first || end < rule.startDay)
        return;
    RecurrenceRule r = Effective(rule);
    for (int64_t d = FirstOnOrAfterEffective(r, first);
         d != kNoDay && d <= end && days.size() < limit; d = FirstOnOrAfterEffective(r, d + 1))
        days.push_back(d);
}

int CountThrough(const RecurrenceRule& rule, int64_t day)
{
    RecurrenceRule r = Effective(rule);
    // Makes the count ignore the end of the series, and spares LastDay its walk. The count stops
    // at the default limit of OccurrencesBetween, 100000.
    r.noEnd = true;
    return static_cast<int>(OccurrencesBetween(r, r.startDay, day).size());
}

int64_t NextAfter(const RecurrenceRule& rule, int64_t day)
{
    int64_t next = FirstOnOrAfter(rule, day + 1);
    // FirstOnOrAfter looks past the end of the series, so its day is checked here. For a series
    // ending after a count, each call walks its occurrences in LastDay.
    return next != kNoDay && next <= LastDay(rule) ? next : kNoDay;
}

} // namespace tarvel::pimstore
