#pragma once

#include <string>

#include "platform/devicefiles/DeviceFolder.h"

namespace tarvel::pimstore {

using tarvel::devfiles::DeviceFolder;

// The store file of the device folder.
std::wstring StorePath(const std::wstring& deviceFolder);

} // namespace tarvel::pimstore
