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

// Draws a single-line text within the rectangle with DrawTextW and the given
// format, cut with an ellipsis when it does not fit.
void DrawFittedText(HDC dc, const wchar_t* text, RECT rect, UINT format);
