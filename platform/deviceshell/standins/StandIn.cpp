/*
 * Reduces the process's own command line to its arguments and appends them as one record.
 */
#include "platform/deviceshell/standins/StandIn.h"

#include "platform/deviceshell/ProgramStarts.h"

#include <windows.h>

namespace tarvel::deviceshell {

int RunStandIn(const std::wstring& recordPath)
{
    return RecordProgramStart(recordPath, ArgumentsOf(GetCommandLineW())) ? 0 : 1;
}

} // namespace tarvel::deviceshell
