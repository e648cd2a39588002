#pragma once

#include <windows.h>

// The program's data folders and files: everything lives in the folder of the
// executable and in fixed sub-folders of it. Folder paths end with a backslash.

enum DataFolder {
    kProgramFolder = 0,
    kIconsFolder = 1,
    kAssignedFolder = 2,  // category icons
    kThemesFolder = 3,
    kOemFolder = 4,
    kUpdatesFolder = 5,
    kImagesFolder = 6,
    kApptImagesFolder = 7,
    kTaskImagesFolder = 8,
    kNoItemsImagesFolder = 9,
    kThemeBackupFolder = 10,
    kTemplatesFolder = 11,
    kFiltersFolder = 12,
};

enum DataFile {
    kOptionsFile = 0,
    kColorsFile = 1,
    kCategoryInfoFile = 2,
    kSplashFile = 3,
    kTileFile = 4,
    kNoItemsFile = 5,
    kApptBkgFile = 6,
    kTaskBkgFile = 7,
};

// Fixed file names by index (0 "noitems.bmp" ... 8 "My Backup"); "" for any
// other index.
const wchar_t* GetFixedFileName(int index);

class DataFolders {
public:
    static constexpr int kFolderCount = 13;
    static constexpr int kDataFileCount = 8;

    // Forms every folder and data-file path from the program's folder (with
    // its closing backslash).
    void Build(const wchar_t* programFolder);
    // The same from the executable's own folder; false when its path is unknown.
    bool BuildFromExecutable();
    bool IsBuilt() const { return m_folders[kProgramFolder][0] != 0; }

    // Creates the folders the program writes into; one that exists is left
    // as it is. Icons and OEM are the user's or the maker's to create.
    void CreateFolders() const;

    // The folder of the index, "" for an unknown one. Folders 7 to 10 are
    // formed into one buffer that the next such call overwrites.
    const wchar_t* GetFolder(int index);
    // A folder held in the object (0 to 6, 11 and 12); "" for any other.
    const wchar_t* GetHeldFolder(int index) const;
    // The data file's full path, or its name alone; "" for an unknown index.
    const wchar_t* GetDataFile(int index, bool nameOnly) const;

private:
    wchar_t m_folders[kFolderCount][MAX_PATH] = {};
    wchar_t m_dataFiles[kDataFileCount][MAX_PATH] = {};
    wchar_t m_formed[MAX_PATH] = {};
};
