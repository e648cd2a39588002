/*
 * Finds, loads and lists the language modules beside the executable and serves their texts. The
 * chosen language is stored in "language.dat" as four hexadecimal digits, the same form that names
 * the module files, so an id leads straight to a file. Code without an application object shares
 * the two module handles held here; GetResString gives empty texts until the language handle is
 * set. LanguageList scans the folder once and then answers name queries by index.
 */
#include "core/LanguageModule.h"

#include <cstdio>
#include <cwchar>

namespace {

HMODULE g_exeModule = nullptr;
HMODULE g_languageModule = nullptr;

// The program's folder with its closing backslash.
void ProgramFolder(wchar_t* folder)
{
    DWORD n = GetModuleFileNameW(nullptr, folder, MAX_PATH);
    // A result of MAX_PATH means the path was cut, so it is treated like a failure and the folder
    // stays empty.
    if (n == 0 || n >= MAX_PATH) {
        folder[0] = 0;
        return;
    }
    wchar_t* slash = wcsrchr(folder, L'\\');
    if (slash)
        slash[1] = 0;
    else
        folder[0] = 0;
}

}  // namespace

void SetExeModuleHandle(HMODULE module)
{
    g_exeModule = module;
}

HMODULE GetExeModuleHandle()
{
    return g_exeModule;
}

void SetLanguageModuleHandle(HMODULE module)
{
    g_languageModule = module;
}

HMODULE GetLanguageModuleHandle()
{
    return g_languageModule;
}

const wchar_t* LoadResStringFrom(HMODULE module, UINT id, const wchar_t* defaultText)
{
    const wchar_t* text = nullptr;
    // The pointer form: the text stays inside the module, null-terminated
    // because every string of the module carries its own terminator.
    if (module && LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0) > 0 && text)
        return text;
    return defaultText ? defaultText : L"";
}

const wchar_t* GetResString(UINT id)
{
    return LoadResStringFrom(g_languageModule, id, L"");
}

LANGID GetUILanguage()
{
    // Each later source is asked only when the one before it gives 0.
    LANGID id = GetUserDefaultUILanguage();
    if (id == 0)
        id = GetSystemDefaultUILanguage();
    if (id == 0)
        id = GetUserDefaultLangID();
    return id;
}

void GetLanguageFilePath(wchar_t* path)
{
    wchar_t folder[MAX_PATH];
    ProgramFolder(folder);
    _snwprintf(path, MAX_PATH, L"%lslanguage.dat", folder);
    path[MAX_PATH - 1] = 0;
}

LANGID ReadLanguageId()
{
    wchar_t path[MAX_PATH];
    GetLanguageFilePath(path);
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetUILanguage();
    // The file holds four UTF-16 digits, 8 bytes, with no terminator; the fifth element stays zero
    // and ends the text for wcstol. "0409" gives 0x0409, which is 1033.
    wchar_t digits[5] = {};
    DWORD got = 0;
    BOOL ok = ReadFile(file, digits, 8, &got, nullptr);
    CloseHandle(file);
    // A shorter file counts as no choice, and the system's language is used.
    if (!ok || got != 8)
        return GetUILanguage();
    return static_cast<LANGID>(wcstol(digits, nullptr, 16) & 0xFFFF);
}

void WriteLanguageId(LANGID id)
{
    wchar_t path[MAX_PATH];
    GetLanguageFilePath(path);
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    wchar_t digits[8];
    _snwprintf(digits, 8, L"%04x", id);
    DWORD written = 0;
    // Writes just the four digits, 8 bytes, which is the exact length ReadLanguageId demands.
    WriteFile(file, digits, 8, &written, nullptr);
    CloseHandle(file);
}

HMODULE LoadLanguageModule(LANGID id)
{
    // By its full path and as data: no code of the module runs, and no other
    // folder of the search path can stand in for a missing module.
    wchar_t folder[MAX_PATH];
    ProgramFolder(folder);
    wchar_t path[MAX_PATH];
    // Id 1033 gives "Tarvel.exe.0409.mui".
    _snwprintf(path, MAX_PATH, L"%lsTarvel.exe.%04x.mui", folder, id);
    path[MAX_PATH - 1] = 0;
    HMODULE module = LoadLibraryExW(path, nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module)
        return nullptr;
    // A missing probe string comes back as "", so its first character is zero. The module is freed
    // here because the caller, getting null, has no handle to free.
    if (*LoadResStringFrom(module, kLanguageProbeStringId, L"") == 0) {
        FreeLibrary(module);
        return nullptr;
    }
    return module;
}

int GetBuildNumber()
{
    return kBuildNumber;
}

const wchar_t* GetVersionText()
{
    static wchar_t text[32];
    // The text is built on the first call, "2.1.8274", and the same buffer is returned afterwards.
    if (!text[0])
        _snwprintf(text, 32, L"%d.%d.%d", kVersionMajor, kVersionMinor, kBuildNumber);
    return text;
}

const wchar_t* GetBuildDateText()
{
    return L"Wed Jan 16 10:10:23 AM";
}

void LanguageList::SetFolder(const wchar_t* folder)
{
    wcsncpy(m_folder, folder, MAX_PATH - 1);
    m_folder[MAX_PATH - 1] = 0;
    // Makes the next Scan search again; until then the old ids and count remain.
    m_loaded = FALSE;
}

LanguageList* GetLanguageList()
{
    static LanguageList list;
    return &list;
}

void LanguageList::Scan()
{
    if (m_loaded)
        return;
    m_count = 0;
    if (!m_folder[0])
        ProgramFolder(m_folder);
    wchar_t pattern[MAX_PATH];
    _snwprintf(pattern, MAX_PATH, L"%ls*.mui", m_folder);
    pattern[MAX_PATH - 1] = 0;
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW(pattern, &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const wchar_t* exe = wcsstr(fd.cFileName, L".exe");
            // In "Tarvel.exe.0407.mui" the match is ".exe", exe[4] is the dot after it and the
            // digits start at exe + 5. Conversion stops at the next dot and gives 0x0407, or 1031.
            // A skipped name still reaches the loop condition, which fetches the next file.
            if (!exe || exe[4] != L'.')
                continue;
            wchar_t digits[32];
            wcsncpy(digits, exe + 5, 31);
            digits[31] = 0;
            m_ids[m_count++] = static_cast<LANGID>(wcstol(digits, nullptr, 16));
        } while (m_count < kMaxLanguages && FindNextFileW(find, &fd));
        FindClose(find);
    }
    // Set even when nothing was found, so an empty folder is not searched again on each call.
    m_loaded = TRUE;
}

namespace {

struct FixedName {
    LANGID id;
    const wchar_t* language;
    const wchar_t* country;
};
// Names to fall back on when the system's locale data gives no usable text.
constexpr FixedName kFixedNames[] = {
    {1028, L"Chinese/Traditional", L"China"},
    {1037, L"Hebrew", L"Israel"},
    {1078, L"Afrikaans", L"South Africa"},
    {2052, L"Chinese/Simplified", L"China"},
};

const FixedName* FindFixed(LANGID id)
{
    for (const FixedName& f : kFixedNames)
        if (f.id == id)
            return &f;
    return nullptr;
}

// Tries the locale fields in order while each gives fewer than 4 characters.
int LocaleText(LANGID id, const LCTYPE* types, int count, wchar_t* buffer, int size)
{
    LCID lcid = MAKELCID(id, SORT_DEFAULT);
    int n = 0;
    for (int i = 0; i < count; ++i) {
        buffer[0] = 0;
        n = GetLocaleInfoW(lcid, types[i], buffer, size);
        // GetLocaleInfoW counts the terminator, so the length is measured again; a failure counts
        // as 0.
        n = n > 0 ? static_cast<int>(wcslen(buffer)) : 0;
        if (n >= 4)
            break;
    }
    // When no field reaches 4 characters, this is the length of the last one tried, which is also
    // what the buffer holds.
    return n;
}

void CopyName(wchar_t* buffer, int size, const wchar_t* text)
{
    wcsncpy(buffer, text, size - 1);
    buffer[size - 1] = 0;
}

}  // namespace

int LanguageList::GetLanguageName(int index, wchar_t* buffer, int size) const
{
    // A bad index or buffer returns 0 and leaves the buffer untouched.
    if (!buffer || size <= 0 || index < 0 || index >= m_count)
        return 0;
    LANGID id = m_ids[index];
    const LCTYPE types[] = {LOCALE_SLANGUAGE, LOCALE_SENGLANGUAGE, LOCALE_SNATIVELANGNAME};
    if (LocaleText(id, types, 3, buffer, size) > 0)
        return 1;
    const FixedName* fixed = FindFixed(id);
    CopyName(buffer, size, fixed ? fixed->language : L"?");
    return 1;
}

int LanguageList::GetCountryName(int index, wchar_t* buffer, int size) const
{
    if (!buffer || size <= 0 || index < 0 || index >= m_count)
        return 0;
    LANGID id = m_ids[index];
    const LCTYPE types[] = {LOCALE_SCOUNTRY, LOCALE_SENGCOUNTRY, LOCALE_SNATIVECTRYNAME};
    // Stricter than for languages, where one character is enough: a country text under 4
    // characters is replaced by the fixed name or "?".
    if (LocaleText(id, types, 3, buffer, size) >= 4)
        return 1;
    const FixedName* fixed = FindFixed(id);
    CopyName(buffer, size, fixed ? fixed->country : L"?");
    return 1;
}
