/*
 * Points TARVEL_DEVICE at a new temporary folder and, when the scope ends, restores the earlier
 * value or removes the variable.
 */
#pragma once

#include "tests/support/TestSupport.h"

#include <windows.h>

#include <string>

namespace tarvel::test {

// A fresh device folder named by TARVEL_DEVICE for the length of a test.
class DeviceScope {
public:
    DeviceScope()
    {
        DWORD n = GetEnvironmentVariableW(L"TARVEL_DEVICE", nullptr, 0);
        if (n) {
            m_old.resize(n);
            // The size from the first call counts the terminating null and this result does not,
            // so the second resize drops it.
            m_old.resize(GetEnvironmentVariableW(L"TARVEL_DEVICE", m_old.data(), n));
            m_hadOld = true;
        }
        SetEnvironmentVariableW(L"TARVEL_DEVICE", m_dir.Path().c_str());
    }
    ~DeviceScope()
    {
        // Runs before m_dir is destroyed; null deletes the variable.
        SetEnvironmentVariableW(L"TARVEL_DEVICE", m_hadOld ? m_old.c_str() : nullptr);
    }
    DeviceScope(const DeviceScope&) = delete;
    DeviceScope& operator=(const DeviceScope&) = delete;

    const std::wstring& Folder() const { return m_dir.Path(); }
    std::wstring StoreFile() const { return m_dir / L"pim.vol"; }

private:
    TempDir m_dir;
    std::wstring m_old;
    bool m_hadOld = false;
};

} // namespace tarvel::test
