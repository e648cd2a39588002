/*
 * Checks the contact picture strip at three levels: layout and stepping on an object without a
 * window, taps on a real child window, and the free functions for tile size and inert keys. Filled
 * strips get a layout before they are stepped, because the visible page depends on how many tiles
 * fit. Lengths are built from the tile size at the screen's own DPI, so the expected counts do not
 * depend on one resolution.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "Views/contacts/CContactFaces.h"
#include "core/ScreenScaling.h"

namespace tarvel::test {
namespace {

HIMAGELIST Picture()
{
    return ImageList_Create(8, 8, ILC_COLOR24, 1, 1);
}

class ContactFacesTest : public testing::Test {
protected:
    void Fill(int count)
    {
        // Entry i gets the id 0x100 + i, so index 0 holds 0x101. No id is 0, which SetEntry takes
        // as no contact.
        for (int i = 1; i <= count; ++i)
            strip.SetEntry(static_cast<CEOID>(0x100 + i), Picture());
    }
    int Tile() const { return ContactTileSize(ScreenDpiX()); }

    CContactFaces strip;
};

TEST_F(ContactFacesTest, LayoutLeavesRoomAndNeverPassesTenTiles)
{
    Fill(12);
    const int t = Tile();
    struct Case {
        int length;
        int tiles;
    };
    // The count is (length - 1) / t rounded down, at most 10. A length of 10 * t gives 9, because
    // a tile must end short of the edge, and one more pixel gives 10. At 40 * t + 5 the cap
    // decides, although 12 entries are filled.
    const Case cases[] = {{0, 0},      {t - 1, 0},       {t, 0},          {t + 1, 1},
                          {10 * t, 9}, {10 * t + 1, 10}, {40 * t + 5, 10}};
    for (const Case& c : cases) {
        strip.LayoutFor(c.length, t + 8);
        EXPECT_EQ(c.tiles, strip.GetVisibleCount()) << c.length;
        for (int i = 0; i < strip.GetVisibleCount(); ++i) {
            RECT r = strip.GetTileRect(i);
            EXPECT_GE(r.left, 0) << c.length;
            EXPECT_LT(r.right, c.length) << c.length;
            EXPECT_EQ(t - 1, r.right - r.left);
        }
    }
    strip.SetVertical(true);
    // In a vertical strip the second argument is the length that counts, so 10 * t gives 9 tiles
    // again.
    strip.LayoutFor(t + 8, 10 * t);
    EXPECT_EQ(9, strip.GetVisibleCount());
    EXPECT_GT(strip.GetTileRect(1).top, strip.GetTileRect(0).bottom);
}

TEST_F(ContactFacesTest, SteppingWrapsAndKeepsTheSelectionInSight)
{
    Fill(5);
    strip.LayoutFor(3 * Tile() + 4, Tile() + 8); // three tiles
    ASSERT_EQ(3, strip.GetVisibleCount());
    // Each pair is the selected index and the first visible one. The page moves only when the
    // selection would leave it: with three tiles, selecting 3 shows 1 to 3, and a step past 4
    // returns both to 0.
    const int forward[][2] = {{1, 0}, {2, 0}, {3, 1}, {4, 2}, {0, 0}};
    for (const auto& step : forward) {
        strip.Step(1);
        EXPECT_EQ(step[0], strip.GetSelected());
        EXPECT_EQ(step[1], strip.GetFirstVisible());
    }
    strip.Step(-1); // before the first: the last, and the final page
    EXPECT_EQ(4, strip.GetSelected());
    EXPECT_EQ(2, strip.GetFirstVisible());

    CContactFaces one;
    one.SetEntry(0x101, Picture());
    one.LayoutFor(3 * Tile() + 4, Tile() + 8);
    // With a single entry, a step in either direction wraps back to index 0.
    one.Step(1);
    EXPECT_EQ(0, one.GetSelected());
    one.Step(-1);
    EXPECT_EQ(0, one.GetSelected());
    EXPECT_EQ(0x101u, one.GetSelectedOid());

    CContactFaces none;
    // An empty strip takes a step even before any layout, and reports id 0 for no selection.
    none.Step(-1);
    EXPECT_EQ(0u, none.GetSelectedOid());
}

TEST_F(ContactFacesTest, EntriesAreReplacedRemovedAndTheSelectionFollows)
{
    Fill(3);
    strip.SetEntry(0x102, Picture()); // a new picture for a contact it has
    EXPECT_EQ(3, strip.GetCount());
    strip.SetEntry(0x102, nullptr); // no picture: no entry
    EXPECT_EQ(2, strip.GetCount());
    strip.SetEntry(0, Picture()); // no contact: nothing stored
    EXPECT_EQ(2, strip.GetCount());

    strip.LayoutFor(3 * Tile() + 4, Tile() + 8);
    strip.Step(1); // the last entry
    ASSERT_EQ(0x103u, strip.GetSelectedOid());
    // Removing the selected last entry moves the selection to the one that is left.
    strip.RemoveEntry(0x103);
    EXPECT_EQ(0x101u, strip.GetSelectedOid());
    strip.RemoveEntry(0x999);
    EXPECT_EQ(1, strip.GetCount());
}

TEST_F(ContactFacesTest, AFirstTapSelectsAndASecondActivates)
{
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 100, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(nullptr, parent);
    Fill(3);
    ASSERT_NE(nullptr, strip.Create(WS_CHILD | WS_VISIBLE, 0, 0, 240, Tile() + 8, parent, 1100));
    strip.Layout();
    RECT second = strip.GetTileRect(1);
    const LPARAM point =
        MAKELPARAM((second.left + second.right) / 2, (second.top + second.bottom) / 2);
    // Counts the activation notices posted to the parent and drains its WM_COMMAND messages, so
    // each check starts from zero. A notice that was sent instead of posted would go straight to
    // the window procedure and not be counted.
    auto activations = [&] {
        int count = 0;
        MSG msg;
        while (PeekMessageW(&msg, parent, WM_COMMAND, WM_COMMAND, PM_REMOVE))
            count += HIWORD(msg.wParam) == CContactFaces::kCodeActivate ? 1 : 0;
        return count;
    };
    // The selection starts at index 0, so the first tap on tile 1 only moves it there.
    SendMessageW(strip.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(strip.GetHwnd(), WM_LBUTTONUP, 0, point);
    EXPECT_EQ(1, strip.GetSelected());
    EXPECT_EQ(0, activations());
    SendMessageW(strip.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(strip.GetHwnd(), WM_LBUTTONUP, 0, point);
    EXPECT_EQ(1, activations());
    SendMessageW(strip.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    SendMessageW(strip.GetHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(1, 1)); // lifted between tiles
    EXPECT_EQ(0, activations());
    DestroyWindow(parent);
}

TEST(ContactFacesRules, TileSizeFollowsDpiAndInertKeys)
{
    EXPECT_EQ(32, ContactTileSize(96));
    // Scaling 32 pixels from 96 dpi gives 42.67 at 128 and 43.67 at 131. Both must come out as 44,
    // so rounding to the nearest pixel is not enough.
    EXPECT_EQ(44, ContactTileSize(128));
    EXPECT_EQ(44, ContactTileSize(131));
    EXPECT_EQ(64, ContactTileSize(192));
    for (UINT key :
         {UINT(VK_BACK), UINT(VK_SHIFT), UINT(VK_F1), UINT(VK_F24), UINT(0xBA), UINT(0xE2)})
        EXPECT_TRUE(IsStripInertKey(key)) << key;
    for (UINT key : {UINT('A'), UINT('5'), UINT(VK_NUMPAD5)})
        EXPECT_FALSE(IsStripInertKey(key)) << key;
}

} // namespace
} // namespace tarvel::test
