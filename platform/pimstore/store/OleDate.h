#pragma once

#include <windows.h>

#include <cstdint>

namespace tarvel::pimstore {

// OLE dates count days from 30 December 1899, with the time of day as the
// fraction. The store keeps FILETIMEs of the same local time: the device
// has no notion of time zones in its PIM data.
FILETIME DateToFileTime(double date);
double FileTimeToDate(const FILETIME& time);

struct CivilDate {
    int year = 1899;
    int month = 12;
    int day = 30;
};

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// The OLE day number of a calendar date and back.
int64_t DayFromCivil(int year, int month, int day);
CivilDate CivilFromDay(int64_t day);
// 0 Sunday to 6 Saturday.
int WeekdayOf(int64_t day);

// The day number of a date (its whole day, also for dates before 1900).
int64_t DayOf(double date);
// The time of day as a fraction of a day, 0 <= t < 1.
double TimeOfDayOf(double date);
// The date of a day number plus a time of day.
double DateOf(int64_t day, double timeOfDay = 0.0);

double LocalNow();

} // namespace tarvel::pimstore
