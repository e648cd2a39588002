/*
 * Loads a file as raw bytes and converts between such bytes and wide text.
 */
#include "ProfileText.h"

#include <windows.h>

bool ReadWholeFile(const std::wstring& path, std::string& bytes)
{
    // Sharing for writing lets the file be read while another program has it open to write.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bytes.clear();
    char buffer[4096];
    DWORD got = 0;
    BOOL ok;
    // At the end of the file ReadFile succeeds with 0 bytes, so after the loop a false ok means a
    // read error. The bytes read before it stay in the buffer.
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr)) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return ok != FALSE;
}

bool DecodeProfileText(const std::string& bytes, std::wstring& text)
{
    text.clear();
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        // An odd length would leave half a UTF-16 unit at the end.
        if (bytes.size() % 2 != 0)
            return false;
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        return true;
    }
    size_t start = 0;
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        start = 3;
    // MultiByteToWideChar fails for a length of 0, so an empty file is answered here, as an empty
    // text.
    if (start == bytes.size())
        return true;
    const char* data = bytes.data() + start;
    int size = static_cast<int>(bytes.size() - start);
    // Malformed UTF-8 gives 0 here and fails instead of being replaced.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, data, size, nullptr, 0);
    if (n <= 0)
        return false;
    text.resize(n);
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, data, size, text.data(), n);
    return true;
}

std::string WideToUtf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    int size = static_cast<int>(text.size());
    int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), size, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? n : 0, '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), size, out.data(), n, nullptr, nullptr);
    return out;
}
