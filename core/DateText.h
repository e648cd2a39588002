#pragma once

#include <windows.h>

// Names, settings and texts of dates and times from the user's locale.
// Every function that writes a text takes the buffer's size in characters and
// never writes past it; the text is always terminated.

constexpr int kShortDateChars = 64;
constexpr int kTimeChars = 32;
constexpr int kDateTimeChars = 96;
// The long-date picture that FormatLongDateShort hands back fits in this.
constexpr int kLongDatePictureChars = 40;

// The locale the texts follow: LOCALE_USER_DEFAULT, and LOCALE_SYSTEM_DEFAULT
// for the country test, unless the program or a test pins others. Setting
// them forgets the remembered country test.
void SetDateLocales(LCID user, LCID system);
LCID DateUserLocale();

// Whether the system locale's country code is 86; asked once, then remembered.
bool SystemCountryIs86();

wchar_t DayInitial(int weekday);
inline wchar_t WeekdayLetter(int weekday)
{
    return DayInitial(weekday);
}
void DayNameTwoLetters(int weekday, wchar_t* out, int size);
void DayNameThreeLetters(int weekday, wchar_t* out, int size);
void DayNameFull(int weekday, wchar_t* out, int size);
void MonthName(int month, wchar_t* out, int size);
bool Uses24HourClock();
bool AmPmFirst();
bool DateOrderNotDayFirst(bool longDate);

int FormatShortDate(double date, wchar_t* out, int size = kShortDateChars);
int FormatTime(double date, wchar_t* out, bool withSeconds, int size = kTimeChars);
int FormatDateTime(double date, wchar_t* out, int size = kDateTimeChars);
// A null file time formats the current time.
int FormatFileTime(const FILETIME* fileTime, DWORD flags, wchar_t* out, int size);
// The long date with short month and weekday names; the picture used is
// copied to `picture` when one is given.
int FormatLongDateShort(double date, wchar_t* out, int size, wchar_t* picture = nullptr,
                        int pictureSize = kLongDatePictureChars);
// A time without seconds and with a one-letter lower-case AM/PM mark: 3:30p.
int FormatTimeShort(double date, wchar_t* out, int size);
// A compact hour label for time rulers: 3p, 3:30p, 15:00.
int FormatHourLabel(double date, wchar_t* out, int size, bool alwaysMinutes);

// Writes the date picture of the numbered type and returns 1; an unknown type
// returns 0 and leaves the buffer alone. "'W'" in a picture stands for the
// day's initial (see FormatDate).
int BuildDatePicture(int type, wchar_t* out, int size);

// Formats the date in the picture, with two letters of the program's own: the
// first W becomes the day's initial and the first K the week text (the label
// and the week number). Without a K, appendWeek adds the week before the date,
// or after it with weekAfter. Both always come out as they stand, whatever
// letters the label holds. Returns 1.
int FormatDate(double date, const wchar_t* picture, wchar_t* out, int size,
               const wchar_t* weekLabel, int weekRule, int firstWeekday, bool appendWeek,
               bool weekAfter);
