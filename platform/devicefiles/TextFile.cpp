/*
 * Reads and writes whole files, as raw bytes or as wide text stored in UTF-8. The text functions
 * add only the conversion and the skipping of a byte-order mark to the binary ones, and line ends
 * pass through unchanged. Writes build a complete temporary file first and rename it over the
 * target as the last step.
 */
#include "platform/devicefiles/TextFile.h"

#include <windows.h>

#include <atomic>
#include <cwchar>

namespace tarvel::devfiles {

std::string ToUtf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    // The first call measures and the second converts. Because the length is passed, no
    // terminating null is counted and nulls inside the text survive.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                            nullptr, nullptr);
    return out;
}

std::wstring FromUtf8(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    int n =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring out(n > 0 ? n : 0, L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), out.data(),
                            n);
    return out;
}

bool ReadBinaryFile(const std::wstring& path, std::string& bytes)
{
    bytes.clear();
    // Sharing for writing lets the file be opened while another process is appending to it;
    // without that the open would fail with a sharing violation.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    char buffer[8192];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
            // The bytes read before the failure stay in the output, so a caller must check the
            // result before using them.
            ok = false;
            break;
        }
        if (got == 0)
            break;
        bytes.append(buffer, got);
    }
    CloseHandle(file);
    return ok;
}

bool ReadTextFile(const std::wstring& path, std::wstring& text)
{
    std::string bytes;
    if (!ReadBinaryFile(path, bytes)) {
        text.clear();
        return false;
    }
    // Removed before decoding, or U+FEFF would become the first character of the text.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    text = FromUtf8(bytes);
    return true;
}

bool WriteBinaryFileAtomic(const std::wstring& path, const std::string& bytes)
{
    static std::atomic<unsigned> counter{0};
    wchar_t suffix[64];
    // The process id keeps processes apart and the counter keeps calls and threads of one process
    // apart, as in "device.txt.1234-0.tmp". Staying beside the target keeps the rename on one
    // volume.
    swprintf(suffix, 64, L".%lu-%u.tmp", GetCurrentProcessId(), counter++);
    std::wstring temp = path + suffix;
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // Empty content needs no write: creating the file has already made it empty.
    bool ok = bytes.empty() ||
              (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
               written == bytes.size());
    // The data is flushed before the rename, so that the final name does not come to stand for
    // content still waiting in the cache.
    ok = FlushFileBuffers(file) && ok;
    CloseHandle(file);
    if (ok)
        ok = MoveFileExW(temp.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
    if (!ok)
        DeleteFileW(temp.c_str());
    return ok;
}

bool WriteTextFileAtomic(const std::wstring& path, const std::wstring& text)
{
    return WriteBinaryFileAtomic(path, ToUtf8(text));
}

} // namespace tarvel::devfiles
