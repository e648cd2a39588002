/*
 * Checks that CMemoryDC gives a device context back as it found it, that it can draw into a buffer
 * of its own and copy that to the target, and that the GDI holders release what they own. The
 * tests draw on a small canvas and compare its selected objects or count its pixels. Scope order
 * matters throughout: an object has to be deselected before its holder deletes it.
 */
#include <gtest/gtest.h>

#include "core/CMemoryDC.h"
#include "core/GdiHolders.h"
#include "tests/support/Canvas.h"

namespace {

using tarvel::test::Canvas;

struct Selection {
    HGDIOBJ pen, brush, font, bitmap;
    COLORREF bk;
    int mode;

    // The values are listed in the order of the fields above, so a new field needs its entry here
    // at the same place.
    static Selection Of(HDC dc)
    {
        return {GetCurrentObject(dc, OBJ_PEN),
                GetCurrentObject(dc, OBJ_BRUSH),
                GetCurrentObject(dc, OBJ_FONT),
                GetCurrentObject(dc, OBJ_BITMAP),
                GetBkColor(dc),
                GetBkMode(dc)};
    }
    bool operator==(const Selection&) const = default;
};

TEST(CMemoryDC, DetachPutsBackWhatWasSelected)
{
    Canvas canvas(8, 8);
    Selection before = Selection::Of(canvas.Dc());
    // The holders are declared outside the inner block, so dc puts the old objects back while
    // these are still alive.
    OwnedPen pen(CreatePen(PS_SOLID, 3, RGB(1, 2, 3)));
    OwnedBrush brush(CreateSolidBrush(RGB(4, 5, 6)));
    HGDIOBJ font = GetStockObject(ANSI_FIXED_FONT);
    OwnedBitmap other(CreateCompatibleBitmap(canvas.Dc(), 2, 2));
    {
        CMemoryDC dc(canvas.Dc());
        EXPECT_TRUE(dc.IsAttached());
        SelectObject(dc, pen.Get());
        SelectObject(dc, brush.Get());
        SelectObject(dc, font);
        SelectObject(dc, other.Get());
        SetBkColor(dc, RGB(9, 9, 9));
        // Takes whichever mode is not set, so that the state differs from before whatever the
        // canvas started with.
        SetBkMode(dc, before.mode == OPAQUE ? TRANSPARENT : OPAQUE);
        EXPECT_FALSE(before == Selection::Of(canvas.Dc()));
    }
    EXPECT_TRUE(before == Selection::Of(canvas.Dc()));

    CMemoryDC explicitDetach;
    EXPECT_FALSE(explicitDetach.Attach(nullptr));
    EXPECT_TRUE(explicitDetach.Attach(canvas.Dc()));
    SelectObject(explicitDetach, pen.Get());
    explicitDetach.Detach();
    EXPECT_FALSE(explicitDetach.IsAttached());
    EXPECT_EQ(nullptr, explicitDetach.GetDC());
    EXPECT_EQ(before.pen, GetCurrentObject(canvas.Dc(), OBJ_PEN));
}

TEST(CMemoryDC, DrawsOffScreenAndBlitsTheWholeBuffer)
{
    Canvas canvas(20, 20);
    CMemoryDC dc(canvas.Dc());
    EXPECT_FALSE(dc.Blit(0, 0));

    // The buffer belongs to dc and is not deleted here. Creating another one or calling FreeBuffer
    // ends its use, so the pointer must not be kept beyond that.
    CMemoryDC* buffer = dc.CreateBuffer(10, 8);
    ASSERT_NE(nullptr, buffer);
    EXPECT_EQ(10, dc.GetBufferWidth());
    EXPECT_EQ(8, dc.GetBufferHeight());
    RECT all = {0, 0, 10, 8};
    OwnedBrush red(CreateSolidBrush(RGB(255, 0, 0)));
    FillRect(*buffer, &all, red.Get());
    EXPECT_EQ(400, canvas.Count(RGB(255, 255, 255))); // nothing on screen yet

    // The 10 by 8 buffer gives 80 red pixels. From (5, 6) it reaches to x = 5 + 10 - 1 = 14 and y
    // = 6 + 8 - 1 = 13, so (15, 13) stays white.
    EXPECT_TRUE(dc.Blit(5, 6));
    EXPECT_EQ(80, canvas.Count(RGB(255, 0, 0)));
    EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(5, 6));
    EXPECT_EQ(RGB(255, 0, 0), canvas.Pixel(14, 13));
    EXPECT_EQ(RGB(255, 255, 255), canvas.Pixel(15, 13));

    // A second buffer replaces the first.
    ASSERT_NE(nullptr, dc.CreateBuffer(3, 3));
    EXPECT_EQ(3, dc.GetBufferWidth());
    dc.FreeBuffer();
    EXPECT_EQ(nullptr, dc.GetBuffer());
    EXPECT_EQ(0, dc.GetBufferWidth());
    EXPECT_FALSE(dc.Blit(0, 0));
}

TEST(GdiHolders, SelectForTheScopeAndDeleteWithTheHolder)
{
    Canvas canvas(4, 4);
    HGDIOBJ penBefore = GetCurrentObject(canvas.Dc(), OBJ_PEN);
    HPEN kept;
    {
        OwnedPen pen(CreatePen(PS_SOLID, 1, RGB(0, 0, 255)));
        kept = pen.Get();
        // Declared after pen and so destroyed before it: the old pen is selected again first, and
        // then the new one is deleted. A null object, as below, leaves the selection alone.
        ScopedSelectObject select(canvas.Dc(), pen.Get());
        EXPECT_EQ(pen.Get(), GetCurrentObject(canvas.Dc(), OBJ_PEN));
        ScopedSelectObject nothing(canvas.Dc(), nullptr);
        EXPECT_EQ(pen.Get(), GetCurrentObject(canvas.Dc(), OBJ_PEN));
    }
    EXPECT_EQ(penBefore, GetCurrentObject(canvas.Dc(), OBJ_PEN));
    EXPECT_EQ(0u, GetObjectType(kept)); // deleted after being put back

    OwnedBrush brush(CreateSolidBrush(0));
    // Release empties the holder without deleting, so the caller has to delete the brush.
    HBRUSH handedOver = brush.Release();
    EXPECT_FALSE(brush);
    EXPECT_EQ(static_cast<DWORD>(OBJ_BRUSH), GetObjectType(handedOver));
    DeleteObject(handedOver);

    ScreenDC screen;
    EXPECT_NE(nullptr, screen.Get());
    OwnedMemoryDC memory(screen.Get());
    EXPECT_EQ(static_cast<DWORD>(OBJ_MEMDC), GetObjectType(memory.Get()));
}

} // namespace
