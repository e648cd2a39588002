#include "core/GuardedCall.h"

#include <exception>

#include "core/LogFile.h"

void LogStoppedException(const wchar_t* where, int line) noexcept
{
    // A standard exception carries its own text; anything else is named only
    // by the boundary that stopped it.
    wchar_t what[256] = L"Exception thrown.";
    try {
        throw;
    } catch (const std::exception& error) {
        if (!MultiByteToWideChar(CP_ACP, 0, error.what(), -1, what, ARRAYSIZE(what)))
            what[0] = 0;
        what[ARRAYSIZE(what) - 1] = 0;
    } catch (...) {
    }
    LogException(0, L"%s\tFile:%s Line %d", what[0] ? what : L"Exception thrown.",
                 where ? where : L"", line);
}
