#pragma once

#include <windows.h>

// Texts by string id from the language module, the module handles for code
// that has no application object, "language.dat", and the version texts.

constexpr UINT kLanguageProbeStringId = 391;  // a module without it is refused
constexpr LANGID kFallbackLanguage = 1033;
constexpr int kBuildNumber = 8274;
constexpr int kVersionMajor = 2;
constexpr int kVersionMinor = 1;

void SetExeModuleHandle(HMODULE module);
HMODULE GetExeModuleHandle();
void SetLanguageModuleHandle(HMODULE module);
HMODULE GetLanguageModuleHandle();

// The module's own text for the id (a pointer into the module, valid while it
// is loaded); the default, or "" when the default is null, when it has none.
const wchar_t* LoadResStringFrom(HMODULE module, UINT id, const wchar_t* defaultText);
// The text for the id from the process's language module, "" when missing.
const wchar_t* GetResString(UINT id);

LANGID GetUILanguage();
// The path of "language.dat" in the program's folder (buffer of MAX_PATH).
void GetLanguageFilePath(wchar_t* path);
LANGID ReadLanguageId();
void WriteLanguageId(LANGID id);
// Loads "Tarvel.exe.%04x.mui" from the program's folder as a data file;
// null when it is missing or lacks the probe string.
HMODULE LoadLanguageModule(LANGID id);

int GetBuildNumber();
const wchar_t* GetVersionText();
const wchar_t* GetBuildDateText();

// The installed language modules, filled once.
class LanguageList {
public:
    static constexpr int kMaxLanguages = 24;

    void Scan();
    int Count() const { return m_count; }
    LANGID Id(int index) const { return index >= 0 && index < m_count ? m_ids[index] : 0; }
    int GetLanguageName(int index, wchar_t* buffer, int size) const;
    int GetCountryName(int index, wchar_t* buffer, int size) const;

    // The folder searched (with its closing backslash); the program's folder
    // unless a test points it elsewhere.
    void SetFolder(const wchar_t* folder);

private:
    BOOL m_loaded = FALSE;
    int m_count = 0;
    LANGID m_ids[kMaxLanguages] = {};
    wchar_t m_folder[MAX_PATH] = {};
};

// The process's list of language modules, which the General options page
// offers.
LanguageList* GetLanguageList();
