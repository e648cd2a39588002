#pragma once

#include <windows.h>

#include <string>

namespace tarvel::devfiles {

// The environment variable that names the device folder.
inline constexpr wchar_t kDeviceFolderVariable[] = L"TARVEL_DEVICE";

// The folder holding the emulated device's state: TARVEL_DEVICE when set,
// else the folder "device" beside the running executable. No trailing slash.
std::wstring DeviceFolder();

// A file or folder of the device folder, by its name there.
std::wstring DeviceFile(const std::wstring& name);

// The folder of the running executable, without a trailing slash.
std::wstring ExecutableFolder();

// Creates the folder and the folders above it; true when it exists afterwards.
bool EnsureFolder(const std::wstring& path);

bool PathExists(const std::wstring& path);
bool IsExistingFile(const std::wstring& path);

} // namespace tarvel::devfiles
