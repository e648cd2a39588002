/*
 * Forms the program's folder and file paths from one base folder and hands them out by index.
 * Build has to run first, directly or through BuildFromExecutable: it fills the held folders and
 * then the data files from the tables here. GetFolder forms the remaining sub-folders on demand
 * from a held parent, into one buffer they share.
 */
#include "core/DataFolders.h"

#include <cstdio>
#include <cwchar>

namespace {

constexpr const wchar_t* kFixedNames[] = {
    L"noitems.bmp", L"apptbkg.bmp", L"taskbkg.bmp", L"noitems",  L"apptbkg",
    L"taskbkg",     L"palette.dat", L"colors.dat",  L"My Backup",
};

// The folders held in the object, with the folder each is formed under.
struct HeldFolder {
    int index;
    const wchar_t* name;
};
constexpr HeldFolder kHeldFolders[] = {
    {kIconsFolder, L"Icons"},   {kAssignedFolder, L"Assigned"}, {kThemesFolder, L"Themes"},
    {kOemFolder, L"OEM"},       {kUpdatesFolder, L"Updates"},   {kImagesFolder, L"Images"},
    {kTemplatesFolder, L"Templates"}, {kFiltersFolder, L"Filters"},
};

// The folders formed on each call, under another folder.
struct FormedFolder {
    int index;
    int base;
    const wchar_t* name;
};
// Each base is a held folder, so a single step forms the path. Build leaves the m_folders slots of
// these four indices empty.
constexpr FormedFolder kFormedFolders[] = {
    {kApptImagesFolder, kImagesFolder, L"Appt"},
    {kTaskImagesFolder, kImagesFolder, L"Task"},
    {kNoItemsImagesFolder, kImagesFolder, L"NoItems"},
    {kThemeBackupFolder, kThemesFolder, L"My Backup"},
};

struct DataFileName {
    int folder;
    const wchar_t* name;
};
// The position is the DataFile value: entry 3 is kSplashFile, splash.bmp under OEM. A new entry
// needs its enum value and kDataFileCount changed with it.
constexpr DataFileName kDataFiles[] = {
    {kProgramFolder, L"tarvel.dat"},       {kProgramFolder, L"tarvelcolors.dat"},
    {kProgramFolder, L"categoryinfo.dat"}, {kOemFolder, L"splash.bmp"},
    {kOemFolder, L"tile.bmp"},             {kImagesFolder, L"noitems.bmp"},
    {kImagesFolder, L"apptbkg.bmp"},       {kImagesFolder, L"taskbkg.bmp"},
};

constexpr int kCreatedFolders[] = {kAssignedFolder, kThemesFolder,    kUpdatesFolder,
                                   kImagesFolder,   kTemplatesFolder, kFiltersFolder};

void FormPath(wchar_t* out, const wchar_t* format, const wchar_t* base, const wchar_t* name)
{
    _snwprintf(out, MAX_PATH, format, base, name);
    // _snwprintf writes no terminator when the text fills all MAX_PATH characters, so it is set
    // here; a longer path is cut without notice.
    out[MAX_PATH - 1] = 0;
}

}  // namespace

const wchar_t* GetFixedFileName(int index)
{
    if (index < 0 || index >= static_cast<int>(sizeof kFixedNames / sizeof kFixedNames[0]))
        return L"";
    return kFixedNames[index];
}

void DataFolders::Build(const wchar_t* programFolder)
{
    wcsncpy(m_folders[kProgramFolder], programFolder ? programFolder : L"", MAX_PATH - 1);
    m_folders[kProgramFolder][MAX_PATH - 1] = 0;
    for (const HeldFolder& f : kHeldFolders)
        FormPath(m_folders[f.index], L"%s%s\\", m_folders[kProgramFolder], f.name);
    for (int i = 0; i < kDataFileCount; ++i)
        FormPath(m_dataFiles[i], L"%s%s", m_folders[kDataFiles[i].folder], kDataFiles[i].name);
}

bool DataFolders::BuildFromExecutable()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A return equal to the buffer size means the path was cut; it counts as unknown, and the held
    // paths stay as they were.
    if (n == 0 || n >= MAX_PATH)
        return false;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash)
        return false;
    slash[1] = 0;
    Build(path);
    return true;
}

void DataFolders::CreateFolders() const
{
    // These all sit directly under the program folder, so their order is free. Results are
    // ignored: a folder that can't be created goes unreported.
    for (int index : kCreatedFolders)
        CreateDirectoryW(m_folders[index], nullptr);
}

const wchar_t* DataFolders::GetFolder(int index)
{
    // Searched before the range check, because 7 to 10 would pass that check and return their
    // empty slots.
    for (const FormedFolder& f : kFormedFolders) {
        if (f.index != index)
            continue;
        // Before the paths are built there is no folder to form one under.
        if (!m_folders[f.base][0])
            return L"";
        FormPath(m_formed, L"%s%s\\", m_folders[f.base], f.name);
        return m_formed;
    }
    if (index < 0 || index >= kFolderCount)
        return L"";
    return m_folders[index];
}

const wchar_t* DataFolders::GetHeldFolder(int index) const
{
    for (const FormedFolder& f : kFormedFolders)
        if (f.index == index)
            return L"";
    if (index < 0 || index >= kFolderCount)
        return L"";
    return m_folders[index];
}

const wchar_t* DataFolders::GetDataFile(int index, bool nameOnly) const
{
    if (index < 0 || index >= kDataFileCount)
        return L"";
    // The bare name comes from the table and is there even before Build; the full path is empty
    // until then.
    return nameOnly ? kDataFiles[index].name : m_dataFiles[index];
}
