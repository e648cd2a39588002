/*
 * Checks the GDI drawing, text and window helpers by painting on small in-memory canvases and then
 * counting or reading pixels. Canvases start white, so a painted colour shows exactly which pixels
 * a helper reached. Several tests also compare the pen, font or colours of the device context
 * before and after a call, because the helpers share that context with their caller. Text fitting
 * has its own fixture, which measures with the same context that the helper uses.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "tests/support/Canvas.h"

namespace {

using tarvel::test::Canvas;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// The helpers treat right and bottom as part of the area, unlike GDI itself: 0 to 10 covers 11
// columns and 11 rows, 121 pixels in all.
TEST(DrawHelpers, FillsAndFramesIncludeTheRightAndBottomEdges)
{
    Canvas canvas(16, 16);
    OwnedBrush red(CreateSolidBrush(kRed));
    FillRectInclusive(canvas.Dc(), RECT{0, 0, 10, 10}, red.Get());
    EXPECT_EQ(121, canvas.Count(kRed));
    EXPECT_EQ(kRed, canvas.Pixel(10, 10));

    canvas.Fill(kWhite);
    HGDIOBJ penBefore = GetCurrentObject(canvas.Dc(), OBJ_PEN);
    DrawFrame(canvas.Dc(), RECT{2, 2, 6, 5}, kRed, PS_SOLID);
    // Two rows of 5 and two columns of 4 share 4 corners: 10 + 8 - 4 = 14.
    EXPECT_EQ(14, canvas.Count(kRed)); // the border of a 5 x 4 block
    EXPECT_EQ(kRed, canvas.Pixel(6, 5));
    EXPECT_EQ(kWhite, canvas.Pixel(4, 3));
    // The pen that was selected before must be back, as the caller goes on drawing with it.
    EXPECT_EQ(penBefore, GetCurrentObject(canvas.Dc(), OBJ_PEN));

    canvas.Fill(kWhite);
    DrawLineWithPen(canvas.Dc(), 0, 0, 8, 0, PS_SOLID, 1, kRed);
    EXPECT_EQ(8, canvas.Count(kRed));           // the end point is not drawn
    DrawLine(canvas.Dc(), 0, 1, 4, 1, nullptr); // the context's own (black) pen
    EXPECT_EQ(4, canvas.Count(RGB(0, 0, 0)));
    EXPECT_EQ(penBefore, GetCurrentObject(canvas.Dc(), OBJ_PEN));
}

// The inclusive width 0 to 3 makes four bands, each moved by a quarter of the difference with the
// fraction cut: 255 - 63 = 192, 255 - 127 = 128, 255 - 191 = 64. The last colour itself is not
// reached.
TEST(DrawHelpers, GradientBandsStepTowardsTheLastColour)
{
    Canvas canvas(4, 4);
    FillGradientBands(canvas.Dc(), RECT{0, 0, 3, 1}, kWhite, RGB(0, 0, 0), false);
    int expected[] = {255, 192, 128, 64};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(RGB(expected[i], expected[i], expected[i]), canvas.Pixel(i, 0)) << i;
        EXPECT_EQ(canvas.Pixel(i, 0), canvas.Pixel(i, 1));
    }
    EXPECT_EQ(kWhite, canvas.Pixel(0, 2));

    canvas.Fill(kWhite);
    // The flag turns the bands downwards. The last of four rows has three quarters of the change:
    // 150, 75 and 30.
    FillGradientBands(canvas.Dc(), RECT{0, 0, 1, 3}, RGB(0, 0, 0), RGB(200, 100, 40), true);
    EXPECT_EQ(RGB(0, 0, 0), canvas.Pixel(1, 0));
    EXPECT_EQ(RGB(150, 75, 30), canvas.Pixel(0, 3));
    EXPECT_EQ(kWhite, canvas.Pixel(2, 3));

    canvas.Fill(kWhite);
    FillGradientH(canvas.Dc(), RECT{0, 0, 4, 3}, kRed, RGB(0, 0, 255));
    EXPECT_EQ(255, GetRValue(canvas.Pixel(0, 0)));
    // White has a blue value of 255, so 0 here shows that the bottom row was painted as well.
    EXPECT_EQ(0, GetBValue(canvas.Pixel(0, 3)));
    EXPECT_GT(GetBValue(canvas.Pixel(3, 0)), 150);
}

// Here right and bottom are not part of the area, in contrast to the fill helpers: 20 by 20 gives
// 400 pixels, although two tiles of 16 would reach 32.
TEST(DrawHelpers, TilesAreClippedAtTheRightAndBottomEdges)
{
    Canvas tile(16, 16);
    tile.Fill(kRed);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    ASSERT_NE(nullptr, images);
    // The image list keeps its own copy of the bitmap, so the canvas still owns the one passed in.
    ImageList_Add(images, tile.Bitmap(), nullptr);

    Canvas canvas(24, 24);
    TileImageList(canvas.Dc(), RECT{0, 0, 20, 20}, images, 0);
    EXPECT_EQ(400, canvas.Count(kRed));
    EXPECT_EQ(kRed, canvas.Pixel(19, 19));
    EXPECT_EQ(kWhite, canvas.Pixel(20, 0));

    canvas.Fill(kWhite);
    // The right edge lies left of the left edge, so the area is empty and nothing may be painted.
    TileImageList(canvas.Dc(), RECT{10, 0, 9, 20}, images, 0);
    EXPECT_EQ(0, canvas.Count(kRed));

    // An area of whole tiles ends at its edge; a clipped paint fills only
    // its clip, and the tiles stay in their places.
    Canvas large(40, 40);
    TileImageList(large.Dc(), RECT{0, 0, 32, 32}, images, 0);
    EXPECT_EQ(32 * 32, large.Count(kRed));
    EXPECT_EQ(kWhite, large.Pixel(32, 0));
    large.Fill(kWhite);
    Canvas marked(16, 16);
    marked.Fill(kRed);
    // One blue corner per tile makes the tile positions visible, which a plain red tile would not.
    SetPixel(marked.Dc(), 0, 0, RGB(0, 0, 255));
    ImageList_Replace(images, 0, marked.Bitmap(), nullptr);
    IntersectClipRect(large.Dc(), 17, 17, 40, 40);
    // Tiles start at 1, 17 and 33, so a blue corner must show at 17, the first pixel inside the
    // clip. The pixel at 16 lies outside it and stays white.
    TileImageList(large.Dc(), RECT{1, 1, 40, 40}, images, 0);
    SelectClipRgn(large.Dc(), nullptr);
    EXPECT_EQ(kWhite, large.Pixel(16, 16));
    EXPECT_EQ(RGB(0, 0, 255), large.Pixel(17, 17));
    EXPECT_EQ(kRed, large.Pixel(39, 39));
    ImageList_Destroy(images);
}

// With a size to fill, the call only measures and paints nothing, and the reported height is one
// more than the returned one. The restore flag decides whether font, colours and background mode
// go back to what they were.
TEST(DrawHelpers, StyledTextRestoresTheContextWhenAsked)
{
    Canvas canvas(64, 32);
    HDC dc = canvas.Dc();
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HGDIOBJ fontBefore = GetCurrentObject(dc, OBJ_FONT);
    COLORREF textBefore = GetTextColor(dc);
    int modeBefore = GetBkMode(dc);

    SIZE size = {};
    int height = DrawTextStyled(dc, L"Tarvel", -1, nullptr, DT_SINGLELINE, font, kRed,
                                RGB(0, 0, 255), TRANSPARENT, true, &size);
    EXPECT_GT(height, 0);
    EXPECT_EQ(height + 1, size.cy);
    EXPECT_GT(size.cx, 10);
    EXPECT_EQ(fontBefore, GetCurrentObject(dc, OBJ_FONT));
    EXPECT_EQ(textBefore, GetTextColor(dc));
    EXPECT_EQ(modeBefore, GetBkMode(dc));
    EXPECT_EQ(0, canvas.Count(kRed) + canvas.Count(RGB(0, 0, 255))); // measured only

    RECT rect = {0, 0, 64, 32};
    EXPECT_GT(DrawTextStyled(dc, L"WWW", 3, &rect, DT_SINGLELINE, font, kRed, CLR_INVALID, 0, false,
                             nullptr),
              0);
    EXPECT_GT(canvas.Count(kRed), 0);
    EXPECT_EQ(kRed, GetTextColor(dc)); // kept without the restore flag
    EXPECT_EQ(font, GetCurrentObject(dc, OBJ_FONT));
    // The call above left its font selected, so the test puts the earlier one back itself.
    SelectObject(dc, fontBefore);
}

TEST(DrawHelpers, TextMetricsHelpers)
{
    Canvas canvas(8, 8);
    HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm;
    HGDIOBJ old = SelectObject(canvas.Dc(), font);
    GetTextMetricsW(canvas.Dc(), &tm);
    SelectObject(canvas.Dc(), old);
    EXPECT_EQ(tm.tmHeight + tm.tmExternalLeading, TextLineHeight(canvas.Dc(), font));
    // The margin of 3 and the external leading count twice, above and below the text, while a
    // plain line adds the leading once.
    EXPECT_EQ(tm.tmHeight + 2 * (3 + tm.tmExternalLeading),
              TextRowHeightWithMargin(canvas.Dc(), 3, font));
    SIZE one = {}, two = {}, cut = {};
    EXPECT_TRUE(TextExtentWithFont(canvas.Dc(), L"W", &one, font));
    EXPECT_TRUE(TextExtentWithFont(canvas.Dc(), L"WW", &two, font));
    // The last argument limits the number of characters, so only two of the four are measured.
    EXPECT_TRUE(TextExtentWithFont(canvas.Dc(), L"WWWW", &cut, font, 2));
    EXPECT_EQ(2 * one.cx, two.cx);
    EXPECT_EQ(two.cx, cut.cx);
    EXPECT_EQ(old, GetCurrentObject(canvas.Dc(), OBJ_FONT));
}

class FitText : public testing::Test {
protected:
    // The canvas must be declared before dc, because members are initialised in that order and dc
    // is taken from the canvas.
    Canvas canvas{8, 8};
    HDC dc = canvas.Dc();
    int Width(const std::wstring& text)
    {
        SIZE size = {};
        GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), 0, nullptr, nullptr,
                              &size);
        return size.cx;
    }
    std::wstring Fit(const std::wstring& text, const wchar_t* suffix, int width, int size = 512)
    {
        // The buffer is one character longer than the size passed on; that extra mark must survive
        // each call.
        std::wstring out(static_cast<size_t>(size) + 1, L'#');
        int n = FitTextWithSuffix(dc, text.c_str(), suffix, width, out.data(), size);
        EXPECT_EQ(L'#', out[static_cast<size_t>(size)]);
        return out.substr(0, static_cast<size_t>(n));
    }
};

TEST_F(FitText, ShortensTheTextBeforeTheSuffix)
{
    EXPECT_EQ(L"Meeting (3)", Fit(L"Meeting", L"(3)", 10000));
    EXPECT_EQ(L"Meeting (3)", Fit(L"Meeting", L"(3)", 0)); // nothing fits: whole, unshortened
    // At exactly this width the text fits; one pixel less costs one more letter, while the dots
    // and the suffix stay whole.
    int width = Width(L"Mee.. (3)");
    EXPECT_EQ(L"Mee.. (3)", Fit(L"Meeting", L"(3)", width));
    EXPECT_EQ(L"Me.. (3)", Fit(L"Meeting", L"(3)", width - 1));

    std::wstring twoHundred(200, L'x');
    // At most 128 characters of the text are used, even when the width would allow more.
    EXPECT_EQ(std::wstring(128, L'x') + L" s", Fit(twoHundred, L"s", 100000));

    // A missing text or suffix returns 0 and leaves the buffer alone.
    EXPECT_EQ(0, FitTextWithSuffix(dc, nullptr, L"s", 10, nullptr, 0));
    wchar_t untouched[4] = L"abc";
    EXPECT_EQ(0, FitTextWithSuffix(dc, L"t", nullptr, 10, untouched, 4));
    EXPECT_STREQ(L"abc", untouched);
}

TEST_F(FitText, LongSuffixesAndSmallBuffersStayInBounds)
{
    std::wstring longSuffix(400, L's');
    // The result has 128 characters of text, a space and 400 of suffix, 529 in all, more than the
    // default size of 512 could hold.
    std::wstring fitted = Fit(std::wstring(200, L'x'), longSuffix.c_str(), 1000000, 1024);
    EXPECT_EQ(128u + 1 + 400, fitted.size());
    // Size 16 leaves 15 characters plus the terminator, so the cut falls inside the text and no
    // suffix appears.
    EXPECT_EQ(L"xxxxxxxxxxxxxxx", Fit(std::wstring(200, L'x'), longSuffix.c_str(), 1000000, 16));
    EXPECT_EQ(L"Mee", Fit(L"Meeting", L"(3)", 0, 4));
}

TEST(DrawHelpers, RescaleIconKeepsTheIconWhenItCannotDraw)
{
    Canvas color(16, 16);
    color.Fill(kRed);
    OwnedBitmap mask(CreateBitmap(16, 16, 1, 1, nullptr));
    // CreateIconIndirect copies both bitmaps, so the canvas and the mask holder still own and free
    // theirs.
    ICONINFO info = {TRUE, 0, 0, mask.Get(), color.Bitmap()};
    HICON icon = CreateIconIndirect(&info);
    ASSERT_NE(nullptr, icon);
    HICON original = icon;
    // The handle is passed by reference and replaced on success; on failure, as with the null icon
    // below, it keeps its value.
    ASSERT_TRUE(RescaleIcon(icon, 32, 24));
    EXPECT_NE(original, icon);
    ICONINFO scaled = {};
    ASSERT_TRUE(GetIconInfo(icon, &scaled));
    BITMAP bm = {};
    GetObjectW(scaled.hbmColor, sizeof(bm), &bm);
    EXPECT_EQ(32, bm.bmWidth);
    EXPECT_EQ(24, bm.bmHeight);
    // GetIconInfo creates new bitmaps for its caller, who has to delete both.
    DeleteObject(scaled.hbmColor);
    DeleteObject(scaled.hbmMask);
    DestroyIcon(icon);

    HICON broken = nullptr;
    EXPECT_FALSE(RescaleIcon(broken, 32, 32));
    EXPECT_EQ(nullptr, broken);
}

TEST(DrawHelpers, MeasureEditAndScrollStyle)
{
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VSCROLL, 0, 0, 100,
                                  100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, parent);
    EXPECT_TRUE(HasVScrollStyle(parent));
    HWND edit = CreateMeasureEdit(parent, 77);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(77, GetDlgCtrlID(edit));
    EXPECT_FALSE(IsWindowVisible(edit));
    EXPECT_FALSE(HasVScrollStyle(edit));
    LONG style = GetWindowLongW(edit, GWL_STYLE);
    EXPECT_TRUE(style & ES_MULTILINE);
    EXPECT_TRUE(style & ES_READONLY);
    // The left and right margins come packed in one value, so 0 means that neither is set and the
    // measured width is the full text width.
    EXPECT_EQ(0, SendMessageW(edit, EM_GETMARGINS, 0, 0));
    // Destroying the parent also destroys the edit, which is its child.
    DestroyWindow(parent);
}

} // namespace
