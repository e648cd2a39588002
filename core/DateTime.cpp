/*
 * Converts between SYSTEMTIME and dates held as a double, and does the calendar arithmetic on
 * them. Functions that take a date apart or put one together go through DateToSystemTime and
 * SystemTimeToDate, while WholeDay cuts a date to its day for comparing and counting. Month steps
 * and week numbers build on these through DateOf, DaysInMonth and Weekday. Nothing is kept between
 * calls; the clock is read by the functions about now or today and by month 13 in DateFromParts.
 */
#include "core/DateTime.h"

#include <devicecompat.h>

#include <oleauto.h>

namespace {

constexpr int kMonthDays[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

double DateOf(int year, int month, int day)
{
    SYSTEMTIME time = {};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    return SystemTimeToDate(time);
}

int YearOf(double date)
{
    SYSTEMTIME time = {};
    DateToSystemTime(date, time);
    return time.wYear;
}

double TimeOfDay(double date)
{
    return date - WholeDay(date);
}

// The same day (lowered to the month's length) in the month `step` months
// away, step being -1 or 1; the time of day stays.
double StepMonth(double date, int step)
{
    SYSTEMTIME time = {};
    DateToSystemTime(date, time);
    int year = time.wYear;
    int month = time.wMonth + step;
    // One wrap is enough because step is only -1 or 1: December plus 1 becomes January of the next
    // year.
    if (month > 12) {
        month = 1;
        ++year;
    } else if (month < 1) {
        month = 12;
        --year;
    }
    int day = time.wDay;
    int last = DaysInMonth(year, month);
    // 31 January 2023 steps to 28 February. The lost days do not come back: a further step gives
    // 28 March, not 31.
    if (day > last)
        day = last;
    return WholeDay(DateOf(year, month, day)) + TimeOfDay(date);
}

} // namespace

double SystemTimeToDate(const SYSTEMTIME& time)
{
    double date = 0;
    // The platform call takes a non-const pointer, so it works on a copy.
    SYSTEMTIME copy = time;
    SystemTimeToVariantTime(&copy, &date);
    return date;
}

void DateToSystemTime(double date, SYSTEMTIME& time)
{
    // A separate result keeps a failed conversion from touching the output. Callers that zero
    // their SYSTEMTIME first then read zeros, so YearOf gives 0 for a refused date.
    SYSTEMTIME result;
    if (VariantTimeToSystemTime(date, &result))
        time = result;
}

double DateNow()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return SystemTimeToDate(now);
}

double DateNowUtc()
{
    SYSTEMTIME now;
    GetSystemTime(&now);
    return SystemTimeToDate(now);
}

double DateToday(int days)
{
    SYSTEMTIME today;
    LocalTimeMidnight(today);
    return SystemTimeToDate(today) + days;
}

void LocalTimeMidnight(SYSTEMTIME& time)
{
    GetLocalTime(&time);
    ClearTimeOfDay(time);
}

int TodayWeekday()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return now.wDayOfWeek;
}

bool IsToday(double date)
{
    return WholeDay(date) == WholeDay(DateNow());
}

double HourAfterNext()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    return HourAfterNext(now);
}

double HourAfterNext(const SYSTEMTIME& now)
{
    SYSTEMTIME time = now;
    // 14:35 gives 16:00; 22:10 would reach hour 24 and is held at 23:00.
    time.wHour = static_cast<WORD>(time.wHour + 2 > 23 ? 23 : time.wHour + 2);
    time.wMinute = 0;
    time.wSecond = 0;
    time.wMilliseconds = 0;
    return SystemTimeToDate(time);
}

void AddDays(double& date, int days)
{
    date += days;
}

void AddMinutes(double& date, int minutes)
{
    // 90 minutes add 90 / 1440 = 0.0625 of a day; a negative count goes back.
    date += minutes * kOneMinute;
}

void SystemTimeAddDays(SYSTEMTIME& time, int days)
{
    // WholeDay drops the time of day, so the result is midnight of the new day, unlike AddDays,
    // which keeps the time.
    DateToSystemTime(WholeDay(SystemTimeToDate(time)) + days, time);
}

void SystemTimeAddMinutes(SYSTEMTIME& time, int minutes)
{
    // Going through a date lets the platform carry minutes over into the hour, day, month and
    // year.
    double date = SystemTimeToDate(time);
    AddMinutes(date, minutes);
    DateToSystemTime(date, time);
}

int MinutesOfDay(double date)
{
    SYSTEMTIME time = {};
    DateToSystemTime(date, time);
    return time.wHour * 60 + time.wMinute;
}

int SecondsBetween(const SYSTEMTIME& first, const SYSTEMTIME& second)
{
    FILETIME a = {}, b = {};
    SystemTimeToFileTime(&first, &a);
    SystemTimeToFileTime(&second, &b);
    auto ticks = [](const FILETIME& f) {
        return static_cast<long long>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) |
                                      f.dwLowDateTime);
    };
    // FILETIME counts units of 100 nanoseconds, 10,000,000 to the second. The result is negative
    // when second is the earlier one, and a part of a second is cut off.
    return static_cast<int>((ticks(b) - ticks(a)) / 10000000LL);
}

void ClearTimeOfDay(SYSTEMTIME& time)
{
    time.wHour = 0;
    time.wMinute = 0;
    time.wSecond = 0;
    time.wMilliseconds = 0;
}

bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wDay == b.wDay && a.wMonth == b.wMonth && a.wYear == b.wYear;
}

bool IsLeapYear(int year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month)
{
    // The check keeps the table index within 0 to 11.
    if (month < 1 || month > 12)
        return 0;
    return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

double DateFromParts(int month, int day, int year, int hour, int minute)
{
    if (month == 13) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        month = now.wMonth;
    }
    // The month must be settled first, as its length depends on it: month 13, day 0, year 2024
    // during February gives 29 February 2024.
    if (day == 0)
        day = DaysInMonth(year, month);
    SYSTEMTIME time = {};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    return SystemTimeToDate(time);
}

double NextMonth(double date)
{
    return StepMonth(date, 1);
}

double PreviousMonth(double date)
{
    return StepMonth(date, -1);
}

int Weekday(double date)
{
    // Day 0 was a Saturday. Truncation also gives the right day for the OLE
    // dates before 1900, whose fraction counts forward from a negative day.
    int weekday = (WholeDay(date) + 6) % 7;
    return weekday < 0 ? weekday + 7 : weekday;
}

double WeekStart(double date, int weekday)
{
    // Days since the last such weekday; the 7 added keeps the remainder from going negative.
    // Sunday with weeks from Monday gives (0 - 1 + 7) % 7 = 6. A date already on the weekday is
    // returned with its time of day.
    int back = (Weekday(date) - weekday + 7) % 7;
    if (back == 0)
        return date;
    return WholeDay(date) - back;
}

double MonthGridStart(double date, int weekday)
{
    SYSTEMTIME time = {};
    DateToSystemTime(date, time);
    // Back to the 1st, then to the week's start: for 17 May 2024 and weeks from Monday, 1 May is a
    // Wednesday and the grid starts on 29 April.
    return WeekStart(date - (time.wDay - 1), weekday);
}

double IsoWeekOneMonday(int year)
{
    // 4 January is in ISO week 1 of every year. In 2024 it was a Thursday, so the Monday is 4 + 1
    // - 4 = 1 January. Sunday has to count as 7, or it would give the Monday after.
    double january4 = DateOf(year, 1, 4);
    int weekday = Weekday(january4);
    if (weekday == 0)
        weekday = 7;
    return january4 + 1 - weekday;
}

int IsoWeekNumber(double date)
{
    int day = WholeDay(date);
    int weekday = Weekday(day);
    if (weekday == 6)
        day += 2;
    else if (weekday == 0)
        day += 1;
    // The year is taken after the weekend has moved on, since that can cross into January.
    int year = YearOf(day);
    // Week 1 can begin as early as 29 December, so from then on next year's week 1 is tried first.
    // Saturday 28 December 2024 moves to Monday 30 December, where week 1 of 2025 starts, and
    // gives 1.
    bool yearsEnd = day >= WholeDay(DateOf(year, 12, 29));
    int monday = WholeDay(IsoWeekOneMonday(yearsEnd ? year + 1 : year));
    // Before that Monday the day belongs to the preceding week year: 1 January 2021 lies 368 days
    // after 30 December 2019, which makes 368 / 7 + 1 = 53.
    if (day < monday)
        monday = WholeDay(IsoWeekOneMonday(yearsEnd ? year : year - 1));
    return (day - monday) / 7 + 1;
}

namespace {

// Days from 1 January to the year's first day on the first weekday (only
// Monday, Saturday and Sunday start weeks elsewhere than on 1 January).
int FirstWeekOffset(int firstWeekday, int january1Weekday)
{
    int w = january1Weekday;
    switch (firstWeekday) {
    case 1:
        // With 1 January on a Tuesday (2) the offset is 8 - 2 = 6, so the first Monday is 7
        // January.
        return w == 0 ? 1 : w == 1 ? 0 : 8 - w;
    case 6:
        return w == 6 ? 0 : 6 - w;
    case 0:
        return w == 0 ? 0 : 7 - w;
    default:
        return 0;
    }
}

int FirstWeekStart(int year, int firstWeekday)
{
    int january1 = WholeDay(DateOf(year, 1, 1));
    return january1 + FirstWeekOffset(firstWeekday, Weekday(january1));
}

} // namespace

int WeekNumber(int rule, int firstWeekday, double date)
{
    int day = WholeDay(date);
    switch (rule) {
    case 0:
    case 2:
        return IsoWeekNumber(date);
    case 1:
        // Blocks of seven days whatever the weekday: 1 to 7 January are week 1, 8 January is (7 +
        // 7) / 7 = 2.
        return (day - WholeDay(DateOf(YearOf(date), 1, 1)) + 7) / 7;
    case 3: {
        int year = YearOf(date);
        int start = FirstWeekStart(year, firstWeekday);
        // Days before the first week continue the previous year's count. With Sunday first, 3
        // January 2024 is before 7 January, so it counts from 1 January 2023: (367 + 7) / 7 = 53.
        if (day < start)
            start = FirstWeekStart(year - 1, firstWeekday);
        return (day - start + 7) / 7;
    }
    default:
        return 0;
    }
}
