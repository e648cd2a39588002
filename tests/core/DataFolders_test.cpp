/*
 * Checks how DataFolders forms the paths of the program's folders and data files from one base
 * folder, and which folders it creates on disk. Build or BuildFromExecutable has to come first;
 * until then, lookups give empty strings. Most tests compare text alone, and the one that creates
 * folders works in a temporary directory.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/DataFolders.h"
#include "tests/support/TestSupport.h"

using namespace tarvel::test;

namespace {

const std::wstring kBase = L"\\Program Files\\Tarvel\\";

TEST(DataFolders, FormsEveryFolderUnderTheProgramFolder)
{
    DataFolders folders;
    folders.Build(kBase.c_str());
    const wchar_t* expected[] = {
        L"",        L"Icons\\",          L"Assigned\\",      L"Themes\\",           L"OEM\\",
        L"Updates\\", L"Images\\",       L"Images\\Appt\\",  L"Images\\Task\\",     L"Images\\NoItems\\",
        L"Themes\\My Backup\\", L"Templates\\", L"Filters\\",
    };
    // The index is the folder's number, so expected follows that order. Each result is compared at
    // once, because a later call may overwrite it.
    for (int i = 0; i < DataFolders::kFolderCount; ++i)
        EXPECT_EQ(kBase + expected[i], folders.GetFolder(i)) << i;
    EXPECT_STREQ(L"", folders.GetFolder(13));
    EXPECT_STREQ(L"", folders.GetFolder(-1));
}

// Some folders are held as strings of their own and others are put together on demand in one
// shared buffer. Asking for the task folder overwrites the appointment folder, so appt now reads
// Images\Task. Copy a formed path before the next call. GetHeldFolder gives an empty string for a
// formed folder.
TEST(DataFolders, FormedFoldersShareOneBuffer)
{
    DataFolders folders;
    folders.Build(kBase.c_str());
    const wchar_t* appt = folders.GetFolder(kApptImagesFolder);
    const wchar_t* task = folders.GetFolder(kTaskImagesFolder);
    EXPECT_EQ(appt, task);
    EXPECT_EQ(kBase + L"Images\\Task\\", appt);
    EXPECT_STREQ(L"", folders.GetHeldFolder(kTaskImagesFolder));
    EXPECT_EQ(kBase + L"Images\\", folders.GetHeldFolder(kImagesFolder));
}

TEST(DataFolders, NamesAndPathsOfTheDataFiles)
{
    DataFolders folders;
    folders.Build(kBase.c_str());
    struct Case {
        const wchar_t* name;
        const wchar_t* path;
    };
    const Case cases[] = {
        {L"tarvel.dat", L"tarvel.dat"},
        {L"tarvelcolors.dat", L"tarvelcolors.dat"},
        {L"categoryinfo.dat", L"categoryinfo.dat"},
        {L"splash.bmp", L"OEM\\splash.bmp"},
        {L"tile.bmp", L"OEM\\tile.bmp"},
        {L"noitems.bmp", L"Images\\noitems.bmp"},
        {L"apptbkg.bmp", L"Images\\apptbkg.bmp"},
        {L"taskbkg.bmp", L"Images\\taskbkg.bmp"},
    };
    // With true the bare name is returned, with false the full path, which may lie in the OEM or
    // Images folder.
    for (int i = 0; i < DataFolders::kDataFileCount; ++i) {
        EXPECT_STREQ(cases[i].name, folders.GetDataFile(i, true));
        EXPECT_EQ(kBase + cases[i].path, folders.GetDataFile(i, false));
    }
    EXPECT_STREQ(L"", folders.GetDataFile(8, true));
    EXPECT_STREQ(L"", folders.GetDataFile(8, false));
}

TEST(DataFolders, NothingIsFormedBeforeTheProgramFolderIsKnown)
{
    DataFolders folders;
    EXPECT_FALSE(folders.IsBuilt());
    EXPECT_STREQ(L"", folders.GetFolder(kThemeBackupFolder));
    EXPECT_STREQ(L"", folders.GetDataFile(kOptionsFile, false));
}

// Themes exists beforehand with a file in it, which shows that CreateFolders accepts a folder that
// is already there and leaves its contents alone. The search covers the top level only, so folders
// inside these six are not checked. Icons and OEM must not appear.
TEST(DataFolders, AFirstStartCreatesTheSixFoldersItWritesInto)
{
    TempDir dir;
    ASSERT_TRUE(CreateDirectoryW((dir / L"Themes").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(dir / L"Themes\\kept.dat", "kept"));

    DataFolders folders;
    folders.Build((dir.Path() + L"\\").c_str());
    folders.CreateFolders();

    std::set<std::wstring> found;
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((dir / L"*").c_str(), &fd);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    do {
        if (wcscmp(fd.cFileName, L".") && wcscmp(fd.cFileName, L".."))
            found.insert(fd.cFileName);
    } while (FindNextFileW(find, &fd));
    FindClose(find);
    EXPECT_EQ((std::set<std::wstring>{L"Assigned", L"Filters", L"Images", L"Templates", L"Themes",
                                      L"Updates"}),
              found);
    EXPECT_EQ("kept", ReadBytes(dir / L"Themes\\kept.dat"));
}

TEST(DataFolders, BuildsFromTheExecutablesFolder)
{
    DataFolders folders;
    ASSERT_TRUE(folders.BuildFromExecutable());
    EXPECT_EQ(ExeDir() + L"\\", folders.GetFolder(kProgramFolder));
}

// Entries 3 to 5 are the names of entries 0 to 2 without their extension, so index i + 3 is the
// bare name for bitmap i. An index just outside the table gives an empty string, not null.
TEST(FixedFileName, ByIndex)
{
    const wchar_t* expected[] = {L"noitems.bmp", L"apptbkg.bmp", L"taskbkg.bmp",
                                 L"noitems",     L"apptbkg",     L"taskbkg",
                                 L"palette.dat", L"colors.dat",  L"My Backup"};
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(expected[i], GetFixedFileName(i));
    EXPECT_STREQ(L"", GetFixedFileName(9));
    EXPECT_STREQ(L"", GetFixedFileName(-1));
}

}  // namespace
