#include "ShellKeyHook.h"
#include "aygshell.h"

#include <deviceapi.h>

#include <cstdlib>

namespace {

// How long the pen must stay down and still.
constexpr ULONGLONG kHoldMs = 500;

bool Queued(UINT message)
{
    MSG msg;
    return PeekMessageW(&msg, nullptr, message, message, PM_NOREMOVE | PM_NOYIELD) != FALSE;
}

// True when the pen moved away from `down` (screen coordinates); the move
// that shows it is put back for the window.
bool MovedAway(POINT down)
{
    int slackX = GetSystemMetrics(SM_CXDRAG);
    int slackY = GetSystemMetrics(SM_CYDRAG);
    if (slackX < DeviceScale(4))
        slackX = DeviceScale(4);
    if (slackY < DeviceScale(4))
        slackY = DeviceScale(4);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE | PM_NOYIELD)) {
        POINT at{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
        ClientToScreen(msg.hwnd, &at);
        if (std::abs(at.x - down.x) > slackX || std::abs(at.y - down.y) > slackY) {
            PostMessageW(msg.hwnd, msg.message, msg.wParam, msg.lParam);
            return true;
        }
    }
    return false;
}

} // namespace

DWORD WINAPI SHRecognizeGesture(SHRGINFO* info)
{
    if (!info || info->cbSize < sizeof(SHRGINFO) || !IsWindow(info->hwndClient)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    EnsureShellHook();
    POINT down = info->ptDown;
    ClientToScreen(info->hwndClient, &down);
    bool pen = LastPressWasPen();
    ULONGLONG end = GetTickCount64() + kHoldMs;
    for (;;) {
        // A release or a move ends it as a tap; its messages stay queued for
        // the window.
        if (pen ? Queued(WM_LBUTTONUP) || MovedAway(down) : Queued(WM_KEYUP))
            return 0;
        ULONGLONG now = GetTickCount64();
        if (now >= end)
            break;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now),
                                    QS_INPUT | QS_POSTMESSAGE, MWMO_INPUTAVAILABLE);
    }
    // The hold is complete: the pen-up that ends it belongs to the gesture.
    if (pen)
        SwallowNextPenUp();
    if (!(info->dwFlags & SHRG_RETURNCMD))
        SendMessageW(info->hwndClient, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(info->hwndClient),
                     MAKELPARAM(down.x, down.y));
    return GN_CONTEXTMENU;
}
