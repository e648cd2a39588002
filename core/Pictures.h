#pragma once

#include <windows.h>
#include <objidl.h>

struct IImage;

// Pictures (BMP, JPEG, GIF) decoded through the device's Imaging API into
// device-independent bitmaps fitted to a box.

// The stream's size (its low 32 bits); the stream is left at its start.
HRESULT GetStreamSize(IStream* stream, DWORD* size);
// Scales the size to fill the box in one dimension, keeping its aspect;
// pictures smaller than the box grow.
void FitSizeKeepAspect(int boxWidth, int boxHeight, int& width, int& height);
void FillSolidRect(HDC dc, const RECT& rect, COLORREF color);
// The image drawn over the background colour into a new DIB section of its
// own size, owned by the caller; null on failure.
HBITMAP ImageToDib(IImage* image, COLORREF background);

// Decodes the picture. With a box (width and height both non-zero) the result
// is fitted into it, else the picture keeps its size; width and height then
// hold the bitmap's size, and the bitmap is the caller's.
HRESULT LoadPictureFromStream(IStream* stream, HBITMAP* bitmap, int* width, int* height);
// The same for a file, except that a picture no larger than the box needs no
// scaling: success with a null bitmap, the size left as it was.
HRESULT LoadPictureFile(const wchar_t* path, HBITMAP* bitmap, int* width, int* height);
// The size of the picture in the file; false when it can't be read.
bool GetPictureFileSize(const wchar_t* path, int* width, int* height);
// Writes the source picture, fitted into the box, as a ".bmp" at the target
// path in the window's colour depth. False when the picture can't be read or
// written, or already fits the box (the source then serves as it is).
bool SavePictureAsBmp(HWND window, const wchar_t* source, const wchar_t* target, const SIZE* box);
