/*
 * Reads and writes the category information file and manages the icon files that belong to
 * categories. A category has a colour line and, when it has hours, a second line whose key ends in
 * .Time; OnColorsFileLine takes apart what WriteColorsFile puts together, so the two have to
 * change in step. Reading also remembers a damaged file in m_damagedFile, which the next write
 * consults. Icon files are named after the category, and changing one drops the icons cached in
 * its entry so that they are loaded afresh.
 */
#include "pim/CategoryTable.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "core/FileHelpers.h"
#include "core/LocalMemory.h"
#include "settings/SettingsFile.h"

namespace {

constexpr int kLineChars = 2048;
constexpr int kTimeValueChars = 31;

// Reads a run of decimal digits at the position; -1 when there is none.
int ReadNumber(const wchar_t*& p)
{
    // A result of -1 tells a missing number from a real 0, and the position then stays where it
    // was.
    if (*p < L'0' || *p > L'9')
        return -1;
    const int value = _wtoi(p);
    while (*p >= L'0' && *p <= L'9')
        ++p;
    return value;
}

// One half of a time value: a number, the character after it whatever it is,
// the next number and the character after that.
void ReadHalf(const wchar_t*& p, int* start, int* end)
{
    *start = ReadNumber(p);
    if (*start < 0)
        return;
    if (*p)
        ++p;
    *end = ReadNumber(p);
    if (*end < 0)
        return;
    if (*p)
        ++p;
}

// Overwrites the line from its start. A stored 0x80C08040 is alpha 80, red 40, green 80 and blue
// C0 and becomes 804080c0; kNoColor becomes ffffffff, so having no colour survives the round trip.
void AppendColorLine(wchar_t* line, const wchar_t* key, DWORD color)
{
    // Alpha, red, green and blue; the stored colour keeps red in its lowest byte.
    swprintf(line, kLineChars, L"%ls=%02x%02x%02x%02x\r\n", key, (color >> 24) & 0xFF, color & 0xFF,
             (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

bool WriteText(HANDLE file, const wchar_t* text)
{
    const DWORD bytes = static_cast<DWORD>(wcslen(text) * sizeof(wchar_t));
    DWORD written = 0;
    return WriteFile(file, text, bytes, &written, nullptr) && written == bytes;
}

} // namespace

// The mark from an earlier read is cleared first, so only the latest read decides whether
// WriteColorsFile has to keep the old file.
int CategoryTable::ReadColorsFile(const wchar_t* path)
{
    const int read = ReadSettingsFile(path, OnColorsFileLine, this);
    m_damagedFile[0] = L'\0';
    if (SettingsFileIsDamaged(path, read))
        wcsncpy_s(m_damagedFile, MAX_PATH, path, _TRUNCATE);
    return read;
}

// Callback for ReadSettingsFile: a key containing .Time sets the hours of the category named
// before it, any other key sets a colour. Lines without a key or value are skipped with 1; 0 is
// returned only without a table.
BOOL CategoryTable::OnColorsFileLine(const wchar_t* key, const wchar_t* value, void* context)
{
    auto* table = static_cast<CategoryTable*>(context);
    if (!table)
        return 0;
    if (!key || !value)
        return 1;
    const wchar_t* time = wcsstr(key, L".Time");
    if (!time) {
        const unsigned long n = wcstoul(value, nullptr, 16);
        const DWORD color =
            (n & 0xFF000000) | ((n & 0xFF) << 16) | (n & 0x00FF00) | ((n >> 16) & 0xFF);
        table->SetColorByName(key, color);
        return 1;
    }
    wchar_t name[kMaxStoredName + 1];
    size_t nameLength = static_cast<size_t>(time - key);
    if (nameLength > kMaxStoredName)
        nameLength = kMaxStoredName;
    wmemcpy(name, key, nameLength);
    name[nameLength] = L'\0';

    // A longer value is cut to its first 31 characters.
    wchar_t copy[kTimeValueChars + 1];
    wcsncpy(copy, value, kTimeValueChars);
    copy[kTimeValueChars] = L'\0';
    int weekdayStart = -1, weekdayEnd = -1, weekendStart = -1, weekendEnd = -1;
    const wchar_t* p = copy;
    // A leading comma means no weekday hours. The value 480,1020,600,900 fills both halves,
    // 480,1020 only the weekday one, and ,,600,900 only the weekend one, as the loop below skips
    // all the commas.
    if (*p != L',')
        ReadHalf(p, &weekdayStart, &weekdayEnd);
    while (*p == L',')
        ++p;
    ReadHalf(p, &weekendStart, &weekendEnd);

    CategoryTimeWindow window{};
    if (weekdayStart >= 0 && weekdayEnd >= 0) {
        window.weekdayOn = 1;
        window.weekdayStart = weekdayStart;
        window.weekdayEnd = weekdayEnd;
    }
    if (weekendStart >= 0 && weekendEnd >= 0) {
        window.weekendOn = 1;
        window.weekendStart = weekendStart;
        window.weekendEnd = weekendEnd;
    }
    window.active = window.weekdayOn || window.weekendOn;
    table->SetTimeWindow(name, window.active ? &window : nullptr);
    return 1;
}

bool CategoryTable::WriteColorsFile(const wchar_t* path) const
{
    if (!path || !path[0])
        return false;
    // A file that read badly is set aside before it is replaced; if that fails, the write is given
    // up and the mark stays for the next try.
    if (m_damagedFile[0] && _wcsicmp(m_damagedFile, path) == 0) {
        if (!KeepDamagedSettingsFile(path))
            return false;
        m_damagedFile[0] = L'\0';
    }
    wchar_t temporary[MAX_PATH + 8];
    if (swprintf(temporary, MAX_PATH + 8, L"%ls.tmp", path) < 0)
        return false;
    LocalMemory lineBlock(LMEM_FIXED, kLineChars * sizeof(wchar_t));
    wchar_t* line = lineBlock.As<wchar_t>();
    if (!line)
        return false;
    HANDLE file = CreateFileW(temporary, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const BYTE bom[2] = {0xFF, 0xFE};
    DWORD written = 0;
    bool ok = WriteFile(file, bom, 2, &written, nullptr) && written == 2;
    for (int which = 0; which < 2 && ok; ++which) {
        AppendColorLine(line, kSpecialKeys[which], m_specials[which].m_color);
        ok = WriteText(file, line);
    }
    for (int i = 0; i < m_count && ok; ++i) {
        const CategoryInfo& entry = m_entries[i];
        if (!entry.m_name || !entry.m_name[0])
            continue;
        AppendColorLine(line, entry.m_name, entry.m_color);
        ok = WriteText(file, line);
        const CategoryTimeWindow& w = entry.m_window;
        if (ok && w.active && (w.weekdayOn == 1 || w.weekendOn == 1)) {
            // With weekday hours off, this lone comma and the separator after it give the
            // ,,600,900 form that OnColorsFileLine reads as weekend only.
            wchar_t weekday[32] = L",";
            wchar_t weekend[32] = L"";
            if (w.weekdayOn == 1)
                swprintf(weekday, 32, L"%d,%d", w.weekdayStart, w.weekdayEnd);
            if (w.weekendOn == 1)
                swprintf(weekend, 32, L"%d,%d", w.weekendStart, w.weekendEnd);
            wchar_t value[72];
            swprintf(value, 72, L"%ls%ls%ls", weekday, weekend[0] ? L"," : L"", weekend);
            swprintf(line, kLineChars, L"%ls.Time=%ls\r\n", entry.m_name, value);
            ok = WriteText(file, line);
        }
    }
    // CloseHandle stands first so that the file is closed even after a failed write; it also has
    // to be closed before it can replace the old one.
    ok = CloseHandle(file) && ok;
    if (ok)
        ok = ReplaceFileWhenFree(temporary, path);
    if (!ok)
        DeleteFileW(temporary);
    return ok;
}

// Replaces characters in place and never changes the length, which GetIconPath relies on for its
// size check. Spaces are replaced only at the front: two spaces followed by "a:b c" become "__a_b
// c".
bool CategoryTable::SanitizeFileName(wchar_t* text)
{
    if (!text || !text[0])
        return false;
    const size_t length = wcslen(text);
    if (length > kMaxIconFileName)
        return false;
    bool leading = true;
    for (size_t i = 0; i < length; ++i) {
        wchar_t& c = text[i];
        if (leading && c == L' ') {
            c = L'_';
            continue;
        }
        leading = false;
        // Control characters cannot be in a file name either.
        if (c < 32 || wcschr(L"\\/:*?\"<>|", c))
            c = L'_';
    }
    return true;
}

bool CategoryTable::GetIconPath(const wchar_t* name, wchar_t* path) const
{
    if (!name || !name[0] || !path)
        return false;
    // A name that cannot be made safe gets no icon file: the path must stay
    // in the icons folder and fit MAX_PATH.
    const size_t length = wcslen(name);
    if (length > kMaxIconFileName || !m_iconsFolder[0])
        return false;
    wchar_t fileName[kMaxIconFileName + 1];
    wcscpy(fileName, name);
    if (!SanitizeFileName(fileName))
        return false;
    // The 4 is the extension with its dot: 255 characters of folder and name give 259, which
    // leaves one for the terminator.
    if (wcslen(m_iconsFolder) + length + 4 >= MAX_PATH)
        return false;
    swprintf(path, MAX_PATH, L"%ls%ls.%ls", m_iconsFolder, fileName, L"ico");
    return true;
}

// Copies source over the icon file, or deletes the file when source is null or empty. False means
// only an empty name; a missing path or a failed copy still gives true, so the callers drop their
// cached icons either way.
bool CategoryTable::CopyIconFile(const wchar_t* name, const wchar_t* source) const
{
    if (!name || !name[0])
        return false;
    wchar_t path[MAX_PATH];
    if (!GetIconPath(name, path))
        return true;
    if (source && source[0]) {
        if (CopyFileW(source, path, FALSE)) {
            const DWORD attributes = GetFileAttributesW(path);
            // CopyFileW carries the read-only attribute over, and a read-only file could later be
            // neither overwritten nor deleted.
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
                SetFileAttributesW(path, attributes & ~FILE_ATTRIBUTE_READONLY);
        }
    } else {
        DeleteFileW(path);
    }
    return true;
}

void CategoryTable::SetIcon(const wchar_t* name, const wchar_t* source)
{
    int index = -1;
    if (CopyIconFile(name, source) && Find(name, &index))
        DestroyIconSizeSet(&m_entries[index].m_icons);
}

void CategoryTable::SetSpecialIcon(int which, const wchar_t* source)
{
    if (which != 0 && which != 1)
        return;
    if (CopyIconFile(kSpecialKeys[which], source))
        DestroyIconSizeSet(&m_specials[which].m_icons);
}

void CategoryTable::DeleteIcon(const wchar_t* name)
{
    if (!name || !name[0])
        return;
    CopyIconFile(name, nullptr);
    int index = -1;
    if (Find(name, &index))
        DestroyIconSizeSet(&m_entries[index].m_icons);
}

void CategoryTable::DeleteSpecialIcon(int which)
{
    if (which != 0 && which != 1)
        return;
    CopyIconFile(kSpecialKeys[which], nullptr);
    DestroyIconSizeSet(&m_specials[which].m_icons);
}

HICON FindCachedIcon(const IconSizeSet* set, int pixelSize, int* sizeObtained)
{
    if (!set)
        return nullptr;
    int index = kSmallIconClass;
    // Sizes under 9 pixels use the small class and report 7; sizeObtained is written only when an
    // icon is held.
    int size = 7;
    if (pixelSize >= 9)
        size = GetIconSizeClass(pixelSize, &index);
    if (!set->icons[index])
        return nullptr;
    if (sizeObtained)
        *sizeObtained = size;
    return set->icons[index];
}

// Looks in the entry's own set first and turns to the icon file only when nothing is held for that
// size. A cached handle stays in the set, so the caller must not destroy it.
HICON CategoryTable::LoadEntryIcon(CategoryInfo& entry, const wchar_t* fileName, int pixelSize,
                                   int* sizeObtained)
{
    if (HICON cached = FindCachedIcon(&entry.m_icons, pixelSize, sizeObtained))
        return cached;
    if (!fileName || !fileName[0])
        return nullptr;
    wchar_t path[MAX_PATH];
    if (!GetIconPath(fileName, path))
        return nullptr;
    return GetCachedIcon(&entry.m_icons, path, nullptr, 0, pixelSize, sizeObtained);
}

HICON CategoryTable::GetIcon(int index, int pixelSize, int* sizeObtained)
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return LoadEntryIcon(m_entries[index], m_entries[index].m_name, pixelSize, sizeObtained);
}

HICON CategoryTable::GetSpecialIcon(int which, int pixelSize, int* sizeObtained)
{
    if (which != 0 && which != 1)
        return nullptr;
    // The file is named by the fixed key, as the display name comes from the language resources.
    return LoadEntryIcon(m_specials[which], kSpecialKeys[which], pixelSize, sizeObtained);
}

HICON CategoryTable::GetIconByName(const wchar_t* name, int pixelSize, int* sizeObtained)
{
    int index = -1;
    if (!Find(name, &index))
        return nullptr;
    return GetIcon(index, pixelSize, sizeObtained);
}
