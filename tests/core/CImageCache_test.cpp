/*
 * Checks the cache of icons and pictures against the real resources of Tarvel.exe, which must lie
 * beside the test program. The fixture opens it as data and gives the module to the cache, which
 * then serves the icon and picture tests. Two tests check the arithmetic for size classes and
 * strip ids without a module. The drawing tests work on bitmaps in memory, and one reads pixels
 * back to see what was painted.
 */
#include "core/CImageCache.h"

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

// The executable's own resources, loaded as data beside the test program.
class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::wstring exe = tarvel::test::ExeDir() + L"\\Tarvel.exe";
        m_module = LoadLibraryExW(exe.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        // If this fails, the test body is skipped but TearDown still runs, which is why it checks
        // the module for null.
        ASSERT_NE(m_module, nullptr);
        m_cache.SetModule(m_module);
    }
    void TearDown() override
    {
        // The cache is emptied while the module is still loaded, so nothing in it outlives the
        // resources it came from.
        m_cache.FreeAll();
        if (m_module)
            FreeLibrary(m_module);
    }

    HMODULE m_module = nullptr;
    CImageCache m_cache;
};

// Measures the bitmap inside the icon, so the tests see the size really loaded and not just the
// one reported.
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

TEST(IconSizeClass, MapsToTheLargestClassNotAbove)
{
    // A size steps down to the nearest class: 21 gives 16, and 22 gives 22. Below 9 there is
    // nothing to step down to, so 1 still gives 9.
    const struct {
        int size, cls, index;
    } cases[] = {{1, 9, 0},   {11, 9, 0},  {12, 12, 1}, {15, 12, 1}, {16, 16, 2},
                 {21, 16, 2}, {22, 22, 3}, {31, 22, 3}, {32, 32, 4}, {43, 32, 4},
                 {44, 44, 5}, {63, 44, 5}, {64, 64, 6}, {200, 64, 6}};
    for (const auto& c : cases) {
        int index = -1;
        EXPECT_EQ(GetIconSizeClass(c.size, &index), c.cls) << c.size;
        EXPECT_EQ(index, c.index) << c.size;
    }
}

TEST(StripBitmap, IdsByKindAndSize)
{
    EXPECT_EQ(GetStripBitmapId(1, 20), 111u);
    // Kind 3 has no bitmap, and 0 says so. The test of the executable's strip bitmaps leaves that
    // kind out.
    EXPECT_EQ(GetStripBitmapId(3, 16), 0u);
    EXPECT_EQ(GetStripBitmapId(0, 40), 109u);
    EXPECT_EQ(GetStripBitmapId(0, 16), 108u);
    EXPECT_EQ(GetStripBitmapId(4, 22), 117u);
    EXPECT_EQ(GetStripBitmapId(2, 23), 115u);
}

TEST_F(ImageCacheTest, EveryNamedIconLoadsAndIsCachedPerClass)
{
    for (int i = 0; i < CImageCache::kIconCount; ++i) {
        int used = 0;
        HICON icon = m_cache.GetIcon(i, 20, &used);
        ASSERT_NE(icon, nullptr) << CImageCache::GetIconName(i);
        EXPECT_EQ(used, 16);
        EXPECT_EQ(IconWidth(icon), 16);
        // Sizes 20 and 17 both fall into class 16, so the second request must return the handle
        // already cached.
        EXPECT_EQ(m_cache.GetIcon(i, 17, nullptr), icon);
    }
    EXPECT_EQ(CImageCache::GetIconResourceId(0), 272u);
    EXPECT_EQ(m_cache.GetIcon(CImageCache::kIconCount, 16, nullptr), nullptr);
    EXPECT_EQ(m_cache.GetIcon(-1, 16, nullptr), nullptr);

    // Rows sharing a resource keep their own handles.
    EXPECT_NE(m_cache.GetIcon(CImageCache::kIconTask1, 16, nullptr),
              m_cache.GetIcon(CImageCache::kIconCheckboxX, 16, nullptr));
}

TEST_F(ImageCacheTest, SmallSizesUseTheSevenPixelClass)
{
    // GetIconSizeClass gives 9 for these sizes, but GetIcon goes down to 7 pixels. Size 9 below
    // marks the border.
    for (int size : {1, 8}) {
        int used = 0;
        HICON icon = m_cache.GetIcon(CImageCache::kIconNote, size, &used);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(used, 7);
        EXPECT_EQ(IconWidth(icon), 7);
    }
    int used = 0;
    HICON nine = m_cache.GetIcon(CImageCache::kIconNote, 9, &used);
    EXPECT_EQ(used, 9);
    EXPECT_EQ(IconWidth(nine), 9);
}

TEST_F(ImageCacheTest, DrawIconCentresInTheRowAndAdvances)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(100, 100, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    POINT at{10, 20};
    ASSERT_TRUE(m_cache.DrawIcon(CImageCache::kIconCheck, 16, dc, &at, 30, true));
    // The point moves right by the icon's size, 10 + 16 = 26, and keeps its y, so the next item
    // can be drawn from it. The failed draws below must leave it alone.
    EXPECT_EQ(at.x, 26);
    EXPECT_EQ(at.y, 20);
    EXPECT_FALSE(m_cache.DrawIcon(42, 16, dc, &at, 30, true));
    EXPECT_FALSE(CImageCache::DrawIconHandle(nullptr, 16, dc, &at, 30, true));
    EXPECT_EQ(at.x, 26);
    // The bitmap must be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST_F(ImageCacheTest, PicturesComeAsImageListsOfTheirSize)
{
    const struct {
        int slot, width, height;
    } slots[] = {{0, 48, 48}, {1, 176, 180}, {2, 156, 38}, {3, 176, 34}};
    for (const auto& s : slots) {
        int width = 0, height = 0, index = -1;
        HIMAGELIST list = m_cache.GetImage(s.slot, &width, &height, &index);
        ASSERT_NE(list, nullptr) << s.slot;
        EXPECT_EQ(width, s.width);
        EXPECT_EQ(height, s.height);
        EXPECT_EQ(index, 0);
        // The outputs may be null, and a second request returns the same list.
        EXPECT_EQ(m_cache.GetImage(s.slot, nullptr, nullptr, nullptr), list);
    }
    // No picture file named and no resource: nothing, and nothing cached.
    EXPECT_EQ(m_cache.GetImage(4, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(m_cache.GetImage(5, nullptr, nullptr, nullptr), nullptr);
    m_cache.FreeImage(0);
    // Only the presence of a list is checked: a new one may get the freed handle again, so
    // comparing the two would prove nothing.
    EXPECT_NE(m_cache.GetImage(0, nullptr, nullptr, nullptr), nullptr);
}

// The Month view draws the busy icons at one place: before noon is the left
// half of the mark and after noon the right half, the rest clear, so that
// both together make the all-day mark.
TEST_F(ImageCacheTest, BusyHalvesMakeTheAllDayMark)
{
    // Magenta serves as the background, so a pixel of any other colour was painted by the icon.
    const COLORREF kPaper = RGB(255, 0, 255);
    const struct {
        int icon;
        bool left, right;
    } cases[] = {{CImageCache::kIconAllDay, true, true},
                 {CImageCache::kIconMorning, true, false},
                 {CImageCache::kIconEvening, false, true}};
    for (int size : {12, 16, 22}) {
        for (const auto& c : cases) {
            HDC dc = CreateCompatibleDC(nullptr);
            HBITMAP bitmap = CreateBitmap(size, size, 1, 32, nullptr);
            HGDIOBJ old = SelectObject(dc, bitmap);
            HBRUSH paper = CreateSolidBrush(kPaper);
            RECT all = {0, 0, size, size};
            // The new bitmap's content is undefined, so it must be filled before pixels can be
            // compared with the paper.
            FillRect(dc, &all, paper);
            DeleteObject(paper);
            ASSERT_TRUE(DrawIconEx(dc, 0, 0, m_cache.GetIcon(c.icon, size, nullptr), size, size, 0,
                                   nullptr, DI_NORMAL));
            // The middle row, a quarter in from each side; the corners clear.
            const int y = size / 2;
            // At size 16 the points are x = 4 and 16 - 1 - 4 = 11 in row 8, one in each half.
            EXPECT_EQ(GetPixel(dc, size / 4, y) != kPaper, c.left) << c.icon << " at " << size;
            EXPECT_EQ(GetPixel(dc, size - 1 - size / 4, y) != kPaper, c.right)
                << c.icon << " at " << size;
            EXPECT_EQ(GetPixel(dc, 0, 0), kPaper) << c.icon << " at " << size;
            EXPECT_EQ(GetPixel(dc, size - 1, size - 1), kPaper) << c.icon << " at " << size;
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
        }
    }
}

TEST(StripBitmaps, EveryStripBitmapIsInTheExecutable)
{
    const std::wstring exe = tarvel::test::ExeDir() + L"\\Tarvel.exe";
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
    for (int kind : {0, 1, 2, 4}) {
        for (int size : {16, 22, 32}) {
            HBITMAP bitmap = LoadBitmapW(module, MAKEINTRESOURCEW(GetStripBitmapId(kind, size)));
            ASSERT_NE(bitmap, nullptr) << kind << " " << size;
            BITMAP bm{};
            GetObjectW(bitmap, sizeof(bm), &bm);
            // The width must equal the size asked for, so 16, 22 and 32 each need a bitmap of
            // their own.
            EXPECT_EQ(bm.bmWidth, size);
            DeleteObject(bitmap);
        }
    }
    FreeLibrary(module);
}

}  // namespace
