#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tarvel::test {

// How long a test gives the program to reach a state it is sure to reach. A
// wait ends as soon as the state shows, so the bound only matters on a busy
// machine, where a start, a load or a repaint can take many times its usual
// time. A wait that checks that something does not happen keeps a short bound.
constexpr DWORD kStateWaitMs = 30000;

// The folder of the running test program (where the build puts Tarvel.exe,
// its language module and the device's programs too).
std::wstring ExeDir();

// A fresh folder under the temporary folder, removed with everything in it
// when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

bool RemoveTree(const std::wstring& path);

// Makes every write of the device's store fail while it lives: a folder
// stands where the store writes its next version, and its journal is held
// open by a reader that lets nobody write. Blocked() is false when the
// journal could not be held (the store has not saved through it yet).
class StoreWriteBlocker {
public:
    explicit StoreWriteBlocker(const std::wstring& deviceFolder);
    ~StoreWriteBlocker();
    StoreWriteBlocker(const StoreWriteBlocker&) = delete;
    StoreWriteBlocker& operator=(const StoreWriteBlocker&) = delete;

    bool Blocked() const { return m_folderMade && m_journal != INVALID_HANDLE_VALUE; }

private:
    std::wstring m_folder;
    bool m_folderMade = false;
    HANDLE m_journal = INVALID_HANDLE_VALUE;
};
// One run of the device tool (tarveldev.exe, beside the test program).
struct ToolRun {
    bool ended = false;
    DWORD exitCode = 1;
    std::string output; // its standard output and error
};
// Runs the device tool with the arguments. A start that fails on a busy
// machine is tried again; a tool that never starts, or does not end within a
// minute, fails the test with what it printed so far.
ToolRun RunDeviceTool(const std::wstring& arguments);

bool WriteBytes(const std::wstring& path, const std::string& bytes);
std::string ReadBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);

// A shown top-level window of that class owned by `owner` (by any window
// for null), among the windows of one thread, or of every thread for 0.
HWND FindShownOwned(HWND owner, const wchar_t* windowClass, DWORD threadId = 0);

// The bytes of a plain icon file with one 32-bit image of each size.
std::string IconFileBytes(const std::vector<int>& sizes);

// The scripted answers of the device's own item dialogs (the contact card,
// the pickers) for the length of a scope.
class PimDialogAnswers {
public:
    explicit PimDialogAnswers(const wchar_t* answers);
    ~PimDialogAnswers();
    PimDialogAnswers(const PimDialogAnswers&) = delete;
    PimDialogAnswers& operator=(const PimDialogAnswers&) = delete;
};

} // namespace tarvel::test
