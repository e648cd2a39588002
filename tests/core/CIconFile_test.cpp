/*
 * Builds icon files in memory, gives them to CIconFile and checks the icon, the image chosen or
 * the result code. MakeIcon writes a directory and appends the images made by MakeImage. The tests
 * for damage then overwrite single fields at known offsets, using ImageOffset to find an image's
 * header. Load does the casts and supplies a reader when the test needs none of its own. An icon
 * that was loaded belongs to the test, which destroys it.
 */
#include "core/CIconFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

struct ImageSpec {
    int size;
    int depth;
};

// Stores the low byte first, as icon files do. It writes by index and does not grow the string, so
// both bytes must already exist.
void PutWord(std::string& s, size_t at, unsigned v)
{
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void PutDword(std::string& s, size_t at, unsigned v)
{
    PutWord(s, at, v & 0xFFFF);
    PutWord(s, at + 2, v >> 16);
}

// Bitmap rows are padded to whole groups of 32 bits. A row of 7 pixels at 24 bits has 168 bits, so
// it takes 6 groups, or 24 bytes.
unsigned Stride(int depth, int width)
{
    return ((depth * width + 31) / 32) * 4;
}

// One image: header, palette for 8 bits or less, colour bits, mask bits.
std::string MakeImage(const ImageSpec& spec)
{
    const int s = spec.size;
    // A palette entry takes 4 bytes, so 8 bits need 256 * 4 = 1024. Above 8 bits the pixels hold
    // their colours themselves.
    const unsigned palette = spec.depth <= 8 ? (1u << spec.depth) * 4 : 0;
    std::string image(40 + palette + Stride(spec.depth, s) * s + Stride(1, s) * s, '\0');
    PutDword(image, 0, 40);
    PutDword(image, 4, s);
    // An icon's header counts the colour rows and the mask rows together, so a 16 pixel image says
    // 32.
    PutDword(image, 8, 2 * s);
    PutWord(image, 12, 1);
    PutWord(image, 14, spec.depth);
    for (size_t i = 40 + palette; i < image.size(); ++i)
        image[i] = static_cast<char>(0x5A);
    return image;
}

std::string MakeIcon(const std::vector<ImageSpec>& specs, unsigned type = 1)
{
    // The whole directory is reserved first, so the file's length in each round is the offset of
    // the next image. With one entry the image starts at 6 + 16 = 22.
    std::string file(6 + 16 * specs.size(), '\0');
    PutWord(file, 2, type);
    PutWord(file, 4, static_cast<unsigned>(specs.size()));
    for (size_t i = 0; i < specs.size(); ++i) {
        const std::string image = MakeImage(specs[i]);
        const size_t entry = 6 + 16 * i;
        file[entry] = static_cast<char>(specs[i].size);
        file[entry + 1] = static_cast<char>(specs[i].size);
        PutWord(file, entry + 4, 1);
        PutWord(file, entry + 6, specs[i].depth);
        PutDword(file, entry + 8, static_cast<unsigned>(image.size()));
        // Must be read before the image is appended, or the entry would point behind its own
        // image.
        PutDword(file, entry + 12, static_cast<unsigned>(file.size()));
        file += image;
    }
    return file;
}

// Offset of image i's header in a file made by MakeIcon.
size_t ImageOffset(const std::string& file, int i)
{
    const auto* p = reinterpret_cast<const unsigned char*>(file.data()) + 6 + 16 * i + 12;
    // The bytes are read as unsigned, or values from 0x80 up would turn negative. The top byte is
    // widened before the shift to keep it out of an int's sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<size_t>(p[3]) << 24);
}

// Pass a reader to look at its image list afterwards. Without one, a local reader is used and ends
// with this call, while the icon lives on for the caller.
int Load(const std::string& file, int size, int depth, bool fallback, HICON* icon,
         CIconFile* reader = nullptr)
{
    CIconFile local;
    CIconFile& r = reader ? *reader : local;
    return r.LoadIconData(reinterpret_cast<const BYTE*>(file.data()),
                          static_cast<DWORD>(file.size()), size, depth, fallback, icon);
}

// GetIconInfo makes new bitmaps that the caller must delete. An icon without a colour bitmap is
// measured by its mask. A handle that is no icon gives 0, so the size check fails.
int IconWidth(HICON icon)
{
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return 0;
    BITMAP bm{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bm), &bm);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return bm.bmWidth;
}

const std::vector<ImageSpec> kMixed = {{16, 4}, {16, 32}, {32, 8}};

TEST(CIconFile, EveryDepthAndSizeBuildsAnIconOfThatSize)
{
    for (int depth : {1, 4, 8, 16, 24, 32}) {
        // Sizes 7 and 31 give rows that need padding at low depths: 7 pixels at 1 bit fill 7 of 32
        // bits.
        for (int size : {7, 16, 31, 64}) {
            HICON icon = nullptr;
            CIconFile reader;
            ASSERT_EQ(Load(MakeIcon({{size, depth}}), size, depth, false, &icon, &reader),
                      CIconFile::kOk)
                << size << " at " << depth;
            EXPECT_EQ(IconWidth(icon), size);
            EXPECT_EQ(reader.GetIcon(), icon);
            DestroyIcon(icon);
        }
    }
}

TEST(CIconFile, PicksTheWantedDepthOrTheDeepestOfTheSize)
{
    CIconFile reader;
    HICON icon = nullptr;
    ASSERT_EQ(Load(MakeIcon(kMixed), 16, 32, false, &icon, &reader), CIconFile::kOk);
    DestroyIcon(icon);
    ASSERT_EQ(reader.GetImageCount(), 3);
    EXPECT_EQ(reader.GetImageSize(2), 32);
    EXPECT_EQ(reader.GetImageDepth(0), 4);

    // Wanted 16 at 24 bits: only with fallback, and then the 32-bit image.
    icon = nullptr;
    EXPECT_EQ(Load(MakeIcon(kMixed), 16, 24, false, &icon), CIconFile::kNoSuchSize);
    EXPECT_EQ(icon, nullptr);
    std::string deepestDamaged = MakeIcon(kMixed);
    // Damage the 4-bit image's mask length: choosing it would fail, so a
    // success proves the 32-bit image was taken.
    PutDword(deepestDamaged, 6 + 8, 41);
    ASSERT_EQ(Load(deepestDamaged, 16, 24, true, &icon), CIconFile::kOk);
    DestroyIcon(icon);

    // Fallback relaxes the depth but not the size: there is no 48 pixel image, so the load still
    // fails.
    EXPECT_EQ(Load(MakeIcon(kMixed), 48, 0, true, &icon), CIconFile::kNoSuchSize);
}

TEST(CIconFile, RefusesWhatIsNotAnIcon)
{
    HICON icon = nullptr;
    // Type 2 marks a cursor file, which has the same layout but is refused.
    EXPECT_EQ(Load(MakeIcon({{16, 32}}, 2), 16, 0, true, &icon), CIconFile::kNotAnIcon);
    EXPECT_EQ(Load(MakeIcon({}), 16, 0, true, &icon), CIconFile::kNoImages);
    // The length is given because the text consists of zeros and would otherwise end at once. Two
    // bytes are too few for the 6 byte file header.
    EXPECT_EQ(Load(std::string("\0\0", 2), 16, 0, true, &icon), CIconFile::kNotAnIcon);
    std::string reserved = MakeIcon({{16, 32}});
    reserved[0] = 1;
    EXPECT_EQ(Load(reserved, 16, 0, true, &icon), CIconFile::kNotAnIcon);
    EXPECT_EQ(Load(MakeIcon({{16, 32}}), 16, 0, true, nullptr), CIconFile::kBadArguments);
    CIconFile reader;
    EXPECT_EQ(reader.LoadIconData(nullptr, 10, 16, 0, true, &icon), CIconFile::kBadArguments);
    EXPECT_EQ(icon, nullptr);
}

TEST(CIconFile, OnlyTheFirstTwentyImagesCount)
{
    // Size 24 occurs only from the 21st image on, so finding it would mean that the limit was
    // passed.
    std::vector<ImageSpec> specs(20, ImageSpec{16, 4});
    for (int i = 0; i < 5; ++i)
        specs.push_back({24, 32});
    HICON icon = nullptr;
    CIconFile reader;
    EXPECT_EQ(Load(MakeIcon(specs), 24, 0, true, &icon, &reader), CIconFile::kNoSuchSize);
    EXPECT_EQ(reader.GetImageCount(), 20);
}

// Damaged files: every one is refused with a result code and no icon, and
// nothing is read beyond the data.
TEST(CIconFile, DamagedHeadersAndOverflowingSizesAreRefused)
{
    const std::string good = MakeIcon({{16, 8}});
    const size_t image = ImageOffset(good, 0);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases;
    // Each case changes a fresh copy of the good file, so one case's damage does not reach the
    // next.
    auto with = [&](const char* what, auto change) {
        std::string bytes = good;
        change(bytes);
        cases.push_back({what, bytes});
    };
    with("directory cut short", [](std::string& b) { b.resize(10); });
    with("count beyond directory", [](std::string& b) { PutWord(b, 4, 900); });
    with("offset beyond data", [](std::string& b) { PutDword(b, 6 + 12, 0x7FFFFFF0); });
    // Leaves 8 bytes after the offset, fewer than the 40 of an image header.
    with("offset near end", [](std::string& b) { PutDword(b, 6 + 12, static_cast<unsigned>(b.size() - 8)); });
    with("bytes beyond data", [](std::string& b) { PutDword(b, 6 + 8, 0xFFFFFFF0); });
    with("bytes wrap with offset", [&](std::string& b) {
        // Offset plus length is 2^32 + 4, which wraps to 4 in 32 bits and would look as if it
        // fitted. The sum has to be checked without wrapping.
        PutDword(b, 6 + 8, static_cast<unsigned>(0x100000000ull - image + 4));
    });
    with("image cut short", [](std::string& b) { b.resize(b.size() - 3); });
    // At 4 bytes an entry, 0x40000001 entries make 2^32 + 4 bytes, which wraps to 4 in 32 bits.
    with("palette count huge", [&](std::string& b) { PutDword(b, image + 32, 0x40000001); });
    // 8 bits can name 256 colours, so 257 is the first count too many.
    with("palette count above depth", [&](std::string& b) { PutDword(b, image + 32, 257); });
    with("width huge", [&](std::string& b) { PutDword(b, image + 4, 0x7FFFFFFF); });
    with("width zero", [&](std::string& b) { PutDword(b, image + 4, 0); });
    with("width negative", [&](std::string& b) { PutDword(b, image + 4, 0xFFFFFFF0); });
    with("height negative", [&](std::string& b) { PutDword(b, image + 8, 0xFFFFFFE0); });
    with("height overflow", [&](std::string& b) {
        PutDword(b, image + 4, 65535);
        PutDword(b, image + 8, 0x7FFFFFFE);
    });
    with("depth odd", [&](std::string& b) { PutWord(b, image + 14, 7); });
    with("depth huge", [&](std::string& b) { PutWord(b, image + 14, 0xFFFF); });
    with("header size small", [&](std::string& b) { PutDword(b, image, 12); });

    for (const Case& c : cases) {
        HICON icon = nullptr;
        CIconFile reader;
        // 0x3FFFFFFF is half of the 0x7FFFFFFE stored as the height in that case, so the request
        // fits the damaged height. The others ask for 16, the size of the good icon.
        const int wanted = std::string(c.what) == "height overflow" ? 0x3FFFFFFF : 16;
        const int result = Load(c.bytes, wanted, 0, true, &icon, &reader);
        EXPECT_NE(result, CIconFile::kOk) << c.what;
        EXPECT_EQ(icon, nullptr) << c.what;
        EXPECT_EQ(reader.GetIcon(), nullptr) << c.what;
    }
}

TEST(CIconFile, LoadsFilesAndChecksItsArguments)
{
    tarvel::test::TempDir dir;
    const std::wstring path = dir / L"a.ico";
    ASSERT_TRUE(tarvel::test::WriteBytes(path, MakeIcon({{22, 32}})));
    CIconFile reader;
    HICON icon = nullptr;
    ASSERT_EQ(reader.LoadIconFile(path.c_str(), 22, 0, true, &icon), CIconFile::kOk);
    EXPECT_EQ(IconWidth(icon), 22);
    DestroyIcon(icon);

    EXPECT_EQ(reader.LoadIconFile(L"a.ic", 22, 0, true, &icon), CIconFile::kBadArguments);
    EXPECT_EQ(reader.LoadIconFile(path.c_str(), 22, 0, true, nullptr), CIconFile::kBadArguments);
    EXPECT_EQ(reader.LoadIconFile((dir / L"missing.ico").c_str(), 22, 0, true, &icon),
              CIconFile::kCannotRead);
    const std::wstring empty = dir / L"empty.ico";
    ASSERT_TRUE(tarvel::test::WriteBytes(empty, ""));
    // An empty file counts as unreadable, while the two stray bytes given as data earlier were
    // read and found to be no icon.
    EXPECT_EQ(reader.LoadIconFile(empty.c_str(), 22, 0, true, &icon), CIconFile::kCannotRead);
}

}  // namespace
