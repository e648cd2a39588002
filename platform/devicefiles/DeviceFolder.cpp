/*
 * Works out where the emulated device's files live and offers the few path checks their readers
 * and writers need. DeviceFile goes through DeviceFolder, which takes the environment variable
 * first and otherwise falls back to ExecutableFolder. No result is cached, so a changed variable
 * takes effect at the next call. Neither lookup creates the folder it names; a writer calls
 * EnsureFolder for that.
 */
#include "platform/devicefiles/DeviceFolder.h"

#include <vector>

namespace tarvel::devfiles {

namespace {

std::wstring TrimTrailingSlashes(std::wstring path)
{
    // A bare root ("C:\") keeps its slash: without it the path names the
    // current folder of that drive.
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

// A relative folder is taken from the current folder once, so that a later
// change of the current folder cannot move the device.
std::wstring FullPath(const std::wstring& path)
{
    // With no buffer the call returns the size needed, terminating null included. The second call
    // returns the length without the null, so success means a result below full.size().
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return path;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (n == 0 || n >= full.size())
        return path;
    full.resize(n);
    return full;
}

} // namespace

std::wstring ExecutableFolder()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return L".";
        // A path that does not fit fills the buffer and returns its full size, so only a smaller
        // result is a whole path. The buffer doubles until then: 260, 520, 1040 characters.
        if (n < buffer.size()) {
            std::wstring path(buffer.data(), n);
            size_t slash = path.find_last_of(L"\\/");
            return slash == std::wstring::npos ? L"." : path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::wstring DeviceFolder()
{
    DWORD n = GetEnvironmentVariableW(kDeviceFolderVariable, nullptr, 0);
    // A variable that is set but empty needs a size of 1, for the null alone, and counts as unset.
    if (n > 1) {
        std::wstring value(n, L'\0');
        DWORD got = GetEnvironmentVariableW(kDeviceFolderVariable, value.data(), n);
        // The value can change between the two calls. One that has grown gives got >= n, and the
        // default folder is used.
        if (got > 0 && got < n) {
            value.resize(got);
            return TrimTrailingSlashes(FullPath(value));
        }
    }
    return ExecutableFolder() + L"\\device";
}

std::wstring DeviceFile(const std::wstring& name)
{
    return DeviceFolder() + L"\\" + name;
}

bool PathExists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsExistingFile(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool EnsureFolder(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // Missing parents are made first, from the top down: for "C:\a\b" the recursion reaches
    // "C:\a", whose parent "C:" stops it, then creates "C:\a" and finally "C:\a\b".
    size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos && slash > 0) {
        std::wstring parent = path.substr(0, slash);
        // "C:" needs no creating.
        if (!(parent.size() == 2 && parent[1] == L':') && !EnsureFolder(parent))
            return false;
    }
    if (CreateDirectoryW(path.c_str(), nullptr))
        return true;
    // Another process may have created the folder since the check above; that counts as success.
    return GetLastError() == ERROR_ALREADY_EXISTS && PathExists(path);
}

} // namespace tarvel::devfiles
