/*
 * Validates arguments for the notification calls and passes them to the process-wide
 * RegistryWatcher, while single DWORD reads go straight to the registry without involving it.
 */
#include "RegistryWatcher.h"
#include "regext.h"

HRESULT WINAPI RegistryNotifyWindow(HKEY root, LPCWSTR subKey, LPCWSTR valueName, HWND hwnd,
                                    UINT msg, DWORD userData, NOTIFICATIONCONDITION* condition,
                                    HREGNOTIFY* notify)
{
    // The output is cleared before the remaining checks, so every later failure leaves the caller
    // with a null handle.
    if (!notify)
        return E_INVALIDARG;
    *notify = nullptr;
    if (!root || !IsWindow(hwnd))
        return E_INVALIDARG;
    if (condition)
        return E_NOTIMPL;
    return RegistryWatcher::Instance().Add(root, subKey, valueName, hwnd, msg, userData, notify);
}

HRESULT WINAPI RegistryGetDWORD(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD* data)
{
    if (!root || !data)
        return E_INVALIDARG;
    DWORD value = 0;
    DWORD size = sizeof value;
    DWORD type = REG_NONE;
    HKEY key;
    LONG error = RegOpenKeyExW(root, subKey ? subKey : L"", 0, KEY_QUERY_VALUE, &key);
    if (error != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(error);
    error =
        RegQueryValueExW(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    if (error != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(error);
    // A shorter value of another type, such as two bytes of REG_BINARY, also reads successfully
    // into the buffer, so type and size are both checked before the caller's data is touched.
    if (type != REG_DWORD || size != sizeof value)
        return HRESULT_FROM_WIN32(ERROR_DATATYPE_MISMATCH);
    *data = value;
    return S_OK;
}

HRESULT WINAPI RegistryCloseNotification(HREGNOTIFY notify)
{
    if (!notify)
        return E_INVALIDARG;
    return RegistryWatcher::Instance().Remove(notify);
}
