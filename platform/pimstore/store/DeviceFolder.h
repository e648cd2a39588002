#pragma once

#include <string>

namespace tarvel::pimstore {

// The device folder: the folder TARVEL_DEVICE names, else the folder
// "device" beside the running executable. No trailing backslash.
std::wstring DeviceFolder();

// The store file of the device folder.
std::wstring StorePath(const std::wstring& deviceFolder);

} // namespace tarvel::pimstore
