/*
 * Builds the time and location texts of list rows, and measures, trims and draws text with GDI.
 * The trimming rests on MeasureText, which is called again for each shorter length. Widths hold
 * just for the font selected in the DC, so FormatLocationLine and DrawRowLine select theirs before
 * they measure, and trim only when the first measurement is too wide.
 */
#include "Views/list/RowPaintText.h"

#include <cwchar>

#include "core/DateText.h"
#include "core/DateTime.h"
#include "core/DrawHelpers.h"
#include "core/FitText.h"
#include "core/GdiHolders.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentItem.h"
#include "Views/list/ItemStyle.h"
#include "Views/list/ListIds.h"

namespace {

constexpr int kTimeTextChars = 32;
constexpr int kLineChars = 256;

} // namespace

bool MeasureText(HDC dc, const wchar_t* text, SIZE* size, int length)
{
    if (!dc || !text || !size)
        return false;
    const int count = length < 0 ? static_cast<int>(wcslen(text)) : length;
    *size = {};
    // With no pointer for the fitting count, GDI ignores the maximum width of 0 and measures the
    // whole text.
    return GetTextExtentExPointW(dc, text, count, 0, nullptr, nullptr, size) != FALSE;
}

int TrimTextToWidth(HDC dc, wchar_t* text, int width)
{
    if (!text)
        return 0;
    int length = static_cast<int>(wcslen(text));
    SIZE size = {};
    // Takes off one character per pass and measures again, changing the caller's buffer. A failed
    // measurement also ends the loop and keeps the length reached so far.
    while (length > 0 && MeasureText(dc, text, &size, length) && size.cx > width)
        --length;
    text[length] = L'\0';
    return length;
}

void FormatAppointmentTimeText(const AppointmentItem* appointment, double day, bool searchRow,
                               wchar_t* out, int size)
{
    if (!out || size <= 0)
        return;
    // Set first, so that a null appointment gives an empty text and not the buffer's old contents.
    out[0] = L'\0';
    if (!appointment)
        return;
    const bool allDay = appointment->HasFlag(kItemAllDay);
    wchar_t start[kTimeTextChars] = L"";
    wchar_t end[kTimeTextChars] = L"";
    if (searchRow) {
        wchar_t date[kTimeTextChars] = L"";
        FormatShortDate(appointment->start, date, kTimeTextChars);
        if (allDay)
            swprintf(out, size, L"%ls   %ls", date, GetResString(IDS_LIST_ALL_DAY));
        else {
            FormatTime(appointment->start, start, false, kTimeTextChars);
            swprintf(out, size, L"%ls   %ls", date, start);
        }
        return;
    }
    if (allDay) {
        swprintf(out, size, L"%ls", GetResString(IDS_LIST_ALL_DAY));
        return;
    }
    FormatTimeShort(appointment->start, start, kTimeTextChars);
    FormatTimeShort(appointment->end, end, kTimeTextChars);
    if (IsSingleDayAppointment(appointment)) {
        if (appointment->start == appointment->end)
            swprintf(out, size, L"%ls", start);
        else
            swprintf(out, size, L"%ls-%ls", start, end);
        return;
    }
    // An item from day 10 to day 12 shows its start and the open end on row day 10, "all day" on
    // 11, and the open end and its end time on 12.
    const int rowDay = WholeDay(day);
    if (WholeDay(appointment->start) >= rowDay)
        swprintf(out, size, L"%ls-%ls", start, GetResString(IDS_LIST_OPEN_END));
    else if (rowDay < WholeDay(appointment->end))
        swprintf(out, size, L"%ls", GetResString(IDS_LIST_ALL_DAY));
    else
        swprintf(out, size, L"%ls-%ls", GetResString(IDS_LIST_OPEN_END), end);
}

void FormatLocationLine(HDC dc, const wchar_t* location, int width, HFONT font, wchar_t* out,
                        int size)
{
    if (!out || size <= 0)
        return;
    if (!location)
        location = L"";
    // Both brackets go in front for measuring, so that trimming eats only the location while the
    // closing bracket's width stays counted. "()Room 12" cut to 6 characters is "()Room", which is
    // written as "(Room)".
    wchar_t measured[256];
    swprintf(measured, 256, L"()%ls", location);
    ScopedSelectObject select(dc, font);
    SIZE extent = {};
    if (MeasureText(dc, measured, &extent) && extent.cx > width) {
        const int length = TrimTextToWidth(dc, measured, width);
        swprintf(out, size, L"(%ls)", length > 2 ? measured + 2 : L"");
        return;
    }
    swprintf(out, size, L"(%ls)", location);
}

int SearchIconSize(int dpi)
{
    if (dpi > 131)
        return 32;
    // Only exactly 128 and 131 give 22; 120, 129 and 130 give 16.
    return dpi == 128 || dpi == 131 ? 22 : 16;
}

int DrawRowLine(HDC dc, const wchar_t* text, int left, int right, int y, int lineHeight, HFONT font,
                COLORREF color, UINT align)
{
    if (!dc || !text || !*text || right < left)
        return 0;
    ScopedSelectObject select(dc, font);
    // A text wider than the room loses whole letters from its end.
    const int room = right - left + 1;
    wchar_t shown[kLineChars];
    wcsncpy(shown, text, kLineChars - 1);
    // wcsncpy writes no terminator when the text fills the 255 characters it may copy.
    shown[kLineChars - 1] = L'\0';
    SIZE extent = {};
    MeasureText(dc, shown, &extent);
    if (extent.cx > room) {
        TrimTextToWidth(dc, shown, room);
        MeasureText(dc, shown, &extent);
    }
    // A RECT leaves out its right edge while right is inclusive here: left 10 and right 19 make a
    // room of 10 and a box from 10 to 20.
    RECT box = {left, y, right + 1, y + lineHeight};
    const COLORREF previousColor = SetTextColor(dc, color);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    DrawMeasuredText(dc, shown, -1, box, align | DT_VCENTER);
    SetBkMode(dc, previousMode);
    SetTextColor(dc, previousColor);
    return extent.cx;
}
