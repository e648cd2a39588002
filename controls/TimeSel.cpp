/*
 * Runs a spin control window that edits an hour and a minute, plus an AM/PM field on a 12-hour
 * clock. The window procedure turns keys, characters, pen taps and selector messages into changes
 * of one file-wide state, which is reset on WM_CREATE. The hour stays on the 0 to 23 scale there,
 * and painting and digit entry convert it to and from the 12-hour form. The locale settings decide
 * which fields exist, so they are read before the layout is computed. Painting and pen hits then
 * use the rectangles that Layout stored.
 */
#include "controls/TimeSel.h"

#include <devicecompat.h>

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <initializer_list>

#include "controls/SelectorMessages.h"
#include "controls/SelectorSupport.h"
#include "controls/SpinField.h"
#include "core/DateText.h"
#include "core/GuardedCall.h"

namespace {

enum Field { kHourField, kMinuteField, kAmPmField };
constexpr int kLocaleChars = 16;

// Keeps hour in 0 to 23 and minute in 0 to 59. After ReadTimeFormat exactly one of clock24 and
// clock12 is set, and field must not be kAmPmField while clock24 is.
struct TimeSelState : SpinControlState {
    int hour = 0;
    int minute = 0;
    bool clock24 = false;
    bool clock12 = false;
    bool leadingZero = false;
    bool separatorShown = false;
    wchar_t separator[kLocaleChars] = {};
    wchar_t am[kLocaleChars] = {};
    wchar_t pm[kLocaleChars] = {};
    int field = kHourField;
    SpinDigitEntry digits;
    RECT hourRect = {};
    RECT separatorRect = {};
    RECT minuteRect = {};
    RECT amPmRect = {};
    UINT lastKey = 0;
    bool actionKey = false;
};

TimeSelState g_state;

void ReadLocaleText(LCTYPE type, wchar_t* out)
{
    // A zero return also covers a text too long for the buffer; the empty result lets callers
    // detect the failure.
    if (GetLocaleInfoW(DateUserLocale(), type, out, kLocaleChars) == 0)
        out[0] = 0;
}

void ReadTimeFormat()
{
    ReadLocaleText(LOCALE_STIME, g_state.separator);
    if (g_state.separator[0] == 0)
        wcscpy(g_state.separator, L":");
    g_state.separatorShown = true;

    wchar_t number[kLocaleChars];
    ReadLocaleText(LOCALE_ITLZERO, number);
    g_state.leadingZero = _wtoi(number) > 0;
    ReadLocaleText(LOCALE_ITIME, number);
    // A value of 49 becomes 1 and selects the 24-hour clock, while 48 becomes 0 and selects the
    // 12-hour one. A failed read leaves an empty text, which counts as 0 and so as 12-hour.
    int clock = _wtoi(number);
    if (clock > 47)
        clock -= 48; // a character code that came through as a number
    g_state.clock24 = clock != 0;
    g_state.clock12 = !g_state.clock24;

    ReadLocaleText(LOCALE_S1159, g_state.am);
    ReadLocaleText(LOCALE_S2359, g_state.pm);
}

int LastField()
{
    return g_state.clock12 ? kAmPmField : kMinuteField;
}

void Layout()
{
    ReadTimeFormat();
    const SIZE am = MeasureSpinText(g_state.window, g_state.font, g_state.am);
    const SIZE pm = MeasureSpinText(g_state.window, g_state.font, g_state.pm);
    const SIZE separator = MeasureSpinText(g_state.window, g_state.font, g_state.separator);
    const SIZE sample = MeasureSpinText(g_state.window, g_state.font, L"24A");
    int widest = sample.cx;
    for (LONG cx : {am.cx, pm.cx, separator.cx})
        widest = cx > widest ? cx : widest;
    // The editable columns share one width, that of the widest text plus a margin. With margin 2,
    // gap 4, widest text 30 and separator 5, the hour spans 0 to 32, the separator 36 to 41, the
    // minute 45 to 77 and AM/PM 81 to 113.
    const int t = ScaledX(2) + widest;
    const int gap = ScaledX(4);
    const int top = ScaledY(10);
    const int bottom = top + sample.cy * 150 / 100;
    g_state.hourRect = {0, top, t, bottom};
    g_state.separatorRect = {t + gap, top, t + gap + separator.cx, bottom};
    const int minuteLeft = g_state.separatorRect.right + gap;
    g_state.minuteRect = {minuteLeft, top, minuteLeft + t, bottom};
    if (g_state.clock12) {
        const int amPmLeft = g_state.minuteRect.right + gap;
        g_state.amPmRect = {amPmLeft, top, amPmLeft + t, bottom};
    } else {
        // Clears what an earlier 12-hour layout may have left here.
        SetRectEmpty(&g_state.amPmRect);
    }
}

LRESULT PreferredSize()
{
    // The layout must come first, because the locale decides which field is the last and the size
    // is taken from its rectangle.
    Layout();
    const RECT& last = g_state.clock12 ? g_state.amPmRect : g_state.minuteRect;
    return PackSize(last.right - g_state.hourRect.left, (last.bottom - last.top) + 2 * ScaledY(10));
}

void Redraw()
{
    RedrawSpinControl(g_state.window);
}

// Corrects by a single day, so the argument must lie between -24 and 47: 24 gives 0, -1 gives 23
// and 27 gives 3.
int WrapHour(int hour)
{
    if (hour > 23)
        hour -= 24;
    if (hour < 0)
        hour += 24;
    return hour;
}

// Adding half a day undoes itself on the second call: 9 becomes 21, and 21 becomes 33, which wraps
// to 9.
void SwitchAmPm()
{
    g_state.hour = WrapHour(g_state.hour + 12);
}

void StepField(int delta)
{
    switch (g_state.field) {
    case kHourField:
        g_state.hour = WrapHour(g_state.hour + delta);
        break;
    case kMinuteField: {
        // The minute wraps without carrying into the hour: 59 stepped up gives 0 in the same hour.
        const int minute = g_state.minute + delta;
        g_state.minute = minute > 59 ? 0 : minute < 0 ? 59 : minute;
        break;
    }
    default:
        SwitchAmPm();
        break;
    }
}

// On a 12-hour clock the typed hour (1 to 12, no hour 0) keeps the half of
// the day.
void TypeTwelveHourDigit(int digit)
{
    // No hour from 1 to 12 starts with 0, so a first 0 is dropped; a 0 after another digit is
    // passed on, as 10 needs it.
    if (!g_state.digits.Active() && digit == 0)
        return;
    // The half of the day is noted before the hour is overwritten. A typed 12 counts as 0 within
    // its half, so it gives 0 in the morning and 12 in the afternoon; a typed 3 in the afternoon
    // gives 15.
    const bool pm = g_state.hour >= 12;
    const int hour = g_state.digits.Type(g_state.hour % 12, digit, 12, SpinDigitEntry::kTwoDigits);
    g_state.hour = (hour == 12 ? 0 : hour) + (pm ? 12 : 0);
}

// Callers deal with the AM/PM field themselves, since here anything but the minute is taken as the
// hour.
void TypeDigit(int digit)
{
    SpinDigitEntry& digits = g_state.digits;
    if (g_state.field == kMinuteField)
        g_state.minute = digits.Type(g_state.minute, digit, 59, SpinDigitEntry::kTwoDigits);
    else if (g_state.clock24)
        g_state.hour = digits.Type(g_state.hour, digit, 23, SpinDigitEntry::kTwoDigits);
    else
        TypeTwelveHourDigit(digit);
    Redraw();
}

void OnEnter()
{
    // After VK_ACTION, or on a smartphone, Return changes the current field; otherwise it posts
    // IDOK to the parent.
    if (g_state.actionKey || SelectorIsSmartphone()) {
        g_state.digits.End();
        if (g_state.field == kMinuteField) {
            const int m = g_state.minute;
            // Moves to the next quarter strictly after the current minute: 7 gives 15, 15 gives 30
            // and 50 gives 0, with the hour unchanged.
            g_state.minute = m < 15 ? 15 : m < 30 ? 30 : m < 45 ? 45 : 0;
        } else if (g_state.field == kHourField) {
            g_state.hour = WrapHour(g_state.hour + 1);
        } else {
            SwitchAmPm();
        }
    } else {
        PostMessageW(GetParent(g_state.window), WM_COMMAND, IDOK, 0);
    }
    // The mark is used up here, so one VK_ACTION affects one Return only.
    g_state.actionKey = false;
}

void OnKeyDown(UINT key)
{
    int digit = 0;
    if (SpinDigitEntry::DigitOfKey(key, &digit)) {
        if (g_state.field == kAmPmField)
            SwitchAmPm();
        else
            TypeDigit(digit);
        g_state.actionKey = false;
        return;
    }
    switch (key) {
    case VK_UP:
    case VK_DOWN:
        // Ending the digit entry before a step or a change of field keeps the next digit from
        // joining the earlier ones.
        g_state.digits.End();
        StepField(key == VK_UP ? 1 : -1);
        break;
    case VK_LEFT:
        g_state.digits.End();
        g_state.field = g_state.field == kHourField ? LastField() : g_state.field - 1;
        break;
    case VK_RIGHT:
        g_state.digits.End();
        // Right on the last field first tries to move the focus to a neighbouring control and
        // wraps to the hour only if that fails, whereas Left wraps inside the control.
        if (g_state.field != LastField())
            g_state.field += 1;
        else if (!FocusNeighbourTabStop(g_state.window, false))
            g_state.field = kHourField;
        break;
    case VK_ACTION:
        g_state.actionKey = true;
        break;
    case VK_RETURN:
        OnEnter();
        break;
    default:
        break;
    }
}

void OnChar(WPARAM ch)
{
    // The key-down of a key has acted already; its character must not act
    // a second time (on the AM/PM field it would switch back).
    const bool ofLastKey = static_cast<UINT>(towupper(static_cast<wint_t>(ch))) == g_state.lastKey;
    if (g_state.field == kAmPmField) {
        // Return is left out because its key-down already acts through OnEnter. Letter key codes
        // equal the upper-case characters, hence the upper-casing before the comparison.
        if (ch != L'\r' && !ofLastKey)
            SwitchAmPm();
        return;
    }
    int digit = 0;
    if (SpinDigitEntry::DigitOfChar(ch, g_state.lastKey, &digit))
        TypeDigit(digit);
}

void OnPenDown(LPARAM lParam)
{
    const SpinField fields[4] = {{g_state.hourRect, L"", true},
                                 {g_state.separatorRect, L"", false},
                                 {g_state.minuteRect, L"", true},
                                 {g_state.amPmRect, L"", g_state.clock12}};
    // Field indexes of the time, by the order of the rectangles above.
    constexpr int kFieldOf[4] = {kHourField, -1, kMinuteField, kAmPmField};
    // The separator takes rectangle 1 but is no field, so the two numberings differ: the minute is
    // field 1 and rectangle 2.
    constexpr int kRectOf[3] = {0, 2, 3};
    int hit = SpinPenDown(g_state.window, lParam, fields, 4, kRectOf[g_state.field], StepField);
    if (hit < 0)
        return;
    const int field = kFieldOf[hit];
    // The first tap on AM/PM only selects it; a tap while it is selected switches the half of the
    // day.
    if (field == kAmPmField && g_state.field == kAmPmField) {
        SwitchAmPm();
    } else if (field != g_state.field) {
        g_state.field = field;
        g_state.digits.End();
    }
}

void Paint()
{
    wchar_t hour[8], minute[8];
    FormatSelectorHour(g_state.hour, g_state.clock24, g_state.leadingZero, hour, 8);
    swprintf(minute, 8, L"%02d", g_state.minute);
    const SpinField fields[4] = {
        {g_state.hourRect, hour, true},
        {g_state.separatorRect, g_state.separator, false},
        {g_state.minuteRect, minute, true},
        {g_state.amPmRect, g_state.hour < 12 ? g_state.am : g_state.pm, true}};
    constexpr int kRectOf[3] = {0, 2, 3};
    // On a 24-hour clock the count of 3 leaves the AM/PM entry undrawn.
    PaintSpinFields(g_state.window, g_state.font, fields, g_state.clock12 ? 4 : 3,
                    kRectOf[g_state.field]);
}

void SetTime(const SYSTEMTIME* time)
{
    if (!time)
        return;
    // The remainders bring out-of-range input into the ranges the state relies on; a null time
    // leaves the state unchanged.
    g_state.hour = WrapHour(time->wHour % 24);
    g_state.minute = time->wMinute % 60;
}

LRESULT CALLBACK TimeSelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The switch runs on what the filter returns, not on the raw message, and the filter is handed
    // lastKey, which OnChar compares against.
    switch (SelectorFilterKey(&g_state.lastKey, message, wParam, lParam)) {
    case WM_CREATE: {
        ResetSpinControl(g_state, window);
        ReadTimeFormat();
        SYSTEMTIME now;
        GetLocalTime(&now);
        SetTime(&now);
        break;
    }
    case WM_SELECTOR_SET:
        SetTime(reinterpret_cast<const SYSTEMTIME*>(wParam));
        break;
    case WM_SELECTOR_REDRAW:
        ReadTimeFormat();
        // The AM/PM field disappears with a switch to the 24-hour clock. Left selected, it would
        // no longer match LastField, and Right would step past the last valid field.
        if (g_state.clock24 && g_state.field == kAmPmField)
            g_state.field = kHourField;
        break;
    case WM_SELECTOR_GET:
        if (!wParam)
            return DefWindowProcW(window, message, wParam, lParam);
        // Only these two members are written, so the caller's date and seconds survive.
        reinterpret_cast<SYSTEMTIME*>(wParam)->wHour = static_cast<WORD>(g_state.hour);
        reinterpret_cast<SYSTEMTIME*>(wParam)->wMinute = static_cast<WORD>(g_state.minute);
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
        g_state.field = kHourField;
        g_state.digits.End();
        break;
    case WM_KILLFOCUS:
        break;
    default:
        return SpinControlDefault(g_state, Paint, Layout, window, message, wParam, lParam);
    }
    return FinishSpinMessage(window, message, wParam, lParam);
}

} // namespace

const wchar_t* GetTimeSelClassName()
{
    return L"Corv.TimeSel.2";
}

bool RegisterTimeSelClass(bool registerFlag, HINSTANCE instance)
{
    return RegisterSpinClass(registerFlag, instance, GetTimeSelClassName(),
                             GuardedWindowProc<TimeSelProc, L"TimeSelProc">, &g_state.registered);
}

void FormatSelectorHour(int hour, bool clock24, bool leadingZero, wchar_t* out, int size)
{
    int shown = hour;
    // On the 12-hour clock 0 and 12 both show as 12, 9 stays 9 and 15 shows as 3, or as 03 with
    // the leading zero.
    if (!clock24)
        shown = hour == 0 || hour == 12 ? 12 : hour > 12 ? hour - 12 : hour;
    swprintf(out, size, leadingZero ? L"%02d" : L"%d", shown);
}
