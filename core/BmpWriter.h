#pragma once

#include <windows.h>

#include <vector>

// Writing bitmaps as ".bmp" files: a 14-byte file header followed by the
// packed bitmap (BITMAPINFOHEADER, the palette for 8 bits or less, the bits
// bottom-up).

// The bitmap as a packed DIB at the display depth, with the palette a display
// of that depth uses; empty when no section can be made. A display of 16 or 24
// bits gets a header with 96 DPI as its resolution.
std::vector<BYTE> PackBitmapForDisplay(HDC dc, HBITMAP bitmap, int depth, bool paletteDevice);
// Converts the bitmap to a DIB at the context's colour depth and writes it.
bool WriteBitmapAsBmp(HDC dc, HBITMAP bitmap, const wchar_t* path);
// Creates or replaces the file with the header and the packed bitmap. False,
// with no file left behind, unless every byte was written.
bool WriteBmpFile(const wchar_t* path, const void* packed, DWORD size);
