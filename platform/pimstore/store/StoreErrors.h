#pragma once

#include <string>

namespace tarvel::pimstore {

// The last reason a store could not be opened or written, for the device
// tool and for the debugger's output, which also receives it.
void RecordStoreError(const std::wstring& message);
std::wstring LastStoreError();

// Something the store mended on its own that whoever looks into a lost
// change would want to know (a torn journal record cut off, a journal set
// aside): to the debugger's output.
void NoteStoreRepair(const std::wstring& message);

} // namespace tarvel::pimstore
