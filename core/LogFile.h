#pragma once

#include <windows.h>

// The diagnostic log "\Corv.log" beside the executable: 8-bit text in the
// device's ANSI code page, one stamped entry per failure. It is opened for each
// entry and closed after it, so nothing is lost when the program is stopped,
// and it is kept below about 32 KB by moving its content to "Corv.log.old".

// Longest formatted text, without its terminator; longer results are cut.
constexpr int kLogTextMax = 32759;
// A log that would grow past this many bytes is moved aside first.
constexpr DWORD kLogRotateSize = 32760;

class LogFile {
public:
    LogFile() = default;
    ~LogFile() { Close(); }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Opens or creates the log; a null path means the default one.
    BOOL Open(const wchar_t* path);
    // Writes one stamped entry, rotating first when the file is full. TRUE
    // when every byte of the entry was written.
    BOOL Write(const wchar_t* text);
    void Close();

    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
    const wchar_t* Path() const { return m_path; }

    // The program's folder without its closing backslash followed by
    // "\Corv.log"; "\Corv.log" when the executable's path is unknown.
    static void GetDefaultPath(wchar_t* path);

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    wchar_t m_path[MAX_PATH] = {};
};

// Writes the catch-block entry: the message, then the error code on a line of
// its own. 1 when written; 0 for a null format or any failure.
int LogException(int code, const wchar_t* format, ...);
// Formats the text (a wide %s is a wide string) and writes it as one entry;
// 0 for a null format. Never lets an exception out.
int LogPrintf(const wchar_t* format, ...);
// Opens the default log, writes the text as one entry and closes it.
int LogText(const wchar_t* text);

// The executable's folder without the closing backslash; 0 when unknown.
int GetModuleFolder(wchar_t* folder, int size);
// The text in the code page, into size bytes; the buffer, or null when the
// conversion fails or a pointer is null.
char* WideToAnsi(char* out, const wchar_t* text, int size, UINT codePage);
