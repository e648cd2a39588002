/*
 * Checks how dates and times become text under chosen locales: weekday and month names, short and
 * long dates, clock labels, and date pictures with week numbers. The fixture sets the two locales
 * that the formatters share before a test and puts the defaults back afterwards, while tests that
 * need another locale switch it themselves. Picture turns a type number into a format picture and
 * Format turns a date and a picture into text, so one table row can follow both steps. Buffers
 * filled beforehand show what was written and what was left alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/DateText.h"
#include "core/DateTime.h"

namespace {

constexpr LCID kEnglishUS = 0x0409;
constexpr LCID kEnglishUK = 0x0809; // day first, 24-hour clock
constexpr LCID kChinese = 0x0804;   // country code 86

// Gives the date as a double, whole days plus a fraction for the time. Seconds stay zero, so a
// test that needs them adds them as a fraction of a day.
double D(int year, int month, int day, int hour = 0, int minute = 0)
{
    SYSTEMTIME t = {};
    t.wYear = static_cast<WORD>(year);
    t.wMonth = static_cast<WORD>(month);
    t.wDay = static_cast<WORD>(day);
    t.wHour = static_cast<WORD>(hour);
    t.wMinute = static_cast<WORD>(minute);
    return SystemTimeToDate(t);
}

class DateText : public testing::Test {
protected:
    // The locales outlive a single test, so each test starts from US English whatever ran before
    // it, and TearDown hands the defaults back.
    void SetUp() override { SetDateLocales(kEnglishUS, kEnglishUS); }
    void TearDown() override { SetDateLocales(LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT); }

    static std::wstring Picture(int type)
    {
        // The preset text makes a call that wrote nothing differ from one that wrote an empty
        // picture.
        wchar_t out[64] = L"untouched";
        EXPECT_EQ(1, BuildDatePicture(type, out, 64)) << type;
        return out;
    }
    // The defaults use week rule 1, which counts blocks of seven days from 1 January: 8 January is
    // 7 days later, so 7 / 7 + 1 gives week 2, the number seen in the tests below.
    static std::wstring Format(double date, const std::wstring& picture, const wchar_t* label = L"",
                               int rule = 1, bool append = false, bool after = false)
    {
        wchar_t out[128];
        EXPECT_EQ(1, FormatDate(date, picture.c_str(), out, 128, label, rule, 1, append, after));
        return out;
    }
};

// Weekdays count from 0 for Sunday, but months count from 1. A size includes the terminator, so
// size 4 leaves "Sat" of "Saturday", and month 13 empties the buffer instead of keeping the old
// text.
TEST_F(DateText, WeekdayAndMonthNames)
{
    wchar_t out[32];
    EXPECT_EQ(L'S', DayInitial(0));
    EXPECT_EQ(L'T', DayInitial(2));
    EXPECT_EQ(L'T', WeekdayLetter(4));
    DayNameTwoLetters(0, out, 32);
    EXPECT_STREQ(L"Su", out);
    DayNameThreeLetters(3, out, 32);
    EXPECT_STREQ(L"Wed", out);
    DayNameFull(6, out, 32);
    EXPECT_STREQ(L"Saturday", out);
    DayNameFull(6, out, 4);
    EXPECT_STREQ(L"Sat", out);
    MonthName(1, out, 32);
    EXPECT_STREQ(L"January", out);
    MonthName(12, out, 32);
    EXPECT_STREQ(L"December", out);
    MonthName(13, out, 32);
    EXPECT_STREQ(L"", out);
}

TEST_F(DateText, CountryEightySixTakesTheThirdCharacter)
{
    // The names still come from the first locale, hence the English "Tue"; the second one alone
    // switches the country rule on. Chinese weekday names share their first two characters, so the
    // third is the one that tells days apart.
    SetDateLocales(kEnglishUS, kChinese);
    EXPECT_TRUE(SystemCountryIs86());
    wchar_t out[32];
    EXPECT_EQ(L'e', DayInitial(2)); // "Tue"
    DayNameTwoLetters(2, out, 32);
    EXPECT_STREQ(L"e", out);
    DayNameThreeLetters(2, out, 32);
    EXPECT_STREQ(L"e", out);
    SetDateLocales(kEnglishUS, kEnglishUS);
    EXPECT_FALSE(SystemCountryIs86());
}

TEST_F(DateText, LocaleSettings)
{
    EXPECT_FALSE(Uses24HourClock());
    EXPECT_FALSE(AmPmFirst());
    EXPECT_TRUE(DateOrderNotDayFirst(false));
    EXPECT_TRUE(DateOrderNotDayFirst(true));
    SetDateLocales(kEnglishUK, kEnglishUK);
    EXPECT_TRUE(Uses24HourClock());
    EXPECT_FALSE(DateOrderNotDayFirst(false));
    EXPECT_FALSE(DateOrderNotDayFirst(true));
}

TEST_F(DateText, PlainFormats)
{
    struct Case {
        LCID locale;
        const wchar_t *shortDate, *time, *timeSeconds, *dateTime, *longShort;
    } cases[] = {
        {kEnglishUS, L"1/8/2008", L"3:30 PM", L"3:30:15 PM", L"1/8/2008 3:30 PM",
         L"Tue, Jan 8, 2008"},
        {kEnglishUK, L"08/01/2008", L"15:30", L"15:30:15", L"08/01/2008 15:30", L"Tue, 8 Jan 2008"},
    };
    // D has no seconds, so 15 of the day's 86400 are added here. The formats without seconds must
    // drop them and still show 3:30.
    double date = D(2008, 1, 8, 15, 30) + 15.0 / 86400;
    for (const Case& c : cases) {
        SetDateLocales(c.locale, c.locale);
        wchar_t out[kDateTimeChars];
        FormatShortDate(date, out);
        EXPECT_STREQ(c.shortDate, out);
        FormatTime(date, out, false);
        EXPECT_STREQ(c.time, out);
        FormatTime(date, out, true);
        EXPECT_STREQ(c.timeSeconds, out);
        FormatDateTime(date, out);
        EXPECT_STREQ(c.dateTime, out);
        wchar_t picture[kLongDatePictureChars];
        // The last argument receives the picture that was used. It must hold no four-letter day or
        // month part, since those would print the full names.
        FormatLongDateShort(date, out, kDateTimeChars, picture);
        EXPECT_STREQ(c.longShort, out);
        EXPECT_EQ(nullptr, wcsstr(picture, L"dddd"));
        EXPECT_EQ(nullptr, wcsstr(picture, L"MMMM"));
    }
}

TEST_F(DateText, FileTimeFormatsThroughTheCallersFlags)
{
    // The third field of SYSTEMTIME is the weekday, so this is Tuesday 8 January 2008, 9:05. The
    // text shows the same 9:05, which means no time zone shift is applied.
    SYSTEMTIME t = {2008, 1, 2, 8, 9, 5, 0, 0};
    FILETIME ft;
    SystemTimeToFileTime(&t, &ft);
    wchar_t out[32];
    FormatFileTime(&ft, TIME_NOSECONDS, out, 32);
    EXPECT_STREQ(L"9:05 AM", out);
    // A null file time still yields some text; its content is not fixed, so only a positive result
    // is checked.
    EXPECT_GT(FormatFileTime(nullptr, 0, out, 32), 0);
}

// On a 12-hour clock the short form keeps one lower-case letter of AM or PM. The hour label also
// drops ":00" unless its flag asks for minutes, so 15:00 gives "3p" or "3:00p". A 24-hour clock
// keeps its minutes in both cases.
TEST_F(DateText, ShortTimesAndHourLabels)
{
    struct Case {
        LCID locale;
        int hour, minute;
        const wchar_t *shortTime, *label, *labelMinutes;
    } cases[] = {
        {kEnglishUS, 15, 30, L"3:30p", L"3:30p", L"3:30p"},
        {kEnglishUS, 15, 0, L"3:00p", L"3p", L"3:00p"},
        {kEnglishUS, 9, 5, L"9:05a", L"9:05a", L"9:05a"},
        {kEnglishUS, 0, 0, L"12:00a", L"12a", L"12:00a"},
        {kEnglishUK, 15, 0, L"15:00", L"15:00", L"15:00"},
        {kEnglishUK, 15, 30, L"15:30", L"15:30", L"15:30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.hour << ":" << c.minute);
        SetDateLocales(c.locale, c.locale);
        double date = D(2008, 1, 8, c.hour, c.minute);
        wchar_t out[32];
        FormatTimeShort(date, out, 32);
        EXPECT_STREQ(c.shortTime, out);
        FormatHourLabel(date, out, 32, false);
        EXPECT_STREQ(c.label, out);
        FormatHourLabel(date, out, 32, true);
        EXPECT_STREQ(c.labelMinutes, out);
    }
}

// In a picture, four quotes print one apostrophe, and a quoted W is replaced by the weekday
// letter. The quoted slash prints as it stands.
TEST_F(DateText, DatePicturesByType)
{
    struct Case {
        int type;
        const wchar_t* picture;
        const wchar_t* text; // 8 January 2008, a Tuesday
    } cases[] = {
        {0, L"MMM yyyy", L"Jan 2008"},
        {3, L"yyyy MMMM", L"2008 January"},
        {7, L"yy MMM", L"08 Jan"},
        {8, L"MMM ''''yy", L"Jan '08"},
        {11, L"''''yy MMMM", L"'08 January"},
        {20, L"ddd d", L"Tue 8"},
        {22, L"M'/'d ddd", L"1/8 Tue"},
        {25, L"ddd d'/'M", L"Tue 8/1"},
        {26, L"M'/'d", L"1/8"},
        {28, L"'W' d", L"T 8"},
        {33, L"d'/'M 'W'", L"8/1 T"},
        {34, L"'W' MMM d", L"T Jan 8"},
        {37, L"d MMM 'W'", L"8 Jan T"},
        {38, L"ddd MMM d", L"Tue Jan 8"},
        {41, L"d MMM ddd", L"8 Jan Tue"},
        {50, L"dddd d", L"Tuesday 8"},
        {55, L"dddd d'/'M", L"Tuesday 8/1"},
        {56, L"dddd MMM d", L"Tuesday Jan 8"},
        {59, L"d MMM dddd", L"8 Jan Tuesday"},
    };
    for (const Case& c : cases) {
        std::wstring picture = Picture(c.type);
        EXPECT_EQ(c.picture, picture) << c.type;
        EXPECT_EQ(c.text, Format(D(2008, 1, 8), picture)) << c.type;
    }
    // These values lie just outside the accepted ranges 0 to 11, 20 to 41 and 50 to 59. A refused
    // type returns 0 and leaves the buffer alone.
    for (int type : {-1, 12, 19, 42, 49, 60}) {
        wchar_t out[16] = L"untouched";
        EXPECT_EQ(0, BuildDatePicture(type, out, 16)) << type;
        EXPECT_STREQ(L"untouched", out);
    }
}

TEST_F(DateText, DatePicturesFollowTheDayFirstLocale)
{
    SetDateLocales(kEnglishUK, kEnglishUK);
    EXPECT_EQ(L"dd'/'MM", Picture(27));
    EXPECT_EQ(L"'W' dd'/'MM", Picture(32));
    EXPECT_EQ(L"T 08/01", Format(D(2008, 1, 8), Picture(32)));
    // Type 20 has no month, yet its day also gets two digits here, where US English gives "Tue 8".
    EXPECT_EQ(L"Tue 08", Format(D(2008, 1, 8), Picture(20)));
}

// K marks the place of the week number, quoted or not, and a null or empty label leaves the number
// alone. Without a K, the append flag joins the week with " - " and the last flag picks the side.
TEST_F(DateText, WeekLetterAndAppendedWeek)
{
    double date = D(2008, 1, 8);
    EXPECT_EQ(L"8 Wk 2", Format(date, L"d 'K'", L"Wk"));
    EXPECT_EQ(L"8 Wk 2", Format(date, L"d K", L"Wk"));
    EXPECT_EQ(L"8 2", Format(date, L"d K", nullptr));
    EXPECT_EQ(L"2 8", Format(date, L"K d", L""));
    EXPECT_EQ(L"8 Jan - Wk 2", Format(date, L"d MMM", L"Wk", 1, true, true));
    EXPECT_EQ(L"Wk 2 - 8 Jan", Format(date, L"d MMM", L"Wk", 1, true, false));
    EXPECT_EQ(L"2 - 8 Jan", Format(date, L"d MMM", nullptr, 1, true, false));
    // A K in the picture wins over the append flag.
    EXPECT_EQ(L"T 8 Wk 2", Format(date, L"'W' d K", L"Wk", 1, true, true));
    // The program's ISO variant gives Saturday 5 January 2008 week 2.
    EXPECT_EQ(L"Sat 2", Format(D(2008, 1, 5), L"ddd K", nullptr, 0));
}

TEST_F(DateText, WeekLabelLettersAreNeverReadAsDateParts)
{
    double date = D(2008, 1, 8);
    // Labels of other languages hold d, M, y, s, t, h...
    EXPECT_EQ(L"8 Woche 2", Format(date, L"d K", L"Woche"));
    // Read as a picture, the letters d, M and y would turn into 8, 1 and 8. The apostrophe must
    // survive too, although it is the quoting character.
    EXPECT_EQ(L"8 Jan - dMy's 2", Format(date, L"d MMM", L"dMy's", 1, true, true));
    EXPECT_EQ(L"semaine 2 - 8", Format(date, L"d", L"semaine", 1, true, false));
    EXPECT_EQ(L"8 it's 2", Format(date, L"d 'K'", L"it's"));
    EXPECT_EQ(L"8 it's 2", Format(date, L"d K", L"it's"));
}

TEST_F(DateText, FormattersNeverWritePastTheBuffer)
{
    double date = D(2008, 1, 8, 15, 30);
    wchar_t out[8];
    // The fill shows overruns: with size 5 the indexes 0 to 4 may be written, so index 5 must
    // still hold the mark.
    wmemset(out, L'#', 8);
    FormatDate(date, L"dddd, MMMM d yyyy K", out, 5, L"Week", 1, 1, false, false);
    EXPECT_STREQ(L"Tues", out);
    EXPECT_EQ(L'#', out[5]);
    wmemset(out, L'#', 8);
    FormatLongDateShort(date, out, 4);
    EXPECT_STREQ(L"Tue", out);
    EXPECT_EQ(L'#', out[4]);
    wmemset(out, L'#', 8);
    FormatHourLabel(date, out, 3, true);
    EXPECT_STREQ(L"3:", out);
    EXPECT_EQ(L'#', out[3]);
    wmemset(out, L'#', 8);
    FormatTimeShort(date, out, 4);
    EXPECT_STREQ(L"3:3", out);
    EXPECT_EQ(L'#', out[4]);
    wmemset(out, L'#', 8);
    // The full picture is "d MMM dddd"; size 6 leaves five characters and the terminator.
    BuildDatePicture(59, out, 6);
    EXPECT_STREQ(L"d MMM", out);
    EXPECT_EQ(L'#', out[6]);
    // A picture far beyond the working length is cut, not overrun.
    std::wstring longPicture(400, L'd');
    wchar_t big[300];
    // The appended week comes on top of the 400 letters, and the call still reports success.
    EXPECT_EQ(1, FormatDate(date, longPicture.c_str(), big, 300, L"Wk", 1, 1, true, true));
}

} // namespace
