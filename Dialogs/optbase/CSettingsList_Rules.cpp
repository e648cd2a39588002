/*
 * Works out what a settings row shows, where its parts go and what a key does on it, as plain
 * calculations that draw nothing and send no message. DescribeRow turns a row into a
 * RowDescription. The layout functions turn rectangles, measured widths and dpi into positions.
 * DescribeRow and DecideRowKey both read row.inPlace, so a row that shows its choice in place is
 * also the one whose choice Left and Right can step.
 */
#include "Dialogs/optbase/CSettingsList.h"

#include <cwchar>

#include "core/RefString.h"
#include "core/ScreenScaling.h"
#include "settings/ColorSetting.h"
#include "settings/DateSetting.h"
#include "settings/ReminderSetting.h"
#include "settings/SettingItem.h"
#include "settings/TimeOfDaySetting.h"

namespace {

// Null or empty text leaves hasValue as it was, so after the reset in DescribeRow such a row
// counts as having no value.
void CopyValue(RowDescription& content, const wchar_t* text)
{
    if (!text || !text[0])
        return;
    wcsncpy(content.value, text, kRowValueChars - 1);
    // wcsncpy writes no terminator when the text fills the count, so the last element is set by
    // hand. Longer text is cut to kRowValueChars - 1 characters.
    content.value[kRowValueChars - 1] = 0;
    content.hasValue = true;
}

void DescribeRowInto(const SettingsRow& row, RowDescription& content)
{
    // Command rows are settled before the setting is looked at, so they may have none.
    if (row.kind == kRowCommand) {
        content.label = row.label ? row.label : L"";
        CopyValue(content, row.valueText);
        content.chevron = row.arrow != FALSE;
        return;
    }
    const SettingItem* setting = row.setting;
    if (!setting) {
        content.label = L"<x>";
        return;
    }
    content.greyed = setting->IsShownDisabled();
    content.label = row.shortLabel ? setting->GetShortLabel() : setting->GetLabel();
    RefString formatted;
    switch (setting->GetTypeCode()) {
    case kSettingTimeOfDay:
        // The type code picks the case and the cast confirms the class. If the two disagree, the
        // row keeps its label and shows no value.
        if (auto* time = dynamic_cast<const TimeOfDaySetting*>(setting)) {
            time->FormatValue(formatted);
            CopyValue(content, formatted);
        }
        break;
    case kSettingReminder:
        if (auto* reminder = dynamic_cast<const ReminderSetting*>(setting)) {
            reminder->FormatValue(formatted);
            CopyValue(content, formatted);
        }
        break;
    case kSettingDate:
        if (auto* date = dynamic_cast<const DateSetting*>(setting)) {
            date->FormatValue(formatted, true, false);
            CopyValue(content, formatted);
        }
        break;
    case kSettingColor:
        if (auto* color = dynamic_cast<const ColorSetting*>(setting)) {
            content.swatch = true;
            content.swatchColor = color->GetValue();
        }
        break;
    default:
        if (row.inPlace) {
            wchar_t text[kRowValueChars] = {};
            if (setting->GetChoiceText(-1, text, kRowValueChars))
                CopyValue(content, text);
        } else {
            content.chevron = true;
        }
        break;
    }
}

} // namespace

void ReplaceLineBreaks(wchar_t* text)
{
    // A line break would end the single line: each shows as a dot.
    for (wchar_t* c = text; c && *c; ++c)
        if (*c == L'\r' || *c == L'\n')
            *c = L'.';
}

void DescribeRow(const SettingsRow& row, RowDescription& out)
{
    // DescribeRowInto sets only the fields that apply to the row, so without this reset a reused
    // description would keep the last row's value, swatch or chevron.
    out = RowDescription{};
    DescribeRowInto(row, out);
    ReplaceLineBreaks(out.value);
}

RowMeasure MeasureRowRule(bool alwaysInPlace, bool inPlaceIfFits, int widestChoice, int labelWidth,
                          int available)
{
    if (alwaysInPlace)
        return {TRUE, widestChoice};
    // The comparison is strict. With a label of 100 and a widest choice of 60, 161 available gives
    // TRUE but 160 gives FALSE. The choice width is returned either way.
    if (inPlaceIfFits)
        return {widestChoice + labelWidth < available ? TRUE : FALSE, widestChoice};
    return {FALSE, 0};
}

RowKeyAction DecideRowKey(const SettingsRow* row, UINT key)
{
    if (!row)
        return RowKeyAction::None;
    const SettingItem* setting = row->setting;
    if (setting && setting->IsShownDisabled())
        return RowKeyAction::None;
    // With a single choice there is nothing to step to, so Left does nothing and Right falls
    // through to Activate. Keys other than these two also activate, so the caller decides which
    // keys get here.
    bool steps = setting && row->inPlace && setting->GetChoiceCount() > 1;
    if (key == VK_LEFT)
        return steps ? RowKeyAction::StepPrevious : RowKeyAction::None;
    if (row->kind == kRowCommand)
        return RowKeyAction::Activate;
    if (key == VK_RIGHT && steps)
        return RowKeyAction::StepNext;
    return RowKeyAction::Activate;
}

bool RowTakesChar(const SettingsRow* row)
{
    return row && row->setting && row->setting->IsHandledByPage() &&
           !row->setting->IsShownDisabled();
}

RowTextLayout ComputeRowTextLayout(const RowTextLayoutInput& in)
{
    RowTextLayout out = {};
    out.labelLeft = in.row.left + in.leftMargin;
    bool valueKnown = false;
    if (in.swatch) {
        out.labelRight = in.row.right - in.rightMargin - in.swatchWidth - in.swatchGap;
    } else if (in.drawsValue && in.valueWidth > 0) {
        // The value is measured back from the right edge. For a row ending at 240 with right
        // margin 4, value width 50 and gap 6, the label ends at 180 and the value runs from 186 to
        // 236 when there is no chevron.
        out.labelRight = in.row.right - in.gap - in.valueWidth - in.rightMargin;
        valueKnown = true;
    } else {
        out.labelRight = in.row.right - in.chevronReserve;
    }
    if (valueKnown) {
        out.valueLeft = out.labelRight + in.gap;
    } else {
        // Without a measured value width, the value follows the label's text. The clamp keeps a
        // long label from pushing it past labelRight plus the gap.
        int textEnd = out.labelLeft + in.labelTextWidth;
        if (textEnd > out.labelRight)
            textEnd = out.labelRight;
        out.valueLeft = textEnd + in.gap;
    }
    // A value beside a chevron stops before it rather than running under it.
    out.valueRight = in.row.right - (in.chevron ? in.chevronReserve : in.rightMargin);
    return out;
}

RECT ComputeSwatchRect(const RECT& row, int rightMargin, int dpiX, int dpiY)
{
    // If the scaled amounts are 2 and 10, a row 20 high gives a swatch 18 high and 28 wide, one
    // pixel below the row's top. The clamp keeps very low rows from turning the rectangle upside
    // down.
    int h = (row.bottom - row.top) - ScaleForDpi(2, dpiY);
    if (h < 0)
        h = 0;
    RECT swatch;
    swatch.right = row.right - rightMargin;
    swatch.left = swatch.right - (h + ScaleForDpi(10, dpiX));
    swatch.top = row.top + ((row.bottom - row.top) - h) / 2;
    swatch.bottom = swatch.top + h;
    return swatch;
}

ChevronShape ComputeChevron(const RECT& row, int dpiX, int dpiY)
{
    ChevronShape shape;
    shape.tip.x = row.right - ScaleForDpi(3, dpiX);
    shape.tip.y = row.top + (row.bottom - row.top) / 2;
    // A row 20 high with a scaled allowance of 6 gives a half height of 7, so the chevron spans 14
    // around the middle. Rows lower than the allowance get 0.
    shape.halfHeight = ((row.bottom - row.top) - ScaleForDpi(6, dpiY)) / 2;
    if (shape.halfHeight < 0)
        shape.halfHeight = 0;
    shape.strokes = dpiX >= 192 ? 5 : 3;
    return shape;
}

