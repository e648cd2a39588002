/*
 * Converts a bitmap to a packed DIB at a chosen colour depth and saves it as a BMP file. The
 * conversion draws the bitmap into a DIB section, then copies header, palette and pixels into one
 * contiguous buffer. The file writer accepts such a buffer from any caller and works out the pixel
 * offset from the header's bit count. It therefore relies on a full palette of 2 to the power of
 * the bit count being present at 8 bits or less.
 */
#include "core/BmpWriter.h"

#include <devicecompat.h>

#include <cstring>
#include <string>

#include "core/GdiHolders.h"

namespace {

constexpr LONG kPixelsPerMetreAt96Dpi = 3780;

// The palettes of displays of few colours, as red, green, blue.
constexpr BYTE kPalette2[4][3] = {{0, 0, 0}, {128, 128, 128}, {192, 192, 192}, {255, 255, 255}};
constexpr BYTE kPalette4[16][3] = {
    {0, 0, 0},     {128, 0, 0},   {255, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 255, 0},
    {255, 255, 0}, {0, 0, 128},   {128, 0, 128}, {0, 128, 128},   {128, 128, 128}, {192, 192, 192},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// The colours must follow the header directly, because the whole is passed to GDI as a BITMAPINFO;
// 256 entries are enough for 8 bits.
struct PackedHeader {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

RGBQUAD Quad(BYTE red, BYTE green, BYTE blue)
{
    return {blue, green, red, 0};
}

void FillHeader(BITMAPINFOHEADER& header, LONG width, LONG height, int bits, bool resolution)
{
    header = {};
    header.biSize = sizeof(header);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biCompression = BI_RGB;
    // Each row is rounded up to whole 4-byte units. Ten pixels at 24 bits are 240 bits, which
    // gives 32 bytes a row, and 160 bytes for 5 rows.
    header.biSizeImage = static_cast<DWORD>(((width * bits + 31) / 32) * 4 * height);
    if (resolution) {
        header.biXPelsPerMeter = kPixelsPerMetreAt96Dpi;
        header.biYPelsPerMeter = kPixelsPerMetreAt96Dpi;
    }
}

// The palette of a display of `bits` bits: the system's on a palette device,
// else a fixed one (black and white for 1 bit, a 3-3-2 colour cube for 8).
void FillPalette(HDC dc, int bits, bool paletteDevice, RGBQUAD* colors)
{
    int count = 1 << bits;
    if (paletteDevice) {
        PALETTEENTRY entries[256] = {};
        // Asks for no more entries than the device has or the bitmap can use; the rest stay black
        // from the zeroed array.
        int size = GetDeviceCaps(dc, SIZEPALETTE);
        GetSystemPaletteEntries(dc, 0, static_cast<UINT>(size < count ? size : count), entries);
        for (int i = 0; i < count; ++i)
            colors[i] = Quad(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
        return;
    }
    for (int i = 0; i < count; ++i) {
        switch (bits) {
        case 1:
            colors[i] = i ? Quad(255, 255, 255) : Quad(0, 0, 0);
            break;
        case 2:
            colors[i] = Quad(kPalette2[i][0], kPalette2[i][1], kPalette2[i][2]);
            break;
        case 4:
            colors[i] = Quad(kPalette4[i][0], kPalette4[i][1], kPalette4[i][2]);
            break;
        default:
            // The top three bits are red, the next three green and the last two blue, each
            // stretched to 0 to 255. Index 181 has the parts 5, 5 and 1 and gives 182, 182 and 85.
            colors[i] = Quad(static_cast<BYTE>((i >> 5) * 255 / 7),
                             static_cast<BYTE>(((i >> 2) & 7) * 255 / 7),
                             static_cast<BYTE>((i & 3) * 255 / 3));
            break;
        }
    }
}

HBITMAP CreateSection(HDC dc, PackedHeader& info, void** bits)
{
    return CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, bits, nullptr,
                            0);
}

bool WriteAll(HANDLE file, const void* data, DWORD size)
{
    // A write that succeeds but stores fewer bytes counts as a failure.
    DWORD written = 0;
    return WriteFile(file, data, size, &written, nullptr) && written == size;
}

} // namespace

std::vector<BYTE> PackBitmapForDisplay(HDC dc, HBITMAP bitmap, int depth, bool paletteDevice)
{
    BITMAP bm = {};
    if (!GetObjectW(bitmap, sizeof(bm), &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return {};
    PackedHeader info = {};
    void* pixels = nullptr;
    OwnedBitmap section;
    int colors = 0;
    if (depth == 16 || depth == 24) {
        FillHeader(info.header, bm.bmWidth, bm.bmHeight, depth, true);
        section.Reset(CreateSection(dc, info, &pixels));
        if (!section) {
            // When the section cannot be made at the display's depth, 24 bits are tried. The
            // header is refilled too, so the size and depth packed below match the pixels really
            // produced.
            FillHeader(info.header, bm.bmWidth, bm.bmHeight, 24, true);
            section.Reset(CreateSection(dc, info, &pixels));
        }
    } else {
        FillHeader(info.header, bm.bmWidth, bm.bmHeight, depth, false);
        if (depth >= 1 && depth <= 8) {
            colors = 1 << depth;
            FillPalette(dc, depth, paletteDevice, info.colors);
        }
        section.Reset(CreateSection(dc, info, &pixels));
    }
    if (!section || !pixels)
        return {};

    {
        // The block ends the selections before the memory contexts go, as destruction runs in
        // reverse order, and both before the section is released.
        OwnedMemoryDC source(dc);
        OwnedMemoryDC target(dc);
        ScopedSelectObject selectSource(source.Get(), bitmap);
        ScopedSelectObject selectTarget(target.Get(), section.Get());
        BitBlt(target.Get(), 0, 0, bm.bmWidth, bm.bmHeight, source.Get(), 0, 0, SRCCOPY);
        // GDI may batch drawing calls, so the flush is needed before the section's pixels are read
        // directly.
        GdiFlush();
    }

    size_t paletteBytes = sizeof(RGBQUAD) * static_cast<size_t>(colors);
    std::vector<BYTE> packed(sizeof(BITMAPINFOHEADER) + paletteBytes + info.header.biSizeImage);
    std::memcpy(packed.data(), &info.header, sizeof(BITMAPINFOHEADER));
    std::memcpy(packed.data() + sizeof(BITMAPINFOHEADER), info.colors, paletteBytes);
    std::memcpy(packed.data() + sizeof(BITMAPINFOHEADER) + paletteBytes, pixels,
                info.header.biSizeImage);
    return packed;
}

bool WriteBitmapAsBmp(HDC dc, HBITMAP bitmap, const wchar_t* path)
{
    if (!dc || !bitmap || !path)
        return false;
    int depth = GetDeviceCaps(dc, BITSPIXEL);
    bool paletteDevice = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0;
    std::vector<BYTE> packed = PackBitmapForDisplay(dc, bitmap, depth, paletteDevice);
    if (packed.empty())
        return false;
    return WriteBmpFile(path, packed.data(), static_cast<DWORD>(packed.size()));
}

bool WriteBmpFile(const wchar_t* path, const void* packed, DWORD size)
{
    if (!path || !packed || size < sizeof(BITMAPINFOHEADER))
        return false;
    BITMAPINFOHEADER header;
    // Copied out rather than cast, so the caller's buffer needs no particular alignment.
    std::memcpy(&header, packed, sizeof(header));
    BITMAPFILEHEADER fileHeader = {};
    fileHeader.bfType = 0x4D42; // "BM"
    fileHeader.bfSize = sizeof(BITMAPFILEHEADER) + size;
    fileHeader.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    // Each palette entry takes 4 bytes, so 8 bits add 1024 and the pixels start at 14 + 40 + 1024
    // = 1078; at 1 bit they start at 62.
    if (header.biBitCount <= 8)
        fileHeader.bfOffBits += static_cast<DWORD>(sizeof(RGBQUAD)) << header.biBitCount;

    // Written beside the old picture and then put in its place, so that a
    // failed write leaves the old picture and no partial file.
    std::wstring temporary = std::wstring(path) + L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    bool written = WriteAll(file, &fileHeader, sizeof(fileHeader)) && WriteAll(file, packed, size);
    // CloseHandle stands first so that it runs even after a failed write, and a failed close also
    // keeps the old picture from being replaced.
    written = CloseHandle(file) && written;
    if (written && MoveFileExW(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
}
