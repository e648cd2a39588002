/*
 * Turns a settings store into a UTF-16 text of "key=value" lines and hands the pairs of such a
 * text back to a callback. Reading checks the byte-order mark, loads the rest into a zeroed buffer
 * and lets ParseSettingsText split it, so files and texts in memory share one parser. Writing
 * builds the whole text in memory, puts it in a temporary file and then swaps that file in. The
 * two routines for damaged files are the caller's to use between a failed read and the next write;
 * WriteSettingsFile does not call them.
 */
#include "settings/SettingsFile.h"

#include <charconv>
#include <cstdarg>
#include <climits>
#include <cwchar>
#include <new>
#include <string>

#include "core/FileHelpers.h"
#include "core/LogFile.h"
#include "core/RefString.h"
#include "settings/CSettingsStore.h"
#include "settings/SettingItem.h"

namespace {

// Counts the characters of a header line with its name and equals sign, but without the CR LF,
// which is added after the cut.
constexpr int kHeaderLineMax = 127;

// Closes a file handle on every path out of a routine.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : m_handle(handle) {}
    ~FileHandle()
    {
        if (IsValid())
            CloseHandle(m_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    // CreateFileW reports failure as INVALID_HANDLE_VALUE; null is refused as well, so neither
    // reaches CloseHandle.
    bool IsValid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE Get() const { return m_handle; }
    // Gives the writer the result of closing, which the destructor cannot report. The handle is
    // reset so that the destructor does not close it a second time.
    bool Close()
    {
        if (!IsValid())
            return false;
        BOOL ok = CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        return ok != FALSE;
    }

private:
    HANDLE m_handle;
};

HANDLE OpenForReading(const wchar_t* path)
{
    // The first try shares the file for reading only, so nobody can change the text while it is
    // being read.
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Another program may hold the file open for writing.
        file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    return file;
}

bool ReadExactly(HANDLE file, void* buffer, DWORD bytes)
{
    DWORD got = 0;
    // ReadFile also succeeds when the file ends early, so the count has to match too.
    return ReadFile(file, buffer, bytes, &got, nullptr) && got == bytes;
}

bool IsLineBreak(wchar_t c)
{
    return c == L'\r' || c == L'\n';
}

RefString TrimmedPart(const wchar_t* text, int count)
{
    RefString part(text, count);
    part.Trim();
    return part;
}

void PipesToLineBreaks(RefString& value)
{
    // Both marks are two characters long, so the value is rewritten in place and keeps its length.
    // The scan goes from the left: in "a|||b" the first two pipes become CR LF and the third
    // stays.
    if (!wcsstr(value, L"||"))
        return;
    value.MakeUnique();
    wchar_t* text = value.Buffer();
    int length = value.Length();
    for (int i = 0; i + 1 < length; ++i) {
        if (text[i] == L'|' && text[i + 1] == L'|') {
            text[i] = L'\r';
            text[i + 1] = L'\n';
            ++i;
        }
    }
}

// A text that holds an LF is stored with each CR or LF, together with one CR
// or LF right after it, as "||"; a text without LF is stored as it is.
void AppendTextValue(std::wstring& out, const wchar_t* text)
{
    if (!text)
        return;
    // A CR in a text without LF can stay, because the parser ends a line at a CR only before an LF
    // or at the end of the text.
    if (!wcschr(text, L'\n')) {
        out += text;
        return;
    }
    for (const wchar_t* p = text; *p; ++p) {
        if (IsLineBreak(*p)) {
            out += L"||";
            // Takes CR LF as one break, so two such pairs between "a" and "b" give "a||||b".
            // Looking ahead is within bounds: at worst p[1] is the terminator.
            if (IsLineBreak(p[1]))
                ++p;
        } else {
            out += *p;
        }
    }
}

void AppendDateValue(std::wstring& out, double date)
{
    // The shortest fixed-point text that reads back as the same double.
    char digits[64];
    // to_chars ignores the locale, so the decimal mark is a point everywhere: 45000.5 gives
    // "45000.5". It writes no terminator, hence the loop up to result.ptr.
    auto result = std::to_chars(digits, digits + sizeof digits, date, std::chars_format::fixed);
    for (char* p = digits; p < result.ptr; ++p)
        out += static_cast<wchar_t>(*p);
}

void AppendFormatted(std::wstring& out, const wchar_t* picture, ...)
{
    wchar_t buffer[64];
    va_list args;
    va_start(args, picture);
    // A result longer than 63 characters makes this return a negative number, and then nothing is
    // appended. One of exactly 63 gets no terminator from the call, so it is set by hand.
    int n = _vsnwprintf(buffer, 63, picture, args);
    va_end(args);
    buffer[63] = 0;
    if (n > 0)
        out.append(buffer, n < 63 ? n : 63);
}

void AppendItemValue(std::wstring& out, const SettingItem& item)
{
    VARIANT value;
    VariantInit(&value);
    // The caller has already written the key, so an item that gives no value still has its line,
    // with nothing after the equals sign.
    if (!item.GetVariant(&value))
        return;
    switch (value.vt) {
    case VT_UI4:
        if (item.GetTypeCode() == kSettingColor) {
            // A COLORREF holds red in its lowest byte, while the file has red first: 0x000080FF is
            // written as "00ff8000".
            COLORREF c = value.ulVal;
            AppendFormatted(out, L"00%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
        } else {
            // Written signed, 4294967295 becomes "-1", which ParseSettingNumber turns back into
            // the same 32 bits.
            AppendFormatted(out, L"%d", static_cast<int>(value.ulVal));
        }
        break;
    case VT_DATE:
        AppendDateValue(out, value.date);
        break;
    case VT_BSTR:
        AppendTextValue(out, value.bstrVal);
        break;
    default:
        break;
    }
    // Frees the BSTR, which GetVariant leaves to its caller.
    VariantClear(&value);
}

void AppendHeaderLine(std::wstring& out, const wchar_t* name, const wchar_t* text)
{
    std::wstring line = name;
    line += L'=';
    line += text;
    if (line.size() > kHeaderLineMax)
        line.resize(kHeaderLineMax);
    out += line;
    out += L"\r\n";
}

std::wstring FormatSettingsText(const CSettingsStore& store)
{
    std::wstring out;
    // In little-endian order this character becomes the bytes FF FE that ReadSettingsFile asks
    // for.
    out += static_cast<wchar_t>(0xFEFF);
    const wchar_t* application = store.GetApplicationName();
    const wchar_t* version = store.GetVersion();
    // Header lines look like any other pair, so a reader's callback receives them too.
    if (application)
        AppendHeaderLine(out, L"Application", application);
    if (version)
        AppendHeaderLine(out, L"Version", version);
    if (application || version)
        AppendHeaderLine(out, L"Device", store.GetDeviceSummary());
    bool writeAll = (store.GetFlags() & CSettingsStore::kWriteAll) != 0;
    for (int i = 0; i < store.Count(); ++i) {
        const SettingItem* item = store.GetItem(i);
        // An item at its default is left out unless kWriteAll is set, so a reader must start from
        // the defaults to get the same values back.
        if (!item || (!writeAll && item->IsDefault()))
            continue;
        out += item->GetKey();
        out += L'=';
        AppendItemValue(out, *item);
        out += L"\r\n";
    }
    return out;
}

// The folder part of a path, for a temporary file beside it.
std::wstring FolderOf(const wchar_t* path)
{
    const wchar_t* slash = wcsrchr(path, L'\\');
    const wchar_t* other = wcsrchr(path, L'/');
    // Windows accepts both separators, so the later one ends the folder: "C:\a/b.txt" gives
    // "C:\a/".
    if (other && (!slash || other > slash))
        slash = other;
    return slash ? std::wstring(path, slash - path + 1) : std::wstring(L".");
}

bool WriteWholeFile(const wchar_t* path, const void* data, DWORD bytes)
{
    // CREATE_ALWAYS empties the file that GetTempFileNameW has already created under this name.
    FileHandle file(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid())
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file.Get(), data, bytes, &written, nullptr) && written == bytes;
    // The flush stands left of the && so that it runs even after a failed write, as Close does
    // below. It must come before the replacement, so that the new content is on its way to the
    // disk before the old file goes.
    ok = FlushFileBuffers(file.Get()) && ok;
    return file.Close() && ok;
}

} // namespace

// Blanks may surround the number, but any other character after the digits refuses it. On failure
// the caller's value is left untouched.
bool ParseSettingNumber(const wchar_t* text, DWORD* value)
{
    if (!text || !value)
        return false;
    while (*text == L' ' || *text == L'\t')
        ++text;
    bool negative = false;
    if (*text == L'-' || *text == L'+') {
        negative = *text == L'-';
        ++text;
    }
    if (*text < L'0' || *text > L'9')
        return false;
    unsigned long long n = 0;
    for (; *text >= L'0' && *text <= L'9'; ++text) {
        n = n * 10 + static_cast<unsigned>(*text - L'0');
        // Checked after each digit, so n stays far below the 64-bit limit however long the text
        // is.
        if (n > 0xFFFFFFFFull)
            return false;
    }
    while (*text == L' ' || *text == L'\t')
        ++text;
    if (*text)
        return false;
    if (negative) {
        // The lowest number is -2147483648. "-1" gives 0x100000000 - 1, which is 4294967295.
        if (n > 0x80000000ull)
            return false;
        *value = static_cast<DWORD>(0x100000000ull - n);
    } else {
        *value = static_cast<DWORD>(n);
    }
    return true;
}

int ParseSettingsText(const wchar_t* text, int lengthBytes, SettingsPairCallback callback,
                      void* user)
{
    if (!text || lengthBytes <= 0)
        return -1;
    // An odd last byte is dropped: 7 bytes count as 3 characters.
    const int length = lengthBytes / static_cast<int>(sizeof(wchar_t));
    if (length < 2)
        return 0;
    int pairs = 0;
    int i = 0;
    while (i < length) {
        const int start = i;
        int end = length;
        int next = length;
        for (int j = i; j < length; ++j) {
            if (text[j] == L'\n') {
                end = j;
                next = j + 1;
                break;
            }
            // A CR ends the line only before an LF or as the text's last
            // character; anywhere else it belongs to the value.
            if (text[j] == L'\r' && (j + 1 == length || text[j + 1] == L'\n')) {
                end = j;
                next = j + 1 == length ? length : j + 2;
                break;
            }
        }
        // Moves on before the line is examined, so that skipping a line below cannot repeat it.
        i = next;
        int equals = -1;
        for (int j = start; j < end; ++j) {
            // The first equals sign splits the line and later ones belong to the value: "a=b=c"
            // gives "a" and "b=c". A line without one is skipped and not counted.
            if (text[j] == L'=') {
                equals = j;
                break;
            }
        }
        if (equals < 0)
            continue;
        RefString key = TrimmedPart(text + start, equals - start);
        RefString value = TrimmedPart(text + equals + 1, end - equals - 1);
        // Done after trimming, so the trim does not see the line breaks that the pipes stand for.
        PipesToLineBreaks(value);
        // Counted before the call, so the pair at which the callback stops is included. Without a
        // callback the parse ends after the first pair.
        ++pairs;
        if (!callback || !callback(key, value, user))
            return pairs;
    }
    return pairs;
}

int ReadSettingsFile(const wchar_t* path, SettingsPairCallback callback, void* user)
{
    if (!path || !*path || !callback)
        return -1;
    FileHandle file(OpenForReading(path));
    if (!file.IsValid())
        return -1;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        return 0;
    if (size.QuadPart < 4)
        return 0;
    unsigned char mark[2];
    if (!ReadExactly(file.Get(), mark, 2) || mark[0] != 0xFF || mark[1] != 0xFE)
        return -1;
    // The size must fit the parser's count of bytes, with room for the
    // terminators, before anything is added to it.
    if (size.QuadPart > INT_MAX - 8)
        return 0;
    const DWORD rest = static_cast<DWORD>(size.QuadPart - 2);
    // The two extra characters cover an odd last byte and leave zeros behind the text: 7 bytes get
    // 5 characters, which is 10 bytes.
    auto* buffer = new (std::nothrow) wchar_t[rest / sizeof(wchar_t) + 2]();
    if (!buffer)
        return 0;
    int result = 0;
    if (ReadExactly(file.Get(), buffer, rest))
        result = ParseSettingsText(buffer, static_cast<int>(rest), callback, user);
    delete[] buffer;
    return result;
}

bool SettingsFileIsDamaged(const wchar_t* path, int readResult)
{
    if (readResult > 0 || !path || !*path)
        return false;
    // The reader's -1 also stands for a missing file, so the file itself is asked. One that is
    // missing, empty or a folder holds nothing to keep.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return false;
    return !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
           (data.nFileSizeLow != 0 || data.nFileSizeHigh != 0);
}

bool KeepDamagedSettingsFile(const wchar_t* path)
{
    // The path must not be null here; SettingsFileIsDamaged answers false for a null one.
    const std::wstring kept = std::wstring(path) + L".damaged";
    if (!CopyFileW(path, kept.c_str(), FALSE)) {
        LogPrintf(L"%ls did not read cleanly and could not be kept (%lu): it is not written over",
                  path, GetLastError());
        return false;
    }
    LogPrintf(L"%ls did not read cleanly: kept as %ls", path, kept.c_str());
    return true;
}

bool WriteSettingsFile(const CSettingsStore* store, const wchar_t* path, HeldFile held)
{
    if (!store || !path || !*path)
        return false;
    std::wstring content;
    try {
        // The text is complete before any file is touched, so running out of memory here changes
        // nothing on disk.
        content = FormatSettingsText(*store);
    } catch (const std::bad_alloc&) {
        return false;
    }
    wchar_t temporary[MAX_PATH];
    // The 0 makes the call pick a free name and create the file. In the target's own folder it is
    // on the same volume, so the replacement need not copy across drives.
    if (!GetTempFileNameW(FolderOf(path).c_str(), L"tvl", 0, temporary))
        return false;
    const DWORD bytes = static_cast<DWORD>(content.size() * sizeof(wchar_t));
    if (!WriteWholeFile(temporary, content.data(), bytes) ||
        !ReplaceFileWhenFree(temporary, path, held)) {
        // Held open for longer than a moment: the caller hears of it and may
        // try again. One that tries on a timer says so itself, once.
        const DWORD error = GetLastError();
        if (held == HeldFile::WaitAMoment)
            LogPrintf(L"%ls was not written (%lu): it keeps what it held", path, error);
        DeleteFileW(temporary);
        SetLastError(error);
        return false;
    }
    return true;
}
