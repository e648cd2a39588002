#pragma once

#include <windows.h>

// Dates are OLE Automation dates, as the PIM store keeps them: days since
// 30 December 1899 00:00, the fraction being the time of day. Whole days are
// taken by truncation to a 32-bit integer.

constexpr double kNoDate = 949998.0;   // 1 January 4501: a date that is not set
constexpr int kLastStoredDay = 401768; // 31 December 2999
constexpr double kOneMinute = 1.0 / 1440.0;

inline int WholeDay(double date)
{
    return static_cast<int>(date);
}

// Conversion and clock. A SYSTEMTIME that the platform refuses gives 0, and
// DateToSystemTime then leaves its output as it was.
double SystemTimeToDate(const SYSTEMTIME& time);
void DateToSystemTime(double date, SYSTEMTIME& time);
double DateNow();
double DateNowUtc();
double DateToday(int days = 0);
void LocalTimeMidnight(SYSTEMTIME& time);
int TodayWeekday();
bool IsToday(double date);
// Two hours after the current hour, never past 23:00 of the same day.
double HourAfterNext();
double HourAfterNext(const SYSTEMTIME& now);

// Arithmetic.
void AddDays(double& date, int days);
void AddMinutes(double& date, int minutes);
void SystemTimeAddDays(SYSTEMTIME& time, int days);
void SystemTimeAddMinutes(SYSTEMTIME& time, int minutes);
int MinutesOfDay(double date);
int SecondsBetween(const SYSTEMTIME& first, const SYSTEMTIME& second);
void ClearTimeOfDay(SYSTEMTIME& time);
bool SameDay(const SYSTEMTIME& a, const SYSTEMTIME& b);

// Calendar. Weekdays are 0 = Sunday to 6 = Saturday everywhere.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Month 13 names the current month (the year stays as given); day 0 names the
// month's last day. Seconds are 0.
double DateFromParts(int month, int day, int year, int hour = 0, int minute = 0);
double NextMonth(double date);
double PreviousMonth(double date);
int Weekday(double date);
double WeekStart(double date, int weekday);
double MonthGridStart(double date, int weekday);

// Week numbers. The rule is the option Cal.WeekOne: 0 and 2 the program's ISO
// variant (a weekend counts with the following Monday), 1 weeks from 1 January,
// 3 weeks from the year's first day on the first weekday.
double IsoWeekOneMonday(int year);
int IsoWeekNumber(double date);
int WeekNumber(int rule, int firstWeekday, double date);
