/*
 * Hand-built rows, settings and rectangles go into the functions that measure, lay out and
 * describe a settings row and decide its keys, and the results are compared with fixed numbers.
 * The tests open no window themselves. A row only points at its setting, so each setting is
 * declared before the row and stays alive while the row is used. Fields that a test leaves unset
 * keep the row's defaults, and several cases depend on that, above all on an inPlace that was
 * never turned on.
 */
#include <gtest/gtest.h>

#include <string>

#include "Dialogs/optbase/CSettingsList.h"
#include "core/RefString.h"
#include "settings/ChoiceSetting.h"
#include "settings/ColorSetting.h"
#include "settings/DateSetting.h"
#include "settings/ReminderSetting.h"
#include "settings/TimeOfDaySetting.h"
#include "settings/TextSetting.h"
#include "settings/ToggleSetting.h"

// A value goes in place if it is always shown, or if it may be shown when it fits and choice plus
// label is strictly less than the room: 40 + 59 = 99 passes for a room of 100, 40 + 60 = 100 does
// not.
TEST(SettingsListRules, MeasureRowRule)
{
    struct Case {
        const char* name;
        bool always, fits;
        int widest, label, available;
        BOOL inPlace;
        // The width is reported even for a row that is not in place, as the 40 and 80 below show.
        // With neither flag set the widest choice, 10, is dropped and the width is 0.
        int valueWidth;
    } cases[] = {
        {"always: shown whatever the room", true, false, 300, 300, 100, TRUE, 300},
        {"fits when choice + label < room", false, true, 40, 59, 100, TRUE, 40},
        {"exactly the room does not fit", false, true, 40, 60, 100, FALSE, 40},
        {"too wide: a chevron instead", false, true, 80, 60, 100, FALSE, 80},
        {"a text measures nothing: in place with width 0", false, true, 0, 0, 100, TRUE, 0},
        {"neither word: never in place", false, false, 10, 10, 100, FALSE, 0},
    };
    for (const Case& c : cases) {
        RowMeasure m = MeasureRowRule(c.always, c.fits, c.widest, c.label, c.available);
        EXPECT_EQ(c.inPlace, m.inPlace) << c.name;
        EXPECT_EQ(c.valueWidth, m.valueWidth) << c.name;
    }
}

TEST(SettingsListRules, KeysOnRows)
{
    ToggleSetting toggle;
    toggle.Define(nullptr, false, 1, L"", L"Switch", 1, false);
    ToggleSetting greyed;
    greyed.Define(nullptr, false, 2, L"", L"Greyed", 1, false);
    greyed.SetShownDisabled(true);
    TextSetting text;
    text.Define(nullptr, false, 3, L"", L"Name", L"x", false, true);

    SettingsRow command;
    command.kind = kRowCommand;
    SettingsRow inPlace;
    inPlace.kind = kRowOption;
    inPlace.setting = &toggle;
    inPlace.inPlace = TRUE;
    // Shares its setting with the row above, so only the inPlace flag can explain the different
    // answers to the arrow keys.
    SettingsRow notInPlace;
    notInPlace.kind = kRowOption;
    notInPlace.setting = &toggle;
    SettingsRow grey;
    grey.kind = kRowOption;
    grey.setting = &greyed;
    grey.inPlace = TRUE;
    SettingsRow single;
    single.kind = kRowOption;
    single.setting = &text;
    single.inPlace = TRUE;

    // Key 0 stands for an activation that came without an arrow key. Left never activates a row:
    // it steps back where stepping is possible and otherwise does nothing, while right falls back
    // to activating.
    struct Case {
        const char* name;
        const SettingsRow* row;
        UINT key;
        RowKeyAction action;
    } cases[] = {
        {"no row", nullptr, VK_RIGHT, RowKeyAction::None},
        {"left on a command", &command, VK_LEFT, RowKeyAction::None},
        {"right on a command", &command, VK_RIGHT, RowKeyAction::Activate},
        {"activating a command", &command, 0, RowKeyAction::Activate},
        {"left steps back in place", &inPlace, VK_LEFT, RowKeyAction::StepPrevious},
        {"right steps on in place", &inPlace, VK_RIGHT, RowKeyAction::StepNext},
        {"activation in place opens", &inPlace, 0, RowKeyAction::Activate},
        {"left on a value not in place", &notInPlace, VK_LEFT, RowKeyAction::None},
        {"right on a value not in place", &notInPlace, VK_RIGHT, RowKeyAction::Activate},
        {"greyed refuses left", &grey, VK_LEFT, RowKeyAction::None},
        {"greyed refuses right", &grey, VK_RIGHT, RowKeyAction::None},
        {"greyed refuses activation", &grey, 0, RowKeyAction::None},
        {"one choice: right activates", &single, VK_RIGHT, RowKeyAction::Activate},
        {"one choice: left does nothing", &single, VK_LEFT, RowKeyAction::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.action, DecideRowKey(c.row, c.key)) << c.name;

    EXPECT_FALSE(RowTakesChar(&inPlace));
    // The row built earlier sees this change because it holds a pointer to the setting. A typed
    // character needs an option row whose setting the page handles itself, and greying still wins
    // over that flag.
    toggle.SetHandledByPage(true);
    EXPECT_TRUE(RowTakesChar(&inPlace));
    greyed.SetHandledByPage(true);
    EXPECT_FALSE(RowTakesChar(&grey));
    EXPECT_FALSE(RowTakesChar(&command));
}

TEST(SettingsListRules, LabelAndValueLimits)
{
    // A zero valueWidth means the width is not known. Each case below copies this input and
    // changes only what it is about.
    RowTextLayoutInput base = {};
    base.row = {0, 0, 239, 20};
    base.leftMargin = 2;
    base.rightMargin = 2;
    base.chevronReserve = 21;
    base.gap = 8;
    base.swatchWidth = 28;
    base.swatchGap = 2;
    base.labelTextWidth = 50;

    RowTextLayoutInput swatch = base;
    // The label ends before the swatch: 239 less the right margin 2, the swatch 28 and its gap 2
    // leaves 207.
    swatch.swatch = true;
    RowTextLayout s = ComputeRowTextLayout(swatch);
    EXPECT_EQ(2, s.labelLeft);
    EXPECT_EQ(239 - 2 - 28 - 2, s.labelRight);

    RowTextLayoutInput known = base;
    known.drawsValue = true;
    // With a known width the value is set against the right margin and the label gets the rest:
    // the value runs from 177 to 237 and the label stops 8 before it, at 169.
    known.valueWidth = 60;
    RowTextLayout k = ComputeRowTextLayout(known);
    EXPECT_EQ(239 - 8 - 60 - 2, k.labelRight);
    EXPECT_EQ(k.labelRight + 8, k.valueLeft);
    EXPECT_EQ(239 - 2, k.valueRight);

    // Without a width the label may run up to the chevron reserve, at 218, and the value starts
    // right behind the label text: 2 + 50 + 8 = 60.
    RowTextLayoutInput unknown = base;
    unknown.drawsValue = true;
    RowTextLayout u = ComputeRowTextLayout(unknown);
    EXPECT_EQ(239 - 21, u.labelRight);
    EXPECT_EQ(2 + 50 + 8, u.valueLeft);

    RowTextLayoutInput longLabel = unknown;
    // A label this long would push the value to 1010. Its start is held at the label's limit plus
    // the gap, 218 + 8 = 226.
    longLabel.labelTextWidth = 1000;
    EXPECT_EQ(239 - 21 + 8, ComputeRowTextLayout(longLabel).valueLeft);

    RowTextLayoutInput besideChevron = unknown;
    // With a chevron the value ends at the reserve, 218, and not at the margin, 237, so the text
    // does not run under the arrow.
    besideChevron.chevron = true;
    EXPECT_EQ(239 - 21, ComputeRowTextLayout(besideChevron).valueRight);
}

TEST(SettingsListRules, SwatchAndChevron)
{
    // The row starts at 10 and not at 0, so a result that forgets the row's own top shows up. The
    // swatch keeps one pixel free above and below: 20 - 2 = 18 high, from 11 to 29.
    RECT row = {0, 10, 240, 30};
    RECT swatch = ComputeSwatchRect(row, 2, 96, 96);
    EXPECT_EQ(238, swatch.right);
    EXPECT_EQ(18, swatch.bottom - swatch.top);
    EXPECT_EQ(28, swatch.right - swatch.left);
    EXPECT_EQ(11, swatch.top);

    ChevronShape at96 = ComputeChevron(row, 96, 96);
    EXPECT_EQ(237, at96.tip.x);
    EXPECT_EQ(20, at96.tip.y);
    EXPECT_EQ(7, at96.halfHeight);
    EXPECT_EQ(3, at96.strokes);

    // Twice the resolution doubles the distance from the right edge, 3 to 6, and the half height,
    // 7 to 14. The strokes go from 3 to 5, not to 6.
    RECT big = {0, 0, 480, 40};
    ChevronShape at192 = ComputeChevron(big, 192, 192);
    EXPECT_EQ(474, at192.tip.x);
    EXPECT_EQ(14, at192.halfHeight);
    EXPECT_EQ(5, at192.strokes);
}

TEST(SettingsListRules, WhatARowShows)
{
    TextSetting notes;
    notes.Define(nullptr, false, 1, L"", L"Notes", L"one\r\ntwo", true, true);
    ChoiceSetting size;
    static const ChoiceEntry kSizes[] = {{8, 0, L"Small"}, {10, 0, L"Large"}};
    size.Define(nullptr, false, 2, L"", L"Size", 2, kSizes, 10, true);
    size.SetLabels(L"Text size", L"Size");
    size.SetShownDisabled(true);

    SettingsRow text;
    text.kind = kRowOption;
    text.setting = &notes;
    text.inPlace = TRUE;
    // One description is reused for the rows that follow, so DescribeRow has to overwrite what the
    // previous row left, such as the value text flag.
    RowDescription d;
    DescribeRow(text, d);
    EXPECT_STREQ(L"Notes", d.label);
    // Each control character becomes one dot, so the two characters of the line break give two
    // dots.
    EXPECT_STREQ(L"one..two", d.value);
    EXPECT_TRUE(d.hasValue);
    EXPECT_FALSE(d.chevron);

    SettingsRow choice;
    choice.kind = kRowOption;
    choice.setting = &size;
    // The same setting gives "Size" or "Text size" depending on this flag alone. Not being in
    // place, the row shows a chevron instead of its value.
    choice.shortLabel = TRUE;
    DescribeRow(choice, d);
    EXPECT_STREQ(L"Size", d.label);
    EXPECT_FALSE(d.hasValue);
    EXPECT_TRUE(d.chevron);
    EXPECT_TRUE(d.greyed);
    choice.inPlace = TRUE;
    choice.shortLabel = FALSE;
    DescribeRow(choice, d);
    EXPECT_STREQ(L"Text size", d.label);
    EXPECT_STREQ(L"Large", d.value);
    EXPECT_FALSE(d.chevron);

    // An option row without a setting must still be describable; it gets a placeholder label and
    // no value.
    SettingsRow missing;
    missing.kind = kRowOption;
    DescribeRow(missing, d);
    EXPECT_STREQ(L"<x>", d.label);
    EXPECT_FALSE(d.hasValue);

    SettingsRow command;
    command.SetLabel(L"Theme");
    command.SetValueText(L"Sunset\nDusk");
    command.arrow = TRUE;
    DescribeRow(command, d);
    EXPECT_STREQ(L"Theme", d.label);
    EXPECT_STREQ(L"Sunset.Dusk", d.value);
    EXPECT_TRUE(d.chevron);

    // A value longer than the description can hold is cut to 127 characters.
    std::wstring longValue(300, L'x');
    command.SetValueText(longValue.c_str());
    DescribeRow(command, d);
    EXPECT_EQ(127u, wcslen(d.value));
}

TEST(SettingsListRules, FormattedValuesAndSwatchesShowWithoutRoomMeasured)
{
    // These rows show their value whether or not it was measured to fit.
    DateSetting date;
    date.Define(nullptr, false, 1, L"", 0, 40000.0, L"None", true, L"d", nullptr);
    TimeOfDaySetting time;
    time.Define(nullptr, false, 2, L"", L"Time", 615, L"None", true, L"At");
    ReminderSetting reminder;
    reminder.Define(nullptr, false, 3, L"", 0, 30, L"None", true, L"Remind", 100);
    RefString longDate, shortDate, timeText, reminderText;
    date.FormatValue(longDate, true, false);
    date.FormatValue(shortDate, false, false);
    // If both formats gave the same text, the comparison below could not tell that the row uses
    // the long one.
    ASSERT_STRNE(longDate, shortDate);
    time.FormatValue(timeText);
    reminder.FormatValue(reminderText);

    struct Case {
        SettingItem* setting;
        const wchar_t* value;
    };
    // The cases keep bare pointers into the formatted strings, which therefore have to outlive the
    // loop.
    const Case cases[] = {{&date, longDate}, {&time, timeText}, {&reminder, reminderText}};
    for (const Case& c : cases) {
        SettingsRow row;
        row.kind = kRowOption;
        row.setting = c.setting;
        RowDescription d;
        DescribeRow(row, d);
        EXPECT_TRUE(d.hasValue) << c.value;
        EXPECT_STREQ(c.value, d.value);
        EXPECT_FALSE(d.chevron) << c.value;
    }

    // A colour is shown as a swatch without a value text, and it needs no inPlace either.
    ColorSetting color;
    color.Define(nullptr, false, 4, L"", 0, RGB(10, 20, 30), 0);
    SettingsRow row;
    row.kind = kRowOption;
    row.setting = &color;
    RowDescription d;
    DescribeRow(row, d);
    EXPECT_TRUE(d.swatch);
    EXPECT_EQ(RGB(10, 20, 30), d.swatchColor);
    EXPECT_FALSE(d.hasValue);
    EXPECT_FALSE(d.chevron);
}
