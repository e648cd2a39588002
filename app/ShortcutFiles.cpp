/*
 * Writes small shortcut files beside the executable, for a set of views and for a new appointment
 * and task. CreateViewShortcuts cuts the extension off the program's path to get the common start
 * of the file names, and WriteShortcutFile adds the name and writes a command line with verb and
 * argument. Nothing is written when an options file was loaded.
 */
#include "app/ShortcutFiles.h"

#include <cwchar>

#include "Views/base/ViewIds.h"

namespace {

constexpr int kShortcutViews[] = {kViewAgenda, kViewToday,    kViewWeek,  kViewMonth,
                                  kViewTasks,  kViewContacts, kViewSearch};
constexpr int kMaxContentBytes = 520;

bool ExecutablePath(const wchar_t* given, wchar_t* path)
{
    if (given) {
        wcsncpy(path, given, MAX_PATH - 1);
        path[MAX_PATH - 1] = 0;
        return true;
    }
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A result equal to the buffer size means the path was cut off, so it counts as a failure.
    return n > 0 && n < MAX_PATH;
}

} // namespace

bool WriteShortcutFile(const wchar_t* base, const wchar_t* name, const wchar_t* verb,
                       const wchar_t* argument, const wchar_t* executablePath)
{
    if (!base || !name)
        return false;
    wchar_t executable[MAX_PATH];
    if (!ExecutablePath(executablePath, executable))
        return false;

    wchar_t fileName[MAX_PATH];
    // Base \Apps\Prog and name NewTask give \Apps\Prog-NewTask.lnk, holding #"\Apps\Prog.exe" new
    // task.
    _snwprintf(fileName, MAX_PATH - 1, L"%ls-%ls.lnk", base, name);
    fileName[MAX_PATH - 1] = 0;
    wchar_t content[MAX_PATH];
    _snwprintf(content, MAX_PATH - 1, L"#\"%ls\" %ls %ls", executable, verb ? verb : L"",
               argument ? argument : L"");
    content[MAX_PATH - 1] = 0;

    // A shortcut whose path the code page cannot hold would start nothing.
    char bytes[kMaxContentBytes];
    BOOL lossy = FALSE;
    // The length -1 makes the count include the terminator, which is taken off below. A text too
    // long for the buffer returns 0, and no file is created.
    int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, content, -1, bytes,
                                     kMaxContentBytes, nullptr, &lossy);
    if (length <= 0 || lossy)
        return false;
    --length; // without the terminator

    HANDLE file = CreateFileW(fileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes, static_cast<DWORD>(length), &written, nullptr) &&
              written == static_cast<DWORD>(length);
    CloseHandle(file);
    // CREATE_ALWAYS has already emptied any earlier file, so an incomplete one is removed, once
    // its handle is closed.
    if (!ok)
        DeleteFileW(fileName);
    return ok;
}

void CreateViewShortcuts(bool optionsFileLoaded, const wchar_t* executablePath)
{
    if (optionsFileLoaded)
        return;
    wchar_t base[MAX_PATH];
    if (!ExecutablePath(executablePath, base))
        return;
    wchar_t* dot = wcsrchr(base, L'.');
    if (!dot)
        return;
    *dot = 0;
    for (int viewId : kShortcutViews) {
        const wchar_t* key = ViewKeyFromId(viewId);
        // The view's key serves both as file name and as argument of the verb. A failed file does
        // not stop the others.
        WriteShortcutFile(base, key, L"goto", key, executablePath);
    }
    WriteShortcutFile(base, L"NewAppt", L"new", L"appointment", executablePath);
    WriteShortcutFile(base, L"NewTask", L"new", L"task", executablePath);
}
