/*
 * Checks the setting items that hold a single value: colour, date, time of day, reminder and text.
 * The tests define items on the stack, hand them values mostly through SetFromText or SetVariant,
 * and compare what the getters and formatters return. Much of the coverage is about input that
 * cannot be taken as it stands, because SetVariant answers true for it and stores a substitute.
 * The fixture keeps the English language module in place while each test runs.
 */
#include <gtest/gtest.h>

#include "settings/CSettingsStore.h"
#include "settings/ColorSetting.h"
#include "settings/DateSetting.h"
#include "settings/ReminderSetting.h"
#include "settings/TextSetting.h"
#include "settings/TimeOfDaySetting.h"
#include "tests/settings/SettingsTestSupport.h"
#include "core/DateTime.h"

using tarvel::test::SetFromText;
using tarvel::test::WithLanguageModule;

namespace {

class ValueSettingKinds : public WithLanguageModule {};

TEST_F(ValueSettingKinds, ColorReadsHexadecimalRedGreenBlue)
{
    struct Case {
        const wchar_t* text;
        COLORREF expected;
    };
    // The text is read as red, green, blue from the high digits down, while a COLORREF keeps red
    // in its low byte, so "254F81" becomes 0x00814F25. Text with no hexadecimal digit still counts
    // as taken and gives black, not the default RGB(1, 2, 3).
    const Case cases[] = {
        {L"00254f81", RGB(0x25, 0x4F, 0x81)},
        {L"254F81", RGB(0x25, 0x4F, 0x81)},
        {L"00ff0000", RGB(0xFF, 0, 0)},
        {L"zz", RGB(0, 0, 0)},
    };
    for (const Case& c : cases) {
        ColorSetting color;
        color.Define(nullptr, false, 1, L"Appt", 0, RGB(1, 2, 3), 0);
        EXPECT_TRUE(SetFromText(color, c.text)) << c.text;
        EXPECT_EQ(c.expected, color.GetValue()) << c.text;
    }
}

TEST_F(ValueSettingKinds, DateOutsideTheCalendarOrNotANumberIsNoDate)
{
    struct Case {
        const wchar_t* text;
        double expected;
    };
    // Both ends of the range are dates: 0 and 401768 are kept, and half a day past the last date
    // is already outside. "1e999" is too large for a double. A refused value becomes kNoDate, not
    // the default 1000.0.
    const Case cases[] = {
        {L"-1", kNoDate},
        {L"500000", kNoDate},
        {L"nan", kNoDate},
        {L"inf", kNoDate},
        {L"-inf", kNoDate},
        {L"1e999", kNoDate},
        {L"39463.5", 39463.5},
        {L"0", 0.0},
        {L"401768", DateSetting::kLastDate},
        {L"401768.5", kNoDate},
    };
    for (const Case& c : cases) {
        DateSetting date;
        date.Define(nullptr, false, 1, L"Date", 0, 1000.0, nullptr, false, nullptr, nullptr);
        EXPECT_TRUE(SetFromText(date, c.text)) << c.text;
        // This is an exact comparison, so kNoDate has to be an ordinary number: a NaN would not
        // equal even itself.
        EXPECT_EQ(c.expected, date.GetValue()) << c.text;
    }
}

TEST_F(ValueSettingKinds, DateShowsTheNoneTextOrItsPicture)
{
    DateSetting date;
    // With kNoDate as the default, the item starts without a date and shows the none text.
    date.Define(nullptr, false, 1, L"Date", 0, kNoDate, L"never", true, L"yyyy-MM-dd",
                L"dd/MM");
    RefString text;
    EXPECT_EQ(1, date.FormatValue(text, false, false));
    EXPECT_STREQ(L"never", text);

    date.SetValue(39500.0); // 22 February 2008, a Friday
    date.FormatValue(text, false, false);
    EXPECT_STREQ(L"2008-02-22", text);
    // The last flag picks the second picture, the short one.
    date.FormatValue(text, false, true);
    EXPECT_STREQ(L"22/02", text);
    // The middle flag leaves both pictures aside for a form with abbreviated names. "Feb" is also
    // found inside "February", so only the third check below proves that the month is short.
    date.FormatValue(text, true, false);
    EXPECT_NE(nullptr, wcsstr(text, L"Fri")) << text.c_str();
    EXPECT_NE(nullptr, wcsstr(text, L"Feb")) << text.c_str();
    EXPECT_EQ(nullptr, wcsstr(text, L"February")) << text.c_str();
}

TEST_F(ValueSettingKinds, TimeOfDayAndReminderKeepTheirRange)
{
    struct Case {
        const wchar_t* text;
        DWORD time;
        DWORD reminder;
    };
    // 1440 is one past the last minute of a day (23:59 is 1439), so the time falls back to 720,
    // which is not the defined default of 480. A reminder reaches 31 * 24 * 60 = 44640 minutes and
    // is cut to that above it: 50000 gives 44640. Text that is no number reads as 0 for both.
    const Case cases[] = {
        {L"1440", 720, 1440},   {L"0", 0, 0},           {L"1439", 1439, 1439},
        {L"50000", 720, 44640}, {L"44640", 720, 44640}, {L"junk", 0, 0},
    };
    for (const Case& c : cases) {
        TimeOfDaySetting time;
        time.Define(nullptr, false, 1, L"Time", MAKEINTRESOURCEW(665), 480, nullptr, true, nullptr);
        time.SetNone(true);
        EXPECT_TRUE(SetFromText(time, c.text));
        EXPECT_EQ(c.time, time.GetValue()) << c.text;
        EXPECT_TRUE(time.IsNone()) << "the none flag is not part of the value";

        ReminderSetting reminder;
        reminder.Define(nullptr, false, 1, L"Rmd", 668, 15, nullptr, true, nullptr,
                        ReminderSetting::kMonthOfMinutes);
        reminder.SetNone(true);
        EXPECT_TRUE(SetFromText(reminder, c.text));
        EXPECT_EQ(c.reminder, reminder.GetValue()) << c.text;
        EXPECT_FALSE(reminder.IsNone()) << "a value read clears none";
    }
}

TEST_F(ValueSettingKinds, OtherVariantsAreConvertedAndCleared)
{
    TimeOfDaySetting time;
    time.Define(nullptr, false, 1, L"Time", L"Start", 480, nullptr, false, nullptr);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = 75;
    EXPECT_TRUE(time.SetVariant(&v));
    EXPECT_EQ(75u, time.GetValue());
    // SetVariant clears the caller's variant after taking it, which is why v can be filled again
    // below without another VariantInit.
    EXPECT_EQ(VT_EMPTY, v.vt);

    TextSetting text;
    text.Define(nullptr, false, 1, L"Text", L"Label", L"old", false, true);
    v.vt = VT_I4;
    v.lVal = 42;
    EXPECT_TRUE(text.SetVariant(&v));
    EXPECT_STREQ(L"42", text.GetText());
    EXPECT_EQ(VT_EMPTY, v.vt);

    EXPECT_FALSE(text.SetVariant(nullptr));
    EXPECT_EQ(nullptr, text.GetValue()) << "the old text goes even when nothing is taken";
    EXPECT_FALSE(time.GetVariant(nullptr));
}

TEST_F(ValueSettingKinds, TextDefaultAndValueCompareIgnoringCase)
{
    TextSetting empty;
    empty.Define(nullptr, false, 1, L"Empty", L"Label", L"", false, true);
    // An empty default is held as null, whereas an empty text that was read is held as a real
    // string. The two therefore differ for IsDefault, and reverting brings the null back.
    EXPECT_EQ(nullptr, empty.GetDefault());
    EXPECT_TRUE(empty.IsDefault());
    EXPECT_TRUE(SetFromText(empty, L""));
    EXPECT_NE(nullptr, empty.GetValue()) << "an empty value read from a file is a text";
    EXPECT_FALSE(empty.IsDefault());
    empty.RevertToDefault();
    EXPECT_EQ(nullptr, empty.GetValue());

    TextSetting named;
    named.Define(nullptr, false, 1, L"Named", L"Label", L"Meeting", true, true);
    EXPECT_EQ(kSettingMultiLineText, named.GetTypeCode());
    named.SetText(L"MEETING");
    EXPECT_TRUE(named.IsDefault());
    wchar_t buffer[8];
    // "MEETING" has 7 characters and needs 8 with its terminator, so a size of 8 just fits. With 7
    // nothing is copied, the result is 0 and the buffer is left as an empty string.
    EXPECT_EQ(7, named.GetChoiceText(5, buffer, 8)) << "the index is ignored";
    EXPECT_EQ(0, named.GetChoiceText(0, buffer, 7)) << "a text that does not fit";
    EXPECT_EQ(L'\0', buffer[0]);
    EXPECT_FALSE(named.SelectChoice(0));
}

TEST_F(ValueSettingKinds, ReminderIntervalUsesTheLargestWholeUnit)
{
    struct Case {
        DWORD minutes;
        bool none;
        const wchar_t* expected;
    };
    // A unit is used only when it divides the minutes exactly: 90 is no whole number of hours and
    // stays in minutes, 2880 = 2 * 1440 gives days, and 30240 = 3 * 10080 gives weeks. Zero would
    // divide by every unit but is shown in minutes. The none flag wins over the 15 minutes.
    const Case cases[] = {
        {0, false, L"0 minutes"}, {1, false, L"1 minute"},   {90, false, L"90 minutes"},
        {60, false, L"1 hour"},   {120, false, L"2 hours"},  {2880, false, L"2 days"},
        {1440, false, L"1 day"},  {10080, false, L"1 week"}, {30240, false, L"3 weeks"},
        {15, true, L"None"},
    };
    for (const Case& c : cases) {
        RefString text;
        FormatReminderInterval(c.minutes, c.none, text);
        EXPECT_STREQ(c.expected, text) << c.minutes;
    }
}

TEST_F(ValueSettingKinds, ValueKindsHaveOneChoiceAndDoNotStep)
{
    ColorSetting color;
    color.Define(nullptr, false, 1, L"Appt", 0, RGB(1, 2, 3), 0);
    EXPECT_EQ(1, color.GetChoiceCount());
    EXPECT_EQ(0, color.SelectNextChoice());
    EXPECT_EQ(0, color.SelectPreviousChoice());
    // An index beyond the single choice is still answered with true, and the value stays as it
    // was.
    EXPECT_TRUE(color.SelectChoice(3));
    EXPECT_EQ(RGB(1, 2, 3), color.GetValue());
    EXPECT_EQ(0, color.GetChoiceTextLength(0));
}

} // namespace
