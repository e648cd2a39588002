/*
 * Puts together the store file's path from a device folder given without a trailing backslash.
 */
#include "platform/pimstore/store/DeviceFolder.h"

namespace tarvel::pimstore {

std::wstring StorePath(const std::wstring& deviceFolder)
{
    return deviceFolder + L"\\pim.vol";
}

} // namespace tarvel::pimstore
