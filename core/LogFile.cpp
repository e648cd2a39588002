#include "core/LogFile.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <memory>

namespace {

// One lock for all log writing in the process. It is made on first use and
// never deleted: the appointment loader runs until the process ends and may
// log while the exit routines run.
CRITICAL_SECTION* LogLock()
{
    static CRITICAL_SECTION* lock = [] {
        auto* cs = new CRITICAL_SECTION;
        InitializeCriticalSection(cs);
        return cs;
    }();
    return lock;
}

class LogLockHolder {
public:
    LogLockHolder() { EnterCriticalSection(LogLock()); }
    ~LogLockHolder() { LeaveCriticalSection(LogLock()); }
    LogLockHolder(const LogLockHolder&) = delete;
    LogLockHolder& operator=(const LogLockHolder&) = delete;
};

// A formatted text of at most kLogTextMax characters, always terminated.
std::unique_ptr<wchar_t[]> FormatText(const wchar_t* format, va_list args)
{
    std::unique_ptr<wchar_t[]> text(new wchar_t[kLogTextMax + 1]);
    _vsnwprintf(text.get(), kLogTextMax, format, args);
    text[kLogTextMax] = 0;
    return text;
}

std::unique_ptr<wchar_t[]> FormatText(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    auto text = FormatText(format, args);
    va_end(args);
    return text;
}

void FormatStamp(wchar_t* stamp, int size)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    _snwprintf(stamp, size, L"[%02d/%02d/%02d %02d:%02d:%02d]", now.wMonth, now.wDay, now.wYear,
               now.wHour, now.wMinute, now.wSecond);
    stamp[size - 1] = 0;
}

// Writes the line in the ANSI code page; TRUE when every byte went out.
BOOL WriteLine(HANDLE file, const wchar_t* line)
{
    int bytes = WideCharToMultiByte(CP_ACP, 0, line, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return FALSE;
    std::unique_ptr<char[]> ansi(new char[bytes]);
    if (!WideToAnsi(ansi.get(), line, bytes, CP_ACP))
        return FALSE;
    DWORD length = static_cast<DWORD>(bytes - 1);
    DWORD written = 0;
    return WriteFile(file, ansi.get(), length, &written, nullptr) && written == length;
}

// Copies the open log into the ".old" file through the handle we hold, so the
// copy does not depend on how the platform shares a file open for writing.
BOOL CopyToOld(HANDLE file, const wchar_t* path)
{
    wchar_t oldPath[MAX_PATH + 8];
    _snwprintf(oldPath, MAX_PATH + 8, L"%ls.old", path);
    oldPath[MAX_PATH + 7] = 0;
    HANDLE old = CreateFileW(oldPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (old == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL ok = SetFilePointer(file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
    char chunk[4096];
    while (ok) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            ok = FALSE;
            break;
        }
        if (got == 0)
            break;
        DWORD put = 0;
        ok = WriteFile(old, chunk, got, &put, nullptr) && put == got;
    }
    CloseHandle(old);
    if (!ok)
        DeleteFileW(oldPath);
    return ok;
}

}  // namespace

int GetModuleFolder(wchar_t* folder, int size)
{
    if (!folder || size <= 0)
        return 0;
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return 0;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash)
        return 0;
    *slash = 0;
    if (static_cast<int>(slash - path) >= size)
        return 0;
    wcscpy(folder, path);
    return 1;
}

char* WideToAnsi(char* out, const wchar_t* text, int size, UINT codePage)
{
    if (!out || !text || size <= 0)
        return nullptr;
    if (WideCharToMultiByte(codePage, 0, text, -1, out, size, nullptr, nullptr) == 0)
        return nullptr;
    return out;
}

void LogFile::GetDefaultPath(wchar_t* path)
{
    wchar_t folder[MAX_PATH];
    if (!GetModuleFolder(folder, MAX_PATH - 10))
        folder[0] = 0;
    _snwprintf(path, MAX_PATH, L"%ls%ls", folder, L"\\Corv.log");
    path[MAX_PATH - 1] = 0;
}

BOOL LogFile::Open(const wchar_t* path)
{
    Close();
    if (path) {
        wcsncpy(m_path, path, MAX_PATH - 1);
        m_path[MAX_PATH - 1] = 0;
    } else {
        GetDefaultPath(m_path);
    }
    m_file = CreateFileW(m_path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return IsOpen();
}

void LogFile::Close()
{
    if (IsOpen()) {
        CloseHandle(m_file);
        m_file = INVALID_HANDLE_VALUE;
    }
}

BOOL LogFile::Write(const wchar_t* text)
{
    // The size test, the rotation and the write are one step, so entries of
    // two threads never interleave and a rotation never cuts another's line.
    LogLockHolder lock;
    if (!IsOpen())
        return FALSE;
    if (!text)
        text = L"";

    DWORD size = GetFileSize(m_file, nullptr);
    if (size == INVALID_FILE_SIZE)
        return FALSE;
    if (size + wcslen(text) > kLogRotateSize && CopyToOld(m_file, m_path) &&
        SetFilePointer(m_file, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
        SetEndOfFile(m_file)) {
        size = 0;
    }
    // A failed copy keeps the whole log and appends: losing the old entries
    // would be worse than a log that grows until a later copy succeeds.
    if (size != 0)
        SetFilePointer(m_file, 0, nullptr, FILE_END);

    wchar_t stamp[64];
    FormatStamp(stamp, 64);
    if (size == 0)
        WriteLine(m_file, FormatText(L"%s\tlog created.\r\n", stamp).get());
    return WriteLine(m_file, FormatText(L"%s\t%s\r\n", stamp, text).get());
}

int LogText(const wchar_t* text)
{
    LogFile log;
    if (!log.Open(nullptr))
        return 0;
    int written = log.Write(text) ? 1 : 0;
    log.Close();
    return written;
}

int LogPrintf(const wchar_t* format, ...)
{
    if (!format)
        return 0;
    try {
        va_list args;
        va_start(args, format);
        auto text = FormatText(format, args);
        va_end(args);
        return LogText(text.get());
    } catch (...) {
        return 0;
    }
}

int LogException(int code, const wchar_t* format, ...)
{
    if (!format)
        return 0;
    try {
        va_list args;
        va_start(args, format);
        auto message = FormatText(format, args);
        va_end(args);
        // The catch blocks pass "what\tFile:where Line n"; the entry shows the
        // two halves either side of " -- ".
        wchar_t* where = wcschr(message.get(), L'\t');
        if (where)
            *where++ = 0;
        return LogPrintf(L"[EXCEPTION] %s -- %s\r\nException Error: %d\r\n", message.get(),
                         where ? where : L"", code);
    } catch (...) {
        return 0;
    }
}
