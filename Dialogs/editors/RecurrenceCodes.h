#pragma once

#include <windows.h>

#include "pim/RecurrenceInfo.h"

class AppointmentItem;
class ChoiceSetting;
class PimConnection;
class TaskItem;

// The ready-made patterns the recurrence dialog offers and the editors keep
// in step with a moved start: a pattern reads as one code, and a code is
// written back for a reference date.
enum RecurrenceCode : int {
    kRecurNone = 0,
    kRecurEveryDay = 1,       // weekly, all seven days
    kRecurWeekly = 2,         // weekly on the reference weekday
    kRecurEvery2Weeks = 3,    // 3 to 5: every 2, 3 or 4 weeks
    kRecurEvery4Weeks = 5,
    kRecurMonthly = 6,        // monthly on the reference day
    kRecurEvery2Months = 7,   // 7 to 9: every 2, 3 or 6 months
    kRecurEvery6Months = 9,
    kRecurFirstWeekday = 10,  // 10 to 14: the first to fourth and the last
    kRecurLastWeekday = 14,   //   weekday of the month
    kRecurYearly = 15,
    kRecurCustom = 16,        // anything else: left as it is
};

// The code of a pattern. A pattern whose interval the ready-made entries
// cannot say ("every 2 weeks on all days", "the 2nd Tuesday every 3
// months") is custom, so that applying its code again never changes it.
int ClassifyRecurrence(const RecurrenceInfo* pattern);

// Writes the code for the reference date. Codes other than none and custom
// also start the pattern on the reference day; none makes the pattern a
// single occurrence on that day; custom changes nothing.
void ApplyRecurrenceCode(int code, const SYSTEMTIME* reference, RecurrenceInfo* pattern);

// The nth-weekday code a day of the month offers: 1-7 the first, ..., 29
// and later the last.
int NthWeekdayCode(int dayOfMonth);

// Replaces the setting's choices with the entries phrased for the reference
// date (12 of them, 13 with the custom entry) and keeps its value.
void BuildRecurrenceChoices(ChoiceSetting* setting, const SYSTEMTIME* reference, bool withCustom);

// The date a target's pattern follows: an appointment's start; a task's
// start date, else its due date, else now.
void AppointmentReferenceDate(const AppointmentItem* item, SYSTEMTIME* out);
void TaskReferenceDate(const TaskItem* item, SYSTEMTIME* out);

// Classifies the item's pattern (none when it does not repeat) and applies
// the same code again for the item's own reference date, so that a pattern
// follows a moved start. Custom patterns stay as they are.
void RederiveAppointmentPattern(AppointmentItem* item);
void RederiveTaskPattern(TaskItem* item);

// The store's own arithmetic, asked through a new appointment that is never
// saved: the pattern is written into its recurrence pattern and the result
// read back. False (and the output untouched) when the store gives no
// appointment or pattern.
bool ComputePatternEndDate(PimConnection* connection, const RecurrenceInfo* pattern,
                           SYSTEMTIME* end);
bool ComputeOccurrences(PimConnection* connection, const RecurrenceInfo* pattern, int* count);
