/*
 * Draws the month grid of the date dialog and turns its keys and pen taps into date changes. The
 * window has no data of its own: it reads and edits the record returned by DatePicker(). A size
 * change recomputes the cell rectangles, each paint recomputes the cell dates from the current
 * date, and input changes that date and calls SyncDatePicker, which repaints. Enter and a tap on a
 * day post OK to the dialog, and releasing Escape posts a cancel.
 */
#include <devicecompat.h>

#include <cstdio>

#include "controls/DatePicker.h"
#include "controls/DatePickerState.h"
#include "controls/SelectorMessages.h"
#include "controls/SpinField.h"
#include "core/CMemoryDC.h"
#include "core/DateText.h"
#include "core/DateTime.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/GuardedCall.h"

namespace {

constexpr COLORREF kOtherMonthGrey = RGB(0xC0, 0xC0, 0xC0);
constexpr UINT kCellText = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

bool g_gridRegistered = false;

// Texts are drawn in their cell widened by one pixel to the right and down,
// the cells holding their own right and bottom edges.
RECT TextRect(const RECT& cell)
{
    return {cell.left, cell.top, cell.right + 1, cell.bottom + 1};
}

// Relies on the transparent background mode PaintGrid sets; otherwise the text would paint over
// the cell's fill.
void DrawCellText(HDC dc, const RECT& cell, const wchar_t* text, COLORREF color)
{
    SetTextColor(dc, color);
    RECT r = TextRect(cell);
    DrawTextW(dc, text, -1, &r, kCellText);
}

void LayoutGrid()
{
    DatePickerState& s = DatePicker();
    GetClientRect(s.grid, &s.gridClient);
    // Day and week numbers have two digits at most, so a three-digit sample leaves room around
    // them.
    const SIZE digits = MeasureSpinText(s.grid, s.gridFont, L"999");
    LayoutDateGrid(s.gridClient.right, s.gridClient.bottom, digits, ScaledX(1), s.layout);
}

void PaintHeader(HDC dc)
{
    DatePickerState& s = DatePicker();
    ScopedSelectObject font(dc, s.headerFont);
    SetTextColor(dc, GetSysColor(COLOR_ACTIVECAPTION));
    for (int n = 0; n < 7; ++n) {
        // Wraps past the end of the week: with 6 as first weekday the columns take days 6, 0, 1,
        // 2, 3, 4, 5.
        const wchar_t initial[2] = {DayInitial((s.firstWeekday + n) % 7), 0};
        RECT r = TextRect(s.layout.header[n]);
        DrawTextW(dc, initial, -1, &r, kCellText);
    }
}

// Expects cellDates to be filled for the current date already, as PaintGrid does before calling
// it.
void PaintDays(HDC dc, bool focused)
{
    DatePickerState& s = DatePicker();
    ScopedSelectObject font(dc, s.gridFont);
    SYSTEMTIME today;
    GetLocalTime(&today);
    // The thickness of today's frame: 2 pixels when ScaledX(1) is 1.
    const int inset = ScaledX(1) + 1;
    for (int i = 0; i < kDateGridCells; ++i) {
        const SYSTEMTIME& day = s.cellDates[i];
        const RECT& cell = s.layout.day[i];
        wchar_t number[8];
        swprintf(number, 8, L"%d", day.wDay);
        const bool isCurrent = SameDay(day, s.current);
        // Today is tested before the chosen day so that it keeps its frame when it is both. The
        // frame is a black cell with a smaller rectangle filled over it; its highlight, unlike
        // that of other days, does not depend on the focus.
        if (SameDay(day, today)) {
            FillRectInclusive(dc, cell, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            RECT inner = cell;
            InflateRect(&inner, -inset, -inset);
            FillRectInclusive(dc, inner,
                              GetSysColorBrush(isCurrent ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            DrawCellText(dc, cell, number,
                         isCurrent ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0));
        } else if (isCurrent) {
            FillRectInclusive(dc, cell,
                              focused ? GetSysColorBrush(COLOR_HIGHLIGHT)
                                      : static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
            DrawCellText(dc, cell, number, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            // Days that fill up the first and last weeks from the neighbouring months are grey.
            const bool inMonth = day.wMonth == s.current.wMonth && day.wYear == s.current.wYear;
            DrawCellText(dc, cell, number, inMonth ? RGB(0, 0, 0) : kOtherMonthGrey);
        }
    }
}

// A row is numbered by its Monday, whichever weekday comes first. If Monday is in column 1, row 2
// takes its date from cell 2 * 7 + 1 = 15.
void PaintWeekNumbers(HDC dc)
{
    DatePickerState& s = DatePicker();
    ScopedSelectObject font(dc, s.gridFont);
    const int monday = DateGridMondayColumn(s.firstWeekday);
    for (int row = 0; row < kDateGridRows; ++row) {
        // This is a copy, so clearing its time leaves the shared cell dates as they were filled.
        SYSTEMTIME day = s.cellDates[row * 7 + monday];
        ClearTimeOfDay(day);
        wchar_t number[8];
        swprintf(number, 8, L"%d", WeekNumber(s.weekRule, s.firstWeekday, SystemTimeToDate(day)));
        DrawCellText(dc, s.layout.week[row], number, GetSysColor(COLOR_ACTIVECAPTION));
    }
}

void PaintLines(HDC dc)
{
    const DateGridLayout& layout = DatePicker().layout;
    ScopedSelectObject pen(dc, GetStockObject(BLACK_PEN));
    const int x = layout.week[0].right;
    const int top = layout.week[0].top + ScaledY(2);
    const int bottom = layout.week[kDateGridRows - 1].bottom - ScaledY(2);
    // Where one scaled pixel is more than one real pixel the line is drawn twice, side by side, so
    // it doesn't look thin.
    const int xRepeats = ScaledX(1) > 1 ? 2 : 1;
    for (int k = 0; k < xRepeats; ++k)
        DrawLine(dc, x + k, top, x + k, bottom, nullptr);
    const int y = layout.header[0].bottom;
    const int left = layout.header[0].left + ScaledX(2);
    const int right = layout.header[6].right - ScaledX(2);
    const int yRepeats = ScaledY(1) > 1 ? 2 : 1;
    for (int k = 0; k < yRepeats; ++k)
        DrawLine(dc, left, y + k, right, y + k, nullptr);
}

// Draws into an off-screen buffer and copies it in one go, or straight to the window when no
// buffer can be made.
void PaintGrid(HWND window)
{
    DatePickerState& s = DatePicker();
    PAINTSTRUCT ps;
    HDC paintDc = BeginPaint(window, &ps);
    if (!paintDc)
        return;
    RECT client;
    GetClientRect(window, &client);
    {
        // The inner block makes this object end before EndPaint gives up the DC it was built on.
        CMemoryDC target(paintDc);
        // One pixel larger each way, because FillRectInclusive also fills the right and bottom
        // edges of the client rectangle.
        CMemoryDC* buffer = target.CreateBuffer(client.right + 1, client.bottom + 1);
        HDC dc = buffer ? buffer->GetDC() : paintDc;
        FillRectInclusive(dc, client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        // Must come before PaintDays and PaintWeekNumbers, which both read these dates.
        FillDateGridDates(s.current, s.firstWeekday, s.cellDates);
        PaintHeader(dc);
        PaintDays(dc, GetFocus() == window);
        PaintWeekNumbers(dc);
        PaintLines(dc);
        SetBkMode(dc, oldMode);
        if (buffer)
            target.Blit(0, 0);
    }
    EndPaint(window, &ps);
}

// Takes the date function as a parameter so that each key's move ends in the same SyncDatePicker
// call.
void ChangeDate(void (*change)(SYSTEMTIME&, int), int amount)
{
    change(DatePicker().current, amount);
    SyncDatePicker();
}

void OnGridKeyDown(HWND window, UINT key)
{
    DatePickerState& s = DatePicker();
    switch (key) {
    case VK_RETURN:
        PostMessageW(GetParent(window), WM_DATEGRID_OK, 0, 0);
        break;
    case VK_LEFT:
        ChangeDate(MoveDateByDays, -1);
        break;
    case VK_RIGHT:
        ChangeDate(MoveDateByDays, 1);
        break;
    case VK_DOWN:
        ChangeDate(MoveDateByDays, 7);
        break;
    case VK_UP:
        // Up leaves the grid from the first seven days of a month: from the 8th it goes to the
        // 1st, from the 7th it moves the focus to the month selector and keeps the date. Down has
        // no such stop and can run into the next month.
        if (s.current.wDay > 7)
            ChangeDate(MoveDateByDays, -7);
        else
            SetFocus(s.monthSel);
        break;
    case VK_STAR: {
        SYSTEMTIME today;
        GetLocalTime(&today);
        // Takes the day only; the star key does not confirm it.
        TakeDateDay(s.current, today);
        SyncDatePicker();
        break;
    }
    default:
        break;
    }
}

// A tap both chooses and confirms, also on a grey day of a neighbouring month. A tap outside the
// cells only takes the focus.
void OnGridPenDown(HWND window, LPARAM lParam)
{
    DatePickerState& s = DatePicker();
    SetFocus(window);
    const POINT pt = PointFromLParam(lParam);
    const int cell = DateGridCellAt(s.layout, pt);
    if (cell < 0)
        return;
    // The dates are refilled from the current date, so the cell that was hit does not depend on
    // when the grid was last painted.
    FillDateGridDates(s.current, s.firstWeekday, s.cellDates);
    TakeDateDay(s.current, s.cellDates[cell]);
    SyncDatePicker();
    PostMessageW(GetParent(window), WM_DATEGRID_OK, 0, 0);
}

LRESULT CALLBACK DateGridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFONT:
    case WM_MOVE:
    case WM_SIZE:
        // While the window is being created the record does not hold its handle yet, so layout
        // waits for the dialog's first sizing.
        if (DatePicker().grid == window)
            LayoutGrid();
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_PAINT:
        PaintGrid(window);
        return 0;
    case WM_KEYDOWN:
        OnGridKeyDown(window, static_cast<UINT>(wParam));
        return 1;
    case WM_KEYUP:
        if (wParam == VK_ESCAPE)
            PostMessageW(GetParent(window), WM_DATEGRID_CANCEL, 0, 0);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
        OnGridPenDown(window, lParam);
        return 0;
    // The chosen day is highlighted with the focus and light grey without it, so a focus change
    // needs a repaint. Answering 1 to the erase message leaves the background to PaintGrid, which
    // fills the whole client area and so avoids flicker.
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ERASEBKGND:
        InvalidateRect(window, nullptr, FALSE);
        return 1;
    case WM_GETDLGCODE:
        // Without this the dialog manager would use the arrow and Enter keys itself and they would
        // not reach OnGridKeyDown.
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

const wchar_t* GetDateGridClassName()
{
    return L"Corv.MonthDayPick.2";
}

bool RegisterDateGridClass(bool registerFlag, HINSTANCE instance)
{
    return RegisterSpinClass(registerFlag, instance, GetDateGridClassName(),
                             GuardedWindowProc<DateGridProc, L"DateGridProc">, &g_gridRegistered);
}
