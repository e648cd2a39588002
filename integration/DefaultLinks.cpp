/*
 * Rewrites registry values so that the shell's calendar, contacts and tasks entries start this
 * program, and puts earlier targets back on request. ReplaceDefaultAppLinks handles one handset
 * button and the associations, whose two possible texts both come from kLinkRows. The button and
 * Today paths instead copy the old value beside the live one before overwriting it. None of the
 * replacing functions calls NotifyAppButtonChange, which flushes both hives and broadcasts as a
 * step of its own.
 */
#include <devicecompat.h>

#include "integration/DefaultLinks.h"

#include <cstdio>
#include <cwchar>
#include <initializer_list>

#include "core/TextCopy.h"
#include "integration/RegistryText.h"

namespace {

struct LinkRow {
    int kind;
    const wchar_t* raiKey;
    const wchar_t* platformDefault;
    const wchar_t* programFile;
    const wchar_t* commandLine;
};

// The order is fixed: ReplaceTodayKey uses the class from ClassifyPimLink (0 calendar, 1 contacts,
// 2 tasks) as an index into this table.
constexpr LinkRow kLinkRows[] = {
    {kLinkCalendar, L":MSCALENDAR", L":MSPOUTLOOK calendar", L"Tarvel.exe", L"goto calendar"},
    {kLinkContacts, L":MSCONTACTS", L":MSPOUTLOOK contacts", L"Tarvel.exe", L"goto contacts"},
    {kLinkTasks, L":MSTASKS", L":MSPOUTLOOK tasks", L"Tarvel.exe", L"goto tasks"},
};

constexpr wchar_t kRaiRoot[] = L"SOFTWARE\\Microsoft\\Shell\\Rai";
constexpr wchar_t kTodayKeys[] = L"SOFTWARE\\Microsoft\\Today\\Keys\\";
constexpr wchar_t kKeyboardKey[] = L"ControlPanel\\Keybd";
// The second model name of the handset family whose buttons are remapped.
constexpr wchar_t kButtonHandsetModel[] = L"Q9";

// Compares for equality, so kind must be a single bit; a combination such as 3 finds no row and
// yields null.
const LinkRow* FindRow(int kind)
{
    for (const LinkRow& row : kLinkRows)
        if (row.kind == kind)
            return &row;
    return nullptr;
}

// The folder keeps its trailing backslash, so a file name can be appended directly. It needs room
// for MAX_PATH characters and becomes empty when the module path can't be read or fills the whole
// buffer.
void ProgramFolder(wchar_t* folder)
{
    DWORD n = GetModuleFileNameW(nullptr, folder, MAX_PATH);
    wchar_t* slash = n > 0 && n < MAX_PATH ? wcsrchr(folder, L'\\') : nullptr;
    if (slash)
        slash[1] = 0;
    else
        folder[0] = 0;
}

// The quoted path of the program file, as the shell wants it.
void QuotedProgram(const LinkRow& row, wchar_t* out, int size)
{
    wchar_t folder[MAX_PATH];
    ProgramFolder(folder);
    _snwprintf(out, size, L"\"%s%s\"", folder, row.programFile);
    out[size - 1] = 0;
}

// wcsstr is case-sensitive, hence the lowered copy; the caller's text stays as it is. A match
// anywhere in the path counts, in a folder name too.
bool NamesThisProgram(const wchar_t* path)
{
    wchar_t lower[MAX_PATH];
    CopyTextBounded(lower, MAX_PATH, path);
    _wcslwr(lower);
    return wcsstr(lower, L"tarvel") != nullptr;
}

void ReplaceCalendarButton(HKEY key, bool replace, const wchar_t* programPath)
{
    wchar_t path[MAX_PATH];
    // The limit leaves room for 256 characters, a stored terminator included. A missing, longer or
    // non-text value ends the call here with nothing changed, whether replacing or restoring.
    if (!ReadRegText(key, L"APP4_Path", path, 257))
        return;
    if (replace) {
        // The button's own command line is kept like the contacts button's,
        // so that giving the button back restores all of what it started.
        if (path[0] && !NamesThisProgram(path)) {
            // Reached only while the button still starts something else, so a second replacement
            // does not overwrite the first backup with this program's own path.
            CopyRegValue(key, L"APP4_Path", L"APP4_Path.Backup");
            CopyRegValue(key, L"APP4_CmdLine", L"APP4_CmdLine.Backup");
        }
        WriteRegText(key, L"APP4_Path", programPath);
        WriteRegText(key, L"APP4_CmdLine", L"goto calendar");
        return;
    }
    wchar_t backup[MAX_PATH];
    if (ReadRegText(key, L"APP4_Path.Backup", backup, MAX_PATH)) {
        WriteRegText(key, L"APP4_Path", backup);
        // The backup goes once it is written back, so a later restore can't bring back an outdated
        // target.
        RegDeleteValueW(key, L"APP4_Path.Backup");
    }
    if (ReadRegText(key, L"APP4_CmdLine.Backup", backup, MAX_PATH)) {
        WriteRegText(key, L"APP4_CmdLine", backup);
        RegDeleteValueW(key, L"APP4_CmdLine.Backup");
    } else {
        // Without a saved command line the value is removed, so that the restored program isn't
        // started with "goto calendar".
        RegDeleteValueW(key, L"APP4_CmdLine");
    }
}

void ReplaceContactsButton(HKEY key, bool replace, const wchar_t* programPath)
{
    wchar_t path[MAX_PATH];
    if (!ReadRegText(key, L"APP5_Path", path, 257))
        return;
    if (replace) {
        // An empty path, or one that already names this program, is not worth a backup and would
        // spoil an existing one.
        if (path[0] && !NamesThisProgram(path)) {
            CopyRegValue(key, L"APP5_Path", L"APP5_Path.Backup");
            CopyRegValue(key, L"APP5_CmdLine", L"APP5_CmdLine.Backup");
        }
        WriteRegText(key, L"APP5_Path", programPath);
        WriteRegText(key, L"APP5_CmdLine", L"goto contacts");
        return;
    }
    wchar_t backup[MAX_PATH];
    if (ReadRegText(key, L"APP5_Path.Backup", backup, MAX_PATH)) {
        WriteRegText(key, L"APP5_Path", backup);
        RegDeleteValueW(key, L"APP5_Path.Backup");
    }
    if (ReadRegText(key, L"APP5_CmdLine.Backup", backup, MAX_PATH)) {
        WriteRegText(key, L"APP5_CmdLine", backup);
        RegDeleteValueW(key, L"APP5_CmdLine.Backup");
    }
}

// Does nothing on other handsets or when the keyboard key can't be opened. With kinds 3 (contacts
// 1 plus calendar 2) the calendar button is the one changed.
void ReplaceButtons(bool replace, int kinds)
{
    if (!IsButtonRemapHandset())
        return;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKeyboardKey, 0, KEY_READ | KEY_WRITE, &key) !=
        ERROR_SUCCESS)
        return;
    wchar_t folder[MAX_PATH], program[MAX_PATH];
    ProgramFolder(folder);
    _snwprintf(program, MAX_PATH, L"%s%s", folder, L"Tarvel.exe");
    program[MAX_PATH - 1] = 0;
    // One button per call: the calendar's when asked for, else the contacts'.
    if (kinds & kLinkCalendar)
        ReplaceCalendarButton(key, replace, program);
    else if (kinds & kLinkContacts)
        ReplaceContactsButton(key, replace, program);
    RegCloseKey(key);
}

}  // namespace

// False has several causes: an unknown kind, an unreadable or empty association, or another
// program in its place. Only *own, which may be passed as null, singles out the case where this
// program holds it.
bool QueryDefaultAppLink(int kind, int* own)
{
    if (own)
        *own = 0;
    const LinkRow* row = FindRow(kind);
    if (!row)
        return false;
    wchar_t path[MAX_PATH];
    _snwprintf(path, MAX_PATH, L"%s\\%s", kRaiRoot, row->raiKey);
    path[MAX_PATH - 1] = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    wchar_t value[MAX_PATH] = {};
    bool read = ReadRegText(key, L"1", value, MAX_PATH);
    RegCloseKey(key);
    if (!read || !value[0])
        return false;
    // Lowered for the wcsstr search below; the comparison with the platform's text ignores case
    // anyway.
    _wcslwr(value);
    if (_wcsicmp(value, row->platformDefault) == 0)
        return true;
    if (own && wcsstr(value, L"tarvel"))
        *own = 1;
    return false;
}

// Each kind is handled by itself: a key that can't be opened is skipped and the remaining ones are
// still written. Nothing is reported back, so a caller that needs the result has to ask
// QueryDefaultAppLink.
void ReplaceDefaultAppLinks(bool replace, int kinds)
{
    ReplaceButtons(replace, kinds);
    for (const LinkRow& row : kLinkRows) {
        if (!(kinds & row.kind))
            continue;
        wchar_t path[MAX_PATH];
        _snwprintf(path, MAX_PATH, L"%s\\%s", kRaiRoot, row.raiKey);
        path[MAX_PATH - 1] = 0;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
            continue;
        if (replace) {
            wchar_t program[MAX_PATH], value[MAX_PATH * 2];
            QuotedProgram(row, program, MAX_PATH);
            _snwprintf(value, MAX_PATH * 2, L"%s %s", program, row.commandLine);
            value[MAX_PATH * 2 - 1] = 0;
            WriteRegText(key, L"1", value);
        } else {
            // Restoring writes the platform's fixed text from the table, not a saved copy of what
            // was there before.
            WriteRegText(key, L"1", row.platformDefault);
        }
        RegFlushKey(key);
        RegCloseKey(key);
    }
}

// The tests run from specific to general on a lowered copy. A calendar program or shortcut is
// recognised by its file name alone; otherwise the value must contain "poutlook", and the word
// beside it decides. So "\Windows\poutlook.exe Contacts" gives 1, while a foreign "mycontacts.exe"
// gives -1.
int ClassifyPimLink(HKEY key, const wchar_t* valueName)
{
    wchar_t value[MAX_PATH];
    if (!ReadRegText(key, valueName, value, MAX_PATH))
        return -1;
    _wcslwr(value);
    if (wcsstr(value, L"calendar.exe") || wcsstr(value, L"calendar.lnk"))
        return 0;
    if (!wcsstr(value, L"poutlook"))
        return -1;
    if (wcsstr(value, L"contacts"))
        return 1;
    if (wcsstr(value, L"tasks"))
        return 2;
    if (wcsstr(value, L"calendar"))
        return 0;
    return -1;
}

// Goes through a fixed buffer, so a text too long for it is not copied at all rather than cut. The
// source value stays, and the target is written only after the read succeeded.
bool CopyRegValue(HKEY key, const wchar_t* from, const wchar_t* to)
{
    if (!key || !from || !to)
        return false;
    wchar_t value[MAX_PATH];
    return ReadRegText(key, from, value, MAX_PATH) && WriteRegText(key, to, value);
}

// Uses three values of the key: Open is the live target, Open.TvlBackup the text it replaced, and
// Open.TvlReplaced a marker that is 1 while this program is in place. Returns true only when a
// replacement or a restore was carried out.
bool ReplaceTodayKey(bool replace, const wchar_t* keyPath)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyPath, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
        return false;
    DWORD replaced = 0, type = 0, bytes = sizeof replaced;
    if (RegQueryValueExW(key, L"Open.TvlReplaced", nullptr, &type,
                         reinterpret_cast<BYTE*>(&replaced), &bytes) != ERROR_SUCCESS ||
        type != REG_DWORD)
        replaced = 0;

    bool changed = false;
    if (replace) {
        // Replacing twice would back up this program's own path.
        int linkClass = replaced == 1 ? -1 : ClassifyPimLink(key, L"Open");
        // Open is overwritten only after its backup was written. An entry of unknown class (-1) is
        // left alone, since it isn't one of the programs being replaced.
        if (linkClass >= 0 && CopyRegValue(key, L"Open", L"Open.TvlBackup")) {
            wchar_t program[MAX_PATH];
            // Open receives just the quoted program path, without the row's "goto" text.
            QuotedProgram(kLinkRows[linkClass], program, MAX_PATH);
            WriteRegText(key, L"Open", program);
            DWORD one = 1;
            RegSetValueExW(key, L"Open.TvlReplaced", 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&one), sizeof one);
            changed = true;
        }
    } else {
        // Without a backup Open stays untouched, so restoring a key that was never replaced does
        // no harm to it.
        if (CopyRegValue(key, L"Open.TvlBackup", L"Open")) {
            RegDeleteValueW(key, L"Open.TvlBackup");
            changed = true;
        }
        // The marker goes even when there was no backup; left at 1 it would block every later
        // replacement.
        RegDeleteValueW(key, L"Open.TvlReplaced");
    }
    RegFlushKey(key);
    RegCloseKey(key);
    return changed;
}

// The two keys are handled independently and their results dropped, so a missing key doesn't keep
// the other from being changed.
void ReplaceTodayKeys(bool replace)
{
    for (int keyNumber : {112, 113}) {
        wchar_t path[MAX_PATH];
        _snwprintf(path, MAX_PATH, L"%s%d", kTodayKeys, keyNumber);
        path[MAX_PATH - 1] = 0;
        ReplaceTodayKey(replace, path);
    }
}

namespace {

// A model text of at most one character never matches.
bool OemInfoMatches(const wchar_t* oem, const wchar_t* model)
{
    if (wcslen(model) <= 1)
        return false;
    wchar_t upperOem[MAX_PATH], upperModel[MAX_PATH];
    CopyTextBounded(upperOem, MAX_PATH, oem);
    CopyTextBounded(upperModel, MAX_PATH, model);
    _wcsupr(upperOem);
    _wcsupr(upperModel);
    return wcsstr(upperOem, upperModel) != nullptr;
}

}  // namespace

// Both texts must occur in the device's OEM text, and they may overlap: "MotoQ9" passes, while
// "MotoQ" alone fails on the second one. A failed query counts as another handset.
bool IsButtonRemapHandset()
{
    wchar_t oem[MAX_PATH] = {};
    if (!SystemParametersInfoW(SPI_GETOEMINFO, sizeof oem, oem, 0))
        return false;
    oem[MAX_PATH - 1] = 0;
    return OemInfoMatches(oem, L"MotoQ") && OemInfoMatches(oem, kButtonHandsetModel);
}

void NotifyAppButtonChange()
{
    // Flushed before the broadcast, so the values are stored by the time other windows react. The
    // message is posted, so the call doesn't wait for them.
    RegFlushKey(HKEY_LOCAL_MACHINE);
    RegFlushKey(HKEY_CURRENT_USER);
    // 0xF2: the application buttons changed.
    PostMessageW(HWND_BROADCAST, WM_SETTINGCHANGE, 0xF2, 0);
}
