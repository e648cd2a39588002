/*
 * Answers special-folder queries from a fixed table of device paths, so a caller gets a path
 * without a drive whatever the host's own folders are. The host's file system is touched only when
 * the folder is to be created: the table path is then mapped under the device folder, while the
 * caller still receives the unmapped path.
 */
#include "platform/deviceshell/DeviceShell.h"

#include "platform/devicefiles/DeviceFolder.h"

#include <shlobj.h>

namespace {

struct SpecialFolder {
    int csidl;
    const wchar_t* path;
};

// The folders of a Windows Mobile device, as device paths.
constexpr SpecialFolder kFolders[] = {
    {CSIDL_PROGRAM_FILES, L"\\Program Files"},
    {CSIDL_PERSONAL, L"\\My Documents"},
    {CSIDL_MYPICTURES, L"\\My Documents\\My Pictures"},
    {CSIDL_MYMUSIC, L"\\My Documents\\My Music"},
    {CSIDL_APPDATA, L"\\Application Data"},
    {CSIDL_WINDOWS, L"\\Windows"},
    {CSIDL_FONTS, L"\\Windows"},
    {CSIDL_STARTMENU, L"\\Windows\\Start Menu"},
    {CSIDL_PROGRAMS, L"\\Windows\\Start Menu\\Programs"},
    {CSIDL_STARTUP, L"\\Windows\\StartUp"},
    {CSIDL_FAVORITES, L"\\Windows\\Favorites"},
    {CSIDL_RECENT, L"\\Windows\\Recent"},
    {CSIDL_DESKTOPDIRECTORY, L"\\Windows\\Desktop"},
};

} // namespace

BOOL WINAPI DeviceSHGetSpecialFolderPathW(HWND /*hwnd*/, LPWSTR pszPath, int csidl, BOOL fCreate)
{
    if (!pszPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The flag bits above the folder number (as CSIDL_FLAG_CREATE) are not part of it.
    int folder = csidl & ~CSIDL_FLAG_MASK;
    for (const SpecialFolder& entry : kFolders) {
        if (entry.csidl != folder)
            continue;
        // The argument and the flag bit ask for the same thing. A folder that cannot be made fails
        // the call before pszPath is written.
        bool create = fCreate || (csidl & CSIDL_FLAG_CREATE);
        if (create &&
            !tarvel::devfiles::EnsureFolder(tarvel::deviceshell::MapDevicePath(entry.path)))
            return FALSE;
        // No buffer size is passed in, so pszPath must have room for the longest entry, 28
        // characters and the terminator.
        wcscpy(pszPath, entry.path);
        return TRUE;
    }
    pszPath[0] = L'\0';
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
