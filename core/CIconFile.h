#pragma once

#include <windows.h>

// Reads Windows icon files (".ico") and icon data in memory, and builds the
// icon of the wanted size from two DIB sections. Icon files are copied in by
// the user (category icons, icon sets, themes), so every size and offset in
// them is checked against the data before it is used; a damaged file is
// refused with a result code, never read past its end.
class CIconFile {
public:
    static constexpr int kMaxImages = 20;

    enum Result : int {
        kOk = 0,
        kCannotRead = 1,   // the file can't be opened or read, or is empty
        kBadData = 2,      // out of memory, or an image that does not fit the data
        kNoSuchSize = 3,   // no image of the wanted size (or depth, without fallback)
        kBadArguments = 4,
        kNotAnIcon = 5,    // reserved field not 0 or type not 1
        kNoImages = 6,
        kCannotBuild = 7,
    };

    CIconFile() = default;

    // The icon made belongs to the caller; the out icon is left untouched on
    // failure.
    int LoadIconFile(const wchar_t* path, int wantedSize, int wantedDepth, bool allowFallback,
                     HICON* icon);
    int LoadIconData(const BYTE* bytes, DWORD count, int wantedSize, int wantedDepth,
                     bool allowFallback, HICON* icon);

    HICON GetIcon() const { return m_icon; }
    int GetImageCount() const { return m_count; }
    int GetImageSize(int index) const { return index >= 0 && index < m_count ? m_sizes[index] : 0; }
    int GetImageDepth(int index) const
    {
        return index >= 0 && index < m_count ? m_depths[index] : 0;
    }

    // Files larger than this are refused as not being icons at all.
    static constexpr DWORD kMaxFileBytes = 4 * 1024 * 1024;
    // The largest width and height accepted for one image.
    static constexpr int kMaxImageSide = 256;

private:
    void Reset();

    HICON m_icon = nullptr;
    int m_count = 0;
    int m_sizes[kMaxImages] = {};
    int m_depths[kMaxImages] = {};
};
