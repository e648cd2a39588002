/*
 * Declares an in-memory picture that lives by its own reference count and is created by Decode, or
 * by GetThumbnail from another picture.
 */
#pragma once

#include "ComRef.h"
#include "imaging.h"

#include <wincodec.h>

#include <atomic>

// A decoded picture: premultiplied 32-bit pixels held in memory.
class WicImage final : public IImage {
public:
    WicImage(IWICImagingFactory* wic, IWICBitmap* pixels, const GUID& container, double dpiX,
             double dpiY);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE GetImageInfo(ImageInfo* info) override;
    HRESULT STDMETHODCALLTYPE Draw(HDC dc, const RECT* dstRect, const RECT* srcRect) override;
    HRESULT STDMETHODCALLTYPE GetThumbnail(UINT width, UINT height, IImage** thumbnail) override;

    // Decodes the first frame of a picture and keeps its pixels.
    static HRESULT Decode(IWICImagingFactory* wic, IWICBitmapDecoder* decoder, IImage** image);

private:
    // Private so that outside code cannot delete the object or put it on the stack; Release ends
    // it.
    ~WicImage() = default;
    HRESULT Scaled(UINT width, UINT height, ComRef<IWICBitmapSource>& out);

    // Starts at 1: that first reference belongs to whoever receives the new object, so no AddRef
    // follows the `new`.
    std::atomic<ULONG> m_refs{1};
    ComRef<IWICImagingFactory> m_wic;
    ComRef<IWICBitmap> m_pixels;
    GUID m_container;
    double m_dpiX;
    double m_dpiY;
};
