#pragma once

#include <windows.h>

#include <string>

// A text cut to a width as every list row and field shows one that does not
// fit: its longest leading part that fits with an ellipsis after it, so that
// the reader sees that something is missing.

// The width of the first `count` characters of a text.
using PrefixWidthFn = int (*)(void* context, int count);

struct FittedLength {
    int length = 0;        // leading characters to show
    bool ellipsis = false; // followed by an ellipsis
};

// The whole text when it fits the width; else the longest leading part that
// fits together with an ellipsis of that width (no characters when not even
// the ellipsis fits).
FittedLength FitWithEllipsis(int length, int width, int ellipsisWidth, PrefixWidthFn widthOf,
                             void* context);

// The text as drawn in the DC's font within the width.
std::wstring FitTextToWidth(HDC dc, const wchar_t* text, int width);

// Draws a single-line text within the rectangle, cut with an ellipsis when it
// does not fit. Of the format only the alignments count.
void DrawFittedText(HDC dc, const wchar_t* text, RECT rect, UINT format);

// Draws one line of text with each letter where the measuring calls put it
// (GetTextExtentExPointW), so that it takes exactly the width they gave: the
// platform's own text drawing may place letters a few pixels wider, and a
// text cut to its measured width then loses half its last letter. Aligned
// in the rectangle by DT_LEFT, DT_CENTER or DT_RIGHT and DT_TOP, DT_VCENTER
// or DT_BOTTOM, clipped to it unless DT_NOCLIP; no prefixes, no tabs.
void DrawMeasuredText(HDC dc, const wchar_t* text, int length, const RECT& rect, UINT format);
