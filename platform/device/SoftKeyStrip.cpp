/*
 * Paints the soft-key bar back to front, background and top edge before the labels, and hands the
 * caller's DC back with its font, text colour and background mode restored.
 */
#include "devicesoftkeys.h"

#include "deviceapi.h"

int SoftKeyStripHeight()
{
    return DeviceScale(26);
}

void PaintSoftKeyStrip(HDC dc, const RECT& strip, const SoftKeyLabels& labels)
{
    FillRect(dc, &strip, GetSysColorBrush(COLOR_3DFACE));
    RECT line{strip.left, strip.top, strip.right, strip.top + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_3DSHADOW));
    HGDIOBJ oldFont = SelectObject(dc, DeviceGetStockObject(SYSTEM_FONT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = GetTextColor(dc);
    const int margin = DeviceScale(6);
    const int middle = (strip.left + strip.right) / 2;
    for (int index = 0; index < 2; ++index) {
        const wchar_t* text = index == 0 ? labels.left : labels.right;
        if (!text)
            continue;
        const bool greyed = index == 0 ? labels.leftGreyed : labels.rightGreyed;
        SetTextColor(dc, GetSysColor(greyed ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        RECT half = strip;
        // Each side gives up half of the reserved room: a strip from 0 to 240 with 40 reserved
        // leaves 0 to 100 and 140 to 240, before the margins.
        if (index == 0)
            half.right = middle - labels.middle / 2;
        else
            half.left = middle + labels.middle / 2;
        InflateRect(&half, -margin, 0);
        // DT_HIDEPREFIX drops a label's ampersand without underlining the next letter; text too
        // wide for its half ends in an ellipsis.
        DrawTextW(dc, text, -1, &half,
                  DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_HIDEPREFIX |
                      (index == 0 ? DT_LEFT : DT_RIGHT));
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
}
