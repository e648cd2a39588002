/*
 * Turns "key=value" text into a map and answers lookups from it. Parse stores keys through FoldKey
 * and Get searches through it too, so both must keep folding alike or lookups miss. Each Load
 * reads the file anew and returns an independent snapshot, which later edits of the file do not
 * touch.
 */
#include "platform/devicefiles/DeviceSettings.h"

#include "platform/devicefiles/DeviceFolder.h"
#include "platform/devicefiles/TextFile.h"

#include <windows.h>

namespace tarvel::devfiles {

namespace {

std::wstring Trim(const std::wstring& text)
{
    // Besides the usual blanks this strips the no-break space and the byte-order mark.
    const wchar_t* blanks = L" \t\r\n\x00A0\xFEFF";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::wstring::npos)
        return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::wstring FoldKey(const std::wstring& key)
{
    std::wstring folded = key;
    if (!folded.empty())
        CharLowerBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    return folded;
}

} // namespace

bool EqualsNoCase(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

DeviceSettings DeviceSettings::Parse(const std::wstring& text)
{
    DeviceSettings settings;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        // On a last line without a line feed, end is npos and the count runs past the text, which
        // substr cuts to what is left. Trim also removes the carriage return of a Windows line
        // end.
        std::wstring line = Trim(text.substr(start, end - start));
        start = end == std::wstring::npos ? text.size() : end + 1;
        if (line.empty() || line[0] == L'#' || line[0] == L';')
            continue;
        // Only the first "=" separates, so "a=b=c" gives the key "a" and the value "b=c".
        size_t equals = line.find(L'=');
        if (equals == std::wstring::npos)
            continue;
        std::wstring key = Trim(line.substr(0, equals));
        if (key.empty())
            continue;
        settings.m_values[FoldKey(key)] = Trim(line.substr(equals + 1));
    }
    return settings;
}

DeviceSettings DeviceSettings::Load()
{
    std::wstring text;
    // A file that exists but cannot be read gives no keys either, just as a missing one.
    if (!ReadTextFile(DeviceFile(L"device.txt"), text))
        return {};
    return Parse(text);
}

std::optional<std::wstring> DeviceSettings::Get(const std::wstring& key) const
{
    auto found = m_values.find(FoldKey(key));
    if (found == m_values.end())
        return std::nullopt;
    return found->second;
}

std::wstring DeviceSettings::Get(const std::wstring& key, const std::wstring& fallback) const
{
    // The fallback stands in for an absent key only: a line "key=" stores an empty value, and that
    // empty value is returned.
    return Get(key).value_or(fallback);
}

} // namespace tarvel::devfiles
