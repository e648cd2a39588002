/*
 * Does the window work that spin controls have in common, from registering the class to handling
 * the messages a control leaves over. The control owns its state and passes in its fields and its
 * step, paint and layout functions, which are called back from here. FinishSpinMessage runs the
 * control's paint function at once, so the state must be up to date by then. SpinDigitEntry holds
 * just whether a number is being typed; the number itself stays with the control.
 */
#include "controls/SpinField.h"

#include <devicecompat.h>

#include "controls/SelectorSupport.h"
#include "core/CKeypadMap.h"
#include "core/GdiHolders.h"

bool RegisterSpinClass(bool registerFlag, HINSTANCE instance, const wchar_t* className,
                       WNDPROC proc, bool* registered)
{
    if (registerFlag) {
        WNDCLASSW wc = {};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = proc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = className;
        // Registering a class that exists fails and leaves *registered as it was, so a second call
        // still returns true.
        if (RegisterClassW(&wc))
            *registered = true;
    } else if (*registered) {
        UnregisterClassW(className, instance);
        *registered = false;
    }
    return *registered;
}

SIZE MeasureSpinText(HWND window, HFONT font, const wchar_t* text)
{
    SIZE size = {};
    HDC dc = GetDC(window);
    if (!dc)
        return size;
    {
        ScopedSelectObject selectFont(dc, font);
        GetTextExtentExPointW(dc, text, lstrlenW(text), 0, nullptr, nullptr, &size);
    }
    ReleaseDC(window, dc);
    return size;
}

// The arrow's own lengths, upright ones too, use the horizontal scale, which keeps the heads at 45
// degrees. At 96 DPI with a touch screen the tip is 2 + 7 = 9 pixels above the field, within the
// margin of 10 that the number and reminder selectors leave.
void DrawSpinArrows(HDC dc, const RECT& field)
{
    RECT r = field;
    if ((r.right - r.left) % 2 == 0)
        r.right += 1;
    const int cx = (r.left + r.right) / 2;
    const bool smartphone = SelectorIsSmartphone();
    const int s = ScaledX(smartphone ? 1 : 2);
    const int h = ScaledX(smartphone ? 3 : 5);
    const int a = ScaledX(smartphone ? 4 : 7);

    ScopedSelectObject brush(dc, GetStockObject(BLACK_BRUSH));
    ScopedSelectObject pen(dc, GetStockObject(BLACK_PEN));
    const int y0 = r.top - ScaledY(2);
    const POINT up[7] = {{cx, y0 - a}, {cx + h, y0 - a + h}, {cx + s, y0 - a + h}, {cx + s, y0},
                         {cx - s, y0}, {cx - s, y0 - a + h}, {cx - h, y0 - a + h}};
    Polygon(dc, up, 7);
    const int y1 = r.bottom + ScaledY(2);
    const POINT down[7] = {{cx, y1 + a}, {cx - h, y1 + a - h}, {cx - s, y1 + a - h}, {cx - s, y1},
                           {cx + s, y1}, {cx + s, y1 + a - h}, {cx + h, y1 + a - h}};
    Polygon(dc, down, 7);
}

void PaintSpinFields(HWND window, HFONT font, const SpinField* fields, int count, int current)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    if (!dc)
        return;
    const bool focused = GetFocus() == window;
    // Declared outside the block so that it outlives the selections made there; a pen must not be
    // deleted while a DC holds it.
    OwnedPen highlightPen(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_HIGHLIGHT)));
    {
        ScopedSelectObject selectFont(dc, font);
        ScopedSelectObject selectPen(dc, GetStockObject(BLACK_PEN));
        ScopedSelectObject selectBrush(dc, GetSysColorBrush(COLOR_HIGHLIGHT));
        const COLORREF oldColor = SetTextColor(dc, RGB(0, 0, 0));
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        for (int i = 0; i < count; ++i) {
            RECT r = fields[i].rect;
            const bool highlighted = i == current && focused && fields[i].selectable;
            if (highlighted) {
                const int corner = (r.bottom - r.top) / 3;
                ScopedSelectObject boxPen(dc, highlightPen.Get());
                RoundRect(dc, r.left, r.top, r.right, r.bottom, corner, corner);
                DrawSpinArrows(dc, r);
            }
            SetTextColor(dc, highlighted ? GetSysColor(COLOR_WINDOW) : RGB(0, 0, 0));
            DrawTextW(dc, fields[i].text, -1, &r,
                      DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        SetTextColor(dc, oldColor);
        SetBkMode(dc, oldMode);
    }
    EndPaint(window, &ps);
}

SpinPen HitTestSpinPen(HWND window, POINT pt, const SpinField* fields, int count, int current,
                       int* field)
{
    for (int i = 0; i < count; ++i) {
        if (fields[i].selectable && PtInRect(&fields[i].rect, pt)) {
            *field = i;
            return SpinPen::Field;
        }
    }
    if (current < 0 || current >= count)
        return SpinPen::None;
    const RECT& r = fields[current].rect;
    if (pt.x < r.left || pt.x > r.right)
        return SpinPen::None;
    RECT client;
    GetClientRect(window, &client);
    const int gap = ScaledX(1);
    // For a field from 10 to 34 in a client area 44 high and a gap of 1, y from 0 to 9 steps up
    // and 34 to 44 steps down; PtInRect leaves out the bottom edge, so 34 is already below the
    // field.
    if (pt.y >= client.top && pt.y <= r.top - gap)
        return SpinPen::StepUp;
    if (pt.y >= r.bottom - 1 + gap && pt.y <= client.bottom)
        return SpinPen::StepDown;
    return SpinPen::None;
}

int SpinPenDown(HWND window, LPARAM lParam, const SpinField* fields, int count, int current,
                void (*step)(int delta))
{
    SetFocus(window);
    int field = -1;
    switch (HitTestSpinPen(window, PointFromLParam(lParam), fields, count, current, &field)) {
    case SpinPen::Field:
        return field;
    case SpinPen::StepUp:
        step(1);
        break;
    case SpinPen::StepDown:
        step(-1);
        break;
    case SpinPen::None:
        break;
    }
    return -1;
}

void RedrawSpinControl(HWND window)
{
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
}

LRESULT FinishSpinMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    RedrawSpinControl(window);
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT SpinControlDefault(SpinControlState& state, void (*paint)(), void (*layout)(), HWND window,
                           UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Returns without FinishSpinMessage, whose repaint would invalidate the window again and so
    // paint without end.
    case WM_PAINT:
        paint();
        return 0;
    // Keeps the dialog manager from taking the arrows and Enter, so they arrive here as key-downs.
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_SETFONT:
        // The handle is only stored, not copied or freed, so the font must live as long as the
        // control uses it.
        state.font = reinterpret_cast<HFONT>(wParam);
        layout();
        break;
    case WM_SIZE:
        layout();
        break;
    case WM_DESTROY:
        state.window = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return FinishSpinMessage(window, message, wParam, lParam);
}

bool FocusNeighbourTabStop(HWND window, bool previous)
{
    HWND parent = GetParent(window);
    if (!parent)
        return false;
    HWND next = GetNextDlgTabItem(parent, window, previous ? TRUE : FALSE);
    if (!next || next == window)
        return false;
    SetFocus(next);
    return true;
}

bool SpinDigitEntry::DigitOfKey(UINT key, int* digit)
{
    return SelectorKeypadMap().CharToDigit(key, digit, true);
}

// A digit's character code equals its key code: after key 7, code 55, the character 7 is also 55
// and is dropped, or one press would give 77. On a Smartphone every character is refused and
// digits come from key-downs alone.
bool SpinDigitEntry::DigitOfChar(WPARAM ch, UINT lastKey, int* digit)
{
    if (SelectorIsSmartphone() || ch < L'0' || ch > L'9' || ch == lastKey)
        return false;
    *digit = static_cast<int>(ch - L'0');
    return true;
}

// With a maximum of 999 and no end value, 1, 2, 3 give 1, 12, 123; a 4 would make 1234, so the
// number restarts at 4 and a following 5 gives 45.
int SpinDigitEntry::Type(int number, int digit, int maximum, int endAt)
{
    if (!m_active) {
        m_active = true;
        return digit;
    }
    // Wide enough that no maximum a field is given can make it wrap.
    const long long typed = number * 10LL + digit;
    // Tests the typed number even when it passes the maximum: with kTwoDigits and a maximum of 23,
    // 2 then 5 makes 25, which ends the entry and returns 5, so the next digit starts anew instead
    // of being appended.
    if (endAt != kNoEnd && typed >= endAt)
        m_active = false;
    return typed <= maximum ? static_cast<int>(typed) : digit;
}
