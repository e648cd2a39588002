/*
 * Turns the first frame of a WIC decoder into a reference-counted picture that reports its size,
 * makes thumbnails and draws itself through GDI. Decode converts the frame to premultiplied 32-bit
 * BGRA once and keeps the pixels, so later calls work from memory. GetThumbnail and Draw both get
 * their pixels from Scaled, which picks between the stored bitmap and a WIC scaler. GetThumbnail
 * stores the result as a new picture, while Draw copies it into a DIB section and blends that onto
 * the caller's device context.
 */
#include "WicImage.h"

namespace {

// A picture claiming more pixels than this is taken as damaged rather than
// allocated (256 MB at 32 bits a pixel).
constexpr unsigned long long kMaxPixels = 64ull * 1024 * 1024;

} // namespace

// Put exposes the raw slot and counts nothing, so both pointers get a reference of their own
// before they are stored. Without it the caller's release could leave this object holding a dead
// pointer.
WicImage::WicImage(IWICImagingFactory* wic, IWICBitmap* pixels, const GUID& container, double dpiX,
                   double dpiY)
    : m_container(container), m_dpiX(dpiX), m_dpiY(dpiY)
{
    wic->AddRef();
    *m_wic.Put() = wic;
    pixels->AddRef();
    *m_pixels.Put() = pixels;
}

HRESULT WicImage::Decode(IWICImagingFactory* wic, IWICBitmapDecoder* decoder, IImage** image)
{
    GUID container{};
    decoder->GetContainerFormat(&container);
    ComRef<IWICBitmapFrameDecode> frame;
    HRESULT hr = decoder->GetFrame(0, frame.Put());
    if (FAILED(hr))
        return hr;
    UINT width = 0, height = 0;
    hr = frame->GetSize(&width, &height);
    if (FAILED(hr))
        return hr;
    if (width == 0 || height == 0)
        return E_FAIL;
    // Widening before the multiplication matters: 65536 x 65536 would wrap to 0 in 32 bits and
    // pass. 8192 x 8192 is exactly the limit and is accepted.
    if (static_cast<unsigned long long>(width) * height > kMaxPixels)
        return E_OUTOFMEMORY;
    // The resolution is carried along for GetImageInfo only; scaling and drawing work in pixels.
    double dpiX = 96, dpiY = 96;
    frame->GetResolution(&dpiX, &dpiY);
    ComRef<IWICFormatConverter> converter;
    hr = wic->CreateFormatConverter(converter.Put());
    if (SUCCEEDED(hr))
        hr = converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0, WICBitmapPaletteTypeCustom);
    ComRef<IWICBitmap> pixels;
    // Cache-on-load runs the conversion now and copies the pixels, so the picture does not need
    // the decoder or its stream afterwards.
    if (SUCCEEDED(hr))
        hr = wic->CreateBitmapFromSource(converter.Get(), WICBitmapCacheOnLoad, pixels.Put());
    if (FAILED(hr))
        return hr;
    *image = new WicImage(wic, pixels.Get(), container, dpiX, dpiY);
    return S_OK;
}

HRESULT WicImage::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IImage)) {
        *object = static_cast<IImage*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG WicImage::AddRef()
{
    return ++m_refs;
}

// The new count is kept in a local because m_refs no longer exists once the object has deleted
// itself.
ULONG WicImage::Release()
{
    ULONG refs = --m_refs;
    if (refs == 0)
        delete this;
    return refs;
}

// PixelFormat and Flags stay 0 from the reset. The picture counts as one tile, so a 640 x 480
// picture also reports a 640 x 480 tile.
HRESULT WicImage::GetImageInfo(ImageInfo* info)
{
    if (!info)
        return E_POINTER;
    UINT width = 0, height = 0;
    HRESULT hr = m_pixels->GetSize(&width, &height);
    if (FAILED(hr))
        return hr;
    *info = ImageInfo{};
    info->RawDataFormat = m_container;
    info->Width = width;
    info->Height = height;
    info->TileWidth = width;
    info->TileHeight = height;
    info->Xdpi = m_dpiX;
    info->Ydpi = m_dpiY;
    return S_OK;
}

// On success `out` owns one reference: an added one to the stored bitmap when the size already
// fits, otherwise the scaler's own, handed over by Detach. The scaler computes its pixels only
// when someone reads them.
HRESULT WicImage::Scaled(UINT width, UINT height, ComRef<IWICBitmapSource>& out)
{
    UINT ownWidth = 0, ownHeight = 0;
    m_pixels->GetSize(&ownWidth, &ownHeight);
    if (width == ownWidth && height == ownHeight) {
        m_pixels->AddRef();
        *out.Put() = m_pixels.Get();
        return S_OK;
    }
    ComRef<IWICBitmapScaler> scaler;
    HRESULT hr = m_wic->CreateBitmapScaler(scaler.Put());
    if (SUCCEEDED(hr))
        hr = scaler->Initialize(m_pixels.Get(), width, height, WICBitmapInterpolationModeFant);
    if (FAILED(hr))
        return hr;
    *out.Put() = scaler.Detach();
    return S_OK;
}

HRESULT WicImage::GetThumbnail(UINT width, UINT height, IImage** thumbnail)
{
    if (!thumbnail)
        return E_POINTER;
    *thumbnail = nullptr;
    if (width == 0 || height == 0)
        return E_INVALIDARG;
    if (static_cast<unsigned long long>(width) * height > kMaxPixels)
        return E_OUTOFMEMORY;
    ComRef<IWICBitmapSource> source;
    HRESULT hr = Scaled(width, height, source);
    ComRef<IWICBitmap> pixels;
    // Reading the source here makes the scaler do its work, so the thumbnail holds its own pixels.
    // It keeps the container and resolution of this picture.
    if (SUCCEEDED(hr))
        hr = m_wic->CreateBitmapFromSource(source.Get(), WICBitmapCacheOnLoad, pixels.Put());
    if (FAILED(hr))
        return hr;
    *thumbnail = new WicImage(m_wic.Get(), pixels.Get(), m_container, m_dpiX, m_dpiY);
    return S_OK;
}

HRESULT WicImage::Draw(HDC dc, const RECT* dstRect, const RECT* srcRect)
{
    if (!dc || !dstRect)
        return E_INVALIDARG;
    if (srcRect)
        return E_NOTIMPL;
    // Right and bottom are exclusive: left 10, top 20, right 110, bottom 70 gives 100 x 50.
    // Mirrored or empty rectangles are refused, which also keeps negative values out of the
    // unsigned product below.
    LONG width = dstRect->right - dstRect->left;
    LONG height = dstRect->bottom - dstRect->top;
    if (width <= 0 || height <= 0)
        return E_INVALIDARG;
    if (static_cast<unsigned long long>(width) * height > kMaxPixels)
        return E_OUTOFMEMORY;
    ComRef<IWICBitmapSource> source;
    HRESULT hr = Scaled(width, height, source);
    if (FAILED(hr))
        return hr;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down, as WIC hands out rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!section)
        return E_OUTOFMEMORY;
    // Four bytes a pixel keep rows on the 4-byte boundary a DIB needs, so no padding is added: 100
    // x 50 gives a stride of 400 and 20000 bytes.
    UINT stride = static_cast<UINT>(width) * 4;
    hr = source->CopyPixels(nullptr, stride, stride * static_cast<UINT>(height),
                            static_cast<BYTE*>(bits));
    if (SUCCEEDED(hr)) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, section);
        // The pixels are premultiplied, so transparent parts of a GIF or PNG
        // leave what the caller painted underneath.
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        if (!AlphaBlend(dc, dstRect->left, dstRect->top, width, height, memory, 0, 0, width, height,
                        blend))
            hr = E_FAIL;
        // The section must be out of the memory DC before it is deleted, since GDI does not delete
        // a bitmap that is still selected.
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    DeleteObject(section);
    return hr;
}
