/*
 * Works out how a settings row behaves and where its parts go, in free functions that draw nothing
 * and keep no state between calls. Rows, rectangles and widths the caller has already measured
 * come in, and the answer goes back by value. Fixed pixel amounts are scaled by DPI, horizontal
 * ones by dpiX and vertical ones by dpiY.
 */
#include "Dialogs/CSettingsList.h"

#include "core/ScreenScaling.h"
#include "settings/SettingItem.h"

RowMeasure MeasureRowRule(bool alwaysInPlace, bool inPlaceIfFits, int widestChoice, int labelWidth,
                          int available)
{
    if (alwaysInPlace)
        return {TRUE, widestChoice};
    // The test is strict: a choice of 60 and a label of 40 need more than 100 available. At
    // exactly 100 the row is not in place, but the choice width is still reported.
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
    // A setting with a single choice has nothing to step to, so Right activates its row and Left
    // does nothing.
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
        // With a right edge of 240, gap 4, value 50 and margin 6, the label ends at 180 and the
        // value starts at 184.
        out.labelRight = in.row.right - in.gap - in.valueWidth - in.rightMargin;
        valueKnown = true;
    } else {
        out.labelRight = in.row.right - in.chevronReserve;
    }
    if (valueKnown) {
        out.valueLeft = out.labelRight + in.gap;
    } else {
        int textEnd = out.labelLeft + in.labelTextWidth;
        // A label too long for its space is cut at labelRight, so the value still starts one gap
        // after it.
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
    shape.halfHeight = ((row.bottom - row.top) - ScaleForDpi(6, dpiY)) / 2;
    if (shape.halfHeight < 0)
        shape.halfHeight = 0;
    shape.strokes = dpiX >= 192 ? 5 : 3;
    return shape;
}

int FitLeadingChars(int length, int width, PrefixWidthFn widthOf, void* context)
{
    if (length <= 0)
        return 0;
    if (widthOf(context, length) <= width)
        return length;
    // The widths grow with the count: the longest prefix that fits, by halving.
    int low = 0;
    int high = length - 1;
    while (low < high) {
        // Rounding up is what ends the loop: with low 0 and high 1, rounding down would give mid 0
        // and low would never move.
        int mid = (low + high + 1) / 2;
        if (widthOf(context, mid) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}
