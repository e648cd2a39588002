/*
 * Checks the fitting of sizes, the BMP layout, packing at several colour depths, loading from
 * files and streams, and what is left behind after a failure. TwoColourBitmap draws the source and
 * WriteSample puts it on disk in a temporary folder; the tests load or convert that file and
 * compare sizes, headers and a few pixels. The fixture initialises COM on the test's thread and
 * balances that afterwards.
 */
#include <gtest/gtest.h>

#include <objbase.h>
#include <shlwapi.h>

#include <cstring>
#include <string>

#include "core/BmpWriter.h"
#include "core/FileHelpers.h"
#include "core/GdiHolders.h"
#include "core/Pictures.h"
#include "tests/support/TestSupport.h"

namespace {

using tarvel::test::ReadBytes;
using tarvel::test::TempDir;
using tarvel::test::WriteBytes;

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Copies the bytes because fields in the file need not be aligned: the DWORD at offset 2 is not.
// The caller must make sure that offset + sizeof(T) lies within the bytes.
template <class T> T Read(const std::string& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// GDI lets a bitmap be selected into one memory context at a time, so the bitmap must be free when
// this is called. The selection is declared after the context and so ends before it.
COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    OwnedMemoryDC dc(nullptr);
    ScopedSelectObject select(dc.Get(), bitmap);
    return GetPixel(dc.Get(), x, y);
}

// A bitmap selected into no context, red on the left half and blue on the right.
HBITMAP TwoColourBitmap(int width, int height)
{
    ScreenDC screen;
    // Made from the screen's context: a new memory context holds a monochrome bitmap, and one
    // compatible with it would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen.Get(), width, height);
    OwnedMemoryDC dc(screen.Get());
    ScopedSelectObject select(dc.Get(), bitmap);
    OwnedBrush red(CreateSolidBrush(kRed));
    OwnedBrush blue(CreateSolidBrush(kBlue));
    RECT left = {0, 0, width / 2, height};
    RECT right = {width / 2, 0, width, height};
    FillRect(dc.Get(), &left, red.Get());
    FillRect(dc.Get(), &right, blue.Get());
    // The caller owns the bitmap and must delete it. Its selection ends as the function returns.
    return bitmap;
}

class PicturesTest : public testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }

    // A 100 x 80 picture, red on the left and blue on the right, written at
    // the display's depth.
    std::wstring WriteSample()
    {
        OwnedBitmap sample(TwoColourBitmap(100, 80));
        std::wstring path = dir / L"sample.bmp";
        ScreenDC screen;
        EXPECT_TRUE(WriteBitmapAsBmp(screen.Get(), sample.Get(), path.c_str()));
        return path;
    }

    TempDir dir;
};

TEST(Pictures, FitsSizesKeepingTheirAspect)
{
    // The tighter side decides. 640 x 480 in 240 x 240 is bound by the width: 480 * 240 / 640 =
    // 180. 100 x 200 in 240 x 320 would be 480 high at full width, so the height decides: 100 *
    // 320 / 200 = 160. That case also shows that small sizes grow to the box.
    struct Case {
        int boxWidth, boxHeight, width, height, fittedWidth, fittedHeight;
    } cases[] = {
        {240, 240, 640, 480, 240, 180}, {240, 320, 100, 200, 160, 320},
        {50, 50, 100, 80, 50, 40},      {240, 320, 300, 300, 240, 240},
        {320, 240, 480, 640, 180, 240}, {240, 240, 240, 240, 240, 240},
    };
    for (const Case& c : cases) {
        int width = c.width, height = c.height;
        FitSizeKeepAspect(c.boxWidth, c.boxHeight, width, height);
        EXPECT_EQ(c.fittedWidth, width) << c.width << "x" << c.height;
        EXPECT_EQ(c.fittedHeight, height) << c.width << "x" << c.height;
    }
}

TEST(Pictures, StreamSizeLeavesTheStreamAtItsStart)
{
    std::string bytes(1234, 'x');
    IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                        static_cast<UINT>(bytes.size()));
    ASSERT_NE(nullptr, stream);
    LARGE_INTEGER middle = {};
    // Starting at 100 shows that the size is counted from the beginning, not from the current
    // position, and that the stream ends at 0 and not back at 100.
    middle.QuadPart = 100;
    stream->Seek(middle, STREAM_SEEK_SET, nullptr);
    DWORD size = 0;
    EXPECT_EQ(S_OK, GetStreamSize(stream, &size));
    EXPECT_EQ(1234u, size);
    LARGE_INTEGER zero = {};
    ULARGE_INTEGER position = {};
    // A seek by zero from the current position moves nothing and reports where the stream stands.
    stream->Seek(zero, STREAM_SEEK_CUR, &position);
    EXPECT_EQ(0u, position.QuadPart);
    EXPECT_EQ(E_FAIL, GetStreamSize(nullptr, &size));
    EXPECT_EQ(E_FAIL, GetStreamSize(stream, nullptr));
    stream->Release();
}

TEST_F(PicturesTest, WritesABmpWithItsHeaders)
{
    std::string file = ReadBytes(WriteSample());
    ScreenDC screen;
    int depth = GetDeviceCaps(screen.Get(), BITSPIXEL);
    // 14 bytes of file header and 40 of bitmap header; the reads below need them all.
    ASSERT_GE(file.size(), 54u);
    // The letters BM, read as a little-endian word.
    EXPECT_EQ(0x4D42, Read<WORD>(file, 0));
    EXPECT_EQ(file.size(), Read<DWORD>(file, 2));
    EXPECT_EQ(0u, Read<DWORD>(file, 6));
    auto header = Read<BITMAPINFOHEADER>(file, 14);
    EXPECT_EQ(40u, header.biSize);
    EXPECT_EQ(100, header.biWidth);
    EXPECT_EQ(80, header.biHeight);
    EXPECT_EQ(depth, header.biBitCount);
    // Each row is padded to a multiple of four bytes. At 24 bits: (2400 + 31) / 32 = 75, times 4
    // is 300 bytes a row, and 80 rows make 24000.
    EXPECT_EQ(static_cast<DWORD>((100 * depth + 31) / 32 * 4 * 80), header.biSizeImage);
    // Up to 8 bits a palette of 4-byte entries lies between the headers and the pixels. At 8 bits
    // it takes 4 << 8 = 1024 bytes, so the pixels start at 1078.
    DWORD offset = 54 + (depth <= 8 ? 4u << depth : 0u);
    EXPECT_EQ(offset, Read<DWORD>(file, 10));
    EXPECT_EQ(file.size(), offset + header.biSizeImage);
    EXPECT_FALSE(FileExists((dir / L"sample.bmp.tmp").c_str()));
}

TEST_F(PicturesTest, PacksForEveryDisplayDepth)
{
    OwnedBitmap sample(TwoColourBitmap(10, 6));
    ScreenDC screen;
    struct Case {
        int depth;
        int bits; // what the section gets
        size_t colors;
        LONG resolution;
    } cases[] = {
        {32, 32, 0, 0}, {24, 24, 0, 3780}, {16, 16, 0, 3780},
        {8, 8, 256, 0}, {4, 4, 16, 0},     {1, 1, 2, 0},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> packed = PackBitmapForDisplay(screen.Get(), sample.Get(), c.depth, false);
        ASSERT_FALSE(packed.empty()) << c.depth;
        BITMAPINFOHEADER header;
        std::memcpy(&header, packed.data(), sizeof(header));
        EXPECT_EQ(c.bits, header.biBitCount);
        EXPECT_EQ(c.resolution, header.biXPelsPerMeter) << c.depth;
        // Header, palette and pixels follow each other without gaps. At depth 8 the rows of 10
        // bytes are padded to 12, which gives 40 + 1024 + 72 = 1136.
        EXPECT_EQ(sizeof(header) + 4 * c.colors + header.biSizeImage, packed.size()) << c.depth;
        if (c.depth == 4) {
            auto* colors = reinterpret_cast<const RGBQUAD*>(packed.data() + sizeof(header));
            EXPECT_EQ(128, colors[1].rgbRed); // the fixed 16-colour palette
            EXPECT_EQ(0, colors[1].rgbGreen);
            EXPECT_EQ(255, colors[15].rgbBlue);
        }
    }
    OwnedBitmap dead(CreateCompatibleBitmap(screen.Get(), 2, 2));
    // Keeps the handle's value past Reset, so the call below gets a handle whose bitmap is gone
    // and must answer with an empty result.
    HBITMAP deleted = dead.Get();
    dead.Reset();
    EXPECT_TRUE(PackBitmapForDisplay(screen.Get(), deleted, 32, false).empty());
}

TEST_F(PicturesTest, ReadsBackWhatItWroteFittedToTheBox)
{
    std::wstring path = WriteSample();

    // A value that is neither null nor a real handle, so the check below proves that the call
    // itself wrote null.
    HBITMAP bitmap = reinterpret_cast<HBITMAP>(1);
    int width = 240, height = 240;
    EXPECT_EQ(S_OK, LoadPictureFile(path.c_str(), &bitmap, &width, &height));
    EXPECT_EQ(nullptr, bitmap); // fits already: the caller keeps the file
    // The sizes stay those of the box, not the picture's 100 x 80. S_OK alone does not promise a
    // bitmap, so a caller must test the handle as well.
    EXPECT_EQ(240, width);
    EXPECT_EQ(240, height);

    // The width is halved to 50, and 80 * 50 / 100 = 40 gives the height.
    width = height = 50;
    ASSERT_EQ(S_OK, LoadPictureFile(path.c_str(), &bitmap, &width, &height));
    ASSERT_NE(nullptr, bitmap);
    EXPECT_EQ(50, width);
    EXPECT_EQ(40, height);
    // The colours meet at x = 25 after scaling. 5 and 45 lie well away from there, where scaling
    // may blend them.
    EXPECT_EQ(kRed, PixelOf(bitmap, 5, 20));
    EXPECT_EQ(kBlue, PixelOf(bitmap, 45, 20));
    DeleteObject(bitmap);

    // A box of zero means the picture's own size, and here a bitmap is returned although nothing
    // is scaled.
    width = height = 0;
    ASSERT_EQ(S_OK, LoadPictureFile(path.c_str(), &bitmap, &width, &height));
    EXPECT_EQ(100, width);
    EXPECT_EQ(80, height);
    DeleteObject(bitmap);

    // From a stream a small picture is scaled up to the box.
    std::string bytes = ReadBytes(path);
    IStream* stream = SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                        static_cast<UINT>(bytes.size()));
    width = 240, height = 240;
    ASSERT_EQ(S_OK, LoadPictureFromStream(stream, &bitmap, &width, &height));
    EXPECT_EQ(240, width);
    // 80 * 240 / 100 = 192. The same box gave no bitmap when the picture came from a file.
    EXPECT_EQ(192, height);
    EXPECT_EQ(kBlue, PixelOf(bitmap, 200, 100));
    DeleteObject(bitmap);
    stream->Release();
}

TEST_F(PicturesTest, SavesAPictureFittedToTheBox)
{
    std::wstring source = WriteSample();
    int width = 0, height = 0;
    EXPECT_TRUE(GetPictureFileSize(source.c_str(), &width, &height));
    EXPECT_EQ(100, width);
    EXPECT_EQ(80, height);

    std::wstring target = dir / L"apptbkg.bmp";
    SIZE box = {50, 50};
    ASSERT_TRUE(SavePictureAsBmp(nullptr, source.c_str(), target.c_str(), &box));
    EXPECT_TRUE(GetPictureFileSize(target.c_str(), &width, &height));
    EXPECT_EQ(50, width);
    EXPECT_EQ(40, height);

    // A picture that fits already is not rewritten: the source serves.
    std::wstring untouched = dir / L"taskbkg.bmp";
    SIZE screen = {240, 320};
    EXPECT_FALSE(SavePictureAsBmp(nullptr, source.c_str(), untouched.c_str(), &screen));
    EXPECT_FALSE(FileExists(untouched.c_str()));
    EXPECT_FALSE(SavePictureAsBmp(nullptr, (dir / L"none.jpg").c_str(), target.c_str(), &box));
    EXPECT_FALSE(SavePictureAsBmp(nullptr, source.c_str(), target.c_str(), nullptr));
    EXPECT_FALSE(SavePictureAsBmp(nullptr, nullptr, target.c_str(), &box));
    EXPECT_FALSE(SavePictureAsBmp(nullptr, source.c_str(), nullptr, &box));

    EXPECT_FALSE(GetPictureFileSize((dir / L"none.jpg").c_str(), &width, &height));
    EXPECT_FALSE(GetPictureFileSize(source.c_str(), nullptr, &height));
    EXPECT_FALSE(GetPictureFileSize(nullptr, &width, &height));
}

TEST_F(PicturesTest, DecodingFailuresAreReported)
{
    HBITMAP bitmap = nullptr;
    int width = 50, height = 50;
    EXPECT_TRUE(FAILED(LoadPictureFile((dir / L"missing.bmp").c_str(), &bitmap, &width, &height)));
    ASSERT_TRUE(WriteBytes(dir / L"garbage.jpg", "not a picture at all"));
    EXPECT_TRUE(FAILED(LoadPictureFile((dir / L"garbage.jpg").c_str(), &bitmap, &width, &height)));
    EXPECT_EQ(nullptr, bitmap);
    // A failed load leaves the box size as the caller set it.
    EXPECT_EQ(50, width);
    EXPECT_EQ(E_FAIL, LoadPictureFile(nullptr, &bitmap, &width, &height));
    EXPECT_EQ(E_FAIL, LoadPictureFile(L"x.bmp", nullptr, &width, &height));
    EXPECT_EQ(E_FAIL, LoadPictureFromStream(nullptr, &bitmap, &width, &height));
    EXPECT_EQ(nullptr, ImageToDib(nullptr, kRed));
}

TEST_F(PicturesTest, AFailedWriteKeepsTheOldFileAndLeavesNoPartOfTheNewOne)
{
    std::wstring path = dir / L"noitems.bmp";
    ASSERT_TRUE(WriteBytes(path, "old picture"));

    // A packed bitmap whose header can be read but whose bits can't: the
    // write of the bits fails half way.
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    // Page protection covers whole pages, so the block is two of them: the header sits in the
    // first and the second is closed to reading.
    DWORD page = system.dwPageSize;
    auto* block = static_cast<BYTE*>(
        VirtualAlloc(nullptr, 2 * page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(nullptr, block);
    // 4 x 4 pixels of 4 bytes make the 64 bytes of image size.
    BITMAPINFOHEADER header = {sizeof(header), 4, 4, 1, 32, BI_RGB, 64, 0, 0, 0, 0};
    std::memcpy(block, &header, sizeof(header));
    DWORD old;
    ASSERT_TRUE(VirtualProtect(block + page, page, PAGE_NOACCESS, &old));

    EXPECT_FALSE(WriteBmpFile(path.c_str(), block, 2 * page));
    // The old picture must survive until the new one is complete, and the .tmp file must not stay
    // behind.
    EXPECT_EQ("old picture", ReadBytes(path));
    EXPECT_FALSE(FileExists((path + L".tmp").c_str()));
    // MEM_RELEASE requires a size of 0 and frees both pages.
    VirtualFree(block, 0, MEM_RELEASE);

    // One byte short of a header is refused.
    EXPECT_FALSE(WriteBmpFile(path.c_str(), &header, sizeof(header) - 1));
    EXPECT_FALSE(WriteBmpFile(nullptr, &header, sizeof(header)));
    EXPECT_FALSE(WriteBmpFile((dir / L"no-such-folder\\x.bmp").c_str(), &header, sizeof(header)));
    EXPECT_EQ("old picture", ReadBytes(path));

    // A good write replaces the old file.
    EXPECT_TRUE(WriteBmpFile(path.c_str(), &header, sizeof(header)));
    // A header without any pixels is accepted: the file is the 14-byte file header plus the 40
    // bytes passed in.
    EXPECT_EQ(14u + sizeof(header), ReadBytes(path).size());
}

} // namespace
