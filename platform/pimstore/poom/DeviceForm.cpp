/*
 * Sizes a dialog to the device's work area above a soft-key bar, and handles the Back key and
 * vertical scrolling for it. ShowDeviceForm comes first: it creates the bar and has it pass on
 * Back, which then arrives as WM_HOTKEY and is told apart by BackKeyOf. For scrolling, the
 * position from ScrollRequest is unbounded and is meant to go through SetVerticalScroll, which
 * limits it. No state is kept here between calls.
 */
#include "platform/pimstore/poom/DeviceForm.h"

#include "platform/aygshell/aygshell.h"

#include <deviceapi.h>

#include <algorithm>

namespace tarvel::pimstore {

namespace {

using CreateMenuBarCall = BOOL(WINAPI*)(SHMENUBARINFO*);

HWND CreateSoftKeys(HWND form, SoftKey left, SoftKey right)
{
    // Looked up at run time among the exports of the running program, not linked, so that a
    // process without this function still loads and merely gets no bar.
    auto create = reinterpret_cast<CreateMenuBarCall>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(nullptr), "DeviceShellCreateMenuBar")));
    if (!create)
        return nullptr;
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, left.command, left.text);
    AppendMenuW(menu, MF_STRING, right.command, right.text);
    SHMENUBARINFO info{};
    info.cbSize = sizeof info;
    info.hwndParent = form;
    info.dwFlags = SHCMBF_HMENU | SHCMBF_HIDESIPBUTTON;
    // With SHCMBF_HMENU this field carries the menu handle instead of a resource id.
    info.nToolBarId = reinterpret_cast<UINT_PTR>(menu);
    if (!create(&info)) {
        // No bar has taken the menu over, so it is destroyed here.
        DestroyMenu(menu);
        return nullptr;
    }
    // Back comes to the form, on its press and on its release.
    const WORD backFlags = SHMBOF_NODEFAULT | SHMBOF_NOTIFY;
    SendMessageW(info.hwndMB, SHCMBM_OVERRIDEKEY, VK_ESCAPE, MAKELPARAM(backFlags, backFlags));
    return info.hwndMB;
}

} // namespace

HWND ShowDeviceForm(HWND form, SoftKey left, SoftKey right)
{
    HWND bar = CreateSoftKeys(form, left, right);
    RECT work{};
    if (!DeviceSystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        work = GetDeviceScreenRect();
    LONG bottom = work.bottom;
    RECT barRect{};
    // The bar shortens the form only if its top lies inside the work area: with a work area from
    // 20 to 320 and a bar at 294 the form ends at 294. A bar outside it changes nothing.
    if (bar && GetWindowRect(bar, &barRect) && barRect.top > work.top && barRect.top < bottom)
        bottom = barRect.top;
    SetWindowPos(form, nullptr, work.left, work.top, work.right - work.left, bottom - work.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return bar;
}

BackKey BackKeyOf(UINT message, WPARAM, LPARAM lParam)
{
    // WM_HOTKEY carries the modifiers in the low word of lParam and the key in the high word.
    if (message != WM_HOTKEY || HIWORD(lParam) != VK_ESCAPE)
        return BackKey::None;
    return (LOWORD(lParam) & MOD_KEYUP) ? BackKey::Release : BackKey::Press;
}

bool HandleFormFrame(HWND form, UINT message, WPARAM wParam, LPARAM lParam, int bodyId,
                     INT_PTR backResult)
{
    if (message == WM_SIZE) {
        RECT client{};
        GetClientRect(form, &client);
        MoveWindow(GetDlgItem(form, bodyId), 0, 0, client.right, client.bottom, TRUE);
        return true;
    }
    if (message == WM_HOTKEY) {
        // The press is consumed without effect, and so are other hot keys; only the release closes
        // the dialog.
        if (BackKeyOf(message, wParam, lParam) == BackKey::Release)
            EndDialog(form, backResult);
        return true;
    }
    return false;
}

int ScrollRequest(HWND hwnd, WPARAM wParam, int top)
{
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(hwnd, SB_VERT, &si);
    const int line = DeviceScale(16);
    // A page step keeps one line of the old view visible, but is never less than a line. With a
    // line of 16, a page of 200 moves by 184 and a page of 20 by 16.
    const int page = std::max(static_cast<int>(si.nPage) - line, line);
    switch (LOWORD(wParam)) {
    case SB_LINEUP:
        return top - line;
    case SB_LINEDOWN:
        return top + line;
    case SB_PAGEUP:
        return top - page;
    case SB_PAGEDOWN:
        return top + page;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return si.nMax;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // Read from the scroll info because the position in wParam has only 16 bits and would wrap
        // in tall content.
        return si.nTrackPos;
    default:
        return top;
    }
}

int SetVerticalScroll(HWND hwnd, int top, int height)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    const int page = std::max(0, static_cast<int>(client.bottom - client.top));
    // With content of 500 and a page of 200, top stays within 0 to 300; content shorter than the
    // page is held at 0.
    top = std::clamp(top, 0, std::max(0, height - page));
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    // The range includes its last value, hence height - 1. The bar's last position is then 499 -
    // 200 + 1 = 300, the same limit as the clamp above.
    si.nMax = std::max(0, height - 1);
    si.nPage = static_cast<UINT>(page);
    si.nPos = top;
    SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
    return top;
}

} // namespace tarvel::pimstore
