/*
 * Turns icon data into an HICON in three stages: the directory is walked to record each image's
 * size and depth, one image is chosen, and that image is checked in full before it is copied. The
 * file variant reads the whole file into memory and hands it to the memory variant. The image's
 * colour bits and mask each go into a DIB section of their own, from which the icon is built. The
 * recorded sizes and depths stay in the object for the getters until the next LoadIconData.
 */
#include "core/CIconFile.h"

#include <cstring>

#include "core/GdiHolders.h"
#include "core/LocalMemory.h"

namespace {

constexpr DWORD kDirHeaderBytes = 6;
constexpr DWORD kDirEntryBytes = 16;

// Icon files are little-endian. Putting the value together byte by byte also avoids unaligned
// reads, since offsets taken from the file may be odd.
WORD ReadWord(const BYTE* p)
{
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

DWORD ReadDword(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
           (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

// What the checks below learnt about one image of the file.
struct ImageLayout {
    DWORD offset = 0;      // of the image in the data
    DWORD bytes = 0;       // dwBytesInRes
    BITMAPINFOHEADER header{};
    DWORD paletteEntries = 0;
    DWORD colorBytes = 0;  // the colour bits, as the header describes them
    DWORD maskBytes = 0;
    int width = 0;
    int height = 0;
};

// The bytes of one row of bits, padded to 32 bits, times the rows; 0 when
// the numbers are out of range.
DWORD BitsBytes(int bitCount, int width, int height)
{
    if (bitCount <= 0 || bitCount > 32 || width <= 0 || height <= 0)
        return 0;
    // 64-bit arithmetic keeps the products from wrapping. For 17 pixels at 4 bits, 68 bits round
    // up to three 32-bit units, so a row takes 12 bytes.
    const unsigned long long stride =
        ((static_cast<unsigned long long>(bitCount) * width + 31) / 32) * 4;
    const unsigned long long total = stride * static_cast<unsigned long long>(height);
    return total > 0xFFFFFFFFull ? 0 : static_cast<DWORD>(total);
}

// Reads the header of the image at the entry and checks that the image
// lies in the data with its header, palette, colour bits and mask. False
// when anything does not fit.
bool ReadImageHeader(const BYTE* bytes, DWORD count, DWORD offset, BITMAPINFOHEADER* header)
{
    // The order matters: offset is known to be below count before the subtraction, which therefore
    // can't wrap. The header is then copied out rather than cast, because the offset need not be
    // aligned.
    if (offset >= count || count - offset < sizeof(BITMAPINFOHEADER))
        return false;
    std::memcpy(header, bytes + offset, sizeof(BITMAPINFOHEADER));
    return header->biSize >= sizeof(BITMAPINFOHEADER);
}

bool CheckLayout(const BYTE* bytes, DWORD count, const BYTE* entry, ImageLayout* layout)
{
    layout->bytes = ReadDword(entry + 8);
    layout->offset = ReadDword(entry + 12);
    // Written as a subtraction because offset plus bytes could wrap around in 32 bits and pass the
    // test.
    if (layout->offset >= count || layout->bytes > count - layout->offset)
        return false;
    if (!ReadImageHeader(bytes, count, layout->offset, &layout->header))
        return false;
    const BITMAPINFOHEADER& h = layout->header;
    // The size must match exactly, since the palette is read directly behind a header of this
    // length. A negative height, which would mean top-down rows, is refused.
    if (h.biSize != sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight <= 0)
        return false;
    // biHeight counts the colour rows and the mask rows together, so a 32-pixel image says 64. A
    // height of 1 halves to 0 and is refused too.
    if (h.biWidth > CIconFile::kMaxImageSide || h.biHeight / 2 > CIconFile::kMaxImageSide ||
        h.biHeight / 2 <= 0)
        return false;
    layout->width = h.biWidth;
    layout->height = h.biHeight / 2;
    const int depth = h.biBitCount;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return false;
    if (depth <= 8) {
        const DWORD most = 1u << depth;
        // Zero colours used means a full palette, 16 entries at 4 bits. A larger number than the
        // depth can address is refused.
        layout->paletteEntries = h.biClrUsed ? h.biClrUsed : most;
        if (layout->paletteEntries > most)
            return false;
    }
    layout->colorBytes = BitsBytes(depth, layout->width, layout->height);
    layout->maskBytes = BitsBytes(1, layout->width, layout->height);
    if (!layout->colorBytes || !layout->maskBytes)
        return false;
    // Everything the image is made of must lie within its own bytes.
    const unsigned long long needed = sizeof(BITMAPINFOHEADER) +
                                      4ull * layout->paletteEntries + layout->colorBytes +
                                      layout->maskBytes;
    // An image of 32 by 32 at 4 bits needs 40 bytes of header, 64 of palette, 512 of colour and
    // 128 of mask, 744 in all.
    return needed <= layout->bytes;
}

}  // namespace

// Forgets the icon without destroying it, because the caller owns it.
void CIconFile::Reset()
{
    m_icon = nullptr;
    m_count = 0;
    std::memset(m_sizes, 0, sizeof(m_sizes));
    std::memset(m_depths, 0, sizeof(m_depths));
}

int CIconFile::LoadIconFile(const wchar_t* path, int wantedSize, int wantedDepth,
                            bool allowFallback, HICON* icon)
{
    if (!path || wcslen(path) < 5 || !icon)
        return kBadArguments;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return kCannotRead;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart == 0) {
        CloseHandle(file);
        return kCannotRead;
    }
    // Tested before the size is narrowed to a DWORD, so a huge file can't appear small.
    if (size.QuadPart > kMaxFileBytes) {
        CloseHandle(file);
        return kBadData;
    }
    const DWORD count = static_cast<DWORD>(size.QuadPart);
    LocalMemory buffer(LMEM_FIXED, count);
    if (!buffer) {
        CloseHandle(file);
        return kBadData;
    }
    DWORD read = 0;
    const BOOL ok = ReadFile(file, buffer.Get(), count, &read, nullptr);
    CloseHandle(file);
    if (!ok || read != count)
        return kCannotRead;
    return LoadIconData(buffer.As<BYTE>(), count, wantedSize, wantedDepth, allowFallback, icon);
}

int CIconFile::LoadIconData(const BYTE* bytes, DWORD count, int wantedSize, int wantedDepth,
                            bool allowFallback, HICON* icon)
{
    Reset();
    if (!bytes || !count || !icon)
        return kBadArguments;
    if (count < kDirHeaderBytes)
        return kNotAnIcon;
    if (ReadWord(bytes) != 0 || ReadWord(bytes + 2) != 1)
        return kNotAnIcon;
    const int declared = ReadWord(bytes + 4);
    if (declared == 0)
        return kNoImages;

    // Images whose header cannot be read are not recorded; an image recorded
    // here may still turn out damaged when it is chosen.
    int considered = declared < kMaxImages ? declared : kMaxImages;
    // Maps a recorded image back to its place in the directory, where CheckLayout reads the entry
    // again.
    int fileIndex[kMaxImages] = {};
    for (int i = 0; i < considered; ++i) {
        const DWORD entryOffset = kDirHeaderBytes + kDirEntryBytes * i;
        if (entryOffset + kDirEntryBytes > count)
            return kBadData;
        const DWORD imageOffset = ReadDword(bytes + entryOffset + 12);
        BITMAPINFOHEADER header{};
        // One header outside the data ends the whole load, even when the wanted image itself is
        // intact.
        if (!ReadImageHeader(bytes, count, imageOffset, &header))
            return kBadData;
        // The size comes from the image's own header, not from the directory entry, and is half
        // the height; the width plays no part in the choice.
        m_sizes[m_count] = header.biHeight / 2;
        m_depths[m_count] = header.biBitCount;
        fileIndex[m_count] = i;
        ++m_count;
    }

    // The first image that matches wins. A wanted depth of 0 accepts whatever depth comes first at
    // that size.
    int chosen = -1;
    for (int i = 0; i < m_count && chosen < 0; ++i) {
        if (m_sizes[i] == wantedSize && (wantedDepth == 0 || m_depths[i] == wantedDepth))
            chosen = i;
    }
    if (chosen < 0) {
        if (!allowFallback)
            return kNoSuchSize;
        // Reached with a non-zero wanted depth that the size doesn't have, or with a size that is
        // absent. The deepest image of the size is taken: asked for 16 pixels at 32 bits, a file
        // with 4 and 8 bits gives the 8-bit one. The size itself is never relaxed.
        for (int i = 0; i < m_count; ++i) {
            if (m_sizes[i] == wantedSize && (chosen < 0 || m_depths[i] > m_depths[chosen]))
                chosen = i;
        }
        if (chosen < 0)
            return kNoSuchSize;
    }

    ImageLayout layout;
    if (!CheckLayout(bytes, count, bytes + kDirHeaderBytes + kDirEntryBytes * fileIndex[chosen],
                     &layout))
        return kBadData;
    const BYTE* image = bytes + layout.offset;
    const BITMAPINFOHEADER& source = layout.header;
    const int w = layout.width;
    const int h = layout.height;
    const DWORD paletteBytes = 4 * layout.paletteEntries;

    // The colour header with room for a palette or the three bit-field masks.
    const DWORD infoBytes = sizeof(BITMAPINFOHEADER) + (paletteBytes > 12 ? paletteBytes : 12);
    LocalMemory infoBlock(LPTR, infoBytes);
    auto* info = infoBlock.As<BITMAPINFO>();
    if (!info)
        return kBadData;
    info->bmiHeader = source;
    // The height without the mask rows. It stays positive, so the DIB section is bottom-up like
    // the file and the rows can be copied as one block.
    info->bmiHeader.biHeight = h;
    info->bmiHeader.biSizeImage = layout.colorBytes;
    DWORD* masks = reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(info) +
                                            sizeof(BITMAPINFOHEADER));
    if (source.biBitCount <= 8) {
        info->bmiHeader.biClrUsed = layout.paletteEntries;
        std::memcpy(masks, image + sizeof(BITMAPINFOHEADER), paletteBytes);
    } else if (source.biBitCount == 16 || source.biBitCount == 32) {
        // With BI_BITFIELDS the system reads the channel layout from three masks directly behind
        // the header, which is why the block has at least 12 bytes there.
        info->bmiHeader.biCompression = BI_BITFIELDS;
        info->bmiHeader.biClrUsed = 0;
        masks[0] = source.biBitCount == 16 ? 0xF800 : 0xFF0000;
        masks[1] = source.biBitCount == 16 ? 0x07E0 : 0x00FF00;
        masks[2] = source.biBitCount == 16 ? 0x001F : 0x0000FF;
    } else {
        info->bmiHeader.biCompression = BI_RGB;
    }
    // At these depths above 8 bits the palette is empty and the colour bits follow the header. For
    // the 744-byte example they start at 104 and the mask at 616.
    const BYTE* colorBits = image + sizeof(BITMAPINFOHEADER) + paletteBytes;
    const BYTE* maskBits = colorBits + layout.colorBytes;

    OwnedMemoryDC memory(nullptr);
    void* colorTarget = nullptr;
    OwnedBitmap color(
        CreateDIBSection(memory.Get(), info, DIB_RGB_COLORS, &colorTarget, nullptr, 0));
    if (color && colorTarget)
        std::memcpy(colorTarget, colorBits, layout.colorBytes);

    // A BITMAPINFO has room for one colour, but a one-bit bitmap needs two: black for 0 and white
    // for 1.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } maskInfo{};
    maskInfo.header.biSize = sizeof(BITMAPINFOHEADER);
    maskInfo.header.biWidth = w;
    maskInfo.header.biHeight = h;
    maskInfo.header.biPlanes = 1;
    maskInfo.header.biBitCount = 1;
    maskInfo.header.biCompression = BI_RGB;
    maskInfo.header.biSizeImage = layout.maskBytes;
    maskInfo.header.biClrUsed = 2;
    maskInfo.header.biClrImportant = 2;
    maskInfo.colors[1] = RGBQUAD{255, 255, 255, 0};
    void* maskTarget = nullptr;
    OwnedBitmap mask(CreateDIBSection(memory.Get(), reinterpret_cast<BITMAPINFO*>(&maskInfo),
                                      DIB_RGB_COLORS, &maskTarget, nullptr, 0));
    if (mask && maskTarget)
        std::memcpy(maskTarget, maskBits, layout.maskBytes);

    HICON made = nullptr;
    if (color && colorTarget && mask && maskTarget) {
        ICONINFO iconInfo{};
        iconInfo.fIcon = TRUE;
        iconInfo.hbmMask = mask.Get();
        iconInfo.hbmColor = color.Get();
        // The system copies both bitmaps into the icon, so it doesn't depend on them after this
        // method returns.
        made = CreateIconIndirect(&iconInfo);
    }
    if (!made)
        return kCannotBuild;
    // A second reference for GetIcon, usable until the caller destroys the icon.
    m_icon = made;
    *icon = made;
    return kOk;
}
