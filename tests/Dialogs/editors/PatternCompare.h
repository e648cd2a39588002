#pragma once

#include "pim/RecurrenceInfo.h"

#include <cstring>

// Two patterns alike field by field (the repeating word aside): the record
// has padding, so comparing its bytes would not do.
inline bool SamePattern(const RecurrenceInfo& a, const RecurrenceInfo& b)
{
    return a.type == b.type && a.interval == b.interval && a.dayOfWeekMask == b.dayOfWeekMask &&
           a.dayOfMonth == b.dayOfMonth && a.instance == b.instance &&
           a.monthOfYear == b.monthOfYear &&
           memcmp(&a.patternStart, &b.patternStart, sizeof a.patternStart) == 0 &&
           memcmp(&a.patternEnd, &b.patternEnd, sizeof a.patternEnd) == 0 &&
           a.noEndDate == b.noEndDate && a.occurrences == b.occurrences;
}
