#include "SoftKeyBar.h"
#include "aygshell.h"
#include "aygshellext.h"

BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* info)
{
    return SoftKeyBar::Create(info);
}

HWND WINAPI SHFindMenuBar(HWND hwnd)
{
    return SoftKeyBar::Find(hwnd);
}

BOOL WINAPI ResetSoftKeyBar(HWND bar, SHMENUBARINFO* info)
{
    return SoftKeyBar::Reset(bar, info);
}

HWND WINAPI GetSoftKeyBarParent(HWND bar)
{
    return SoftKeyBar::ParentOf(bar);
}

// A device library that shows forms of its own (the PIM store's) runs in the
// program's process and uses the program's one shell, as on the device: it
// finds the bar here, by this name, rather than keeping a second shell whose
// key look would map every key twice.
extern "C" __declspec(dllexport) BOOL WINAPI DeviceShellCreateMenuBar(SHMENUBARINFO* info)
{
    return SHCreateMenuBar(info);
}
