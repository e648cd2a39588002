#include "controls/NumPad.h"

#include <devicecompat.h>

#include <aygshell.h>

#include "controls/SelectorMessages.h"
#include "controls/SelectorSupport.h"
#include "controls/SpinField.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/GuardedCall.h"

namespace {

constexpr int kKeyCount = 12;
constexpr wchar_t kKeyChars[kKeyCount + 1] = L"123456789*0#";
constexpr int kStarKey = 9;
constexpr int kHashKey = 11;
constexpr DWORD kPressed = 4;

constexpr COLORREF kKeyTop = RGB(0x3C, 0x52, 0x5D);
constexpr COLORREF kKeyBottom = RGB(0x19, 0x28, 0x3F);
constexpr COLORREF kKeyShadow = RGB(0xA3, 0x9E, 0xA5);

struct PadKey {
    BOOL enabled;
    UINT ch;
    wchar_t display;
    DWORD state;
    RECT rect;
};

struct NumPadState {
    bool registered = false;
    HWND window = nullptr;
    bool starHash = false;
    RECT padRect = {};
    HFONT keyFont = nullptr;
    int pressedKey = -1;
    PadKey keys[kKeyCount] = {};
};

NumPadState g_state;

void BuildKeys()
{
    for (int i = 0; i < kKeyCount; ++i) {
        PadKey& key = g_state.keys[i];
        key = PadKey();
        key.ch = kKeyChars[i];
        key.display = kKeyChars[i];
        key.enabled = (i == kStarKey || i == kHashKey) ? g_state.starHash : TRUE;
    }
}

void FreeKeyFont()
{
    if (g_state.keyFont) {
        DeleteObject(g_state.keyFont);
        g_state.keyFont = nullptr;
    }
}

// The largest bold font, from 72 points down in steps of 3, whose widest
// character and full line fit a key with a margin.
void ChooseKeyFont(int width, int height)
{
    FreeKeyFont();
    const int margin = 2 * ScaledX(3);
    if (width <= margin || height <= margin)
        return;
    HDC dc = GetDC(g_state.window);
    if (!dc)
        return;
    for (int points = 72; points >= 6; points -= 3) {
        HFONT font = SelectorCreateSystemFont(points, 1);
        if (!font)
            break;
        TEXTMETRICW tm = {};
        {
            ScopedSelectObject select(dc, font);
            GetTextMetricsW(dc, &tm);
        }
        if (width >= tm.tmMaxCharWidth + margin &&
            height >= tm.tmHeight + tm.tmInternalLeading + margin) {
            g_state.keyFont = font;
            break;
        }
        DeleteObject(font);
    }
    ReleaseDC(g_state.window, dc);
}

bool InputPanelUp()
{
    SIPINFO info = {};
    info.cbSize = sizeof(info);
    return SHSipInfo(SPI_GETSIPINFO, 0, &info, 0) && (info.fdwFlags & SIPF_ON) != 0;
}

void Layout()
{
    // A phone without a touch screen has no use for the pad's keys.
    if (SelectorIsSmartphone())
        return;
    if (InputPanelUp()) {
        for (PadKey& key : g_state.keys)
            SetRectEmpty(&key.rect);
        return;
    }
    const int padWidth = g_state.padRect.right - g_state.padRect.left;
    const int padHeight = g_state.padRect.bottom - g_state.padRect.top;
    const int w = padWidth / 3;
    const int h = w < padHeight / 4 ? w : padHeight / 4;
    for (int i = 0; i < kKeyCount; ++i) {
        const int column = i % 3, row = i / 3;
        g_state.keys[i].rect = {column * w, row * h, column * w + w, row * h + h};
    }
    g_state.padRect.bottom = g_state.padRect.top + 4 * h;
    ChooseKeyFont(w, h);
}

int KeyAt(LPARAM lParam)
{
    const POINT pt = PointFromLParam(lParam);
    for (int i = 0; i < kKeyCount; ++i) {
        if (PtInRect(&g_state.keys[i].rect, pt))
            return i;
    }
    return -1;
}

void InvertKey(int index)
{
    HDC dc = GetDC(g_state.window);
    if (!dc)
        return;
    RECT r = g_state.keys[index].rect;
    const int px = ScaledX(1);
    InflateRect(&r, -px, -px);
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr, 0, 0, DSTINVERT);
    ReleaseDC(g_state.window, dc);
}

void OnPenDown(LPARAM lParam)
{
    const int index = KeyAt(lParam);
    if (index < 0)
        return;
    SetCapture(g_state.window);
    PadKey& key = g_state.keys[index];
    if (key.enabled) {
        key.state |= kPressed;
        g_state.pressedKey = index;
        InvertKey(index);
    }
}

void OnPenUp(LPARAM lParam)
{
    for (int i = 0; i < kKeyCount; ++i) {
        if (g_state.keys[i].state & kPressed) {
            InvertKey(i);
            g_state.keys[i].state &= ~kPressed;
        }
    }
    // Released wherever the pen is lifted: a pad that kept the capture would
    // swallow every later tap in the dialog.
    if (GetCapture() == g_state.window)
        ReleaseCapture();
    const int index = KeyAt(lParam);
    const int pressed = g_state.pressedKey;
    g_state.pressedKey = -1;
    if (index >= 0 && index == pressed && g_state.keys[index].enabled) {
        if (HWND focus = GetFocus())
            PostMessageW(focus, WM_CHAR, g_state.keys[index].ch, 0);
    }
}

void Paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(g_state.window, &ps);
    if (!dc)
        return;
    OwnedPen shadowPen(CreatePen(PS_SOLID, 5, GetSysColor(COLOR_BTNSHADOW)));
    {
        ScopedSelectObject font(dc, g_state.keyFont);
        ScopedSelectObject pen(dc, GetStockObject(BLACK_PEN));
        ScopedSelectObject brush(dc, GetSysColorBrush(COLOR_BTNFACE));
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        const COLORREF oldColor = GetTextColor(dc);
        const int px = ScaledX(1);
        for (const PadKey& key : g_state.keys) {
            RECT r = key.rect;
            if (IsRectEmpty(&r))
                continue;
            {
                ScopedSelectObject outline(dc, shadowPen.Get());
                Rectangle(dc, r.left, r.top, r.right, r.bottom);
            }
            FillGradientBands(dc, r, kKeyTop, kKeyBottom, true);
            if (!key.enabled)
                continue;
            const wchar_t text[2] = {key.display, 0};
            const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
            RECT shadow = r;
            OffsetRect(&shadow, -px, -px);
            SetTextColor(dc, kKeyShadow);
            DrawTextW(dc, text, 1, &shadow, format);
            SetTextColor(dc, RGB(255, 255, 255));
            DrawTextW(dc, text, 1, &r, format);
        }
        SetTextColor(dc, oldColor);
        SetBkMode(dc, oldMode);
    }
    EndPaint(g_state.window, &ps);
}

LRESULT PadSize()
{
    return PackSize(g_state.padRect.right - g_state.padRect.left,
                    g_state.padRect.bottom - g_state.padRect.top);
}

LRESULT CALLBACK NumPadProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        FreeKeyFont();
        g_state.window = window;
        SetRectEmpty(&g_state.padRect);
        g_state.pressedKey = -1;
        BuildKeys();
        return 0;
    case WM_PAINT:
        Paint();
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_LBUTTONDOWN:
        OnPenDown(lParam);
        return 0;
    case WM_LBUTTONUP:
        OnPenUp(lParam);
        return 0;
    case WM_NUMPAD_ENABLESTARHASH:
        g_state.starHash = wParam == 1;
        return 0;
    case WM_NUMPAD_GETSIZE:
        return PadSize();
    case WM_NUMPAD_SETSIZE:
        g_state.padRect = {0, 0, static_cast<int>(wParam), static_cast<int>(lParam)};
        Layout();
        InvalidateRect(window, nullptr, TRUE);
        return PadSize();
    case WM_DESTROY:
        FreeKeyFont();
        g_state.window = nullptr;
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

const wchar_t* GetNumPadClassName()
{
    return L"Corv.NumPad.1";
}

bool RegisterNumPadClass(bool registerFlag, HINSTANCE instance)
{
    if (registerFlag)
        g_state.starHash = false;
    return RegisterSpinClass(registerFlag, instance, GetNumPadClassName(),
                             GuardedWindowProc<NumPadProc, L"NumPadProc">, &g_state.registered);
}
