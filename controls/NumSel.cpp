/*
 * Turns keys, characters, pen taps and selector messages into changes of one number kept in a
 * process-wide state. Each message first passes SelectorFilterKey, which also keeps the last key
 * that OnChar needs. Handlers change the state and FinishSpinMessage then repaints, so the new
 * value is on the screen before the message returns. Layout must run again after a new font or
 * maximum, since painting and the pen test both use its rectangle.
 */
#include "controls/NumSel.h"

#include <devicecompat.h>

#include <cstdio>

#include "controls/SelectorMessages.h"
#include "controls/SelectorSupport.h"
#include "controls/SpinField.h"
#include "core/GuardedCall.h"

namespace {

struct NumSelState : SpinControlState {
    int value = 5;
    SpinDigitEntry digits;
    RECT fieldRect = {};
    int maximum = 999;
    UINT lastKey = 0;
    bool actionKey = false;
};

NumSelState g_state;

// The width is that of the maximum's digits and a space, so the box keeps its size while the value
// changes. The height is one and a half text heights, 24 for a text of 16; the margin above leaves
// room for the up arrow.
void Layout()
{
    wchar_t widest[16];
    swprintf(widest, 16, L"%d ", g_state.maximum);
    const SIZE size = MeasureSpinText(g_state.window, g_state.font, widest);
    const int top = ScaledY(10);
    g_state.fieldRect = {0, top, ScaledX(2) + size.cx, top + size.cy * 150 / 100};
}

LRESULT PreferredSize()
{
    Layout();
    const RECT& r = g_state.fieldRect;
    return PackSize(r.right + 1, (r.bottom - r.top) + 2 * ScaledY(10));
}

void Redraw()
{
    RedrawSpinControl(g_state.window);
}

void Step(int delta)
{
    int value = g_state.value + delta;
    if (value > g_state.maximum)
        value = 1;
    else if (value < 1)
        value = g_state.maximum;
    g_state.value = value;
    Redraw();
}

void TypeDigit(int digit)
{
    g_state.value = g_state.digits.Type(g_state.value, digit, g_state.maximum);
}

void OnEnter()
{
    if (g_state.actionKey || SelectorIsSmartphone()) {
        // Goes on to the next multiple of 5, a full 5 when already on one: 7 and 5 both give 10.
        // From 995 the sum 1000 passes a maximum of 999 and gives 1.
        int value = g_state.value + 5 - g_state.value % 5;
        if (value > g_state.maximum)
            value = 1;
        g_state.value = value;
    } else {
        PostMessageW(GetParent(g_state.window), WM_COMMAND, IDOK, 0);
    }
    // The action key marks one Enter; left set, it would make a later plain Enter step instead of
    // confirm.
    g_state.actionKey = false;
}

void OnKeyDown(UINT key)
{
    int digit = 0;
    switch (key) {
    case VK_UP:
        Step(1);
        break;
    case VK_DOWN:
        Step(-1);
        break;
    case VK_LEFT:
    case VK_RIGHT:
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
            // Leaves before End below, so that the next digit is appended to this one.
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

void OnPenDown(LPARAM lParam)
{
    // One field, always current: a tap on it does nothing more.
    const SpinField field = {g_state.fieldRect, L"", true};
    SpinPenDown(g_state.window, lParam, &field, 1, 0, Step);
}

void Paint()
{
    wchar_t text[16];
    swprintf(text, 16, L"%d", g_state.value);
    const SpinField field = {g_state.fieldRect, text, true};
    PaintSpinFields(g_state.window, g_state.font, &field, 1, 0);
}

LRESULT CALLBACK NumSelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only the switch uses the filtered message: a key-up handled here as a key-down still reaches
    // default processing as a key-up.
    switch (SelectorFilterKey(&g_state.lastKey, message, wParam, lParam)) {
    case WM_CREATE: {
        ResetSpinControl(g_state, window);
        break;
    }
    case WM_SELECTOR_SET:
        g_state.value = static_cast<int>(wParam);
        break;
    case WM_SELECTOR_GET:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = g_state.value;
        return 1;
    case WM_SELECTOR_GETSIZE:
        return PreferredSize();
    case WM_SELECTOR_SETMAX:
        g_state.maximum = static_cast<int>(wParam);
        Layout();
        break;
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
    case WM_KILLFOCUS:
        g_state.digits.End();
        break;
    default:
        return SpinControlDefault(g_state, Paint, Layout, window, message, wParam, lParam);
    }
    return FinishSpinMessage(window, message, wParam, lParam);
}

} // namespace

const wchar_t* GetNumSelClassName()
{
    return L"Corv.NumSel.1";
}

bool RegisterNumSelClass(bool registerFlag, HINSTANCE instance)
{
    return RegisterSpinClass(registerFlag, instance, GetNumSelClassName(),
                             GuardedWindowProc<NumSelProc, L"NumSelProc">, &g_state.registered);
}
