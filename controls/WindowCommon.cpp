#include "controls/WindowCommon.h"

#include <aygshellext.h>
#include <devicecompat.h>

#include "core/DeviceTraits.h"
#include "core/ProgramModule.h"

HWND ReplaceMenuBar(HWND* bar, SHMENUBARINFO* info)
{
    // Changing the bar in place spares making a new top-level window, which
    // costs tens of milliseconds under a busy X server.
    if (*bar && info && ResetSoftKeyBar(*bar, info))
        return *bar;
    if (*bar)
        DestroyWindow(*bar);
    *bar = nullptr;
    if (info && SHCreateMenuBar(info))
        *bar = info->hwndMB;
    return *bar;
}

HWND ReplaceMenuBar(HWND* bar, HWND parent, HINSTANCE resources, UINT_PTR menu, BOOL keepSipButton,
                    DWORD flags)
{
    SHMENUBARINFO info = {};
    info.cbSize = sizeof(info);
    info.hwndParent = parent;
    info.dwFlags = flags;
    if (GetDeviceTraits().touchScreen && !keepSipButton)
        info.dwFlags |= SHCMBF_HIDESIPBUTTON;
    info.nToolBarId = menu;
    info.hInstRes = resources ? resources : ProgramModule();
    return ReplaceMenuBar(bar, &info);
}
