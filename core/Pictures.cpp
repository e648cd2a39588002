/*
 * Decodes pictures through an imaging factory and draws them into DIB sections that the caller
 * then owns. Both loaders create a factory and an image and pass them to one conversion step,
 * which scales through a thumbnail when a box is given. Saving builds on the file loader, writes
 * the bitmap and reads the target back to confirm it. COM must be initialised on the calling
 * thread before a loader runs, as nothing here does so.
 */
#include "core/Pictures.h"

#include <aygshell.h>
#include <devicecompat.h>
#include <imaging.h>

#include "core/BmpWriter.h"
#include "core/GdiHolders.h"

namespace {

// Releases a COM interface with its holder.
template <class Interface> class ComHolder {
public:
    ComHolder() = default;
    ~ComHolder()
    {
        if (m_pointer)
            m_pointer->Release();
    }
    // A copied holder would release the same interface twice.
    ComHolder(const ComHolder&) = delete;
    ComHolder& operator=(const ComHolder&) = delete;

    Interface* Get() const { return m_pointer; }
    Interface* operator->() const { return m_pointer; }
    // For an empty holder only: the callee overwrites the pointer, and an interface held before
    // would never be released.
    Interface** Out() { return &m_pointer; }
    void** OutVoid() { return reinterpret_cast<void**>(&m_pointer); }

private:
    Interface* m_pointer = nullptr;
};

HRESULT CreateFactory(ComHolder<IImagingFactory>& factory)
{
    return CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                            IID_IImagingFactory, factory.OutVoid());
}

// Converts a decoded image, fitted into the box when there is one. A picture
// that already fits needs no bitmap when keepSmall is set.
HRESULT ConvertImage(IImage* image, HBITMAP* bitmap, int* width, int* height, bool keepSmall)
{
    ImageInfo info = {};
    HRESULT hr = image->GetImageInfo(&info);
    if (FAILED(hr))
        return hr;
    if (info.Width == 0 || info.Height == 0)
        return E_FAIL;

    HBITMAP result = nullptr;
    // One zero dimension is enough to switch the fitting off.
    bool box = *width != 0 && *height != 0;
    if (box) {
        // With a box of 240 x 320, a picture of 200 x 300 ends here: success, a null bitmap, and
        // width and height still holding the box.
        if (keepSmall && static_cast<int>(info.Width) <= *width &&
            static_cast<int>(info.Height) <= *height) {
            *bitmap = nullptr;
            return S_OK;
        }
        int fittedWidth = static_cast<int>(info.Width);
        int fittedHeight = static_cast<int>(info.Height);
        FitSizeKeepAspect(*width, *height, fittedWidth, fittedHeight);
        // Very thin pictures can round down to nothing: 1000 x 1 in a box of 240 x 320 gives a
        // height of MulDiv(1, 240, 1000) = 0.
        if (fittedWidth <= 0 || fittedHeight <= 0)
            return E_FAIL;
        ComHolder<IImage> thumbnail;
        hr = image->GetThumbnail(static_cast<UINT>(fittedWidth), static_cast<UINT>(fittedHeight),
                                 thumbnail.Out());
        if (FAILED(hr))
            return hr;
        result = ImageToDib(thumbnail.Get(), RGB(255, 255, 255));
    } else {
        result = ImageToDib(image, RGB(255, 255, 255));
    }
    if (!result)
        return E_FAIL;
    // The size is read from the finished bitmap, and the outputs are written only once everything
    // has succeeded.
    BITMAP bm = {};
    GetObjectW(result, sizeof(bm), &bm);
    *bitmap = result;
    *width = bm.bmWidth;
    *height = bm.bmHeight;
    return S_OK;
}

} // namespace

HRESULT GetStreamSize(IStream* stream, DWORD* size)
{
    if (!stream || !size)
        return E_FAIL;
    LARGE_INTEGER zero = {};
    ULARGE_INTEGER end = {};
    // Seeking to the end reports the end position, which is the size.
    HRESULT hr = stream->Seek(zero, STREAM_SEEK_END, &end);
    if (FAILED(hr))
        return hr;
    *size = end.LowPart;
    return stream->Seek(zero, STREAM_SEEK_SET, nullptr);
}

void FitSizeKeepAspect(int boxWidth, int boxHeight, int& width, int& height)
{
    // Tries the full box height first. For 640 x 480 in a box of 240 x 320 the width would be 427,
    // too wide, so the width becomes 240 and the height 180. MulDiv answers -1 for a zero height
    // or an overflow, which the test for a negative width sends the second way.
    int scaledWidth = MulDiv(width, boxHeight, height);
    if (scaledWidth >= 0 && scaledWidth <= boxWidth) {
        width = scaledWidth;
        height = boxHeight;
        return;
    }
    // The height is computed first, as it needs the old width.
    height = MulDiv(height, boxWidth, width);
    width = boxWidth;
}

void FillSolidRect(HDC dc, const RECT& rect, COLORREF color)
{
    COLORREF previous = SetBkColor(dc, color);
    // With ETO_OPAQUE and no text, this call just fills the rectangle with the background colour,
    // so no brush has to be made.
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
    SetBkColor(dc, previous);
}

HBITMAP ImageToDib(IImage* image, COLORREF background)
{
    if (!image)
        return nullptr;
    ImageInfo info = {};
    if (FAILED(image->GetImageInfo(&info)))
        return nullptr;
    ScreenDC screen;
    OwnedMemoryDC memory(screen.Get());
    if (!memory.Get())
        return nullptr;

    int depth = GetDeviceCaps(memory.Get(), BITSPIXEL);
    BITMAPINFO header = {};
    header.bmiHeader.biSize = sizeof(header.bmiHeader);
    header.bmiHeader.biWidth = static_cast<LONG>(info.Width);
    header.bmiHeader.biHeight = static_cast<LONG>(info.Height); // bottom-up
    header.bmiHeader.biPlanes = 1;
    // At least 16 bits, because lower depths would need a colour table, which this header doesn't
    // supply.
    header.bmiHeader.biBitCount = static_cast<WORD>(depth < 16 ? 16 : depth);
    header.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    OwnedBitmap section(CreateDIBSection(memory.Get(), &header, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section)
        return nullptr;

    RECT area = {0, 0, static_cast<LONG>(info.Width), static_cast<LONG>(info.Height)};
    bool drawn;
    {
        // The inner block ends the selection before the section is handed out or deleted; GDI
        // doesn't delete a bitmap that is still selected into a context.
        ScopedSelectObject select(memory.Get(), section.Get());
        FillSolidRect(memory.Get(), area, background);
        drawn = SUCCEEDED(image->Draw(memory.Get(), &area, nullptr));
    }
    // Release passes the section to the caller; after a failed draw the holder deletes it.
    return drawn ? section.Release() : nullptr;
}

HRESULT LoadPictureFromStream(IStream* stream, HBITMAP* bitmap, int* width, int* height)
{
    if (!stream || !bitmap || !width || !height)
        return E_FAIL;
    ComHolder<IImagingFactory> factory;
    HRESULT hr = CreateFactory(factory);
    if (FAILED(hr))
        return hr;
    ComHolder<IImage> image;
    hr = factory->CreateImageFromStream(stream, image.Out());
    // On each return the image is released before the factory, in reverse order of declaration.
    if (FAILED(hr))
        return hr;
    return ConvertImage(image.Get(), bitmap, width, height, false);
}

HRESULT LoadPictureFile(const wchar_t* path, HBITMAP* bitmap, int* width, int* height)
{
    if (!path || !bitmap || !width || !height)
        return E_FAIL;
    ComHolder<IImagingFactory> factory;
    HRESULT hr = CreateFactory(factory);
    if (FAILED(hr))
        return hr;
    ComHolder<IImage> image;
    hr = factory->CreateImageFromFile(path, image.Out());
    if (FAILED(hr))
        return hr;
    return ConvertImage(image.Get(), bitmap, width, height, true);
}

bool GetPictureFileSize(const wchar_t* path, int* width, int* height)
{
    if (!path || !width || !height)
        return false;
    // The whole picture is decoded just to be measured, and the holder deletes the bitmap again.
    OwnedBitmap bitmap(SHLoadImageFile(path));
    BITMAP bm = {};
    if (!bitmap || !GetObjectW(bitmap.Get(), sizeof(bm), &bm))
        return false;
    *width = bm.bmWidth;
    *height = bm.bmHeight;
    return true;
}

bool SavePictureAsBmp(HWND window, const wchar_t* source, const wchar_t* target, const SIZE* box)
{
    if (!source || !target || !box)
        return false;
    HBITMAP loaded = nullptr;
    // Local copies, because the loader overwrites the size and the caller's box must stay as it
    // is.
    int width = box->cx;
    int height = box->cy;
    // A null bitmap with a success code means the picture already fits the box, so no file is
    // written.
    if (FAILED(LoadPictureFile(source, &loaded, &width, &height)) || !loaded)
        return false;
    OwnedBitmap bitmap(loaded);
    HDC dc = GetDC(window);
    bool written = dc && WriteBitmapAsBmp(dc, bitmap.Get(), target);
    if (dc)
        ReleaseDC(window, dc);
    if (!written)
        return false;
    int writtenWidth = 0, writtenHeight = 0;
    return GetPictureFileSize(target, &writtenWidth, &writtenHeight) && writtenWidth > 0 &&
           writtenHeight > 0;
}
