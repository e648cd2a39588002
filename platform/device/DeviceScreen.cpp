// The device screen: its size and resolution, the system font, rotation,
// top-level windows and the foreground call.
#include "deviceapi.h"
#include "deviceprofile.h"

#include <cstddef>
#include <mutex>

namespace {

bool IsDisplayContext(HDC dc)
{
    return dc && ::GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY;
}

HFONT CreateSystemFont()
{
    LOGFONTW font{};
    font.lfHeight = -MulDiv(9, GetDeviceProfile().dpi, 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    wcscpy(font.lfFaceName, L"Tahoma");
    return CreateFontIndirectW(&font);
}

} // namespace

int WINAPI DeviceGetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return GetDeviceProfile().screenWidth;
    case SM_CYSCREEN:
        return GetDeviceProfile().screenHeight;
    default:
        return ::GetSystemMetrics(index);
    }
}

int WINAPI DeviceGetDeviceCaps(HDC dc, int index)
{
    if (IsDisplayContext(dc)) {
        const DeviceProfile& profile = GetDeviceProfile();
        switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY:
            return profile.dpi;
        case HORZRES:
            return profile.screenWidth;
        case VERTRES:
            return profile.screenHeight;
        }
    }
    return ::GetDeviceCaps(dc, index);
}

HGDIOBJ WINAPI DeviceGetStockObject(int object)
{
    if (object != SYSTEM_FONT)
        return ::GetStockObject(object);
    // The device's system font is a TrueType face; the desktop's is a bitmap
    // font that does not scale. A caller that deleted it by mistake gets a
    // new one rather than a dead handle.
    static std::mutex lock;
    static HFONT font;
    std::lock_guard<std::mutex> guard(lock);
    if (!font || GetObjectType(font) != OBJ_FONT)
        font = CreateSystemFont();
    return font;
}

LONG WINAPI DeviceChangeDisplaySettingsExW(LPCWSTR deviceName, DEVMODEW* mode, HWND hwnd,
                                           DWORD flags, LPVOID param)
{
    if (mode && (mode->dmFields & DM_DISPLAYQUERYORIENTATION)) {
        if (mode->dmSize < offsetof(DEVMODEW, dmDisplayOrientation) + sizeof(DWORD))
            return DISP_CHANGE_BADPARAM;
        mode->dmDisplayOrientation =
            GetDeviceProfile().canRotate ? DMDO_QUERY_90 | DMDO_QUERY_180 | DMDO_QUERY_270 : 0;
        return DISP_CHANGE_SUCCESSFUL;
    }
    return ::ChangeDisplaySettingsExW(deviceName, mode, hwnd, flags, param);
}

HWND WINAPI DeviceCreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                                  int x, int y, int width, int height, HWND parent, HMENU menu,
                                  HINSTANCE instance, LPVOID param)
{
    KeepWindowsOnDeviceScreen();
    if (!(style & WS_CHILD) && x == static_cast<int>(CW_USEDEFAULT)) {
        // On the device a top-level window at the default place covers the
        // work area below the title strip, and it has no caption unless it
        // asks for one; the desktop would give an "overlapped" window a
        // caption of its own.
        const RECT work = GetDeviceWorkArea();
        HWND hwnd = ::CreateWindowExW(exStyle, className, windowName,
                                      style & (WS_POPUP | WS_CAPTION) ? style : style | WS_POPUP,
                                      work.left, work.top, work.right - work.left,
                                      work.bottom - work.top, parent, menu, instance, param);
        if (hwnd)
            HoldDeviceTitleStrip(hwnd);
        return hwnd;
    }
    return ::CreateWindowExW(exStyle, className, windowName, style, x, y, width, height, parent,
                             menu, instance, param);
}

BOOL WINAPI DeviceSetForegroundWindow(HWND hwnd)
{
    // The device reads the low bit as "the window's topmost owned window".
    UINT_PTR value = reinterpret_cast<UINT_PTR>(hwnd);
    if (value & 1) {
        hwnd = reinterpret_cast<HWND>(value & ~static_cast<UINT_PTR>(1));
        if (!IsWindow(hwnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        hwnd = GetLastActivePopup(hwnd);
    }
    return ::SetForegroundWindow(hwnd);
}
