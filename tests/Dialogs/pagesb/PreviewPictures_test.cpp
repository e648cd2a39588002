/*
 * Tests how a picked picture is stored for the preview and how its name is shown in a row. Storing
 * takes the picked file, a target folder and a size limit: a larger picture is converted into the
 * folder as a bitmap, others are used from where they are. Either way the folder is cleared of
 * earlier pictures. The files are real ones in a temporary directory.
 */
#include <gtest/gtest.h>

#include <objbase.h>

#include <string>

#include "Dialogs/pages/PreviewPictures.h"
#include "core/Pictures.h"
#include "tests/platform/PictureFiles.h"
#include "tests/support/TestSupport.h"

using namespace tarvel::test;

namespace {

// An "Images" folder with the empty-list picture's folder in it.
class PreviewPictures : public testing::Test {
protected:
    void SetUp() override
    {
        // The picture codecs are COM objects, so COM has to be running on this thread before a
        // picture is encoded or read.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // CreateDirectoryW makes one level at a time, so the parent comes first.
        CreateDirectoryW(images.c_str(), nullptr);
        CreateDirectoryW(folder.c_str(), nullptr);
    }
    void TearDown() override { CoUninitialize(); }

    std::wstring Picture(const std::wstring& path, UINT width, UINT height)
    {
        EXPECT_TRUE(WriteBytes(path, EncodePicture(GUID_ContainerFormatJpeg, width, height,
                                                   RGB(255, 0, 0), RGB(0, 0, 255))));
        return path;
    }
    std::wstring Store(const std::wstring& picked)
    {
        wchar_t stored[MAX_PATH] = {};
        // The folder is passed with its closing backslash.
        StorePictureInFolder(nullptr, (folder + L"\\").c_str(), picked.c_str(), box, stored);
        return stored;
    }

    // Members are initialised in the order they are declared, and the two paths are built from
    // this one, so the order must stay.
    TempDir dir;
    std::wstring images = dir / L"Images";
    std::wstring folder = images + L"\\NoItems";
    SIZE box = {320, 320};
};

TEST_F(PreviewPictures, LargePictureIsConvertedIntoAnEmptiedFolder)
{
    ASSERT_TRUE(WriteBytes(folder + L"\\older.bmp", "the picture chosen before"));
    std::wstring picked = Picture(dir / L"holiday.jpg", 640, 480);

    std::wstring stored = Store(picked);
    EXPECT_EQ(folder + L"\\holiday.bmp", stored);
    int width = 0, height = 0;
    ASSERT_TRUE(GetPictureFileSize(stored.c_str(), &width, &height));
    // 640 x 480 is halved to fit the 320 x 320 box, which keeps its proportions and gives 320 x
    // 240.
    EXPECT_EQ(320, width);
    EXPECT_EQ(240, height);
    EXPECT_FALSE(FileExists(folder + L"\\older.bmp"));
    // No intermediate file may be left beside the folder either.
    EXPECT_FALSE(FileExists(folder + L".new.bmp"));
    EXPECT_TRUE(FileExists(picked));
}

TEST_F(PreviewPictures, PictureThatFitsIsUsedFromWhereItWasPicked)
{
    ASSERT_TRUE(WriteBytes(folder + L"\\older.bmp", "the picture chosen before"));
    std::wstring picked = Picture(dir / L"small.jpg", 100, 80);
    EXPECT_EQ(picked, Store(picked));
    // The folder is emptied even though nothing new is put into it.
    EXPECT_FALSE(FileExists(folder + L"\\older.bmp"));

    // Nor is a file that is no picture at all lost.
    ASSERT_TRUE(WriteBytes(dir / L"broken.jpg", "not a picture"));
    EXPECT_EQ(dir / L"broken.jpg", Store(dir / L"broken.jpg"));
}

TEST_F(PreviewPictures, PickingThePictureInUseAgainKeepsIt)
{
    // A picture that needs no conversion, picked from inside its own folder.
    std::wstring inside = Picture(folder + L"\\kept.jpg", 100, 80);
    // Emptying the folder must spare the picked file, as its path is the one stored.
    EXPECT_EQ(inside, Store(inside));
    EXPECT_TRUE(FileExists(inside));

    // A large one there is converted before the folder is emptied.
    std::wstring large = Picture(folder + L"\\large.jpg", 640, 640);
    std::wstring stored = Store(large);
    EXPECT_EQ(folder + L"\\large.bmp", stored);
    EXPECT_TRUE(FileExists(stored));
    // The small picture is no longer in use and goes with the rest.
    EXPECT_FALSE(FileExists(inside));
}

TEST_F(PreviewPictures, RowShowsTheNameOfAnExistingFileOnly)
{
    wchar_t name[MAX_PATH];
    std::wstring picked = Picture(dir / L"Beach.Day.jpg", 10, 10);
    EXPECT_TRUE(PictureRowName(picked.c_str(), name));
    // Only the last extension is cut off; the earlier dot belongs to the name.
    EXPECT_STREQ(L"Beach.Day", name);
    EXPECT_FALSE(PictureRowName((dir / L"gone.bmp").c_str(), name));
    // A failed call empties the buffer, so the name from the call before does not linger.
    EXPECT_STREQ(L"", name);
    EXPECT_FALSE(PictureRowName(L"", name));
    EXPECT_FALSE(PictureRowName(nullptr, name));
}

} // namespace
