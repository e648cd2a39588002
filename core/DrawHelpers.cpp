/*
 * Measures and draws text, lines, frames, fills, gradients and image tiles on a device context the
 * caller supplies, and also makes the measuring edit and rescales icons. Small internal helpers do
 * the shared work: font metrics come from ReadTextMetrics, and both smooth gradients go through
 * FillGradient, while the banded one mixes its own colours and fills strips. No state is kept
 * between calls. Rectangles differ in whether their right and bottom edges belong to them, so
 * check the function before passing one on.
 */
#include "core/DrawHelpers.h"

#include <devicecompat.h>

#include <cwchar>
#include <string>

#include "core/GdiHolders.h"
#include "core/TextCopy.h"

namespace {

bool ReadTextMetrics(HDC dc, HFONT font, TEXTMETRICW& metrics)
{
    ScopedSelectObject select(dc, font);
    // Cleared first, so that the line and row heights, which ignore the return value, come out of
    // zeros when the call fails.
    metrics = {};
    return GetTextMetricsW(dc, &metrics) != FALSE;
}

int TextWidth(HDC dc, const std::wstring& text)
{
    SIZE size = {};
    // With no place given for a fitting count, the maximum width of 0 is ignored and the whole
    // text is measured.
    GetTextExtentExPointW(dc, text.c_str(), static_cast<int>(text.size()), 0, nullptr, nullptr,
                          &size);
    return size.cx;
}

BYTE BandChannel(int first, int last, int index, int count)
{
    // Multiplying before dividing keeps the steps in whole numbers: from 0 to 200 in 4 bands gives
    // 0, 50, 100 and 150. The last colour itself is not reached, as index stays below count. The
    // count must not be 0.
    return static_cast<BYTE>((first + (last - first) * index / count) & 0xFF);
}

} // namespace

int TextLineHeight(HDC dc, HFONT font)
{
    TEXTMETRICW metrics;
    ReadTextMetrics(dc, font, metrics);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

int TextRowHeightWithMargin(HDC dc, int margin, HFONT font)
{
    TEXTMETRICW metrics;
    ReadTextMetrics(dc, font, metrics);
    // Margin and external leading count both above and below the text: height 16, leading 1 and
    // margin 2 give 16 + 2 * 3 = 22.
    return metrics.tmHeight + 2 * (margin + metrics.tmExternalLeading);
}

bool TextExtentWithFont(HDC dc, const wchar_t* text, SIZE* size, HFONT font, int length)
{
    if (!text || !size)
        return false;
    ScopedSelectObject select(dc, font);
    // A negative length means the text up to its terminating null.
    int n = length < 0 ? static_cast<int>(wcslen(text)) : length;
    return GetTextExtentExPointW(dc, text, n, 0, nullptr, nullptr, size) != FALSE;
}

void DrawLine(HDC dc, int x1, int y1, int x2, int y2, HPEN pen)
{
    ScopedSelectObject select(dc, pen);
    POINT points[2] = {{x1, y1}, {x2, y2}};
    Polyline(dc, points, 2);
}

void DrawLineWithPen(HDC dc, int x1, int y1, int x2, int y2, int penStyle, int width,
                     COLORREF color)
{
    // DrawLine has put the previous pen back by the time this one is deleted; a pen must not be
    // deleted while a context still uses it.
    OwnedPen pen(CreatePen(penStyle, width, color));
    DrawLine(dc, x1, y1, x2, y2, pen.Get());
}

void FillRectInclusive(HDC dc, const RECT& rect, HBRUSH brush)
{
    // FillRect leaves out the right and bottom edges, hence one pixel more each way: 0, 0, 9, 9
    // fills 10 by 10 pixels.
    RECT widened = {rect.left, rect.top, rect.right + 1, rect.bottom + 1};
    FillRect(dc, &widened, brush);
}

void DrawFrame(HDC dc, const RECT& rect, COLORREF color, int penStyle)
{
    // Declared before the selection, the pen is destroyed after it, when the context no longer
    // holds it.
    OwnedPen pen(CreatePen(penStyle, 1, color));
    ScopedSelectObject select(dc, pen.Get());
    // The first corner comes again as the fifth point to close the frame.
    POINT points[5] = {
        {rect.left, rect.top},    {rect.right, rect.top}, {rect.right, rect.bottom},
        {rect.left, rect.bottom}, {rect.left, rect.top},
    };
    Polyline(dc, points, 5);
}

int DrawTextStyled(HDC dc, const wchar_t* text, int length, const RECT* rect, UINT format,
                   HFONT font, COLORREF textColor, COLORREF bkColor, int bkMode, bool restore,
                   SIZE* size)
{
    // Each previous value doubles as a mark: null, CLR_INVALID or 0 means that nothing was changed
    // and nothing needs putting back.
    HGDIOBJ previousFont = font ? SelectObject(dc, font) : nullptr;
    COLORREF previousText = textColor != CLR_INVALID ? SetTextColor(dc, textColor) : CLR_INVALID;
    COLORREF previousBk = bkColor != CLR_INVALID ? SetBkColor(dc, bkColor) : CLR_INVALID;
    int previousMode = bkMode != 0 ? SetBkMode(dc, bkMode) : 0;

    int result = 0;
    // Given both a size and a rectangle, the text is measured and then drawn, and the result is
    // that of the drawing.
    if (size) {
        RECT measure = {0, 0, 4, 4};
        result = DrawTextW(dc, text, length, &measure, format | DT_CALCRECT);
        size->cx = measure.right + 1;
        size->cy = measure.bottom + 1;
    }
    if (rect) {
        // DrawTextW takes a rectangle it may change, so it gets a copy of the caller's.
        RECT target = *rect;
        result = DrawTextW(dc, text, length, &target, format);
    }

    // Without restore the font stays selected in the context, and the caller must select another
    // before that font is deleted.
    if (restore) {
        if (previousFont)
            SelectObject(dc, previousFont);
        if (previousText != CLR_INVALID)
            SetTextColor(dc, previousText);
        if (previousBk != CLR_INVALID)
            SetBkColor(dc, previousBk);
        if (previousMode != 0)
            SetBkMode(dc, previousMode);
    }
    return result;
}

int FitTextWithSuffix(HDC dc, const wchar_t* text, const wchar_t* suffix, int width, wchar_t* out,
                      int size)
{
    if (!text || !suffix)
        return 0;
    constexpr int kLongestShown = 128;
    int n = static_cast<int>(wcsnlen(text, kLongestShown));
    // The candidate grows with the suffix: a suffix of any length is measured
    // whole, and only the copy into the caller's buffer is cut.
    for (int i = n; i >= 1; --i) {
        std::wstring candidate(text, static_cast<size_t>(i));
        // Longest first: "Meeting" with suffix "(3)" is tried as "Meeting (3)", then "Meetin..
        // (3)", then "Meeti.. (3)".
        candidate += i == n ? L" " : L".. ";
        candidate += suffix;
        if (TextWidth(dc, candidate) <= width)
            return CopyTextBounded(out, size, candidate.c_str());
    }
    // Reached when the text is empty or not even one character fits beside the suffix. The result
    // is then bounded by the buffer alone and may be wider than the width.
    std::wstring whole = std::wstring(text) + L" " + suffix;
    return CopyTextBounded(out, size, whole.c_str());
}

void TileImageList(HDC dc, const RECT& rect, HIMAGELIST images, int index)
{
    if (rect.right < rect.left)
        return;
    int tileWidth = 0, tileHeight = 0;
    // A tile size of 0 would keep the loops below from ever advancing.
    if (!ImageList_GetIconSize(images, &tileWidth, &tileHeight) || tileWidth <= 0 ||
        tileHeight <= 0)
        return;
    for (int x = rect.left; x <= rect.right; x += tileWidth)
        for (int y = rect.top; y <= rect.bottom; y += tileHeight)
            ImageList_DrawEx(images, index, dc, x, y, rect.right - x, rect.bottom - y, CLR_DEFAULT,
                             CLR_DEFAULT, ILD_IMAGE);
}

namespace {

// Each 8-bit channel goes into the high byte of the vertex's 16-bit one.
TRIVERTEX GradientVertex(LONG x, LONG y, COLORREF color)
{
    return {x,
            y,
            static_cast<COLOR16>(GetRValue(color) << 8),
            static_cast<COLOR16>(GetGValue(color) << 8),
            static_cast<COLOR16>(GetBValue(color) << 8),
            0};
}

void FillGradient(HDC dc, TRIVERTEX first, TRIVERTEX last, ULONG mode)
{
    TRIVERTEX vertices[2] = {first, last};
    // The two numbers are indexes into vertices: one rectangle spanned by its upper left and lower
    // right corners. The mode decides along which axis the colour changes.
    GRADIENT_RECT area = {0, 1};
    GradientFill(dc, vertices, 2, &area, 1, mode);
}

} // namespace

void FillGradientH(HDC dc, const RECT& rect, COLORREF left, COLORREF right)
{
    // GradientFill leaves out the bottom row, so 1 is added to take it in; the right edge stays
    // outside.
    FillGradient(dc, GradientVertex(rect.left, rect.top, left),
                 GradientVertex(rect.right, rect.bottom + 1, right), GRADIENT_FILL_RECT_H);
}

void FillGradientV(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom)
{
    FillGradient(dc, GradientVertex(rect.left, rect.top, top),
                 GradientVertex(rect.right, rect.bottom, bottom), GRADIENT_FILL_RECT_V);
}

void FillGradientBands(HDC dc, const RECT& rect, COLORREF first, COLORREF last, bool rows)
{
    // Both edges belong to the rectangle here: top 0 and bottom 9 make 10 bands. A reversed
    // rectangle gives no positive count and draws nothing.
    int count = rows ? rect.bottom - rect.top + 1 : rect.right - rect.left + 1;
    for (int i = 0; i < count; ++i) {
        COLORREF color = RGB(BandChannel(GetRValue(first), GetRValue(last), i, count),
                             BandChannel(GetGValue(first), GetGValue(last), i, count),
                             BandChannel(GetBValue(first), GetBValue(last), i, count));
        RECT band = rows ? RECT{rect.left, rect.top + i, rect.right + 1, rect.top + i + 1}
                         : RECT{rect.left + i, rect.top, rect.left + i + 1, rect.bottom + 1};
        OwnedBrush brush(CreateSolidBrush(color));
        FillRect(dc, &band, brush.Get());
    }
}

HWND CreateMeasureEdit(HWND parent, int id)
{
    // Lists measure on their loader and painter threads, under the view lock,
    // in a window of the UI thread: the parent must not be sent a notice then.
    HWND edit = CreateWindowExW(WS_EX_NOPARENTNOTIFY, L"EDIT", L"",
                                WS_CHILD | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 0, 0, 10,
                                10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
    if (edit) {
        // Margins would take width from each line, and the text would wrap earlier than at the
        // width given to the edit.
        SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 0));
        // Text read back from the edit then carries the soft line breaks where it was wrapped.
        SendMessageW(edit, EM_FMTLINES, TRUE, 0);
    }
    return edit;
}

bool RescaleIcon(HICON& icon, int width, int height)
{
    ScreenDC screen;
    OwnedMemoryDC memory(screen.Get());
    if (!memory.Get())
        return false;
    // Compatible with the fresh memory context, the mask bitmap is monochrome.
    OwnedBitmap mask(CreateCompatibleBitmap(memory.Get(), width, height));
    // CreateCompatibleBitmap would give a monochrome bitmap for this context too, so the colour
    // image is created with an explicit depth.
    OwnedBitmap image(
        CreateBitmap(width, height, 1, GetDeviceCaps(memory.Get(), BITSPIXEL), nullptr));
    if (!mask || !image)
        return false;
    bool drawn;
    {
        // The inner scope takes the mask out of the context before the image goes in and before
        // CreateIconIndirect uses it.
        ScopedSelectObject select(memory.Get(), mask.Get());
        drawn = DrawIconEx(memory.Get(), 0, 0, icon, width, height, 0, nullptr, DI_MASK) != FALSE;
    }
    if (drawn) {
        ScopedSelectObject select(memory.Get(), image.Get());
        drawn = DrawIconEx(memory.Get(), 0, 0, icon, width, height, 0, nullptr, DI_IMAGE) != FALSE;
    }
    if (!drawn)
        return false;
    // TRUE makes an icon rather than a cursor. CreateIconIndirect copies both bitmaps, so the
    // local ones can go when the function returns.
    ICONINFO info = {TRUE, 0, 0, mask.Get(), image.Get()};
    HICON scaled = CreateIconIndirect(&info);
    if (!scaled)
        return false;
    // Other copies of the old handle become invalid here, so the caller must own the icon and not
    // pass a shared one.
    DestroyIcon(icon);
    icon = scaled;
    return true;
}

bool HasVScrollStyle(HWND window)
{
    return (GetWindowLongW(window, GWL_STYLE) & WS_VSCROLL) != 0;
}
