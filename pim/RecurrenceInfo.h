/*
 * Declares the plain record of a recurrence and the functions that turn a pattern into words. The
 * type field decides which of interval, mask, day, instance and month count.
 */
#pragma once

#include "core/RefString.h"

#include <windows.h>

#include <pimstore.h>

// A recurrence pattern as plain fields, read from and written back to the
// store's pattern field by field.
struct RecurrenceInfo {
    // Neither ReadFromPattern nor WriteToPattern touches this field; the record's owner sets it.
    int recurring = 0;
    int type = 0;
    int interval = 0;
    // Bit 0 is Sunday and bit 6 Saturday.
    DWORD dayOfWeekMask = 0;
    int dayOfMonth = 0;
    int instance = 0;
    int monthOfYear = 0;
    SYSTEMTIME patternStart{};
    SYSTEMTIME patternEnd{};
    short noEndDate = 0;
    // From 1 up, the count ends the series in place of patternEnd.
    int occurrences = 0;

    static void CopyTo(const RecurrenceInfo* source, RecurrenceInfo* destination);
    static bool ReadFromPattern(RecurrenceInfo* record, IRecurrencePattern* pattern);
    static bool WriteToPattern(const RecurrenceInfo* record, IRecurrencePattern* pattern);
    static void SetWeekdayMask(RecurrenceInfo* record, const SYSTEMTIME* date);
};

void DescribeRecurrence(IRecurrencePattern* pattern, RefString& destination, bool allDay,
                        bool withTimes);
void DayList(DWORD mask, RefString& destination);
void InstanceWords(int instance, DWORD mask, RefString& destination);
