#pragma once

#include <windows.h>
#include <commctrl.h>

// Drawing helpers that select a font, pen, brush or colours for one call and
// put the previous ones back before they return. A null font or pen leaves the
// context's own in use. Fonts come from the font caches and are never deleted
// here; pens and brushes made for one call are deleted in it.

int TextLineHeight(HDC dc, HFONT font);
int TextRowHeightWithMargin(HDC dc, int margin, HFONT font);
bool TextExtentWithFont(HDC dc, const wchar_t* text, SIZE* size, HFONT font, int length = -1);

void DrawLine(HDC dc, int x1, int y1, int x2, int y2, HPEN pen);
void DrawLineWithPen(HDC dc, int x1, int y1, int x2, int y2, int penStyle, int width,
                     COLORREF color);
// Fills the rectangle including its right and bottom edges.
void FillRectInclusive(HDC dc, const RECT& rect, HBRUSH brush);
// A one-pixel frame whose right and bottom coordinates are on the frame.
void DrawFrame(HDC dc, const RECT& rect, COLORREF color, int penStyle);

// Draws (or, with a size and no rectangle, only measures) the text. Colours of
// CLR_INVALID and a background mode of 0 leave the context's own; with restore
// set, everything changed is put back. Returns the text's height.
int DrawTextStyled(HDC dc, const wchar_t* text, int length, const RECT* rect, UINT format,
                   HFONT font, COLORREF textColor, COLORREF bkColor, int bkMode, bool restore,
                   SIZE* size);
// The text followed by the suffix, the text shortened with ".." until both fit
// the width; returns the length written into out (size characters).
int FitTextWithSuffix(HDC dc, const wchar_t* text, const wchar_t* suffix, int width, wchar_t* out,
                      int size);

void TileImageList(HDC dc, const RECT& rect, HIMAGELIST images, int index);
void FillGradientH(HDC dc, const RECT& rect, COLORREF left, COLORREF right);
// The rectangle (right and bottom edges outside) from the top colour at its
// first row to the bottom colour at its last.
void FillGradientV(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom);
// Bands of solid colour from first towards last, one pixel wide (columns) or,
// with rows set, one pixel high.
void FillGradientBands(HDC dc, const RECT& rect, COLORREF first, COLORREF last, bool rows);
// The hidden read-only multi-line edit with which lists measure wrapped text.
HWND CreateMeasureEdit(HWND parent, int id);
// Redraws the icon at width x height; the old icon is destroyed only when the
// new one was made.
bool RescaleIcon(HICON& icon, int width, int height);
bool HasVScrollStyle(HWND window);
