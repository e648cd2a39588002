/*
 * Checks the small filter indicator in two ways: its painting, on a canvas filled with red so that
 * leftover red marks what was not painted, and its window, created in a real parent and measured
 * in the parent's client coordinates. The painting tests give the DPI themselves, while the window
 * test asks the indicator for its size.
 */
#include <gtest/gtest.h>

#include "Views/bars/CFilterStatWnd.h"
#include "core/BaseServices.h"
#include "core/CImageCache.h"
#include "tests/support/Canvas.h"

namespace {

using tarvel::test::Canvas;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

TEST(CFilterStatWnd, AWhiteSquareWithAThinBlackFrameAroundTheIcon)
{
    GetImageCache()->SetModule(GetModuleHandleW(nullptr));
    int sizeUsed = 0;
    for (int dpi : {96, 192}) {
        int iconSize = dpi > 131 ? 32 : 16;
        HICON icon = GetImageCache()->GetIcon(CImageCache::kIconFilter, iconSize, &sizeUsed);
        ASSERT_NE(nullptr, icon) << dpi;
        int side = FilterIndicatorSize(dpi);
        EXPECT_EQ(iconSize + 6 * dpi / 96, side);
        Canvas canvas(side, side);
        canvas.Fill(kRed);
        PaintFilterIndicator(canvas.Dc(), RECT{0, 0, side, side}, icon, iconSize, dpi, dpi);
        // Three rings of s pixels each, white, black and white, surround the icon: 3 + 16 + 3
        // gives a side of 22 at 96 DPI, and 6 + 32 + 6 gives 44 at 192.
        int s = dpi / 96;
        EXPECT_EQ(kWhite, canvas.Pixel(0, 0)) << dpi;
        EXPECT_EQ(kBlack, canvas.Pixel(s, s)) << dpi;
        EXPECT_EQ(kBlack, canvas.Pixel(side - 1 - s, side / 2)) << dpi;
        EXPECT_EQ(kWhite, canvas.Pixel(2 * s, 2 * s)) << dpi;
        EXPECT_EQ(0, canvas.Count(kRed)) << dpi;
    }
}

TEST(CFilterStatWnd, WithoutAnIconNothingIsDrawn)
{
    Canvas canvas(22, 22);
    canvas.Fill(kRed);
    PaintFilterIndicator(canvas.Dc(), RECT{0, 0, 22, 22}, nullptr, 16, 96, 96);
    EXPECT_EQ(22 * 22, canvas.Count(kRed));
}

TEST(CFilterStatWnd, SitsHiddenInTheParentsBottomRightCorner)
{
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 300, nullptr, nullptr,
                                  nullptr, nullptr);
    RECT client;
    GetClientRect(parent, &client);
    CFilterStatWnd indicator;
    HWND window = indicator.Create(parent, CFilterStatWnd::kControlId, nullptr);
    ASSERT_NE(nullptr, window);
    EXPECT_EQ(CImageCache::kIconFilter, indicator.GetIconNumber());
    EXPECT_FALSE(GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    int side = indicator.GetSize();
    RECT placed;
    GetWindowRect(window, &placed);
    // The rectangle comes in screen coordinates and is converted as two points.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&placed), 2);
    // One pixel stays free at the right and bottom: a side of 22 in a client width of 240 puts the
    // left edge at 217.
    EXPECT_EQ(client.right - side - 1, placed.left);
    EXPECT_EQ(client.bottom - side - 1, placed.top);
    EXPECT_EQ(side, placed.right - placed.left);

    // After the parent shrinks, Place puts it back into the corner.
    MoveWindow(parent, 0, 0, 200, 150, FALSE);
    // A child keeps its offset from the parent's top left corner when the parent is resized, so it
    // has to be moved by this call.
    indicator.Place();
    GetClientRect(parent, &client);
    GetWindowRect(window, &placed);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(client.right - side - 1, placed.left);
    EXPECT_EQ(client.bottom - side - 1, placed.top);
    // This destroys the indicator's window too, since it is a child.
    DestroyWindow(parent);
}

} // namespace
