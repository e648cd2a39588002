/*
 * Paints the visible part of a laid-out page in layers: the window's colour, the page's picture,
 * the display items in list order, and the focus frames on top. Layout works in page coordinates,
 * and each rectangle is shifted by the view's corner just before it is drawn. Both page and item
 * backgrounds go through PaintBackground, which repeats a picture over an area and hands each tile
 * to DrawPicture, as picture items do directly. Pictures are looked up by cookie at each paint, so
 * one that becomes ready later shows at the next paint without a new layout.
 */
#include "platform/htmlview/HtmlPainter.h"

#include "platform/htmlview/GdiHolders.h"

#include <algorithm>

namespace tarvel::htmlview {

namespace {

// With more visible tiles than this, a pattern brush takes over from drawing them one by one.
constexpr long long kMaxTiles = 1024;

// Rectangles that merely share an edge do not count as meeting.
bool Intersects(const RECT& a, const RECT& b)
{
    RECT both;
    return IntersectRect(&both, &a, &b) != FALSE;
}

// Opaque text output of no characters fills the rectangle with the background colour, so no brush
// has to be made and freed.
void FillColor(HDC dc, const RECT& rect, COLORREF color)
{
    COLORREF old = SetBkColor(dc, color);
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, old);
}

} // namespace

void HtmlPainter::Paint(HDC dc, const PageLayout& page, const RECT& view, int focusedLink,
                        COLORREF defaultBackground)
{
    RECT screen{0, 0, view.right - view.left, view.bottom - view.top};
    FillColor(dc, screen, page.hasCanvasColor ? page.canvasColor : defaultBackground);
    // A view that starts 300 down the page gives an origin of -300, which puts page row 300 at the
    // top of the context.
    POINT origin{-view.left, -view.top};
    if (page.canvasImage) {
        // The page's picture covers the page, and beyond it the rest of the window.
        RECT area{0, 0, std::max<LONG>(page.width, view.right),
                  std::max<LONG>(page.height, view.bottom)};
        OffsetRect(&area, origin.x, origin.y);
        PaintBackground(dc, area, page.canvasImage, page.canvasRepeat, page.canvasFullWidth,
                        screen);
    }
    SetBkMode(dc, TRANSPARENT);
    // Text is placed by its baseline, so that runs in different fonts on one line stand level;
    // PaintItem relies on this when it passes item.baseline.
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    for (const auto& item : page.items) {
        if (item.rect.right <= item.rect.left || item.rect.bottom <= item.rect.top)
            continue;
        // Item and view are both in page coordinates here, so the test has to come before any
        // shift.
        if (!Intersects(item.rect, view))
            continue;
        PaintItem(dc, item, origin, page, focusedLink);
    }
    if (focusedLink >= 0 && static_cast<size_t>(focusedLink) < page.links.size()) {
        // The dotted frame takes its two colours from the context, so they are set to black and
        // white after the last text has changed them.
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkColor(dc, RGB(255, 255, 255));
        // Each box is a copy, so shifting and widening it leaves the layout as it was.
        for (RECT box : page.links[static_cast<size_t>(focusedLink)].boxes) {
            OffsetRect(&box, origin.x, origin.y);
            InflateRect(&box, 1, 0);
            DrawFocusRect(dc, &box);
        }
    }
}

void HtmlPainter::PaintItem(HDC dc, const DisplayItem& item, POINT origin, const PageLayout& page,
                            int focusedLink)
{
    RECT rect = item.rect;
    OffsetRect(&rect, origin.x, origin.y);
    switch (item.kind) {
    case DisplayItem::Kind::Fill:
        FillColor(dc, rect, item.color);
        break;
    case DisplayItem::Kind::Background: {
        RECT clip;
        // The clip box is in the same shifted coordinates as `rect`, so a tall background draws
        // only the tiles that lie in the part being repainted.
        GetClipBox(dc, &clip);
        RECT visible;
        if (IntersectRect(&visible, &clip, &rect))
            PaintBackground(dc, rect, item.cookie, item.repeat, item.fullWidth, visible);
        break;
    }
    case DisplayItem::Kind::Text: {
        // The text itself is drawn transparent, so its background has to be filled first.
        if (item.hasBackground)
            FillColor(dc, rect, item.background);
        COLORREF color = item.color;
        if (item.link >= 0 && item.link == focusedLink &&
            static_cast<size_t>(item.link) < page.links.size() &&
            page.links[static_cast<size_t>(item.link)].hasFocusColor)
            color = page.links[static_cast<size_t>(item.link)].focusColor;
        SetTextColor(dc, color);
        ScopedSelect font(dc, m_fonts.Font(item.font));
        ExtTextOutW(dc, rect.left, item.baseline + origin.y, 0, nullptr, item.text.c_str(),
                    static_cast<UINT>(item.text.size()), nullptr);
        break;
    }
    case DisplayItem::Kind::Image:
        // While a picture is not ready its rectangle is left as painted so far.
        if (const HtmlImageStore::Entry* entry = m_images.Find(item.cookie);
            entry && entry->state == HtmlImageStore::State::Ready)
            DrawPicture(dc, rect, *entry);
        break;
    }
}

void HtmlPainter::DrawPicture(HDC dc, const RECT& target, const HtmlImageStore::Entry& entry)
{
    BITMAP bm{};
    if (!entry.bitmap || GetObjectW(entry.bitmap, sizeof bm, &bm) != sizeof bm)
        return;
    // The height may be given as negative for rows stored top down; the copies below need its size
    // only.
    int sourceHeight = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    MemoryDC source(dc);
    ScopedSelect select(source.Get(), entry.bitmap);
    if (!select.Selected())
        return; // held selected elsewhere by its owner, or deleted
    int width = target.right - target.left;
    int height = target.bottom - target.top;
    // The constant 255 leaves the blending to each pixel's own alpha, and this call also scales,
    // so such pictures need no separate stretch.
    if (entry.alpha) {
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        GdiAlphaBlend(dc, target.left, target.top, width, height, source.Get(), 0, 0, bm.bmWidth,
                      sourceHeight, blend);
        return;
    }
    if (width == bm.bmWidth && height == sourceHeight) {
        BitBlt(dc, target.left, target.top, width, height, source.Get(), 0, 0, SRCCOPY);
        return;
    }
    // HALFTONE averages pixels when shrinking, and it needs the brush origin set again afterwards.
    // Both settings are put back, since the context is used for further items.
    int oldMode = SetStretchBltMode(dc, HALFTONE);
    POINT oldOrigin;
    SetBrushOrgEx(dc, 0, 0, &oldOrigin);
    StretchBlt(dc, target.left, target.top, width, height, source.Get(), 0, 0, bm.bmWidth,
               sourceHeight, SRCCOPY);
    SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    SetStretchBltMode(dc, oldMode);
}

void HtmlPainter::PaintBackground(HDC dc, const RECT& area, DWORD cookie, BackgroundRepeat repeat,
                                  bool fullWidth, const RECT& clip)
{
    const HtmlImageStore::Entry* entry = m_images.Find(cookie);
    if (!entry || entry->state != HtmlImageStore::State::Ready || entry->width <= 0 ||
        entry->height <= 0)
        return;
    int tileWidth = entry->width;
    int tileHeight = entry->height;
    if (fullWidth) {
        tileWidth = area.right - area.left;
        // The height keeps the picture's proportions: 100 by 50 over an area 400 wide gives tiles
        // of 400 by 200. The least height of 1 keeps a very flat picture from vanishing and the
        // row division below from dividing by zero.
        tileHeight = std::max(1, MulDiv(entry->height, tileWidth, entry->width));
    }
    if (tileWidth <= 0 || tileHeight <= 0)
        return;
    bool repeatX = repeat == BackgroundRepeat::Repeat || repeat == BackgroundRepeat::RepeatX;
    bool repeatY = repeat == BackgroundRepeat::Repeat || repeat == BackgroundRepeat::RepeatY;
    RECT visible;
    if (!IntersectRect(&visible, &area, &clip))
        return;
    // From here on each way out must restore the saved context, or the narrowed clip would stay
    // for the items after this one.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, visible.left, visible.top, visible.right, visible.bottom);
    // Only the tiles that touch the visible part are drawn.
    int firstColumn = repeatX ? (visible.left - area.left) / tileWidth : 0;
    // The right edge is exclusive, hence the -1: with tiles of 100 and a visible part ending at
    // 200, the last column is 1, not 2. Without repeating, only tile 0 is drawn.
    int lastColumn = repeatX ? (visible.right - area.left - 1) / tileWidth : 0;
    int firstRow = repeatY ? (visible.top - area.top) / tileHeight : 0;
    int lastRow = repeatY ? (visible.bottom - area.top - 1) / tileHeight : 0;
    long long tiles =
        static_cast<long long>(lastRow - firstRow + 1) * (lastColumn - firstColumn + 1);
    // A brush repeats the bitmap at its own size and in both directions, so stretched or one-way
    // backgrounds stay with the loop.
    if (tiles > kMaxTiles && !fullWidth && repeatX && repeatY) {
        // A tiny tile over a large area: a pattern brush tiles it in one go.
        GdiObject<HBRUSH> brush(CreatePatternBrush(entry->bitmap));
        if (brush) {
            // Starting the pattern at the area's corner, not the visible part's, keeps it in place
            // while the page scrolls.
            SetBrushOrgEx(dc, area.left, area.top, nullptr);
            FillRect(dc, &visible, brush.Get());
        }
        RestoreDC(dc, saved);
        return;
    }
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            int x = area.left + column * tileWidth;
            int y = area.top + row * tileHeight;
            DrawPicture(dc, RECT{x, y, x + tileWidth, y + tileHeight}, *entry);
        }
    }
    RestoreDC(dc, saved);
}

} // namespace tarvel::htmlview
