/*
 * Tests, names, finds, deletes and replaces files by their path text. The functions stand alone
 * apart from FindPictureFile, which probes its candidates with FileExists. Failure is reported by
 * the return value, and ReplaceFileWhenFree is the one that may block its thread while it waits.
 */
#include "core/FileHelpers.h"

#include <shellapi.h>

#include <cwchar>
#include <string>

#include "core/LogFile.h"
#include "core/TextCopy.h"

bool FileExists(const wchar_t* path)
{
    // A folder has attributes too, so it also counts as existing.
    return path && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

bool HasFileExtension(const wchar_t* path, const wchar_t* extension)
{
    if (!path || !extension)
        return false;
    const wchar_t* dot = wcsrchr(path, L'.');
    // The extension is given without its dot: "jpg", not ".jpg".
    return dot && _wcsicmp(dot + 1, extension) == 0;
}

bool ExtractFileName(const wchar_t* path, wchar_t* out, bool dropExtension)
{
    if (!path || !out)
        return false;
    const wchar_t* slash = wcsrchr(path, L'\\');
    CopyTextBounded(out, MAX_PATH, slash ? slash + 1 : path);
    if (dropExtension) {
        // Only the last dot cuts: "photo.old.png" becomes "photo.old".
        wchar_t* dot = wcsrchr(out, L'.');
        if (dot)
            *dot = 0;
    }
    return true;
}

bool FindPictureFile(const wchar_t* folder, const wchar_t* name, wchar_t* out, int outSize,
                     bool dropExtension)
{
    if (!folder || !name)
        return false;
    std::wstring base(name, wcsnlen(name, MAX_PATH));
    if (dropExtension) {
        size_t dot = base.rfind(L'.');
        if (dot != std::wstring::npos)
            base.erase(dot);
    }
    std::wstring prefix = folder;
    if (prefix.empty() || prefix.back() != L'\\')
        prefix += L'\\';
    // The order decides when several exist: a .bmp hides a .jpg of the same name. Without out the
    // call is a plain test.
    for (const wchar_t* extension : {L"bmp", L"jpg", L"gif"}) {
        std::wstring path = prefix + base + L"." + extension;
        if (FileExists(path.c_str())) {
            if (out)
                CopyTextBounded(out, outSize, path.c_str());
            return true;
        }
    }
    return false;
}

bool ShellDeleteFile(const wchar_t* path)
{
    if (!path)
        return false;
    // The operation takes a list of paths ended by an empty one.
    std::wstring paths = path;
    paths.push_back(L'\0');
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = paths.c_str();
    // The desktop would show its own error box where the device stays silent.
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOERRORUI;
    return SHFileOperationW(&operation) == 0;
}

namespace {

constexpr int kReplaceTries = 40;
constexpr DWORD kReplaceRetryMs = 50;

} // namespace

bool ReplaceFileWhenFree(const wchar_t* temporary, const wchar_t* path, HeldFile held)
{
    // 40 tries have 39 pauses of 50 ms between them, 1.95 seconds in all, plus the time of the
    // moves.
    const int tries = held == HeldFile::TryOnce ? 1 : kReplaceTries;
    for (int attempt = 1;; ++attempt) {
        if (MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        // Only these two errors can pass by waiting; any other ends the attempt at once.
        const bool heldOpen = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
        if (!heldOpen || attempt >= tries) {
            SetLastError(error);
            return false;
        }
        // Logged on the first failure only, not on each retry.
        if (attempt == 1)
            LogPrintf(L"%ls is held open by another program: the save waits for it", path);
        Sleep(kReplaceRetryMs);
    }
}
