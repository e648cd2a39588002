/*
 * Paints the list's rows through the list view's custom draw notifications. OnCustomDraw lets the
 * platform draw an item first and then has DrawRow paint over it. DrawRow takes its content from
 * DescribeRow and its positions from ComputeRowTextLayout, then draws label, swatch, value and
 * chevron. It uses the usable width, value widths and chevron reserve stored earlier, so the rows
 * must be measured before they are painted.
 */
#include "Dialogs/optbase/CSettingsList.h"

#include <devicecompat.h>

#include <cwchar>

#include "core/FitText.h"
#include "core/ScreenScaling.h"
#include "settings/SettingItem.h"

namespace {

constexpr COLORREF kGreyed = 0xA0A0A0;

void FillSolid(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

} // namespace

LRESULT CSettingsList::OnCustomDraw(NMLVCUSTOMDRAW* draw)
{
    LRESULT answer = CDRF_DODEFAULT;

    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Each stage has to ask for the next: without this answer no item stage comes, and without
        // CDRF_NOTIFYPOSTPAINT DrawRow is not reached.
        answer = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        answer = CDRF_NOTIFYPOSTPAINT;
        break;
    case CDDS_ITEMPOSTPAINT: {
        int index = static_cast<int>(draw->nmcd.dwItemSpec);
        RECT item = draw->nmcd.rc;
        bool selected = (draw->nmcd.uItemState & CDIS_SELECTED) ||
                        (ListView_GetItemState(m_hwnd, index, LVIS_SELECTED) & LVIS_SELECTED);
        DrawRow(draw->nmcd.hdc, index, item, selected);
        answer = CDRF_DODEFAULT;
        break;
    }
    default:
        break;
    }
    if (m_hwnd)
        SetWindowLongPtrW(GetParent(m_hwnd), DWLP_MSGRESULT, answer);
    return answer;
}

void CSettingsList::DrawRow(HDC dc, int index, const RECT& itemRect, bool selected)
{
    SettingsRow* row = GetRowAt(index);
    if (!row || !dc)
        return;
    int dpiX = ScreenDpiX();
    int dpiY = ScreenDpiY();
    RECT rect = itemRect;
    // Text, swatch and chevron keep to the usable width, while the row's background fill takes the
    // full itemRect.
    rect.right = m_usableWidth - 1;
    COLORREF oldColor = GetTextColor(dc);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    // DrawChevron uses this pen unless the row is greyed.
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(selected ? WHITE_PEN : BLACK_PEN));
    // The fill covers the whole item, up to the column's end: whatever the
    // platform drew for the placeholder text goes, its ellipsis too.
    if (selected) {
        FillRect(dc, &itemRect, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, RGB(255, 255, 255));
    } else {
        FillRect(dc, &itemRect, GetSysColorBrush(COLOR_WINDOW));
        SetTextColor(dc, RGB(0, 0, 0));
    }

    RowDescription content;
    DescribeRow(*row, content);

    SIZE labelSize = {};
    // Measured while m_font is selected; the bold font comes in only for the value.
    GetTextExtentPoint32W(dc, content.label, static_cast<int>(wcslen(content.label)), &labelSize);
    RECT swatch = ComputeSwatchRect(rect, m_rightMargin, dpiX, dpiY);
    RowTextLayoutInput in = {};
    in.row = rect;
    in.leftMargin = m_leftMargin;
    in.rightMargin = m_rightMargin;
    in.chevronReserve = m_chevronReserve;
    in.gap = ScaleForDpi(8, dpiX);
    in.swatch = content.swatch;
    in.swatchWidth = swatch.right - swatch.left;
    in.swatchGap = ScaleForDpi(2, dpiX);
    in.drawsValue = content.hasValue;
    in.valueWidth = row->valueWidth;
    in.chevron = content.chevron;
    in.labelTextWidth = labelSize.cx;
    RowTextLayout layout = ComputeRowTextLayout(in);

    RECT labelRect = {layout.labelLeft, rect.top, layout.labelRight, rect.bottom};
    DrawFittedText(dc, content.label, labelRect, DT_VCENTER | DT_LEFT);

    if (content.swatch) {
        int one = ScaleForDpi(1, dpiX);
        int oneY = ScaleForDpi(1, dpiY);
        // Three fills, each one scaled pixel smaller on every side, leave a white and a black
        // frame: 30 wide, then 28, then 26 for the colour.
        FillSolid(dc, swatch, RGB(255, 255, 255));
        InflateRect(&swatch, -one, -oneY);
        FillSolid(dc, swatch, RGB(0, 0, 0));
        InflateRect(&swatch, -one, -oneY);
        FillSolid(dc, swatch, content.swatchColor);
    }

    // Without room the value is left out. Grey is set only after the label is drawn, so the label
    // keeps its colour.
    if (content.hasValue && layout.valueRight > layout.valueLeft) {
        SelectObject(dc, m_boldFont);
        if (content.greyed)
            SetTextColor(dc, kGreyed);
        RECT valueRect = {layout.valueLeft, rect.top, layout.valueRight, rect.bottom};
        DrawFittedText(dc, content.value, valueRect, DT_VCENTER | DT_RIGHT);
    }

    if (content.chevron)
        DrawChevron(dc, rect, content.greyed);

    // oldPen and oldFont are what the DC came with, so one call each is enough, even after the
    // change to bold.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
}

void CSettingsList::DrawChevron(HDC dc, const RECT& row, bool greyed)
{
    ChevronShape shape = ComputeChevron(row, ScreenDpiX(), ScreenDpiY());
    HPEN grey = greyed ? CreatePen(PS_SOLID, 1, kGreyed) : nullptr;
    HGDIOBJ old = grey ? SelectObject(dc, grey) : nullptr;
    int h = shape.halfHeight;
    for (int i = 0; i < shape.strokes; ++i) {
        int tipX = shape.tip.x - i;
        // For a tip at (100, 10) and h = 7 the first stroke runs (93, 17), (100, 10), (93, 3); the
        // next lies one pixel further left and thickens the mark.
        MoveToEx(dc, tipX - h, shape.tip.y + h, nullptr);
        LineTo(dc, tipX, shape.tip.y);
        LineTo(dc, tipX - h, shape.tip.y - h);
    }
    if (grey) {
        // The pen must leave the DC before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(grey);
    }
}
