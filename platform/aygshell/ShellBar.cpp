#include "SoftKeyBar.h"
#include "aygshell.h"

BOOL WINAPI SHCreateMenuBar(SHMENUBARINFO* info)
{
    return SoftKeyBar::Create(info);
}

HWND WINAPI SHFindMenuBar(HWND hwnd)
{
    return SoftKeyBar::Find(hwnd);
}
