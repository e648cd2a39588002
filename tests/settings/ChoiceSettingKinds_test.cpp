/*
 * Tests how settings with a list of choices step, print, parse and fall back: numbered choices,
 * ranges, switches, weekdays and texts. Each test defines its own settings without a store,
 * changes them by stepping or from text, and then checks index, value and shown text separately.
 * An index is a place in the list, while a value is what the setting holds.
 */
#include <gtest/gtest.h>

#include "settings/ChoiceSetting.h"
#include "settings/TextChoiceSetting.h"
#include "settings/ToggleSetting.h"
#include "settings/WeekdaySetting.h"
#include "tests/settings/SettingsTestSupport.h"

using tarvel::test::ChoiceText;
using tarvel::test::SetFromText;
using tarvel::test::WithLanguageModule;

namespace {

class ChoiceSettingKinds : public WithLanguageModule {};

// The values run 0, 4, 1 so that an index cannot pass for a value. The first entry takes its text
// from string 723, the second from its own text, and the third has neither and shows its number.
const ChoiceEntry kSortChoices[] = {
    {0, 723, nullptr},
    {4, 0, L"Status"},
    {1, 0, nullptr},
};

TEST_F(ChoiceSettingKinds, StepsWrapAtBothEnds)
{
    ChoiceSetting choice;
    choice.Define(nullptr, false, 1, L"Sort", L"Sort by", 3, kSortChoices, 1, true);
    // The default value 1 stands at index 2, the last of three, so the next step wraps to index 0
    // and a step back returns to 2.
    EXPECT_EQ(2, choice.GetCurrentIndex());
    EXPECT_EQ(0, choice.SelectNextChoice());
    EXPECT_EQ(0, choice.GetValue());
    EXPECT_EQ(2, choice.SelectPreviousChoice());
    EXPECT_EQ(1, choice.GetValue());
    EXPECT_EQ(1, choice.SelectPreviousChoice());
    EXPECT_EQ(4, choice.GetValue());

    ToggleSetting toggle;
    toggle.Define(nullptr, false, 1, L"Toggle", L"Switch", 1, true);
    // A switch lists its on state first: value 1 is index 0, so one step from the default gives
    // index 1 and value 0.
    EXPECT_EQ(1, toggle.SelectNextChoice());
    EXPECT_EQ(0, toggle.GetValue());
    EXPECT_EQ(0, toggle.SelectNextChoice());
    EXPECT_EQ(1, toggle.GetValue());
}

TEST_F(ChoiceSettingKinds, ChoiceShowsStringTextOrNumber)
{
    ChoiceSetting choice;
    choice.Define(nullptr, false, 1, L"Sort", L"Sort by", 3, kSortChoices, 1, true);
    EXPECT_EQ(L"None", ChoiceText(choice, 0));
    EXPECT_EQ(L"Status", ChoiceText(choice, 1));
    EXPECT_EQ(L"1", ChoiceText(choice, 2));
    EXPECT_EQ(L"1", ChoiceText(choice, -1)) << "-1 is the current choice";
    EXPECT_EQ(4, choice.GetChoiceTextLength(0));
    EXPECT_EQ(6, choice.GetChoiceTextLength(1));
    EXPECT_EQ(0, choice.GetChoiceTextLength(3));
    EXPECT_EQ(L"", ChoiceText(choice, 3));
    EXPECT_FALSE(choice.SelectChoice(3));
    EXPECT_FALSE(choice.SelectChoice(-2));
    EXPECT_EQ(1, choice.GetValue());
}

TEST_F(ChoiceSettingKinds, AnyNumberIsTakenAndAnUnlistedOneShowsAsChoiceZero)
{
    ChoiceSetting days;
    days.DefineRange(nullptr, false, 1, L"Agenda.Days", L"Days", 1, 14, 5, true);
    EXPECT_EQ(14, days.GetChoiceCount());
    // 20 lies outside 1 to 14 but is stored all the same. With no entry for it the index falls
    // back to 0, so the next step goes to index 1, value 2.
    EXPECT_TRUE(SetFromText(days, L"20"));
    EXPECT_EQ(20, days.GetValue());
    EXPECT_EQ(0, days.GetCurrentIndex());
    EXPECT_EQ(L"1", ChoiceText(days, -1));
    EXPECT_EQ(1, days.SelectNextChoice());
    EXPECT_EQ(2, days.GetValue());
}

TEST_F(ChoiceSettingKinds, NumbersReadAsTheFileWritesThem)
{
    struct Case {
        const wchar_t* text;
        bool taken;
        // Compared as unsigned because "-1" and "4294967295" both give the bits 0xFFFFFFFF. The
        // refused rows expect 7, the default of the setting made anew for each case.
        DWORD expected;
    };
    // Bit masks with bit 31 set are written as negative numbers.
    const Case cases[] = {
        {L"-1", true, 0xFFFFFFFFu},
        {L"-2147483648", true, 0x80000000u},
        {L"4294967295", true, 0xFFFFFFFFu},
        {L" 12 ", true, 12u},
        {L"4294967296", false, 7u},
        {L"-2147483649", false, 7u},
        {L"12abc", false, 7u},
        {L"", false, 7u},
        {L"-", false, 7u},
    };
    for (const Case& c : cases) {
        ChoiceSetting mask;
        mask.DefineRange(nullptr, false, 1, L"App.UserTips", nullptr, 0, -1, 7, true);
        EXPECT_EQ(c.taken, SetFromText(mask, c.text)) << c.text;
        EXPECT_EQ(c.expected, static_cast<DWORD>(mask.GetValue())) << c.text;
    }
}

TEST_F(ChoiceSettingKinds, EmptyAndHugeRangesHaveNoChoicesButKeepTheirNumber)
{
    ChoiceSetting empty;
    // 0 to -1 holds -1 - 0 + 1 = 0 choices. A number read from text is still stored, but stepping
    // has nowhere to go and answers 0.
    empty.DefineRange(nullptr, false, 1, L"Tasks.GroupExp", nullptr, 0, -1, 0, true);
    EXPECT_EQ(0, empty.GetChoiceCount());
    EXPECT_FALSE(empty.ShowsValueWhenFits());
    EXPECT_TRUE(SetFromText(empty, L"123456"));
    EXPECT_EQ(123456, empty.GetValue());
    EXPECT_EQ(L"", ChoiceText(empty, -1));
    EXPECT_EQ(0, empty.SelectNextChoice());

    struct Case {
        int minimum;
        int maximum;
    };
    // The range 0 to 0x7FFFFFFF already has 2147483648 numbers, one more than an int can count,
    // and still the reported count must be positive although no table is built.
    const Case cases[] = {{0, 357913941}, {0, 0x7FFFFFFF}, {INT_MIN, INT_MAX}, {-5, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        ChoiceSetting huge;
        huge.DefineRange(nullptr, false, 1, L"Size", nullptr, c.minimum, c.maximum, 3, true);
        EXPECT_FALSE(huge.HasChoiceTable()) << c.maximum;
        EXPECT_GT(huge.GetChoiceCount(), 0) << c.maximum;
        EXPECT_EQ(0, huge.GetCurrentIndex());
        EXPECT_EQ(0, huge.GetChoiceTextLength(0));
        EXPECT_FALSE(huge.SelectChoice(0));
        EXPECT_TRUE(SetFromText(huge, L"987654"));
        EXPECT_EQ(987654, huge.GetValue());
    }
}

TEST_F(ChoiceSettingKinds, WeekdayOffersTheDaysOfItsMask)
{
    WeekdaySetting day;
    // 67 is 64 + 2 + 1, so bits 0, 1 and 6 offer Sunday, Monday and Saturday. The value of a
    // choice is its bit number, which is why index 2 has value 6.
    day.Define(nullptr, false, 1100, L"Cal.1stDayOfWeek", L"First day", 67, 0, false, true);
    ASSERT_EQ(3, day.GetChoiceCount());
    EXPECT_EQ(0, day.GetChoiceValue(0));
    EXPECT_EQ(1, day.GetChoiceValue(1));
    EXPECT_EQ(6, day.GetChoiceValue(2));
    EXPECT_EQ(L"Sunday", ChoiceText(day, 0));
    EXPECT_EQ(L"Monday", ChoiceText(day, 1));
    EXPECT_EQ(L"Saturday", ChoiceText(day, 2));
    EXPECT_EQ(8, day.GetChoiceTextLength(2));

    WeekdaySetting shortDay;
    shortDay.Define(nullptr, false, 1100, L"Day", L"Day", 0x7F, 3, true, true);
    EXPECT_EQ(7, shortDay.GetChoiceCount());
    EXPECT_EQ(L"Wed", ChoiceText(shortDay, -1));
}

TEST_F(ChoiceSettingKinds, ToggleReadAsAnyOtherNumberShowsOnAndTogglesOff)
{
    ToggleSetting toggle;
    toggle.Define(nullptr, false, 1, L"Week.Tasks", L"Tasks", 1, true);
    EXPECT_TRUE(toggle.AlwaysShowsValue());
    EXPECT_TRUE(SetFromText(toggle, L"5"));
    EXPECT_EQ(0, toggle.GetCurrentIndex());
    EXPECT_EQ(L"Yes", ChoiceText(toggle, -1));
    // Toggle answers the new value and not the index: 0 here, while "No" stands at index 1. The
    // stored 5 counted as on, so it turns off.
    EXPECT_EQ(0, toggle.Toggle());
    EXPECT_EQ(L"No", ChoiceText(toggle, -1));
    EXPECT_EQ(1, toggle.Toggle());

    toggle.UseAltStateTexts();
    EXPECT_EQ(L"On", ChoiceText(toggle, 0));
    EXPECT_EQ(L"Off", ChoiceText(toggle, 1));
    EXPECT_EQ(L"", ChoiceText(toggle, 2));
}

// Tahoma stands at both 0 and 3 so that a search for the first match can be told from a search for
// the last.
const TextChoiceEntry kFaces[] = {
    {0, L"Tahoma", 10},
    {0, L"COURIER NEW", 20},
    {0, L"Arial", 30},
    {0, L"Tahoma", 40},
};

TEST_F(ChoiceSettingKinds, TextChoiceMatchesIgnoringCase)
{
    TextChoiceSetting face;
    face.Define(nullptr, false, 1000, L"App.Font", L"Font", 4, kFaces, L"tahoma", true);
    EXPECT_TRUE(face.IsDefault());
    EXPECT_EQ(0, face.GetCurrentIndex()) << "the first entry with the value";

    EXPECT_TRUE(SetFromText(face, L"courier new"));
    EXPECT_EQ(1, face.GetCurrentIndex());
    EXPECT_EQ(20u, face.GetCurrentExtra());
    // The setting keeps the spelling it was given, while index 1 shows the spelling of the table.
    EXPECT_EQ(L"courier new", ChoiceText(face, -1));
    EXPECT_EQ(L"COURIER NEW", ChoiceText(face, 1));

    EXPECT_TRUE(SetFromText(face, L"Wingdings"));
    EXPECT_EQ(3, face.GetCurrentIndex()) << "an unknown face: the last entry with the default";
    EXPECT_FALSE(face.IsDefault());

    EXPECT_EQ(0, face.SelectNextChoice());
    EXPECT_STREQ(L"Tahoma", face.GetText());
    EXPECT_EQ(3, face.SelectPreviousChoice());

    // Null is answered with false but still clears the value. The index then becomes 0, not 3 as
    // it does for an unknown face.
    EXPECT_FALSE(face.SetVariant(nullptr));
    EXPECT_EQ(nullptr, face.GetCurrentValue());
    EXPECT_FALSE(face.IsDefault()) << "no value is never the default";
    EXPECT_EQ(0, face.GetCurrentIndex());
    face.RevertToDefault();
    EXPECT_STREQ(L"tahoma", face.GetText());
}

TEST_F(ChoiceSettingKinds, FontFacesComeInTheGivenOrderWithTheSystemFaceAsDefault)
{
    const wchar_t* faces[] = {L"Arial", L"Tahoma"};
    TextChoiceSetting font;
    font.DefineFontFaces(nullptr, false, 1000, L"App.Font", L"Font", faces, 2, L"Tahoma", true);
    EXPECT_EQ(2, font.GetChoiceCount());
    EXPECT_EQ(1, font.GetCurrentIndex());
    EXPECT_EQ(L"Arial", ChoiceText(font, 0));
    EXPECT_EQ(0u, font.GetCurrentExtra());
}

} // namespace
