/*
 * Holds the table of shell functions that the window code calls. From the start it is filled with
 * functions that do nothing and answer FALSE, null or 0, and SetShellServices replaces it entry by
 * entry.
 */
#include "controls/ShellServices.h"

namespace {

BOOL NoMenuBar(ShellMenuBarInfo*)
{
    return FALSE;
}

HWND NoBarFound(HWND)
{
    return nullptr;
}

// The 0 differs from kGestureContextMenu, so a press does not count as tap and hold.
DWORD NoGesture(ShellGestureInfo*)
{
    return 0;
}

BOOL NoActivateHandling(HWND, WPARAM, LPARAM, ShellActivateInfo*, DWORD)
{
    return FALSE;
}

BOOL NoSettingHandling(HWND, WPARAM, LPARAM, ShellActivateInfo*)
{
    return FALSE;
}

// Set at start-up and by tests on the UI thread; read only there.
ShellServices g_services = NoShellServices();

}  // namespace

ShellServices NoShellServices()
{
    return {NoMenuBar, NoBarFound, NoGesture, NoActivateHandling, NoSettingHandling};
}

const ShellServices& GetShellServices()
{
    return g_services;
}

// A null entry gets its do-nothing function, so the table holds no null pointer and callers need
// no check; a table of nulls brings all five back.
void SetShellServices(const ShellServices& services)
{
    ShellServices fallback = NoShellServices();
    g_services.createMenuBar = services.createMenuBar ? services.createMenuBar : fallback.createMenuBar;
    g_services.findMenuBar = services.findMenuBar ? services.findMenuBar : fallback.findMenuBar;
    g_services.recognizeGesture =
        services.recognizeGesture ? services.recognizeGesture : fallback.recognizeGesture;
    g_services.handleActivate =
        services.handleActivate ? services.handleActivate : fallback.handleActivate;
    g_services.handleSettingChange =
        services.handleSettingChange ? services.handleSettingChange : fallback.handleSettingChange;
}
