/*
 * Finds two companion programs through the registry, and one of them on storage cards as well, and
 * starts them. The free functions share one CompanionApps object that keeps the results: each
 * search runs once per process, so a program installed later is noticed after a restart. The
 * launch methods make the check themselves, so callers need not do it first.
 */
#include <devicecompat.h>

#include "integration/CompanionApps.h"

#include <cstdio>
#include <cwchar>

#include "core/CDeviceInfo.h"
#include "integration/ProgramStart.h"
#include "integration/RegistryText.h"

namespace {

constexpr wchar_t kNotesKey[] = L"Software\\Pellucy\\Jotrel";
// The lowest version that passes is 0x2010000, that is 2.1.0.
constexpr DWORD kFirstNotesVersion = 0x200FFFF; // versions above 2.0.65535
constexpr wchar_t kKeeperKey[] = L"Software\\Corvane\\Safrel Pro 5";
constexpr wchar_t kOlderKeeperKey[] = L"Software\\Corvane\\Safrel Pro";
constexpr int kCardsSearched = 2;

bool Format(wchar_t* out, const wchar_t* format, const wchar_t* a, const wchar_t* b,
            const wchar_t* c = L"")
{
    int written = _snwprintf(out, MAX_PATH, format, a, b, c);
    out[MAX_PATH - 1] = 0;
    // _snwprintf returns a negative value when the text doesn't fit and MAX_PATH when it fits
    // without its terminator. Both count as failure, so callers don't go on with a cut path.
    return written >= 0 && written < MAX_PATH;
}

} // namespace

bool CompanionApps::IsNotesAppInstalled()
{
    if (m_notesChecked)
        return m_notesInstalled;
    // Set before the lookup, so a failed one is remembered as well.
    m_notesChecked = true;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kNotesKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD version = 0, type = 0, bytes = sizeof version;
    // The type is checked too, because a value of another type can also fit into four bytes.
    if (RegQueryValueExW(key, L"Version", nullptr, &type, reinterpret_cast<BYTE*>(&version),
                         &bytes) == ERROR_SUCCESS &&
        type == REG_DWORD)
        m_notesInstalled = version > kFirstNotesVersion;
    RegCloseKey(key);
    return m_notesInstalled;
}

bool CompanionApps::LaunchNotesApp()
{
    if (!IsNotesAppInstalled())
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kNotesKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    wchar_t program[MAX_PATH] = {};
    bool read = ReadRegText(key, L"Dir", program, MAX_PATH);
    RegCloseKey(key);
    if (!read || !*program)
        return false;
    // The key names the program itself or the folder it is in.
    if (!wcsstr(program, L".exe")) {
        // Format can't read from the buffer it writes, so the folder is copied out first; both
        // buffers have the same size, so the copy fits.
        wchar_t folder[MAX_PATH];
        wcscpy(folder, program);
        if (!Format(program, L"%s%s", folder, L"\\jotrel.exe"))
            return false;
    }
    return StartProgram(program, nullptr);
}

bool CompanionApps::FindPasswordKeeper()
{
    if (m_keeperChecked)
        return m_keeperFound;
    m_keeperChecked = true;
    HKEY key = nullptr;
    // The second key is tried when the first can't be opened. Write access is needed because
    // SearchStorageCards stores the path it finds under this key.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKeeperKey, 0, KEY_READ | KEY_WRITE, &key) !=
            ERROR_SUCCESS &&
        RegOpenKeyExW(HKEY_CURRENT_USER, kOlderKeeperKey, 0, KEY_READ | KEY_WRITE, &key) !=
            ERROR_SUCCESS)
        return false;
    // A recorded path counts as long as its file exists; otherwise the cards are searched.
    if (ReadRegText(key, L"InstallPath", m_keeperPath, MAX_PATH) && *m_keeperPath &&
        GetFileAttributesW(m_keeperPath) != INVALID_FILE_ATTRIBUTES)
        m_keeperFound = true;
    else
        m_keeperFound = SearchStorageCards(key);
    RegCloseKey(key);
    // The buffer may still hold a recorded path whose file is gone.
    if (!m_keeperFound)
        m_keeperPath[0] = 0;
    return m_keeperFound;
}

bool CompanionApps::SearchStorageCards(HKEY key)
{
    wchar_t programFiles[MAX_PATH];
    if (!SHGetSpecialFolderPathW(nullptr, programFiles, CSIDL_PROGRAM_FILES, FALSE))
        return false;
    StorageCardInfo cards[kCardsSearched];
    int count = GetStorageCards(cards, kCardsSearched);
    for (int i = 0; i < count; ++i) {
        wchar_t pattern[MAX_PATH];
        // A card named \Card and the folder \Program Files give \Card\Program Files\*.
        if (!Format(pattern, L"%s%s\\*", cards[i].name, programFiles))
            continue;
        WIN32_FIND_DATAW folder;
        HANDLE folders = FindFirstFileW(pattern, &folder);
        if (folders == INVALID_HANDLE_VALUE)
            continue;
        // A continue in this loop goes on to FindNextFileW, so a rejected folder doesn't end the
        // search of the card.
        do {
            // Hidden, read-only or system folders are not the keeper's.
            if ((folder.dwFileAttributes != FILE_ATTRIBUTE_DIRECTORY &&
                 folder.dwFileAttributes != 0) ||
                !wcsstr(folder.cFileName, L"Safrel"))
                continue;
            wchar_t programs[MAX_PATH];
            if (!Format(programs, L"%s%s\\%s\\corvsfpro*.exe", cards[i].name, programFiles,
                        folder.cFileName))
                continue;
            WIN32_FIND_DATAW program;
            HANDLE found = FindFirstFileW(programs, &program);
            if (found == INVALID_HANDLE_VALUE)
                continue;
            // One match is enough and its name is already in program, so this search closes at
            // once.
            FindClose(found);
            wchar_t programFolder[MAX_PATH];
            // Puts a backslash in front when the card's name has none: Card\Program Files\X
            // becomes \Card\Program Files\X, followed by the file name.
            if (!Format(programFolder, L"%s%s\\%s", cards[i].name, programFiles,
                        folder.cFileName) ||
                !Format(m_keeperPath, programFolder[0] == L'\\' ? L"%s\\%s" : L"\\%s\\%s",
                        programFolder, program.cFileName))
                continue;
            FindClose(folders);
            // Recorded so that the next process finds the program from the registry, without a
            // search of the cards.
            WriteRegText(key, L"InstallPath", m_keeperPath);
            return true;
        } while (FindNextFileW(folders, &folder));
        FindClose(folders);
    }
    return false;
}

bool CompanionApps::LaunchPasswordKeeper()
{
    return FindPasswordKeeper() && StartProgram(m_keeperPath, nullptr);
}

CompanionApps& GetCompanionApps()
{
    // Built on the first call and kept until the process ends, together with the results it holds.
    static CompanionApps apps;
    return apps;
}

bool IsNotesAppInstalled()
{
    return GetCompanionApps().IsNotesAppInstalled();
}

bool LaunchNotesApp()
{
    return GetCompanionApps().LaunchNotesApp();
}

bool FindPasswordKeeper()
{
    return GetCompanionApps().FindPasswordKeeper();
}

bool LaunchPasswordKeeper()
{
    return GetCompanionApps().LaunchPasswordKeeper();
}
