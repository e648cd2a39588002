/*
 * Keeps the preset values for a new appointment or task and moves them to and from a text file of
 * key=value lines. Load sets the defaults for the kind given by the file's extension, then lets
 * each line read overwrite one field. Save builds the whole text in memory, writes it to a
 * temporary file and puts that in place of the target. A loaded template remembers its path, and
 * saving goes back to that file.
 */
#include "pim/ItemTemplate.h"

#include <cstdio>
#include <cwchar>
#include <new>

#include "core/BaseServices.h"
#include "core/DataFolders.h"
#include "core/FileHelpers.h"
#include "settings/SettingsFile.h"

namespace {

// Counting from 000, a folder has room for 1000 numbered names of each extension.
constexpr int kHighestNumber = 999;

struct NumberKey {
    const wchar_t* key;
    int ItemTemplate::*field;
};

// Used for reading only. A new number field needs a line here and also a WriteNumberLine in
// FormatText, or it is lost on the next save.
constexpr NumberKey kNumberKeys[] = {
    {L"Start", &ItemTemplate::Start},
    {L"Duration", &ItemTemplate::Duration},
    {L"AllDay", &ItemTemplate::AllDay},
    {L"Status", &ItemTemplate::Status},
    {L"Reminder", &ItemTemplate::Reminder},
    {L"ReminderMin", &ItemTemplate::ReminderMin},
    {L"Sensitivity", &ItemTemplate::Sensitivity},
    {L"Priority", &ItemTemplate::Priority},
    {L"Completed", &ItemTemplate::Completed},
    {L"UseStartDate", &ItemTemplate::UseStartDate},
    {L"UseDueDate", &ItemTemplate::UseDueDate},
};

// Looks at the last dot in the whole path. If that dot is in a folder name, the rest matches no
// known extension and does no harm.
const wchar_t* ExtensionOf(const wchar_t* path)
{
    const wchar_t* dot = wcsrchr(path, L'.');
    return dot ? dot : L"";
}

const wchar_t* ExtensionForKind(int kind)
{
    if (kind == ItemTemplate::kKindAppointment)
        return L".ati";
    if (kind == ItemTemplate::kKindTask)
        return L".tti";
    return L"";
}

bool WriteWholeFile(const wchar_t* path, const void* data, DWORD bytes)
{
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, data, bytes, &written, nullptr) && written == bytes;
    // CloseHandle stands on the left so that it runs even after a failed write; a failed close
    // also makes the result false.
    ok = CloseHandle(file) && ok;
    return ok;
}

// The folder part of the path, with its closing backslash; "." for a bare name.
std::wstring FolderOf(const wchar_t* path)
{
    const wchar_t* slash = wcsrchr(path, L'\\');
    return slash ? std::wstring(path, slash - path + 1) : std::wstring(L".");
}

} // namespace

ItemTemplate::ItemTemplate()
{
    Reset();
}

ItemTemplate::~ItemTemplate()
{
    FreeTexts();
}

void ItemTemplate::FreeTexts()
{
    for (wchar_t** text : {&m_subject, &m_location, &m_categories, &m_notes}) {
        if (*text)
            LocalFree(*text);
        *text = nullptr;
    }
}

// Frees the texts first, so the text pointers have to be null or valid allocations when this is
// called, even from the constructor.
void ItemTemplate::Reset()
{
    FreeTexts();
    m_loaded = 0;
    m_path[0] = L'\0';
    Kind = kKindNone;
    Start = 720;
    Duration = 60;
    AllDay = 0;
    Status = 2;
    Reminder = 1;
    ReminderMin = 30;
    Sensitivity = 0;
    Priority = 1;
    Completed = 0;
    UseStartDate = 1;
    UseDueDate = 1;
}

void ItemTemplate::MakeAppointment()
{
    Reset();
    Kind = kKindAppointment;
}

// Reset has to run before the kind is set, because it clears the kind and puts the appointment
// values in Duration and ReminderMin.
void ItemTemplate::MakeTask()
{
    Reset();
    Kind = kKindTask;
    Duration = 1;
    ReminderMin = 480;
}

// The old text is freed before the new one is copied, so text must not point into the field
// itself. Null, or a lack of memory, leaves the field null.
void ItemTemplate::SetText(wchar_t*& field, const wchar_t* text)
{
    if (field)
        LocalFree(field);
    field = nullptr;
    if (!text)
        return;
    size_t length = wcslen(text);
    field = static_cast<wchar_t*>(LocalAlloc(LMEM_FIXED, (length + 1) * sizeof(wchar_t)));
    if (field)
        wmemcpy(field, text, length + 1);
}

bool ItemTemplate::Load(const wchar_t* path)
{
    Reset();
    if (!path || !FileExists(path))
        return false;
    // The kind comes from the extension alone and its defaults are set before reading, so a key
    // absent from the file keeps its default. Any other extension leaves kKindNone.
    const wchar_t* extension = ExtensionOf(path);
    if (_wcsicmp(extension, L".ati") == 0)
        MakeAppointment();
    else if (_wcsicmp(extension, L".tti") == 0)
        MakeTask();
    if (ReadSettingsFile(path, OnFileLine, this) <= 0)
        return false;
    // Set after the reading succeeded and after the Make functions, whose Reset would clear both
    // again. Together they tell Save to write back to this file.
    m_loaded = 1;
    wcsncpy_s(m_path, path, _TRUNCATE);
    return true;
}

// Key names match without regard to case. A key found nowhere, such as the heading line FormatText
// writes, is passed over, and reading goes on.
BOOL ItemTemplate::OnFileLine(const wchar_t* key, const wchar_t* value, void* templateRecord)
{
    auto* record = static_cast<ItemTemplate*>(templateRecord);
    if (!record || !key)
        return TRUE;
    if (!value)
        value = L"";
    if (_wcsicmp(key, L"Subject") == 0)
        record->SetSubject(value);
    else if (_wcsicmp(key, L"Location") == 0)
        record->SetLocation(value);
    else if (_wcsicmp(key, L"Categories") == 0)
        record->SetCategories(value);
    else if (_wcsicmp(key, L"Notes") == 0)
        record->SetNotes(value);
    else
        for (const NumberKey& number : kNumberKeys)
            if (_wcsicmp(key, number.key) == 0) {
                // Text that is no number gives 0, and the value isn't checked against a range.
                record->*number.field = _wtoi(value);
                break;
            }
    return TRUE;
}

void ItemTemplate::WriteTextLine(std::wstring& file, const wchar_t* key, const wchar_t* text)
{
    // An empty text writes no line at all, and on loading the field stays null.
    if (!key || !text || !*text)
        return;
    wchar_t head[64];
    swprintf(head, 64, L"%ls=", key);
    file += head;
    if (!wcschr(text, L'\n')) {
        file += text;
    } else {
        // Each run of CR and LF characters writes one "||" per break: a CR
        // or LF right after another one belongs to the same break.
        bool previousBreak = false;
        // Turns line breaks into "||" so that the text stays on one line of the file: a, CR, LF,
        // CR, LF, b becomes a||||b.
        for (const wchar_t* p = text; *p; ++p) {
            bool isBreak = *p == L'\r' || *p == L'\n';
            if (isBreak && previousBreak) {
                // Cleared so that only the second character of a pair is swallowed; the next CR
                // starts a new break.
                previousBreak = false;
                continue;
            }
            if (isBreak)
                file += L"||";
            else
                file += *p;
            previousBreak = isBreak;
        }
    }
    file += L"\r\n";
}

void ItemTemplate::WriteNumberLine(std::wstring& file, const wchar_t* key, int number)
{
    if (!key)
        return;
    wchar_t line[96];
    swprintf(line, 96, L"%ls=%d\r\n", key, number);
    file += line;
}

std::wstring ItemTemplate::FormatText() const
{
    std::wstring file;
    // The byte order mark has to be the first character, as it marks the file as UTF-16.
    file += L'\xFEFF';
    // Writes just the fields that belong to the kind; a location set on a task is not saved.
    if (Kind == kKindAppointment) {
        WriteTextLine(file, L"TarvelTemplate", L"Appointment.1");
        WriteTextLine(file, L"Subject", m_subject);
        WriteTextLine(file, L"Location", m_location);
        WriteTextLine(file, L"Categories", m_categories);
        WriteNumberLine(file, L"Start", Start);
        WriteNumberLine(file, L"AllDay", AllDay);
        WriteNumberLine(file, L"Status", Status);
    } else if (Kind == kKindTask) {
        WriteTextLine(file, L"TarvelTemplate", L"Task.1");
        WriteTextLine(file, L"Subject", m_subject);
        WriteTextLine(file, L"Categories", m_categories);
        WriteNumberLine(file, L"UseStartDate", UseStartDate);
        WriteNumberLine(file, L"UseDueDate", UseDueDate);
        WriteNumberLine(file, L"Priority", Priority);
        WriteNumberLine(file, L"Completed", Completed);
    } else {
        WriteTextLine(file, L"Subject", m_subject);
        WriteTextLine(file, L"Categories", m_categories);
    }
    WriteNumberLine(file, L"Duration", Duration);
    WriteNumberLine(file, L"Reminder", Reminder);
    WriteNumberLine(file, L"ReminderMin", ReminderMin);
    WriteNumberLine(file, L"Sensitivity", Sensitivity);
    WriteTextLine(file, L"Notes", m_notes);
    return file;
}

// The folder is joined to the number as it stands, so it has to end in a backslash, and out must
// hold MAX_PATH characters. The first free number is taken: with 000 and 002 present, an
// appointment gets 001.ati.
bool ItemTemplate::ChooseNewPath(const wchar_t* folder, wchar_t* out) const
{
    const wchar_t* extension = ExtensionForKind(Kind);
    for (int n = 0; n <= kHighestNumber; ++n) {
        if (swprintf(out, MAX_PATH, L"%ls%03d%ls", folder, n, extension) < 0)
            return false;
        if (!FileExists(out))
            return true;
    }
    // Every numbered name is taken: a new template never replaces one of them.
    return false;
}

bool ItemTemplate::Save(const wchar_t* path)
{
    return Save(path, GetDataFolder(kTemplatesFolder));
}

bool ItemTemplate::Save(const wchar_t* path, const wchar_t* templatesFolder)
{
    wchar_t target[MAX_PATH] = {};
    // The path it was loaded from wins over the path argument; a numbered name is chosen only when
    // there is neither.
    if (m_loaded && m_path[0])
        wcsncpy_s(target, m_path, _TRUNCATE);
    else if (path && *path)
        wcsncpy_s(target, path, _TRUNCATE);
    else if (!templatesFolder || !*templatesFolder || !ChooseNewPath(templatesFolder, target))
        return false;

    std::wstring text;
    try {
        text = FormatText();
    } catch (const std::bad_alloc&) {
        return false;
    }
    wchar_t temporary[MAX_PATH];
    // The temporary file is made in the target's own folder, so replacing needs no copy across
    // volumes. This call already creates the file, which is why a failure below deletes it.
    if (!GetTempFileNameW(FolderOf(target).c_str(), L"tvl", 0, temporary))
        return false;
    DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    // The target is not touched until the full text has been written, so a full disk leaves the
    // old template as it was.
    if (!WriteWholeFile(temporary, text.data(), bytes) || !ReplaceFileWhenFree(temporary, target)) {
        DeleteFileW(temporary);
        return false;
    }
    return true;
}
