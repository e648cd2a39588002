#pragma once

// Registry state notifications of the emulated device: a window is told, by a
// posted message, whenever a registry value changes.
//
// The device keeps "System\State\DateTime" "Time" (HKEY_LOCAL_MACHINE) current
// while notifications are registered: it is rewritten when the device clock's
// minute changes and when the clock is set.

#include <windows.h>

DECLARE_HANDLE(HREGNOTIFY);

// Conditions on the new value are not offered by this device: pass null, which
// means "any change".
typedef struct NOTIFICATIONCONDITION NOTIFICATIONCONDITION;

// Posts `msg` to `hwnd` with wParam the new value (when it is a DWORD, else 0)
// and lParam `userData` each time the value changes (set to different data,
// created or deleted). The key is created when it does not exist yet.
HRESULT WINAPI RegistryNotifyWindow(HKEY root, LPCWSTR subKey, LPCWSTR valueName, HWND hwnd,
                                    UINT msg, DWORD userData, NOTIFICATIONCONDITION* condition,
                                    HREGNOTIFY* notify);

// Reads a REG_DWORD value; the output is left alone on failure.
HRESULT WINAPI RegistryGetDWORD(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD* data);

// Stops a notification: nothing is posted for it once this returns. A null
// handle, or one that was never opened or is already closed, is refused with
// E_INVALIDARG and otherwise ignored.
HRESULT WINAPI RegistryCloseNotification(HREGNOTIFY notify);
