#pragma once

#include <string>

namespace tarvel::pimstore {

// The last reason a store could not be opened or written, for the device
// tool and for the debugger's output, which also receives it.
void RecordStoreError(const std::wstring& message);
std::wstring LastStoreError();

} // namespace tarvel::pimstore
