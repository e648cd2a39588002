/*
 * Follows bitmaps through owning, moving, replacing and selecting, and asks GDI after the steps
 * whether the handle still exists or which bitmap a context holds.
 */
#include <gtest/gtest.h>

#include "platform/htmlview/GdiHolders.h"
#include "tests/platform/htmlview/HtmlViewHost.h"

using namespace tarvel::htmlview;
using tarvel::test::BitmapAlive;
using tarvel::test::SolidBitmap;

TEST(GdiHolders, OwnersDeleteOnceAndSelectionsAreUndone)
{
    HBITMAP first = SolidBitmap(2, 2, RGB(1, 1, 1));
    HBITMAP second = SolidBitmap(2, 2, RGB(2, 2, 2));
    {
        GdiObject<HBITMAP> owner(first);
        GdiObject<HBITMAP> moved(std::move(owner));
        EXPECT_EQ(nullptr, owner.Get());
        EXPECT_TRUE(BitmapAlive(first));
        // Reset deletes the bitmap held so far before the block ends; the new one then goes with
        // its owner.
        moved.Reset(second);
        EXPECT_FALSE(BitmapAlive(first));
        EXPECT_TRUE(BitmapAlive(second));
    }
    EXPECT_FALSE(BitmapAlive(second));

    MemoryDC dc;
    HBITMAP picture = SolidBitmap(2, 2, RGB(3, 3, 3));
    HGDIOBJ before = GetCurrentObject(dc.Get(), OBJ_BITMAP);
    {
        ScopedSelect select(dc.Get(), picture);
        EXPECT_TRUE(select.Selected());
        EXPECT_EQ(picture, GetCurrentObject(dc.Get(), OBJ_BITMAP));
        // A bitmap can be in one context only: a second selection fails and says so.
        MemoryDC other;
        ScopedSelect again(other.Get(), picture);
        EXPECT_FALSE(again.Selected());
    }
    // The end of the block has put the old bitmap back. ScopedSelect does not own the picture, so
    // the test deletes it itself, once it is out of the context.
    EXPECT_EQ(before, GetCurrentObject(dc.Get(), OBJ_BITMAP));
    DeleteObject(picture);
}
