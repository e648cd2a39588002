/*
 * Converts records between lists of fields and tab-separated lines, and appends, reads and
 * rewrites files of such lines. Escaping keeps raw tabs and line feeds out of the fields, so
 * reading can cut the text at those characters first and unescape each piece afterwards.
 * AppendRecord adds to a file in place, while WriteRecords replaces it whole through a temporary
 * file. The time functions convert between UTC system times and the text stored in fields.
 */
#include "platform/devicefiles/RecordFile.h"

#include "platform/devicefiles/DeviceFolder.h"
#include "platform/devicefiles/TextFile.h"

#include <cwchar>
#include <cwctype>

namespace tarvel::devfiles {

std::wstring EscapeField(const std::wstring& field)
{
    std::wstring out;
    out.reserve(field.size());
    // A "#" opening a line would make the record a comment.
    if (!field.empty() && field[0] == L'#')
        out += L'\\';
    for (wchar_t c : field) {
        switch (c) {
        case L'\\':
            out += L"\\\\";
            break;
        case L'\t':
            out += L"\\t";
            break;
        case L'\r':
            out += L"\\r";
            break;
        case L'\n':
            out += L"\\n";
            break;
        default:
            out += c;
            break;
        }
    }
    return out;
}

std::wstring UnescapeField(const std::wstring& field)
{
    std::wstring out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        wchar_t c = field[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != L'\\' || i + 1 == field.size()) {
            out += c;
            continue;
        }
        // The pair is consumed in one step, so an escaped backslash followed by "t" comes back as
        // a backslash and a "t". Replacing one escape after another over the whole text would turn
        // it into a tab.
        wchar_t next = field[++i];
        switch (next) {
        case L't':
            out += L'\t';
            break;
        case L'r':
            out += L'\r';
            break;
        case L'n':
            out += L'\n';
            break;
        case L'\\':
            out += L'\\';
            break;
        case L'#':
            out += L'#';
            break;
        // An unknown escape is kept as written rather than losing a character.
        default:
            out += L'\\';
            out += next;
            break;
        }
    }
    return out;
}

std::wstring JoinRecord(const Record& fields)
{
    std::wstring line;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += L'\t';
        // Every field is escaped alike, although a leading "#" matters only in the first. A record
        // with no fields, or with one empty field, gives an empty line, which ReadRecords skips.
        line += EscapeField(fields[i]);
    }
    return line;
}

Record SplitRecord(const std::wstring& line)
{
    Record fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find(L'\t', start);
        // For the last field tab is npos and substr takes the rest. Empty fields are kept: two
        // tabs in a row give an empty field between them, and an empty line gives one empty field.
        fields.push_back(UnescapeField(line.substr(start, tab - start)));
        if (tab == std::wstring::npos)
            break;
        start = tab + 1;
    }
    return fields;
}

bool AppendRecord(const std::wstring& path, const Record& fields)
{
    size_t slash = path.find_last_of(L"\\/");
    if (slash != std::wstring::npos && !EnsureFolder(path.substr(0, slash)))
        return false;
    // The line feed goes out in the same write as the record, since ReadRecords takes a line
    // without one as unfinished.
    std::string bytes = ToUtf8(JoinRecord(fields) + L"\n");
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 300; ++attempt) {
        // Append access puts the data at the end of the file without a seek. Sharing for reading
        // only keeps other writers out while readers may still open the file.
        file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a sharing violation is worth waiting for; other errors end the loop at once. The
        // 300 attempts with 10 ms between them come to at least 3 seconds.
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
            break;
        Sleep(10);
    }
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(file);
    return ok;
}

bool ReadRecords(const std::wstring& path, std::vector<Record>& records)
{
    records.clear();
    std::wstring text;
    if (!ReadTextFile(path, text)) {
        // The error code must be fetched before another system call can overwrite it. A missing
        // folder counts as a missing file.
        DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        // A last line without its line feed is a record still being written
        // by another process: it is not read yet.
        if (end == std::wstring::npos)
            break;
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        // A carriage return here belongs to the line end, because one inside a field is written
        // escaped.
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (line.empty() || line[0] == L'#')
            continue;
        records.push_back(SplitRecord(line));
    }
    return true;
}

bool WriteRecords(const std::wstring& path, const std::vector<Record>& records,
                  const std::wstring& headerComment)
{
    std::wstring text;
    if (!headerComment.empty()) {
        size_t start = 0;
        // Each line of the comment gets its own "# ", or its later lines would be read as records.
        // The "<=" lets a closing line feed count: "a\n" gives "# a" and then a bare "# ".
        while (start <= headerComment.size()) {
            size_t end = headerComment.find(L'\n', start);
            text += L"# " + headerComment.substr(start, end - start) + L"\n";
            if (end == std::wstring::npos)
                break;
            start = end + 1;
        }
    }
    for (const Record& record : records)
        text += JoinRecord(record) + L"\n";
    // Unlike AppendRecord, this does not create the folder, which must already exist.
    return WriteTextFileAtomic(path, text);
}

std::wstring FormatUtcTime(const SYSTEMTIME& time)
{
    wchar_t text[32];
    swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u:%02u", time.wYear, time.wMonth, time.wDay,
             time.wHour, time.wMinute, time.wSecond);
    return text;
}

std::wstring FormatUtcTime(const FILETIME& time)
{
    SYSTEMTIME system{};
    // A time outside the range the system can convert gives an empty text.
    if (!FileTimeToSystemTime(&time, &system))
        return {};
    return FormatUtcTime(system);
}

bool ParseUtcTime(const std::wstring& text, FILETIME& time)
{
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    wchar_t separator = 0;
    int consumed = 0;
    // %n is not counted in the result, so a full match is 6. It stores where the match ended: for
    // "2024-05-06 07:08:09" consumed is 16 and the rest is ":09". %lc skips no blanks, so it can
    // pick up the space itself.
    int fields = swscanf(text.c_str(), L"%4u-%2u-%2u%lc%2u:%2u%n", &year, &month, &day, &separator,
                         &hour, &minute, &consumed);
    if (fields != 6 || (separator != L' ' && separator != L'T'))
        return false;
    std::wstring rest = text.substr(consumed);
    if (!rest.empty()) {
        int tail = 0;
        // The seconds must use up the whole rest, so ":09Z" is refused. Without a rest they stay
        // 0.
        if (swscanf(rest.c_str(), L":%2u%n", &second, &tail) != 1 ||
            static_cast<size_t>(tail) != rest.size())
            return false;
    }
    SYSTEMTIME system{};
    system.wYear = static_cast<WORD>(year);
    system.wMonth = static_cast<WORD>(month);
    system.wDay = static_cast<WORD>(day);
    system.wHour = static_cast<WORD>(hour);
    system.wMinute = static_cast<WORD>(minute);
    system.wSecond = static_cast<WORD>(second);
    // FILETIME counts from the year 1601, so earlier years have no value.
    if (year < 1601 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59)
        return false;
    FILETIME result{};
    if (!SystemTimeToFileTime(&system, &result))
        return false;
    // SystemTimeToFileTime accepts days that roll over into the next month on
    // some platforms; the round trip must give the same day.
    SYSTEMTIME check{};
    if (!FileTimeToSystemTime(&result, &check) || check.wDay != system.wDay ||
        check.wMonth != system.wMonth)
        return false;
    // Assigned only after every check, so a failed parse leaves the caller's value alone.
    time = result;
    return true;
}

FILETIME UtcNow()
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return now;
}

} // namespace tarvel::devfiles
