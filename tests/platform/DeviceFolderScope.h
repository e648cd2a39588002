#pragma once

#include "tests/support/TestSupport.h"

#include <windows.h>

#include <string>

namespace tarvel::test {

// A fresh device folder named by TARVEL_DEVICE for the life of the object;
// programs started meanwhile inherit it.
class DeviceFolderScope {
public:
    DeviceFolderScope() { SetEnvironmentVariableW(L"TARVEL_DEVICE", m_dir.Path().c_str()); }
    ~DeviceFolderScope() { SetEnvironmentVariableW(L"TARVEL_DEVICE", nullptr); }
    DeviceFolderScope(const DeviceFolderScope&) = delete;
    DeviceFolderScope& operator=(const DeviceFolderScope&) = delete;

    const std::wstring& Path() const { return m_dir.Path(); }
    std::wstring operator/(const std::wstring& name) const { return m_dir / name; }

    // Writes the device profile "device.txt" (UTF-8).
    bool WriteProfile(const std::string& text) const
    {
        return WriteBytes(m_dir / L"device.txt", text);
    }

private:
    TempDir m_dir;
};

} // namespace tarvel::test
