/*
 * Converts between OLE dates, FILETIMEs and calendar dates. An OLE date coming in is first turned
 * into a serial, a plain count of days since 30 December 1899 that rises steadily below zero too,
 * so that differences and floors can be taken from it; results leave through DateFromSerial. The
 * calendar functions work on whole day numbers, in integers alone.
 */
#include "platform/pimstore/store/OleDate.h"

#include <cmath>

namespace tarvel::pimstore {

namespace {

constexpr int64_t kTicksPerDay = 864000000000LL;
constexpr int64_t kTicksPerMs = 10000;
// The OLE day number of 1 January 1601, where FILETIMEs begin.
constexpr int64_t kFileTimeEpochDay = -109205;
// Days from 1 January 1970 to 30 December 1899.
constexpr int64_t kUnixToOle = 25569;

// OLE dates before 1900 keep the time of day as a positive fraction of a
// negative whole day: -1.25 is 29 December 1899 at 06:00.
double SerialFromDate(double date)
{
    if (date >= 0)
        return date;
    // For -1.25 the whole day is -1 and the result -1 + 0.25 = -0.75, six hours after the midnight
    // at -1.
    double whole = std::trunc(date);
    return whole + (whole - date);
}

double DateFromSerial(double serial)
{
    if (serial >= 0)
        return serial;
    double whole = std::floor(serial);
    double fraction = serial - whole;
    if (fraction == 0)
        return whole;
    return (whole + 1) - fraction;
}

} // namespace

FILETIME DateToFileTime(double date)
{
    double serial = SerialFromDate(date);
    // Rounded to the nearest millisecond: a time such as a third of a day has no exact double, and
    // cutting it off could lose one.
    double ms = std::llround((serial - static_cast<double>(kFileTimeEpochDay)) * 86400000.0);
    int64_t ticks = static_cast<int64_t>(ms) * kTicksPerMs;
    // A date before 1601 would turn into a huge unsigned value below, so it becomes FILETIME zero.
    if (ticks < 0)
        ticks = 0;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(ticks);
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(ticks) >> 32);
    return ft;
}

double FileTimeToDate(const FILETIME& time)
{
    int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) |
                                         time.dwLowDateTime);
    int64_t ms = ticks / kTicksPerMs;
    int64_t day = ms / 86400000 + kFileTimeEpochDay;
    double fraction = static_cast<double>(ms % 86400000) / 86400000.0;
    return DateFromSerial(static_cast<double>(day) + fraction);
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int64_t DayFromCivil(int year, int month, int day)
{
    // Years run from March, which puts the leap day last: 1 January 1900 is day 306, counted from
    // 0, of year 1899, and comes out as OLE day 2.
    int64_t y = year - (month <= 2 ? 1 : 0);
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + kUnixToOle;
}

CivilDate CivilFromDay(int64_t oleDay)
{
    int64_t z = oleDay - kUnixToOle + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    // Leap days are taken out before the division by 365, or the last day of a leap year would
    // count as the next year.
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    CivilDate c;
    c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2 ? 1 : 0));
    return c;
}

int WeekdayOf(int64_t day)
{
    // Day 0, 30 December 1899, was a Saturday.
    int64_t w = (day + 6) % 7;
    // The remainder keeps the sign of a negative day: -7 gives -1, which becomes 6, a Saturday
    // like day 0.
    return static_cast<int>(w < 0 ? w + 7 : w);
}

int64_t DayOf(double date)
{
    return static_cast<int64_t>(std::floor(SerialFromDate(date)));
}

double TimeOfDayOf(double date)
{
    double serial = SerialFromDate(date);
    return serial - std::floor(serial);
}

double DateOf(int64_t day, double timeOfDay)
{
    return DateFromSerial(static_cast<double>(day) + timeOfDay);
}

double LocalNow()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    FILETIME ft;
    // This call applies no time zone, so the FILETIME stays in local time.
    SystemTimeToFileTime(&st, &ft);
    return FileTimeToDate(ft);
}

} // namespace tarvel::pimstore
