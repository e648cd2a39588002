#include "controls/MonthSel.h"

#include <devicecompat.h>

#include <cstdio>

#include "controls/SelectorMessages.h"
#include "controls/SpinField.h"
#include "core/DateText.h"
#include "core/DateTime.h"
#include "core/GuardedCall.h"

namespace {

enum Field { kMonthField, kYearField };
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2999;

struct MonthSelState : SpinControlState {
    int month = 1;
    int year = kFirstYear;
    int field = kMonthField;
    RECT monthRect = {};
    RECT yearRect = {};
    wchar_t monthText[32] = {};
    wchar_t yearText[32] = {};
};

MonthSelState g_state;

void Notify(WORD code)
{
    HWND window = g_state.window;
    SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), code),
                 reinterpret_cast<LPARAM>(window));
}

void Redraw()
{
    RedrawSpinControl(g_state.window);
}

void TakeToday()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    g_state.month = now.wMonth;
    g_state.year = now.wYear;
}

void Layout()
{
    int widest = 0, tallest = 0;
    for (int month = 1; month <= 12; ++month) {
        wchar_t name[32];
        MonthName(month, name, 32);
        const SIZE size = MeasureSpinText(g_state.window, g_state.font, name);
        widest = size.cx > widest ? size.cx : widest;
        tallest = size.cy > tallest ? size.cy : tallest;
    }
    const SIZE digits = MeasureSpinText(g_state.window, g_state.font, L"99999");
    const int top = ScaledY(10);
    const int bottom = top + tallest * 150 / 100;
    g_state.monthRect = {0, top, ScaledX(2) + widest + ScaledX(2), bottom};
    const int yearLeft = g_state.monthRect.right + ScaledX(4);
    g_state.yearRect = {yearLeft, top, yearLeft + digits.cx + ScaledX(2), bottom};
}

LRESULT PreferredSize()
{
    Layout();
    const RECT& last = g_state.yearRect;
    return PackSize(last.right + 1, (last.bottom - last.top) + 2 * ScaledY(10));
}

void StepYear(int delta)
{
    int year = g_state.year + delta;
    if (year >= kLastYear + 1)
        year = kFirstYear;
    else if (year < kFirstYear)
        year = kLastYear;
    g_state.year = year;
    Notify(MONTHSEL_CHANGED);
    Redraw();
}

void StepMonth(int delta)
{
    const int month = g_state.month + delta;
    if (month > 12) {
        g_state.month = 1;
        StepYear(1);
    } else if (month < 1) {
        g_state.month = 12;
        StepYear(-1);
    } else {
        g_state.month = month;
        Notify(MONTHSEL_CHANGED);
        Redraw();
    }
}

void StepField(int delta)
{
    if (g_state.field == kMonthField)
        StepMonth(delta);
    else
        StepYear(delta);
}

void OnKeyDown(UINT key)
{
    switch (key) {
    case VK_UP:
        StepField(1);
        break;
    case VK_DOWN:
        StepField(-1);
        break;
    case VK_LEFT:
        if (g_state.field == kYearField)
            g_state.field = kMonthField;
        else if (!FocusNeighbourTabStop(g_state.window, true))
            g_state.field = kYearField;
        break;
    case VK_RIGHT:
        if (g_state.field == kMonthField)
            g_state.field = kYearField;
        else if (!FocusNeighbourTabStop(g_state.window, false))
            g_state.field = kMonthField;
        break;
    case VK_STAR:
        TakeToday();
        Redraw();
        Notify(MONTHSEL_TODAY);
        break;
    default:
        break;
    }
}

void OnPenDown(LPARAM lParam)
{
    const SpinField fields[2] = {{g_state.monthRect, L"", true}, {g_state.yearRect, L"", true}};
    int field = SpinPenDown(g_state.window, lParam, fields, 2, g_state.field, StepField);
    if (field >= 0)
        g_state.field = field;
}

void Paint()
{
    MonthName(g_state.month, g_state.monthText, 32);
    swprintf(g_state.yearText, 32, L"%d", g_state.year);
    const SpinField fields[2] = {
        {g_state.monthRect, g_state.monthText, true},
        {g_state.yearRect, g_state.yearText, true},
    };
    PaintSpinFields(g_state.window, g_state.font, fields, 2, g_state.field);
}

void SetDate(WPARAM day)
{
    SYSTEMTIME time = {};
    time.wYear = static_cast<WORD>(g_state.year);
    time.wMonth = static_cast<WORD>(g_state.month);
    time.wDay = 1;
    DateToSystemTime(static_cast<double>(static_cast<int>(day)), time);
    g_state.month = time.wMonth;
    g_state.year = time.wYear;
}

int FirstDayShown()
{
    SYSTEMTIME time = {};
    time.wYear = static_cast<WORD>(g_state.year);
    time.wMonth = static_cast<WORD>(g_state.month);
    time.wDay = 1;
    return WholeDay(SystemTimeToDate(time));
}

LRESULT CALLBACK MonthSelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: {
        ResetSpinControl(g_state, window);
        TakeToday();
        break;
    }
    case WM_MONTHSEL_SETDATE:
        SetDate(wParam);
        break;
    case WM_MONTHSEL_REDRAW:
        break;
    case WM_MONTHSEL_GETDATE:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = FirstDayShown();
        break;
    case WM_MONTHSEL_GETSIZE:
        return PreferredSize();
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        break;
    case WM_LBUTTONDOWN:
        OnPenDown(lParam);
        break;
    case WM_SETFOCUS:
        g_state.field = kMonthField;
        break;
    case WM_KILLFOCUS:
        break;
    default:
        return SpinControlDefault(g_state, Paint, Layout, window, message, wParam, lParam);
    }
    return FinishSpinMessage(window, message, wParam, lParam);
}

} // namespace

const wchar_t* GetMonthSelClassName()
{
    return L"Corv.MonthSel.1";
}

bool RegisterMonthSelClass(bool registerFlag, HINSTANCE instance)
{
    return RegisterSpinClass(registerFlag, instance, GetMonthSelClassName(),
                             GuardedWindowProc<MonthSelProc, L"MonthSelProc">, &g_state.registered);
}
