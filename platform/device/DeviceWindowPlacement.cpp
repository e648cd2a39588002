// The device shows every window on its own screen. The desktop centres a
// message box or a dialog on the desktop and opens a menu wherever the
// desktop has room, which on the host lies outside the emulated screen; a
// look at each thread's new top-level windows moves them onto it.

#include "deviceapi.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

constexpr UINT_PTR kPlacementSubclass = 0x7E5C;

thread_local HHOOK t_placementHook;

bool IsClass(HWND hwnd, const wchar_t* name)
{
    wchar_t text[16] = L"";
    GetClassNameW(hwnd, text, 16);
    return lstrcmpiW(text, name) == 0;
}

// A dialog or a captioned window sits in the middle of the screen, as the
// device places its questions; a menu or any other pop-up keeps to where it
// was opened and only moves as far as it must.
bool IsCentred(HWND hwnd)
{
    return IsClass(hwnd, L"#32770") || (GetWindowLongW(hwnd, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
}

int Place(int at, int size, int low, int high, bool centred)
{
    if (at >= low && at + size <= high)
        return at;
    if (size >= high - low)
        return low;
    if (centred)
        return low + (high - low - size) / 2;
    return at < low ? low : high - size;
}

struct Child {
    HWND hwnd;
    RECT rect; // in the parent's client coordinates
};

Child ChildOf(HWND parent, HWND child)
{
    Child c{child, {}};
    GetWindowRect(child, &c.rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&c.rect), 2);
    return c;
}

// A message box lays itself out for the desktop, as wide as its text wants.
// On the device it is never wider than the screen: the text wraps to the
// screen's width and the buttons share it.
void FitMessageBox(HWND box)
{
    constexpr int kMessageId = 0xFFFF;
    constexpr int kIconId = 0x0440;
    const RECT screen = GetDeviceScreenRect();
    RECT outer{}, client{};
    GetWindowRect(box, &outer);
    GetClientRect(box, &client);
    HWND textWindow = GetDlgItem(box, kMessageId);
    if (!textWindow || outer.right - outer.left <= screen.right - screen.left)
        return;
    const int frameX = (outer.right - outer.left) - client.right;
    const int frameY = (outer.bottom - outer.top) - client.bottom;
    const int width = (screen.right - screen.left) - frameX;

    const Child text = ChildOf(box, textWindow);
    HWND iconWindow = GetDlgItem(box, kIconId);
    const bool hasIcon = iconWindow && IsWindowVisible(iconWindow);
    const Child icon = hasIcon ? ChildOf(box, iconWindow) : Child{};
    const int margin = hasIcon ? icon.rect.left : text.rect.left;
    const int textWidth = width - text.rect.left - margin;
    if (textWidth <= 0)
        return;

    const int length = GetWindowTextLengthW(textWindow);
    std::wstring message(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(textWindow, message.data(), length + 1);
    RECT measured{0, 0, textWidth, 0};
    HDC dc = GetDC(textWindow);
    HGDIOBJ oldFont =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(textWindow, WM_GETFONT, 0, 0)));
    DrawTextW(dc, message.c_str(), length, &measured,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    ReleaseDC(textWindow, dc);
    MoveWindow(textWindow, text.rect.left, text.rect.top, textWidth, measured.bottom, TRUE);

    std::vector<Child> buttons;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = L"";
        GetClassNameW(child, name, 16);
        if (lstrcmpiW(name, L"Button") == 0 && IsWindowVisible(child))
            buttons.push_back(ChildOf(box, child));
    }
    int bottom = text.rect.top + measured.bottom;
    if (hasIcon && icon.rect.bottom > bottom)
        bottom = icon.rect.bottom;
    const int top = bottom + margin;
    if (!buttons.empty()) {
        const int count = static_cast<int>(buttons.size());
        const int gap = margin / 2;
        int buttonWidth = buttons[0].rect.right - buttons[0].rect.left;
        const int room = width - 2 * margin - (count - 1) * gap;
        if (buttonWidth * count > room)
            buttonWidth = room / count;
        const int height = buttons[0].rect.bottom - buttons[0].rect.top;
        int x = (width - count * buttonWidth - (count - 1) * gap) / 2;
        for (const Child& button : buttons) {
            MoveWindow(button.hwnd, x, top, buttonWidth, height, TRUE);
            x += buttonWidth + gap;
        }
        bottom = top + height;
    }
    const int boxHeight = bottom + margin + frameY;
    const RECT placed = PlaceOnDeviceScreen(
        RECT{screen.left, outer.top, screen.left + width + frameX, outer.top + boxHeight}, true);
    SetWindowPos(box, nullptr, placed.left, placed.top, width + frameX, boxHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK KeepOnScreen(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                              DWORD_PTR)
{
    if (message == WM_INITDIALOG) {
        const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
        FitMessageBox(hwnd);
        return result;
    }
    if (message == WM_WINDOWPOSCHANGING) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) ||
            (pos->flags & SWP_SHOWWINDOW)) {
            RECT now{};
            GetWindowRect(hwnd, &now);
            const int x = pos->flags & SWP_NOMOVE ? now.left : pos->x;
            const int y = pos->flags & SWP_NOMOVE ? now.top : pos->y;
            const int cx = pos->flags & SWP_NOSIZE ? now.right - now.left : pos->cx;
            const int cy = pos->flags & SWP_NOSIZE ? now.bottom - now.top : pos->cy;
            const RECT placed = PlaceOnDeviceScreen(RECT{x, y, x + cx, y + cy}, IsCentred(hwnd));
            if (placed.left != x || placed.top != y) {
                pos->x = placed.left;
                pos->y = placed.top;
                if (pos->flags & SWP_NOSIZE) {
                    pos->cx = cx;
                    pos->cy = cy;
                }
                pos->flags &= ~static_cast<UINT>(SWP_NOMOVE);
            }
        }
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, KeepOnScreen, id);
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK PlacementHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
        CREATESTRUCTW* cs = create->lpcs;
        const bool topLevel = !(cs->style & WS_CHILD);
        if (topLevel) {
            HWND hwnd = reinterpret_cast<HWND>(wParam);
            if (cs->x != static_cast<int>(CW_USEDEFAULT) &&
                cs->cx != static_cast<int>(CW_USEDEFAULT)) {
                const RECT placed = PlaceOnDeviceScreen(
                    RECT{cs->x, cs->y, cs->x + cs->cx, cs->y + cs->cy},
                    IsClass(hwnd, L"#32770") || (cs->style & WS_CAPTION) == WS_CAPTION);
                cs->x = placed.left;
                cs->y = placed.top;
            }
            SetWindowSubclass(hwnd, KeepOnScreen, kPlacementSubclass, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

RECT PlaceOnDeviceScreen(const RECT& window, bool centred)
{
    const RECT screen = GetDeviceScreenRect();
    // A window wholly off the screen was placed for the desktop and goes to
    // where the device would have put it; one that only sticks out keeps to
    // its place as far as it can.
    RECT common{};
    const bool offScreen = !IntersectRect(&common, &window, &screen);
    const bool middle = centred && offScreen;
    const int cx = window.right - window.left;
    const int cy = window.bottom - window.top;
    const int x = Place(window.left, cx, screen.left, screen.right, middle);
    const int y = Place(window.top, cy, screen.top, screen.bottom, middle);
    return RECT{x, y, x + cx, y + cy};
}

void KeepWindowsOnDeviceScreen()
{
    if (!t_placementHook)
        t_placementHook = SetWindowsHookExW(WH_CBT, PlacementHook, nullptr, GetCurrentThreadId());
}

void FitFormToDeviceScreen(HWND form)
{
    const RECT screen = GetDeviceScreenRect();
    SetWindowPos(form, nullptr, screen.left, screen.top, screen.right - screen.left,
                 screen.bottom - screen.top, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(form, &client);
    std::vector<Child> buttons, fields;
    int margin = client.right;
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[16] = L"";
        GetClassNameW(child, name, 16);
        const Child c = ChildOf(form, child);
        margin = c.rect.left < margin ? c.rect.left : margin;
        (lstrcmpiW(name, L"Button") == 0 ? buttons : fields).push_back(c);
    }
    if (margin < 0 || margin > client.right / 8)
        margin = DeviceScale(4);
    // The buttons keep their order in a row at the bottom right.
    int x = client.right - margin;
    int buttonsTop = client.bottom;
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        const int w = it->rect.right - it->rect.left;
        const int h = it->rect.bottom - it->rect.top;
        x -= w;
        buttonsTop = client.bottom - margin - h;
        MoveWindow(it->hwnd, x, buttonsTop, w, h, TRUE);
        x -= margin;
    }
    // Fields end at the right margin; the last one that can grow (a list or a
    // text of several lines) takes the height down to the buttons.
    HWND grows = nullptr;
    for (const Child& field : fields) {
        const LONG style = GetWindowLongW(field.hwnd, GWL_STYLE);
        wchar_t name[16] = L"";
        GetClassNameW(field.hwnd, name, 16);
        if (lstrcmpiW(name, L"ListBox") == 0 ||
            (lstrcmpiW(name, L"Edit") == 0 && (style & ES_MULTILINE)))
            grows = field.hwnd;
    }
    for (const Child& field : fields) {
        int right = field.rect.right;
        if (right > client.right - margin || field.hwnd == grows ||
            (GetWindowLongW(field.hwnd, GWL_STYLE) & WS_BORDER))
            right = client.right - margin;
        int bottom = field.rect.bottom;
        if (field.hwnd == grows && buttonsTop - margin > field.rect.top)
            bottom = buttonsTop - margin;
        if (right > field.rect.left)
            MoveWindow(field.hwnd, field.rect.left, field.rect.top, right - field.rect.left,
                       bottom - field.rect.top, TRUE);
    }
}

int WINAPI DeviceMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    KeepWindowsOnDeviceScreen();
    return ::MessageBoxW(owner, text, caption, type);
}

INT_PTR WINAPI DeviceDialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc,
                                     LPARAM param)
{
    KeepWindowsOnDeviceScreen();
    return ::DialogBoxParamW(instance, name, owner, proc, param);
}

INT_PTR WINAPI DeviceDialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog, HWND owner,
                                             DLGPROC proc, LPARAM param)
{
    KeepWindowsOnDeviceScreen();
    return ::DialogBoxIndirectParamW(instance, dialog, owner, proc, param);
}

HWND WINAPI DeviceCreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc,
                                     LPARAM param)
{
    KeepWindowsOnDeviceScreen();
    return ::CreateDialogParamW(instance, name, owner, proc, param);
}

HWND WINAPI DeviceCreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog, HWND owner,
                                             DLGPROC proc, LPARAM param)
{
    KeepWindowsOnDeviceScreen();
    return ::CreateDialogIndirectParamW(instance, dialog, owner, proc, param);
}

BOOL WINAPI DeviceTrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                 const RECT* rect)
{
    KeepWindowsOnDeviceScreen();
    return ::TrackPopupMenu(menu, flags, x, y, reserved, owner, rect);
}

BOOL WINAPI DeviceTrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner,
                                   LPTPMPARAMS params)
{
    KeepWindowsOnDeviceScreen();
    return ::TrackPopupMenuEx(menu, flags, x, y, owner, params);
}
