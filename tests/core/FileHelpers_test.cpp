/*
 * Checks the file helpers and the folder list on real files in a temporary folder made for each
 * test. The first tests cover names as plain strings, then the search for a picture with a known
 * extension, then existence and deletion. The last one scans a folder with the base list, two
 * derived lists and a name pattern, and reads the results back by index.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CFolderFileList.h"
#include "core/FileHelpers.h"
#include "tests/support/TestSupport.h"

namespace {

using tarvel::test::TempDir;
using tarvel::test::WriteBytes;

// The extension is what follows the last dot, compared without regard to case. The backslash gets
// no special treatment here, so "\a.b\c" has the extension "b\c"; ExtractFileName, in contrast,
// cuts at the last backslash first and then looks for a dot.
TEST(FileHelpers, ExtensionsAndNames)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* extension;
        bool has;
    } cases[] = {
        {L"a.ICO", L"ico", true},     {L"ico", L"ico", false},      {L"x.tar.gz", L"gz", true},
        {L"x.tar.gz", L"tar", false}, {L"\\a.b\\c", L"b\\c", true}, {L"a.", L"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.has, HasFileExtension(c.path, c.extension)) << c.path;
    EXPECT_FALSE(HasFileExtension(nullptr, L"ico"));
    EXPECT_FALSE(HasFileExtension(L"a.ico", nullptr));

    struct NameCase {
        const wchar_t* path;
        bool drop;
        const wchar_t* name;
    } names[] = {
        {L"\\Themes\\Blue\\colors.dat", false, L"colors.dat"},
        {L"\\Themes\\Blue\\colors.dat", true, L"colors"},
        {L"splash.png", true, L"splash"},
        {L"splash.png", false, L"splash.png"},
        {L"\\folder.with.dots\\name", true, L"name"},
        {L"\\folder\\", false, L""},
    };
    for (const NameCase& c : names) {
        // The mark shows that an empty name, as for a path ending in a backslash, is really
        // written and not just left over.
        wchar_t out[MAX_PATH] = L"#";
        EXPECT_TRUE(ExtractFileName(c.path, out, c.drop));
        EXPECT_STREQ(c.name, out) << c.path;
    }
    wchar_t out[MAX_PATH];
    EXPECT_FALSE(ExtractFileName(nullptr, out, false));
    EXPECT_FALSE(ExtractFileName(L"a", nullptr, false));
}

// Extensions are tried in a fixed order, not in the order of creation: jpg comes before gif, and
// bmp before jpg once that file exists.
TEST(FileHelpers, FindsPicturesInExtensionOrder)
{
    TempDir dir;
    ASSERT_TRUE(WriteBytes(dir / L"splash.gif", "g"));
    ASSERT_TRUE(WriteBytes(dir / L"splash.jpg", "j"));
    // This name only matches when "splash.png" is kept whole as the base, so it tells the two
    // settings of the drop flag apart.
    ASSERT_TRUE(WriteBytes(dir / L"splash.png.gif", "p"));

    wchar_t out[MAX_PATH];
    EXPECT_TRUE(FindPictureFile(dir.Path().c_str(), L"splash.png", out, MAX_PATH, true));
    EXPECT_EQ(dir / L"splash.jpg", out);
    ASSERT_TRUE(WriteBytes(dir / L"splash.bmp", "b"));
    std::wstring withSlash = dir.Path() + L"\\";
    EXPECT_TRUE(FindPictureFile(withSlash.c_str(), L"splash", out, MAX_PATH, false));
    EXPECT_EQ(dir / L"splash.bmp", out);
    // Without the drop flag the whole name is the base.
    EXPECT_TRUE(FindPictureFile(dir.Path().c_str(), L"splash.png", out, MAX_PATH, false));
    EXPECT_EQ(dir / L"splash.png.gif", out);
    // A null buffer of size 0 turns the call into a plain test for existence.
    EXPECT_TRUE(FindPictureFile(dir.Path().c_str(), L"splash", nullptr, 0, false));
    wchar_t small[8];
    EXPECT_TRUE(FindPictureFile(dir.Path().c_str(), L"splash", small, 8, false));
    // A path that is too long is cut to the seven characters that fit, and the call still returns
    // true because the file was found.
    EXPECT_EQ(7u, wcslen(small));

    EXPECT_FALSE(FindPictureFile(dir.Path().c_str(), L"missing", out, MAX_PATH, true));
    EXPECT_FALSE(FindPictureFile(nullptr, L"splash", out, MAX_PATH, true));
    EXPECT_FALSE(FindPictureFile(dir.Path().c_str(), nullptr, out, MAX_PATH, true));
}

TEST(FileHelpers, ExistsAndDeletesFilesAndWholeFolders)
{
    TempDir dir;
    std::wstring folder = dir / L"Themes";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((folder + L"\\Blue").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(folder + L"\\Blue\\colors.dat", "x"));
    ASSERT_TRUE(WriteBytes(dir / L"single.txt", "y"));

    // A folder counts as existing too, not only a file.
    EXPECT_TRUE(FileExists(folder.c_str()));
    EXPECT_TRUE(FileExists((dir / L"single.txt").c_str()));
    EXPECT_FALSE(FileExists(nullptr));

    EXPECT_TRUE(ShellDeleteFile((dir / L"single.txt").c_str()));
    EXPECT_FALSE(FileExists((dir / L"single.txt").c_str()));
    // The folder goes together with its subfolder and the file in it; it need not be emptied
    // first.
    EXPECT_TRUE(ShellDeleteFile(folder.c_str()));
    EXPECT_FALSE(FileExists(folder.c_str()));
    EXPECT_FALSE(ShellDeleteFile(nullptr));
    EXPECT_FALSE(ShellDeleteFile((dir / L"never-there").c_str()));
}

// Lists only ".ico" files, as the icon chooser does.
class IconFileList : public CFolderFileList {
public:
    // Returning true keeps an entry in the list. The entries "." and ".." have no such extension,
    // so they drop out as well.
    bool Filter(const WIN32_FIND_DATAW& entry) override
    {
        return HasFileExtension(entry.cFileName, L"ico");
    }
};

TEST(CFolderFileList, FiltersAndJoinsPaths)
{
    TempDir dir;
    ASSERT_TRUE(CreateDirectoryW((dir / L"Blue").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((dir / L"Green").c_str(), nullptr));
    for (const wchar_t* name : {L"a.ico", L"b.ICO", L"c.bmp"})
        ASSERT_TRUE(WriteBytes(dir / name, "x"));

    CFolderFileList all;
    // Two folders, three files and the two dot entries make 7. The folder is stored with a closing
    // backslash, ready for names to be joined to it.
    EXPECT_EQ(7, all.ScanFolder(dir.Path().c_str(), nullptr)); // with "." and ".."
    EXPECT_EQ(dir.Path() + L"\\", all.GetFolder());

    CSubfolderList folders;
    // Files are left out, but the dot entries count as folders: 2 + 2 = 4.
    EXPECT_EQ(4, folders.ScanFolder(dir.Path().c_str(), nullptr));
    IconFileList icons;
    ASSERT_EQ(2, icons.ScanFolder(dir.Path().c_str(), nullptr));
    std::wstring first = icons.GetName(0);
    // The order of a scan is up to the file system, so either name may come first.
    EXPECT_TRUE(first == L"a.ico" || first == L"b.ICO");
    EXPECT_EQ(dir / first, icons.GetFullPath(0));

    CFolderFileList pattern;
    std::wstring withSlash = dir.Path() + L"\\";
    ASSERT_EQ(1, pattern.ScanFolder(withSlash.c_str(), L"*.bmp"));
    EXPECT_STREQ(L"c.bmp", pattern.GetName(0));
    EXPECT_EQ(dir / L"c.bmp", pattern.GetFullPath(0)); // no doubled separator
    RefString text;
    EXPECT_TRUE(pattern.GetNameString(0, text));
    EXPECT_STREQ(L"c.bmp", text.c_str());
    EXPECT_TRUE(pattern.GetFullPathString(0, text));
    EXPECT_EQ(dir / L"c.bmp", text.c_str());

    // Out of range: empty names, and the folder alone as the full path.
    for (int index : {-1, 1}) {
        EXPECT_STREQ(L"", pattern.GetName(index));
        EXPECT_STREQ(L"", pattern.GetFullPath(index));
        EXPECT_TRUE(pattern.GetNameString(index, text));
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_TRUE(pattern.GetFullPathString(index, text));
        EXPECT_EQ(withSlash, text.c_str());
    }

    // A new scan replaces the earlier result, even when it finds nothing or gets no folder.
    EXPECT_EQ(0, pattern.ScanFolder(dir.Path().c_str(), L"*.none"));
    EXPECT_EQ(0, pattern.ScanFolder(nullptr, nullptr));
    EXPECT_STREQ(L"", pattern.GetName(0));
    // The list is filled again so that Clear has entries and a folder to remove.
    pattern.ScanFolder(dir.Path().c_str(), nullptr);
    pattern.Clear();
    EXPECT_EQ(0, pattern.GetCount());
    EXPECT_STREQ(L"", pattern.GetFolder());
}

} // namespace
