#pragma once

#include <windows.h>

#include "core/UniqueHandle.h"

struct RegCloseKeyCall {
    void operator()(HKEY key) const { RegCloseKey(key); }
};

// An open registry key, closed with its holder.
class RegistryKey : public UniqueHandle<HKEY, RegCloseKeyCall> {
public:
    using UniqueHandle::UniqueHandle;

    // The call's error code; the key held before is closed either way.
    LONG Open(HKEY parent, const wchar_t* subKey, REGSAM access)
    {
        return RegOpenKeyExW(parent, subKey, 0, access, Out());
    }
    LONG Create(HKEY parent, const wchar_t* subKey, REGSAM access, DWORD* disposition = nullptr)
    {
        return RegCreateKeyExW(parent, subKey, 0, nullptr, 0, access, nullptr, Out(), disposition);
    }
};
