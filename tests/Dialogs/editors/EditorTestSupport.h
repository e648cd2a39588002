#pragma once

#include "core/LanguageModule.h"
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

// The English language module as the process's, for the rows' texts.
class LanguageModuleScope {
public:
    LanguageModuleScope() { SetLanguageModuleHandle(LoadLanguageModule(0x409)); }
    ~LanguageModuleScope() { SetLanguageModuleHandle(nullptr); }
    LanguageModuleScope(const LanguageModuleScope&) = delete;
    LanguageModuleScope& operator=(const LanguageModuleScope&) = delete;
};
