/*
 * Reads and writes REG_SZ values, converting between the registry's byte counts and wide
 * characters.
 */
#include "integration/RegistryText.h"

#include <cwchar>

bool ReadRegText(HKEY key, const wchar_t* name, wchar_t* text, int size)
{
    DWORD type = 0;
    DWORD bytes = static_cast<DWORD>((size - 1) * sizeof(wchar_t));
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &bytes) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return false;
    // The query was offered one character less than the buffer holds, so this index stays inside
    // it: 10 bytes read put the terminator at text[5].
    text[bytes / sizeof(wchar_t)] = 0;
    return true;
}

bool WriteRegText(HKEY key, const wchar_t* name, const wchar_t* text)
{
    DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), bytes) ==
           ERROR_SUCCESS;
}
