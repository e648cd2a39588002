/*
 * Keeps a lead time as a number and a unit, two spin fields of which one is current. Minutes come
 * in through SetMinutes, which picks the unit, and go out through GetMinutes, which multiplies
 * back. Up, down and taps above or below the current field go through StepField; typed digits
 * change the number alone. The handlers share one process-wide state, and FinishSpinMessage
 * repaints from it once a handler is done.
 */
#include "controls/RemindSel.h"

#include <devicecompat.h>

#include <cstdio>

#include "controls/SelectorMessages.h"
#include "controls/SelectorSupport.h"
#include "controls/SpinField.h"
#include "core/GuardedCall.h"
#include "core/LanguageModule.h"

namespace {

// These values index both tables below and run from 0 to 3 without a gap, which StepUnit relies on
// to wrap; a new unit needs an entry in each table.
enum Unit { kMinutes, kHours, kDays, kWeeks };
constexpr UINT kUnitNameIds[4] = {500, 502, 507, 505};
constexpr int kUnitMinutes[4] = {1, 60, 1440, 10080};
enum Field { kNumberField, kUnitField };

struct RemindSelState : SpinControlState {
    int number = 0;
    int unit = kMinutes;
    int field = kNumberField;
    SpinDigitEntry digits;
    RECT numberRect = {};
    RECT unitRect = {};
    UINT lastKey = 0;
    bool actionKey = false;
};

RemindSelState g_state;

// Takes the largest unit that divides the minutes evenly, so GetMinutes gives the same total back:
// 2880 becomes 2 days, 120 becomes 2 hours, 90 stays 90 minutes.
void SetMinutes(int minutes)
{
    // Zero divides evenly by every unit and would otherwise come out as 0 weeks.
    if (minutes == 0) {
        g_state.number = 0;
        g_state.unit = kMinutes;
    } else if (minutes % 10080 == 0) {
        g_state.number = minutes / 10080;
        g_state.unit = kWeeks;
    } else if (minutes % 1440 == 0) {
        g_state.number = minutes / 1440;
        g_state.unit = kDays;
    } else if (minutes % 60 != 0) {
        g_state.number = minutes;
        g_state.unit = kMinutes;
    } else {
        g_state.number = minutes / 60;
        g_state.unit = kHours;
    }
}

int GetMinutes()
{
    return g_state.number * kUnitMinutes[g_state.unit];
}

void Layout()
{
    int widest = 0, tallest = 0;
    // Measures all four names, so the unit box keeps its width whichever unit is shown; the
    // tallest name sets the height of both boxes.
    for (UINT id : kUnitNameIds) {
        SIZE size = MeasureSpinText(g_state.window, g_state.font, GetResString(id));
        widest = size.cx > widest ? size.cx : widest;
        tallest = size.cy > tallest ? size.cy : tallest;
    }
    const SIZE digits = MeasureSpinText(g_state.window, g_state.font, L"9999");
    const int top = ScaledY(10);
    const int bottom = top + tallest * 150 / 100;
    g_state.numberRect = {0, top, digits.cx + ScaledX(2), bottom};
    const int unitLeft = g_state.numberRect.right + ScaledX(4);
    g_state.unitRect = {unitLeft, top, unitLeft + widest + ScaledX(4), bottom};
}

LRESULT PreferredSize()
{
    Layout();
    const RECT& last = g_state.unitRect;
    return PackSize(last.right + 1, (last.bottom - last.top) + 2 * ScaledY(10));
}

void Redraw()
{
    RedrawSpinControl(g_state.window);
}

void StepNumber(int delta)
{
    int number = g_state.number + delta;
    if (number >= 999)
        number = 0;
    else if (number < 0)
        number = 60;
    g_state.number = number;
    Redraw();
}

// Changes the unit and leaves the number alone: 15 minutes becomes 15 hours, not the same time in
// another unit.
void StepUnit(int delta)
{
    int unit = g_state.unit + delta;
    if (unit > kWeeks)
        unit = kMinutes;
    else if (unit < kMinutes)
        unit = kWeeks;
    g_state.unit = unit;
    Redraw();
}

void StepField(int delta)
{
    if (g_state.field == kNumberField)
        StepNumber(delta);
    else
        StepUnit(delta);
}

void TypeDigit(int digit)
{
    // Three digits make the longest number; the next digit starts anew.
    if (g_state.field == kNumberField)
        g_state.number = g_state.digits.Type(g_state.number, digit, 999, 100);
}

void OnEnter()
{
    if (g_state.actionKey || SelectorIsSmartphone()) {
        if (g_state.field == kNumberField) {
            // In minutes, Enter moves on to the next multiple of 15: from 50 the step is 15 - 5 =
            // 10 and gives 60, from 15 it is a full 15 and gives 30.
            if (g_state.unit == kMinutes)
                StepNumber(15 - g_state.number % 15);
            else
                StepNumber(1);
        } else {
            StepUnit(1);
        }
    } else {
        PostMessageW(GetParent(g_state.window), WM_COMMAND, IDOK, 0);
    }
    g_state.actionKey = false;
}

void OnKeyDown(UINT key)
{
    int digit = 0;
    switch (key) {
    case VK_UP:
        StepField(1);
        break;
    case VK_DOWN:
        StepField(-1);
        break;
    case VK_LEFT:
        g_state.field = g_state.field == kNumberField ? kUnitField : kNumberField;
        break;
    case VK_RIGHT:
        // From the unit, Right first tries to leave for the next tab stop; when there is none, it
        // goes round to the number.
        if (g_state.field == kUnitField && FocusNeighbourTabStop(g_state.window, false))
            break;
        g_state.field = g_state.field == kUnitField ? kNumberField : kUnitField;
        break;
    case VK_ACTION:
        g_state.actionKey = true;
        break;
    case VK_RETURN:
        OnEnter();
        break;
    default:
        if (SpinDigitEntry::DigitOfKey(key, &digit)) {
            TypeDigit(digit);
            return;
        }
        break;
    }
    g_state.digits.End();
}

void OnChar(WPARAM ch)
{
    int digit = 0;
    if (SpinDigitEntry::DigitOfChar(ch, g_state.lastKey, &digit))
        TypeDigit(digit);
}

void Paint()
{
    wchar_t number[16];
    swprintf(number, 16, L"%d", g_state.number);
    const SpinField fields[2] = {
        {g_state.numberRect, number, true},
        {g_state.unitRect, GetResString(kUnitNameIds[g_state.unit]), true},
    };
    PaintSpinFields(g_state.window, g_state.font, fields, 2, g_state.field);
}

void OnPenDown(LPARAM lParam)
{
    const SpinField fields[2] = {{g_state.numberRect, L"", true}, {g_state.unitRect, L"", true}};
    int field = SpinPenDown(g_state.window, lParam, fields, 2, g_state.field, StepField);
    // Stored after the call because SpinPenDown takes the focus first, and WM_SETFOCUS, sent at
    // once when the focus changes, puts the field back to the number.
    if (field >= 0)
        g_state.field = field;
}

LRESULT CALLBACK RemindSelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (SelectorFilterKey(&g_state.lastKey, message, wParam, lParam)) {
    case WM_CREATE: {
        ResetSpinControl(g_state, window);
        // Must follow the reset, which puts the number back to 0; a new control starts at 15
        // minutes.
        SetMinutes(15);
        break;
    }
    case WM_SELECTOR_SET:
        SetMinutes(static_cast<int>(wParam));
        break;
    // Needs its own case: the default branch would pass it to default processing without the
    // repaint that FinishSpinMessage does.
    case WM_SELECTOR_REDRAW:
        break;
    case WM_SELECTOR_GET:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = GetMinutes();
        return 1;
    case WM_SELECTOR_GETSIZE:
        return PreferredSize();
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        break;
    case WM_CHAR:
        OnChar(wParam);
        break;
    case WM_LBUTTONDOWN:
        OnPenDown(lParam);
        break;
    case WM_SETFOCUS:
        g_state.field = kNumberField;
        g_state.digits.End();
        break;
    case WM_KILLFOCUS:
        g_state.digits.End();
        break;
    default:
        return SpinControlDefault(g_state, Paint, Layout, window, message, wParam, lParam);
    }
    return FinishSpinMessage(window, message, wParam, lParam);
}

} // namespace

const wchar_t* GetRemindSelClassName()
{
    return L"Corv.RemindSel.1";
}

bool RegisterRemindSelClass(bool registerFlag, HINSTANCE instance)
{
    return RegisterSpinClass(registerFlag, instance, GetRemindSelClassName(),
                             GuardedWindowProc<RemindSelProc, L"RemindSelProc">,
                             &g_state.registered);
}
