// The device's answers about itself: version, system parameters, language,
// object store and key state.
#include "deviceapi.h"
#include "deviceprofile.h"

#include <cstring>
#include <cwchar>

namespace {

// Copies the whole text or nothing. `bytes` is a size in bytes, not characters: "PocketPC" needs
// (8 + 1) * 2 = 18.
BOOL CopyText(const std::wstring& text, UINT bytes, PVOID buffer)
{
    if (!buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    size_t needed = (text.size() + 1) * sizeof(wchar_t);
    if (bytes < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(buffer, text.c_str(), needed);
    return TRUE;
}

} // namespace

RECT GetDeviceScreenRect()
{
    const DeviceProfile& profile = GetDeviceProfile();
    return RECT{0, 0, profile.screenWidth, profile.screenHeight};
}

int DeviceScale(int pixelsAt96)
{
    // Adding 48, half of 96, rounds to the nearest pixel for sizes that are not negative: 3 at 144
    // dpi gives (432 + 48) / 96 = 5, where plain division would give 4.
    return (pixelsAt96 * GetDeviceProfile().dpi + 48) / 96;
}

BOOL WINAPI DeviceGetVersionExW(LPOSVERSIONINFOW info)
{
    if (!info || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const DeviceProfile& profile = GetDeviceProfile();
    DWORD size = info->dwOSVersionInfoSize;
    // Clears no more than the caller declared and no more than the extended structure holds. The
    // extended fields then stay zero, and the size, wiped as well, is put back below.
    std::memset(info, 0, size < sizeof(OSVERSIONINFOEXW) ? size : sizeof(OSVERSIONINFOEXW));
    info->dwOSVersionInfoSize = size;
    info->dwMajorVersion = profile.osMajor;
    info->dwMinorVersion = profile.osMinor;
    info->dwBuildNumber = profile.osBuild;
    info->dwPlatformId = VER_PLATFORM_WIN32_CE;
    wcsncpy(info->szCSDVersion, profile.servicePack.c_str(), 127);
    // wcsncpy adds no null when the text fills all 127 places.
    info->szCSDVersion[127] = L'\0';
    return TRUE;
}

// For the three text queries `uiParam` is the buffer size in bytes. The work area query ignores it
// and needs room for a RECT.
BOOL WINAPI DeviceSystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT winIni)
{
    const DeviceProfile& profile = GetDeviceProfile();
    switch (action) {
    case SPI_GETPLATFORMTYPE:
        return CopyText(profile.PlatformType(), uiParam, pvParam);
    case SPI_GETOEMINFO:
        return CopyText(profile.oemInfo, uiParam, pvParam);
    case SPI_GETPLATFORMNAME:
        return CopyText(profile.PlatformText(), uiParam, pvParam);
    case SPI_GETWORKAREA:
        if (!pvParam) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        *static_cast<RECT*>(pvParam) = GetDeviceWorkArea();
        return TRUE;
    default:
        return ::SystemParametersInfoW(action, uiParam, pvParam, winIni);
    }
}

LANGID WINAPI DeviceGetUserDefaultLangID()
{
    // Zero means the profile sets no language, and the host's is used. The UI language below comes
    // from the same field but falls back to the host's UI language.
    LANGID id = GetDeviceProfile().language;
    return id ? id : ::GetUserDefaultLangID();
}

LANGID WINAPI DeviceGetUserDefaultUILanguage()
{
    LANGID id = GetDeviceProfile().language;
    return id ? id : ::GetUserDefaultUILanguage();
}

BOOL WINAPI GetStoreInformation(LPSTORE_INFORMATION info)
{
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DeviceProfile& profile = GetDeviceProfile();
    info->dwStoreSize = profile.storeSize;
    info->dwFreeSize = profile.storeFree;
    return TRUE;
}

// Tells which keys the device has, not which are pressed: the four arrows give 1 when the profile
// has key rows, and any other key gives 0.
DWORD WINAPI QueryKeyState(UINT virtualKey)
{
    switch (virtualKey) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
        return GetDeviceProfile().keyRows ? 1 : 0;
    default:
        return 0;
    }
}
