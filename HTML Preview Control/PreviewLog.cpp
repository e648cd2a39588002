/*
 * Formats a message, source path and line number as one log entry.
 */
#include "HTML Preview Control/PreviewLog.h"

#include "core/LogFile.h"

void LogPreviewException(const wchar_t* source, int line, const wchar_t* what)
{
    LogException(0, L"%s\tFile:%s Line %d", what ? what : L"Exception thrown.", source, line);
}
