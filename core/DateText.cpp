/*
 * Turns dates, file times, weekdays and month numbers into text by the rules of a replaceable user
 * locale. The formatters convert the date to a SYSTEMTIME, pick or build a picture and pass both
 * to FormatDatePicture or FormatTimePicture, which let the platform format into a temporary string
 * and copy that into the caller's buffer. BuildDatePicture makes numbered pictures that may hold a
 * W, which FormatDate must replace before the platform sees it. The two locales and the remembered
 * country test are shared by all threads as atomics.
 */
#include "core/DateText.h"

#include <devicecompat.h>

#include <oleauto.h>

#include <atomic>
#include <cwchar>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/TextCopy.h"

namespace {

// Relaxed order is enough for whole values, but the two locales are stored separately, so a thread
// may briefly see the new one of one and the old one of the other.
std::atomic<LCID> g_userLocale{LOCALE_USER_DEFAULT};
std::atomic<LCID> g_systemLocale{LOCALE_SYSTEM_DEFAULT};
// -1 until asked; then 0 or 1. Every thread that asks first writes the same value.
std::atomic<int> g_country86{-1};

// Sunday first, then Monday to Saturday, as the program numbers weekdays.
constexpr LCTYPE kAbbrevDayNames[7] = {
    LOCALE_SABBREVDAYNAME7, LOCALE_SABBREVDAYNAME1, LOCALE_SABBREVDAYNAME2, LOCALE_SABBREVDAYNAME3,
    LOCALE_SABBREVDAYNAME4, LOCALE_SABBREVDAYNAME5, LOCALE_SABBREVDAYNAME6,
};
constexpr LCTYPE kFullDayNames[7] = {
    LOCALE_SDAYNAME7, LOCALE_SDAYNAME1, LOCALE_SDAYNAME2, LOCALE_SDAYNAME3,
    LOCALE_SDAYNAME4, LOCALE_SDAYNAME5, LOCALE_SDAYNAME6,
};

// A failed read leaves the empty text.
void ReadLocale(LCTYPE type, wchar_t* out, int size)
{
    // GetLocaleInfoW fails rather than cuts when the value does not fit, so a value too long for
    // the buffer also ends as the empty text.
    out[0] = 0;
    if (GetLocaleInfoW(g_userLocale.load(std::memory_order_relaxed), type, out, size) == 0)
        out[0] = 0;
}

// The numeric locale items are read as text; a character code that slipped
// through as a number ('0' is 48) counts as its digit.
int ReadLocaleNumber(LCTYPE type)
{
    wchar_t text[16];
    ReadLocale(type, text, 16);
    // An empty text gives 0, so a failed read means no leading zero and a 12-hour clock to the
    // callers.
    int value = _wtoi(text);
    return value >= 48 ? value - 48 : value;
}

void ReadAbbrevDayName(int weekday, wchar_t (&name)[32])
{
    // The whole buffer is cleared because callers read name[2] without checking the length; behind
    // a one-letter name it must be zero. A weekday outside 0 to 6 leaves the name empty.
    wmemset(name, 0, 32);
    if (weekday >= 0 && weekday <= 6)
        ReadLocale(kAbbrevDayNames[weekday], name, 32);
}

bool ToSystemTime(double date, SYSTEMTIME& time)
{
    // A failed conversion leaves month 0, which GetDateFormatW refuses, so callers that ignore the
    // result get an empty date text.
    time = {};
    return VariantTimeToSystemTime(date, &time) != FALSE;
}

// The platform's date text of the picture (or of the flags' format when the
// picture is null), bounded by the caller's buffer.
int FormatDatePicture(const SYSTEMTIME& time, DWORD flags, const wchar_t* picture, wchar_t* out,
                      int size)
{
    // Read once, so that the measuring call and the formatting call use the same locale even if
    // another thread changes it in between. The measured count includes the terminator.
    LCID locale = g_userLocale.load(std::memory_order_relaxed);
    int n = GetDateFormatW(locale, flags, &time, picture, nullptr, 0);
    if (n <= 0)
        return CopyTextBounded(out, size, L"");
    std::wstring text(static_cast<size_t>(n), L'\0');
    n = GetDateFormatW(locale, flags, &time, picture, text.data(), n);
    return CopyTextBounded(out, size, n > 0 ? text.c_str() : L"");
}

int FormatTimePicture(const SYSTEMTIME& time, DWORD flags, const wchar_t* picture, wchar_t* out,
                      int size)
{
    // The same two calls as for dates, again under one locale value.
    LCID locale = g_userLocale.load(std::memory_order_relaxed);
    int n = GetTimeFormatW(locale, flags, &time, picture, nullptr, 0);
    if (n <= 0)
        return CopyTextBounded(out, size, L"");
    std::wstring text(static_cast<size_t>(n), L'\0');
    n = GetTimeFormatW(locale, flags, &time, picture, text.data(), n);
    return CopyTextBounded(out, size, n > 0 ? text.c_str() : L"");
}

// Where the AM/PM mark stands in the locale's time picture: the first "tt",
// or else (unless only "tt" counts) the first "t"; -1 when there is none.
int AmPmPosition(bool onlyDouble)
{
    // For "h:mm:ss tt" the result is 8, for "tt h:mm" it is 0. Callers tell a leading mark (0)
    // from a missing one (-1).
    wchar_t picture[64];
    ReadLocale(LOCALE_STIMEFORMAT, picture, 64);
    const wchar_t* mark = wcsstr(picture, L"tt");
    if (!mark && !onlyDouble)
        mark = wcschr(picture, L't');
    return mark ? static_cast<int>(mark - picture) : -1;
}

void ReadDesignator(int hour, wchar_t (&designator)[16])
{
    // Noon counts as afternoon: hour 11 reads the AM text, hour 12 the PM text. Either may be
    // empty in the locale.
    ReadLocale(hour < 12 ? LOCALE_S1159 : LOCALE_S2359, designator, 16);
}

// The text as a literal of a date picture: apostrophes doubled, and the whole
// in single quotes unless it goes inside a quoted part already.
std::wstring PictureLiteral(const std::wstring& text, bool insideQuotes)
{
    // The text a'b becomes 'a''b' with its own quotes, or a''b when it goes inside a quoted part.
    std::wstring literal = insideQuotes ? L"" : L"'";
    for (wchar_t c : text) {
        literal += c;
        if (c == L'\'')
            literal += L'\'';
    }
    if (!insideQuotes)
        literal += L'\'';
    return literal;
}

// Replaces the character at pos by the text, so that the locale formatter
// copies the text unchanged.
void ReplaceWithLiteral(std::wstring& picture, size_t pos, const std::wstring& text)
{
    // An odd number of apostrophes before pos means it lies inside a quoted part; a doubled
    // apostrophe adds two and keeps the parity. In 'W' one apostrophe precedes the letter, so the
    // text goes in without quotes of its own.
    size_t quotes = 0;
    for (size_t i = 0; i < pos; ++i)
        if (picture[i] == L'\'')
            ++quotes;
    picture.replace(pos, 1, PictureLiteral(text, quotes % 2 == 1));
}

// The day and month parts of the numbered date pictures.
struct PictureParts {
    std::wstring day, month, dayMonth, monthDay;
};

PictureParts ReadPictureParts()
{
    PictureParts parts;
    parts.day = ReadLocaleNumber(LOCALE_IDAYLZERO) != 0 ? L"dd" : L"d";
    parts.month = ReadLocaleNumber(LOCALE_IMONLZERO) != 0 ? L"MM" : L"M";
    wchar_t separator[8];
    ReadLocale(LOCALE_SDATE, separator, 8);
    // Quoted so that the formatter copies the separator as it stands. With a leading zero for days
    // only and a dot, dayMonth is dd'.'M and monthDay is M'.'dd.
    std::wstring quoted = std::wstring(L"'") + separator + L"'";
    parts.monthDay = parts.month + quoted + parts.day;
    parts.dayMonth = parts.day + quoted + parts.month;
    return parts;
}

// The parts of a picture type, joined later with one blank; empty for a type
// that has no picture.
std::vector<std::wstring> PictureTypeParts(int type)
{
    static const wchar_t* const kMonthYear[8][2] = {
        {L"MMM", L"yyyy"}, {L"yyyy", L"MMM"}, {L"MMMM", L"yyyy"}, {L"yyyy", L"MMMM"},
        {L"MMMM", L"yy"},  {L"yy", L"MMMM"},  {L"MMM", L"yy"},    {L"yy", L"MMM"},
    };
    if (type >= 0 && type <= 7)
        return {kMonthYear[type][0], kMonthYear[type][1]};
    // The year in two digits after an apostrophe: '08.
    switch (type) {
    case 8:
        // Of the four apostrophes the outer two open and close a quoted part, and the inner two
        // stand for one printed apostrophe.
        return {L"MMM", L"''''yy"};
    case 9:
        return {L"''''yy", L"MMM"};
    case 10:
        return {L"MMMM", L"''''yy"};
    case 11:
        return {L"''''yy", L"MMMM"};
    default:
        break;
    }

    // 50-55 are 20-25 and 56-59 are 38-41, with the full day name.
    bool fullDay = type >= 50;
    // Type 52 becomes 22 and type 57 becomes 39, both with dddd. Types above 59 return at once; 12
    // to 19, 42 to 49 and negative ones end in the switch's default.
    int base = type;
    if (type >= 50 && type <= 55)
        base = type - 30;
    else if (type >= 56 && type <= 59)
        base = type - 18;
    else if (fullDay)
        return {};
    const std::wstring name = fullDay ? L"dddd" : L"ddd";
    // Only FormatDate turns this W into the day's initial; given straight to the platform, the
    // picture would print the letter W.
    const std::wstring weekday = L"'W'";
    PictureParts p = ReadPictureParts();
    switch (base) {
    case 20:
        return {name, p.day};
    case 21:
        return {p.day, name};
    case 22:
        return {p.monthDay, name};
    case 23:
        return {name, p.monthDay};
    case 24:
        return {p.dayMonth, name};
    case 25:
        return {name, p.dayMonth};
    case 26:
        return {p.monthDay};
    case 27:
        return {p.dayMonth};
    case 28:
        return {weekday, p.day};
    case 29:
        return {p.day, weekday};
    case 30:
        return {weekday, p.monthDay};
    case 31:
        return {p.monthDay, weekday};
    case 32:
        return {weekday, p.dayMonth};
    case 33:
        return {p.dayMonth, weekday};
    case 34:
        return {weekday, L"MMM", p.day};
    case 35:
        return {weekday, p.day, L"MMM"};
    case 36:
        return {L"MMM", p.day, weekday};
    case 37:
        return {p.day, L"MMM", weekday};
    case 38:
        return {name, L"MMM", p.day};
    case 39:
        return {name, p.day, L"MMM"};
    case 40:
        return {L"MMM", p.day, name};
    case 41:
        return {p.day, L"MMM", name};
    default:
        return {};
    }
}

} // namespace

void SetDateLocales(LCID user, LCID system)
{
    g_userLocale.store(user, std::memory_order_relaxed);
    g_systemLocale.store(system, std::memory_order_relaxed);
    g_country86.store(-1, std::memory_order_relaxed);
}

LCID DateUserLocale()
{
    return g_userLocale.load(std::memory_order_relaxed);
}

bool SystemCountryIs86()
{
    int known = g_country86.load(std::memory_order_relaxed);
    if (known < 0) {
        // Read from the system locale, so ReadLocale, which asks the user's, can't serve here. A
        // failed read leaves the text empty and is remembered as "not 86".
        wchar_t country[16] = {};
        GetLocaleInfoW(g_systemLocale.load(std::memory_order_relaxed), LOCALE_ICOUNTRY, country,
                       16);
        known = wcscmp(country, L"86") == 0 ? 1 : 0;
        g_country86.store(known, std::memory_order_relaxed);
    }
    return known == 1;
}

wchar_t DayInitial(int weekday)
{
    wchar_t name[32];
    ReadAbbrevDayName(weekday, name);
    // With country 86 the third character of the abbreviated name stands for the day. The result
    // is the null character when the name has none there or the weekday is out of range.
    return SystemCountryIs86() ? name[2] : name[0];
}

void DayNameTwoLetters(int weekday, wchar_t* out, int size)
{
    wchar_t name[32];
    ReadAbbrevDayName(weekday, name);
    // The count is 1 only if a third character exists, and wcsnlen stops at the end of a shorter
    // name, so neither copy reaches past the name.
    if (SystemCountryIs86())
        CopyTextBounded(out, size, name + 2, name[2] ? 1 : 0);
    else
        CopyTextBounded(out, size, name, static_cast<int>(wcsnlen(name, 2)));
}

void DayNameThreeLetters(int weekday, wchar_t* out, int size)
{
    wchar_t name[32];
    ReadAbbrevDayName(weekday, name);
    size_t length = wcslen(name);
    // Length is tested before the country: "lun." is cut to "lun" whatever the country. Only names
    // of up to three characters reach the country test, and without 86 they are copied whole.
    if (length >= 4)
        CopyTextBounded(out, size, name, 3);
    else if (SystemCountryIs86())
        CopyTextBounded(out, size, name + 2, name[2] ? 1 : 0);
    else
        CopyTextBounded(out, size, name);
}

void DayNameFull(int weekday, wchar_t* out, int size)
{
    wchar_t name[80] = {};
    if (weekday >= 0 && weekday <= 6)
        ReadLocale(kFullDayNames[weekday], name, 80);
    CopyTextBounded(out, size, name);
}

void MonthName(int month, wchar_t* out, int size)
{
    wchar_t name[80] = {};
    // The twelve month constants follow one another, so month 3 asks for LOCALE_SMONTHNAME3.
    // Another month would ask for an unrelated item and gives the empty text instead.
    if (month >= 1 && month <= 12)
        ReadLocale(LOCALE_SMONTHNAME1 + month - 1, name, 80);
    CopyTextBounded(out, size, name);
}

bool Uses24HourClock()
{
    return ReadLocaleNumber(LOCALE_ITIME) > 0;
}

bool AmPmFirst()
{
    // Any leading t counts here, single or double; a picture without a mark gives -1 and so false.
    return AmPmPosition(false) == 0;
}

bool DateOrderNotDayFirst(bool longDate)
{
    // The locale's order codes are 0 month first, 1 day first and 2 year first, so true covers
    // both month-first and year-first dates.
    return ReadLocaleNumber(longDate ? LOCALE_ILDATE : LOCALE_IDATE) != 1;
}

int FormatShortDate(double date, wchar_t* out, int size)
{
    SYSTEMTIME time;
    ToSystemTime(date, time);
    // The limit is kShortDateChars even when the caller's buffer is larger.
    return FormatDatePicture(time, DATE_SHORTDATE, nullptr, out,
                             size < kShortDateChars ? size : kShortDateChars);
}

int FormatTime(double date, wchar_t* out, bool withSeconds, int size)
{
    SYSTEMTIME time;
    ToSystemTime(date, time);
    return FormatTimePicture(time, withSeconds ? 0 : TIME_NOSECONDS, nullptr, out,
                             size < kTimeChars ? size : kTimeChars);
}

int FormatDateTime(double date, wchar_t* out, int size)
{
    wchar_t day[kShortDateChars];
    wchar_t time[kTimeChars];
    FormatShortDate(date, day);
    FormatTime(date, time, false);
    // At most 63 characters of date, a blank and 31 of time: 95 and the terminator fill exactly
    // the 96 of kDateTimeChars.
    std::wstring text = std::wstring(day) + L" " + time;
    return CopyTextBounded(out, size, text.c_str());
}

int FormatFileTime(const FILETIME* fileTime, DWORD flags, wchar_t* out, int size)
{
    SYSTEMTIME time;
    // A given file time is formatted without conversion to local time, while the null case reads
    // the local clock.
    if (fileTime) {
        if (!FileTimeToSystemTime(fileTime, &time))
            return CopyTextBounded(out, size, L"");
        return FormatTimePicture(time, flags, nullptr, out, size);
    }
    GetLocalTime(&time);
    return FormatTimePicture(time, flags, nullptr, out, size);
}

int FormatLongDateShort(double date, wchar_t* out, int size, wchar_t* picture, int pictureSize)
{
    wchar_t longDate[32];
    ReadLocale(LOCALE_SLONGDATE, longDate, 32);
    // Dropping one letter turns MMMM into MMM and dddd into ddd: "dddd, MMMM d, yyyy" becomes
    // "ddd, MMM d, yyyy". A picture without a weekday gets one in front: "d MMMM yyyy" becomes
    // "ddd, d MMM yyyy".
    std::wstring shortPicture = longDate;
    size_t month = shortPicture.find(L"MMMM");
    if (month != std::wstring::npos)
        shortPicture.erase(month, 1);
    size_t day = shortPicture.find(L"dddd");
    if (day != std::wstring::npos)
        shortPicture.erase(day, 1);
    else if (shortPicture.find(L"ddd") == std::wstring::npos)
        shortPicture.insert(0, L"ddd, ");
    // At most 31 characters from the locale, 5 of "ddd, " and the terminator make 37, within
    // kLongDatePictureChars.
    if (picture)
        CopyTextBounded(picture, pictureSize, shortPicture.c_str());
    SYSTEMTIME time;
    ToSystemTime(date, time);
    return FormatDatePicture(time, 0, shortPicture.c_str(), out, size);
}

int FormatTimeShort(double date, wchar_t* out, int size)
{
    int length = FormatTime(date, out, false, size);
    int mark = AmPmPosition(true);
    // Only a "tt" behind the time is shortened; with a leading mark, a single t or none, the text
    // stays as FormatTime wrote it.
    if (mark <= 0 || length <= 0)
        return length;
    wchar_t designator[16];
    ReadDesignator(MinutesOfDay(date) / 60, designator);
    if (!designator[0])
        return length;
    // Searched in the finished text, since the mark's place there differs from its place in the
    // picture. A mark cut off by a small buffer isn't found, and the text stays.
    wchar_t* at = wcsstr(out, designator);
    if (!at)
        return length;
    CharLowerBuffW(at, static_cast<DWORD>(wcslen(at)));
    wchar_t letter = at[0];
    // For "3:30 PM" the mark is at 5 and the blank at 4; the p overwrites the blank and the text
    // ends at 5: "3:30p". Whatever followed the mark is dropped.
    if (at > out && at[-1] == L' ')
        --at;
    at[0] = letter;
    at[1] = 0;
    return static_cast<int>(at + 1 - out);
}

int FormatHourLabel(double date, wchar_t* out, int size, bool alwaysMinutes)
{
    // The compact form puts its letter behind the hour, so locales with a leading mark get the
    // ordinary time text.
    if (AmPmFirst())
        return FormatTime(date, out, false, size);
    bool clock24 = Uses24HourClock();
    int minutes = MinutesOfDay(date);
    std::wstring suffix;
    if (!clock24) {
        wchar_t designator[16];
        ReadDesignator(minutes / 60, designator);
        if (designator[0])
            suffix = static_cast<wchar_t>(towlower(designator[0]));
    }
    std::wstring picture = clock24 ? L"H" : L"h";
    // A 12-hour label drops the minutes on the full hour unless they are asked for: 15:00 gives 3p
    // and 15:30 gives 3:30p. A 24-hour label keeps them, as a bare 15 would not read as a time.
    if (clock24 || alwaysMinutes || minutes % 60 != 0) {
        wchar_t separator[8];
        ReadLocale(LOCALE_STIME, separator, 8);
        picture += separator;
        picture += L"mm";
    }
    SYSTEMTIME time;
    ToSystemTime(date, time);
    wchar_t label[kTimeChars];
    FormatTimePicture(time, 0, picture.c_str(), label, kTimeChars);
    // Added after formatting, so that the formatter can't take the letter for part of the picture.
    std::wstring text = label + suffix;
    return CopyTextBounded(out, size, text.c_str());
}

int BuildDatePicture(int type, wchar_t* out, int size)
{
    std::vector<std::wstring> parts = PictureTypeParts(type);
    if (parts.empty())
        return 0;
    std::wstring picture;
    // Type 30 without leading zeros and with a slash gives 'W' M'/'d.
    for (const std::wstring& part : parts) {
        if (!picture.empty())
            picture += L' ';
        picture += part;
    }
    CopyTextBounded(out, size, picture.c_str());
    return 1;
}

int FormatDate(double date, const wchar_t* picture, wchar_t* out, int size,
               const wchar_t* weekLabel, int weekRule, int firstWeekday, bool appendWeek,
               bool weekAfter)
{
    constexpr size_t kPictureChars = 127;
    // Reads no more than 127 characters of the picture and ignores the rest; a null picture counts
    // as empty.
    std::wstring working = picture ? std::wstring(picture, wcsnlen(picture, kPictureChars)) : L"";

    // Replaced before the week text goes in, so a W in the label is not mistaken for the day's
    // initial. Only the first W counts, quoted or not.
    size_t initial = working.find(L'W');
    if (initial != std::wstring::npos)
        ReplaceWithLiteral(working, initial, std::wstring(1, DayInitial(Weekday(date))));

    size_t weekLetter = working.find(L'K');
    if (weekLetter != std::wstring::npos || appendWeek) {
        int week = WeekNumber(weekRule, firstWeekday, date);
        std::wstring number = std::to_wstring(week);
        bool hasLabel = weekLabel && weekLabel[0];
        // A K in the picture decides the place, and appendWeek and weekAfter then have no effect.
        if (weekLetter != std::wstring::npos) {
            std::wstring weekText = hasLabel ? std::wstring(weekLabel) + L" " + number : number;
            ReplaceWithLiteral(working, weekLetter, weekText);
        } else {
            // No ReplaceWithLiteral here, so label and number are quoted by hand. Label Wk, week
            // 12 and picture d give d '-' 'Wk' '12' with weekAfter, else 'Wk' '12' '-' d.
            std::wstring label = hasLabel ? PictureLiteral(weekLabel, false) + L" " : L"";
            std::wstring quotedNumber = L"'" + number + L"'";
            if (weekAfter)
                working = working + L" '-' " + label + quotedNumber;
            else
                working = label + quotedNumber + L" '-' " + working;
        }
    }

    SYSTEMTIME time;
    ToSystemTime(date, time);
    // The result is dropped: a date that can't be formatted leaves the empty text, and the
    // function still returns 1.
    FormatDatePicture(time, 0, working.c_str(), out, size);
    return 1;
}
