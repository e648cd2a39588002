/*
 * Gives the tests scratch folders, whole-file reads and writes, window searches, icon bytes and
 * runs of the device tool. The classes tie a side effect to a scope: the constructor makes a
 * folder, holds a file or sets a variable, and the destructor undoes it. RunDeviceTool builds on
 * the helpers before it: one starts the process with its output in a pipe, the other drains that
 * pipe until it closes or time runs out. Most helpers report failure through their return value,
 * while RunDeviceTool records a test failure itself.
 */
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <vector>

namespace tarvel::test {

std::wstring ExeDir()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // Built from the returned length, so the path needs no terminator. On failure the length is 0,
    // no separator is found and the result is ".".
    std::wstring dir(path, n);
    size_t slash = dir.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : dir.substr(0, slash);
}

TempDir::TempDir()
{
    static std::atomic<unsigned> counter{0};
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    for (;;) {
        wchar_t name[MAX_PATH + 64];
        // GetTempPathW ends its path with a backslash, so none is added. The process id separates
        // test programs running at once, the counter separates folders within one.
        swprintf(name, MAX_PATH + 64, L"%lstvltest-%lu-%u-%lu", base, GetCurrentProcessId(),
                 counter++, GetTickCount());
        if (CreateDirectoryW(name, nullptr)) {
            m_path = name;
            return;
        }
        // Only a name that is taken is worth another try, with the next counter value. Another
        // error leaves m_path empty.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            return;
    }
}

TempDir::~TempDir()
{
    // With an empty path RemoveTree would search "\*", the root of the current drive.
    if (!m_path.empty())
        RemoveTree(m_path);
}

// Works depth first, because RemoveDirectoryW takes only an empty folder. A file that could not be
// deleted therefore shows up as false from the last call.
bool RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = fd.cFileName;
            // Following these two entries would recurse into the same folder or climb to its
            // parent.
            if (name == L"." || name == L"..")
                continue;
            std::wstring child = path + L"\\" + name;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveTree(child);
            } else {
                // DeleteFileW refuses a read-only file, so the attribute is cleared first.
                SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(child.c_str());
            }
        } while (FindNextFileW(find, &fd));
        // An open search handle would keep the folder in use and stop its removal below.
        FindClose(find);
    }
    return RemoveDirectoryW(path.c_str()) != FALSE;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    // A write that stored fewer bytes than asked counts as a failure too.
    return ok && written == bytes.size();
}

// Shares writing as well, so a file that another process still holds open for writing can be read.
// A missing file and an empty one both give an empty string.
std::string ReadBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string out;
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(file, buf, sizeof buf, &got, nullptr) && got > 0)
        out.append(buf, got);
    CloseHandle(file);
    return out;
}

StoreWriteBlocker::StoreWriteBlocker(const std::wstring& deviceFolder)
    : m_folder(deviceFolder + L"\\pim.vol.tmp")
{
    // False also when the folder was already there; the destructor then leaves it alone.
    m_folderMade = CreateDirectoryW(m_folder.c_str(), nullptr) != FALSE;
    // Without FILE_SHARE_WRITE a later open for writing fails with a sharing violation.
    // OPEN_EXISTING keeps the blocker from creating a journal itself.
    m_journal =
        CreateFileW((deviceFolder + L"\\pim.vol.journal").c_str(), GENERIC_READ, FILE_SHARE_READ,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

StoreWriteBlocker::~StoreWriteBlocker()
{
    if (m_journal != INVALID_HANDLE_VALUE)
        CloseHandle(m_journal);
    if (m_folderMade)
        RemoveDirectoryW(m_folder.c_str());
}

// True for a folder as well as for a file.
bool FileExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HWND FindShownOwned(HWND owner, const wchar_t* windowClass, DWORD threadId)
{
    struct Search {
        HWND owner;
        const wchar_t* windowClass;
        HWND found;
    } search{owner, windowClass, nullptr};
    // The lambda captures nothing, so it converts to a plain callback; its state travels through
    // the LPARAM. Returning FALSE ends the enumeration at the first match.
    WNDENUMPROC look = [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        wchar_t name[64] = L"";
        GetClassNameW(window, name, 64);
        if ((!s->owner || GetWindow(window, GW_OWNER) == s->owner) && IsWindowVisible(window) &&
            lstrcmpiW(name, s->windowClass) == 0) {
            s->found = window;
            return FALSE;
        }
        return TRUE;
    };
    if (threadId)
        EnumThreadWindows(threadId, look, reinterpret_cast<LPARAM>(&search));
    else
        EnumWindows(look, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string IconFileBytes(const std::vector<int>& sizes)
{
    // Writes the low n bytes of v, lowest first: put(file, 2, 1, 2) stores 01 00 at offset 2.
    auto put = [](std::string& s, size_t at, unsigned v, int n) {
        for (int i = 0; i < n; ++i)
            s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string file(6 + 16 * sizes.size(), '\0');
    put(file, 2, 1, 2);
    put(file, 4, static_cast<unsigned>(sizes.size()), 2);
    for (size_t i = 0; i < sizes.size(); ++i) {
        const int s = sizes[i];
        // Header, 32-bit pixels, then a one-bit mask whose rows are padded to four bytes. For size
        // 48 a mask row takes (79 / 32) * 4 = 8 bytes, so the image has 40 + 9216 + 384 = 9640.
        std::string image(40 + 4 * s * s + ((s + 31) / 32) * 4 * s, '\x40');
        put(image, 0, 40, 4);
        put(image, 4, s, 4);
        // An icon's bitmap header counts the pixel rows and the mask rows together, hence twice
        // the size.
        put(image, 8, 2 * s, 4);
        put(image, 12, 1, 2);
        put(image, 14, 32, 2);
        put(image, 16, 0, 24);
        put(file, 6 + 16 * i + 8, static_cast<unsigned>(image.size()), 4);
        // The image's offset is the file's length so far, so it must be written before the image
        // is appended.
        put(file, 6 + 16 * i + 12, static_cast<unsigned>(file.size()), 4);
        file += image;
    }
    return file;
}

PimDialogAnswers::PimDialogAnswers(const wchar_t* answers)
{
    SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", answers);
}

PimDialogAnswers::~PimDialogAnswers()
{
    // Removes the variable instead of restoring an earlier value, so these scopes must not be
    // nested.
    SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", nullptr);
}

namespace {

constexpr DWORD kDeviceToolLimitMs = 2 * kStateWaitMs;
constexpr DWORD kStartAgainMs = 200;

// Reads the pipe until its writer has closed it, at most for the time
// given: a child that hangs fails its test instead of holding the suite.
// False on the time limit, with what came so far in *read.
bool ReadUntilEnd(HANDLE pipe, HANDLE process, DWORD limitMs, std::string& read)
{
    // The unsigned difference of two tick counts stays right when the counter wraps.
    const DWORD begin = GetTickCount();
    char chunk[512];
    for (;;) {
        DWORD waiting = 0;
        // Fails once the writer has gone and everything it wrote was read.
        if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr))
            return true;
        if (waiting > 0) {
            DWORD got = 0;
            // Asks for no more than is already waiting, so the read cannot block past the time
            // limit.
            if (!ReadFile(pipe, chunk, std::min<DWORD>(waiting, sizeof chunk), &got, nullptr))
                return true;
            read.append(chunk, got);
            continue;
        }
        if (GetTickCount() - begin > limitMs)
            return false;
        WaitForSingleObject(process, 20);
    }
}

// The command is taken by value because CreateProcessW may write into its buffer. After a failure
// `error` holds the code of the last attempt.
bool StartWithOutputTo(std::wstring command, HANDLE output, PROCESS_INFORMATION& pi, DWORD& error)
{
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = output;
    si.hStdError = output;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    // Under Wine a start now and then fails while many programs start at
    // once; it goes through once the machine has caught up.
    for (const DWORD begin = GetTickCount(); GetTickCount() - begin < kStateWaitMs;
         Sleep(kStartAgainMs)) {
        if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &si, &pi))
            return true;
        error = GetLastError();
    }
    return false;
}

} // namespace

ToolRun RunDeviceTool(const std::wstring& arguments)
{
    ToolRun run;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
        ADD_FAILURE() << "no pipe for the device tool (error " << GetLastError() << ")";
        return run;
    }
    // The child should inherit only the write end; the read end stays with the test.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    PROCESS_INFORMATION pi{};
    DWORD error = 0;
    const bool started = StartWithOutputTo(L"\"" + ExeDir() + L"\\tarveldev.exe\" " + arguments,
                                           writeEnd, pi, error);
    // The test's own copy of the write end must go before the reading starts. While it is open the
    // pipe never counts as closed, and each run would last until the time limit.
    CloseHandle(writeEnd);
    if (!started) {
        ADD_FAILURE() << "the device tool did not start (error " << error << ")";
    } else {
        run.ended = ReadUntilEnd(readEnd, pi.hProcess, kDeviceToolLimitMs, run.output);
        if (!run.ended) {
            TerminateProcess(pi.hProcess, 1);
            ADD_FAILURE() << "the device tool did not end within " << kDeviceToolLimitMs / 1000
                          << " s; it printed:\n"
                          << run.output;
        }
        // The pipe can close slightly before the process has ended, and until then the exit code
        // would read as STILL_ACTIVE.
        WaitForSingleObject(pi.hProcess, kStateWaitMs);
        GetExitCodeProcess(pi.hProcess, &run.exitCode);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(readEnd);
    return run;
}

} // namespace tarvel::test
