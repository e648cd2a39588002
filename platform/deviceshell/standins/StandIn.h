#pragma once

#include <string>

namespace tarvel::deviceshell {

// What a stand-in of a device program does: writes down the argument text it
// was started with in its record file of the device folder. Exit code 0 when
// the record was written, 1 when it could not be.
int RunStandIn(const std::wstring& recordPath);

} // namespace tarvel::deviceshell
