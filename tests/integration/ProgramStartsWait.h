#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/deviceshell/ProgramStarts.h"
#include "tests/support/TestSupport.h"

namespace tarvel::test {

// The command lines the device's stand-in programs recorded in the file.
// They run on their own, so this waits (at most ten seconds) until at least
// `expected` starts are there.
inline std::vector<std::wstring> WaitForProgramStarts(const std::wstring& recordPath,
                                                      size_t expected)
{
    std::vector<tarvel::deviceshell::ProgramStart> starts;
    for (DWORD start = GetTickCount(); GetTickCount() - start < kStateWaitMs; Sleep(50)) {
        starts.clear();
        tarvel::deviceshell::ReadProgramStarts(recordPath, starts);
        if (starts.size() >= expected)
            break;
    }
    std::vector<std::wstring> lines;
    for (const auto& start : starts)
        lines.push_back(start.commandLine);
    return lines;
}

} // namespace tarvel::test
