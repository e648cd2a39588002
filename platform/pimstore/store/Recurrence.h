#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::pimstore {

// A recurrence pattern as the object model numbers it: type 0 daily, 1
// weekly, 2 monthly on a day, 3 monthly on the nth weekday, 5 yearly on a
// day of a month, 6 yearly on the nth weekday of a month. Days are OLE day
// numbers.
struct RecurrenceRule {
    int type = 1;
    int interval = 1;
    int mask = 0; // Sunday 1 ... Saturday 64
    int dayOfMonth = 1;
    int instance = 1; // 1 to 4, 5 = the last
    int month = 1;
    int64_t startDay = 0;
    bool noEnd = true;
    int occurrences = 0; // >= 1: ends after that many; else on endDay
    int64_t endDay = 0;

    bool operator==(const RecurrenceRule&) const = default;

    std::string Encode() const;
    static std::optional<RecurrenceRule> Decode(std::string_view bytes);
};

constexpr int64_t kNoDay = std::numeric_limits<int64_t>::max();

// The first occurrence on or after day, ignoring the end of the series;
// kNoDay when there is none.
int64_t FirstOnOrAfter(const RecurrenceRule& rule, int64_t day);

// The last day of the series (the day of its last occurrence when it ends
// after a count), kNoDay when it never ends.
int64_t LastDay(const RecurrenceRule& rule);

// The occurrences from first to last (inclusive) within the series, at most
// limit of them.
std::vector<int64_t> OccurrencesBetween(const RecurrenceRule& rule, int64_t first, int64_t last,
                                        size_t limit = 100000);
// The same into days, with the series' LastDay already known: working it
// out walks every occurrence of a series that ends after a count.
void OccurrencesBetween(const RecurrenceRule& rule, int64_t first, int64_t last,
                        int64_t ruleLastDay, size_t limit, std::vector<int64_t>& days);

// The number of occurrences from the start up to and including day.
int CountThrough(const RecurrenceRule& rule, int64_t day);

// The first occurrence after day within the series, kNoDay when none.
int64_t NextAfter(const RecurrenceRule& rule, int64_t day);

// The nth day of the month that the weekday mask allows (instance 5 or more:
// the last such day); kNoDay for a month without one.
int64_t NthDayInMonth(int year, int month, int mask, int instance);

} // namespace tarvel::pimstore
