/*
 * Holds the emulated input panel's state in two atomic flags, panel up and word completion off,
 * and answers the shell calls that read or change them. SHSipPreference changes only the first,
 * while SHSipInfo sets both or reports them with a panel rectangle worked out anew on each query.
 * Both calls fail on a Smartphone, but IsInputPanelUp and SetInputPanelUp reach the flag without
 * that check.
 */
#include "InputPanel.h"

#include "SoftKeyBar.h"
#include "aygshell.h"

#include <deviceapi.h>
#include <deviceprofile.h>

#include <atomic>

namespace {

std::atomic<bool> g_up{false};
std::atomic<bool> g_completionOff{false};

bool HasInputPanel()
{
    return !GetDeviceProfile().IsSmartphone();
}

} // namespace

bool IsInputPanelUp()
{
    return g_up;
}

void SetInputPanelUp(bool up)
{
    g_up = up;
}

BOOL WINAPI SHSipPreference(HWND, SIPSTATE state)
{
    if (!HasInputPanel()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    switch (state) {
    case SIP_UNCHANGED:
        break;
    case SIP_UP:
    case SIP_INPUTDIALOG:
        g_up = true;
        break;
    case SIP_DOWN:
    case SIP_FORCEDOWN:
        g_up = false;
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI SHSipInfo(UINT action, UINT, PVOID pvParam, UINT)
{
    auto* info = static_cast<SIPINFO*>(pvParam);
    if (!info || info->cbSize < sizeof(SIPINFO) ||
        (action != SPI_GETSIPINFO && action != SPI_SETSIPINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!HasInputPanel()) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (action == SPI_SETSIPINFO) {
        // A set takes over these two bits only; the rectangles in the caller's record are not
        // read.
        g_up = (info->fdwFlags & SIPF_ON) != 0;
        g_completionOff = (info->fdwFlags & SIPF_DISABLECOMPLETION) != 0;
        return TRUE;
    }
    // The panel sits just above the soft-key bar.
    RECT screen = GetDeviceScreenRect();
    RECT panel = screen;
    panel.bottom -= SoftKeyBar::Height();
    panel.top = panel.bottom - DeviceScale(80);
    info->fdwFlags =
        SIPF_DOCKED | (g_up ? SIPF_ON : 0) | (g_completionOff ? SIPF_DISABLECOMPLETION : 0);
    info->rcSipRect = panel;
    info->rcVisibleDesktop = screen;
    // With the panel down, the visible desktop still ends where the soft-key bar begins.
    info->rcVisibleDesktop.bottom = g_up ? panel.top : panel.bottom;
    info->dwImDataSize = 0;
    info->pvImData = nullptr;
    return TRUE;
}
