/*
 * Creates a process without waiting for it; closing both handles gives up this program's
 * references only, and the new process keeps running.
 */
#include <devicecompat.h>

#include "integration/ProgramStart.h"

bool StartProgram(const wchar_t* program, wchar_t* commandLine)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}
