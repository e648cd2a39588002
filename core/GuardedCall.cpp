#include "core/GuardedCall.h"

#include "core/LogFile.h"

void LogStoppedException(const wchar_t* where) noexcept
{
    // A standard exception carries its own text; anything else is named only
    // by the boundary that stopped it.
    wchar_t what[256];
    DescribeCurrentException(what, ARRAYSIZE(what), L"Exception thrown.");
    LogException(0, L"%s\tFile:%s", what[0] ? what : L"Exception thrown.", where ? where : L"");
}
