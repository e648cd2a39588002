// The device shows every window on its own screen. The desktop centres a
// message box or a dialog on the desktop and opens a menu wherever the
// desktop has room, which on the host lies outside the emulated screen; a
// look at each thread's new top-level windows moves them onto it.

#include "TitleStrip.h"
#include "deviceapi.h"

#include "platform/devicefiles/DeviceGuard.h"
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

LRESULT CALLBACK KeepOnScreenWork(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR id, DWORD_PTR);
constexpr SUBCLASSPROC KeepOnScreen =
    GuardedSubclassProcBy<ReportDeviceFault, KeepOnScreenWork, L"KeepOnScreen">;

LRESULT CALLBACK KeepOnScreenWork(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR id, DWORD_PTR)
{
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
    if (code == HCBT_ACTIVATE) {
        TitleStrip::Follow(reinterpret_cast<HWND>(wParam));
    } else if (code == HCBT_CREATEWND) {
        auto* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam);
        CREATESTRUCTW* cs = create->lpcs;
        // The title strip alone lies above the work area.
        const bool topLevel = !(cs->style & WS_CHILD) &&
                              !IsClass(reinterpret_cast<HWND>(wParam), TitleStrip::kClassName);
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
            // Dialogs and menus are placed after they are made (centred by
            // the desktop, or where the menu finds room): they are watched.
            // Any other window stays where it was made, and is left alone.
            if (IsClass(hwnd, L"#32770") || IsClass(hwnd, L"#32768"))
                SetWindowSubclass(hwnd, KeepOnScreen, kPlacementSubclass, 0);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

RECT PlaceOnDeviceScreen(const RECT& window, bool centred)
{
    const RECT screen = GetDeviceWorkArea();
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
    TitleStrip::WatchThread();
}

void FitFormToDeviceScreen(HWND form)
{
    const RECT work = GetDeviceWorkArea();
    SetWindowPos(form, nullptr, work.left, work.top, work.right - work.left, work.bottom - work.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    HoldDeviceTitleStrip(form);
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
