#pragma once

#include <windows.h>

#include <climits>

#include "core/ScreenScaling.h"

// What the spin-field controls (reminder, month, number and time selectors)
// share: class registration, measuring, painting of the fields with their
// arrows, and the pen. Each control keeps its own process-wide state; at most
// one window of each class exists at a time.

// With the register flag: registers the class (white background, redrawn on
// resizing) and sets *registered on success. Without it: unregisters a class
// that is registered. Returns *registered.
bool RegisterSpinClass(bool registerFlag, HINSTANCE instance, const wchar_t* className,
                       WNDPROC proc, bool* registered);

// The extent of a text in the font (the window's DC with the font selected).
SIZE MeasureSpinText(HWND window, HFONT font, const wchar_t* text);

// Black up and down arrows just above and below a field.
void DrawSpinArrows(HDC dc, const RECT& field);

struct SpinField {
    RECT rect;
    const wchar_t* text;
    bool selectable; // a separator is always plain text
};

// Paints the fields: the current one, while the control has the focus, in a
// highlighted rounded box with its arrows; the others as black text.
void PaintSpinFields(HWND window, HFONT font, const SpinField* fields, int count, int current);

enum class SpinPen { None, Field, StepUp, StepDown };
// What a tap does: selects a field (its index in *field), steps the current
// field (a tap above or below it, within its left and right edges), or nothing.
SpinPen HitTestSpinPen(HWND window, POINT pt, const SpinField* fields, int count, int current,
                       int* field);

// A pen-down on a spin control: takes the focus, steps the current field
// through the step function for a tap above or below it, and returns the
// index of a tapped field, -1 when no field was tapped.
int SpinPenDown(HWND window, LPARAM lParam, const SpinField* fields, int count, int current,
                void (*step)(int delta));

// Repaints the control at once, background included.
void RedrawSpinControl(HWND window);

// The client point of a mouse message's lParam.
inline POINT PointFromLParam(LPARAM lParam)
{
    return {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

// The end of every handled message: redraw at once, then default processing.
LRESULT FinishSpinMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What every spin control's process-wide state starts with.
struct SpinControlState {
    bool registered = false;
    HWND window = nullptr;
    HFONT font = nullptr;
};

// A new window of the class starts from the state's defaults; only the class
// registration outlives a window.
template <class State> void ResetSpinControl(State& state, HWND window)
{
    const bool registered = state.registered;
    state = State();
    state.registered = registered;
    state.window = window;
}

// The messages a control's own procedure leaves to it: painting, the dialog
// code, the font and the size (each laid out again), the window's end, and
// default processing for the rest.
LRESULT SpinControlDefault(SpinControlState& state, void (*paint)(), void (*layout)(), HWND window,
                           UINT message, WPARAM wParam, LPARAM lParam);

// Digits typed into a number field of a spin control. The first digit of an
// entry replaces the number; each next one is appended while the number
// stays within the field's maximum, and one that would pass it starts the
// number again. An entry also ends, the next digit starting a new one, once a
// number made of two or more digits reaches the field's end value, and on
// any other key or a move of the focus (End).
class SpinDigitEntry {
public:
    static constexpr int kNoEnd = INT_MAX;
    // Two digits at most: the second one always ends the entry.
    static constexpr int kTwoDigits = 0;

    // The digit of a key-down as the keypad map reads it (its letters too).
    static bool DigitOfKey(UINT key, int* digit);
    // The digit of a character from a Pocket PC's input panel, which types
    // digits without key-downs of the same code; the character of the key
    // that was just pressed has acted already.
    static bool DigitOfChar(WPARAM ch, UINT lastKey, int* digit);

    // The number after the digit is typed into it.
    int Type(int number, int digit, int maximum, int endAt = kNoEnd);
    bool Active() const { return m_active; }
    void End() { m_active = false; }

private:
    bool m_active = false;
};

// Moves the focus to the next (or previous) tab stop of the parent dialog;
// false when there is none but the control itself.
bool FocusNeighbourTabStop(HWND window, bool previous);

// A 96-DPI length on the screen's DPI of that axis.
inline int ScaledX(int px)
{
    return GetScaledMetrics().X(px);
}
inline int ScaledY(int px)
{
    return GetScaledMetrics().Y(px);
}

// Packs a preferred size as the get-size messages answer it.
inline LRESULT PackSize(int width, int height)
{
    return MAKELONG(static_cast<WORD>(width), static_cast<WORD>(height));
}
