#include "integration/UpdateChecker.h"

#include <windows.h>

#include <cstdio>

#include "core/CApplication.h"

void DeleteUpdateCab()
{
    const wchar_t* folder = GetApp()->GetFolder(kUpdatesFolder);
    if (!*folder)
        return;
    wchar_t path[MAX_PATH];
    _snwprintf(path, MAX_PATH, L"%s%s", folder, kUpdatePackageName);
    path[MAX_PATH - 1] = 0;
    DeleteFileW(path);
}
