#pragma once

// The device's Imaging API: decodes pictures (BMP, JPEG, GIF, PNG) from a
// stream or a file into images that report their size, give thumbnails of an
// exact size and draw themselves into a device context.
//
// The factory is created with CoCreateInstance(CLSID_ImagingFactory, ...,
// IID_IImagingFactory, ...); product code reaches it through <devicecompat.h>.

#include <windows.h>
#include <objbase.h>

EXTERN_C const CLSID CLSID_ImagingFactory;
EXTERN_C const IID IID_IImagingFactory;
EXTERN_C const IID IID_IImage;

struct ImageInfo {
    GUID RawDataFormat; // the container the picture was decoded from
    INT PixelFormat;    // 0: the device decodes every picture to 32-bit colour
    UINT Width;
    UINT Height;
    UINT TileWidth;
    UINT TileHeight;
    double Xdpi;
    double Ydpi;
    UINT Flags;
};

struct IImage : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetImageInfo(ImageInfo* info) = 0;
    // Draws the whole picture scaled into `dstRect`; `srcRect` must be null.
    virtual HRESULT STDMETHODCALLTYPE Draw(HDC dc, const RECT* dstRect, const RECT* srcRect) = 0;
    // A new image of exactly width x height pixels (the aspect is not kept).
    virtual HRESULT STDMETHODCALLTYPE GetThumbnail(UINT width, UINT height, IImage** thumbnail) = 0;
};

struct IImagingFactory : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateImageFromStream(IStream* stream, IImage** image) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateImageFromFile(const WCHAR* fileName,
                                                          IImage** image) = 0;
};

__CRT_UUID_DECL(IImage, 0x533fdc05, 0x9c35, 0x4766, 0x87, 0xa6, 0x66, 0x15, 0x73, 0x91, 0x0c, 0x9d)
__CRT_UUID_DECL(IImagingFactory, 0x5ea3921d, 0x68b6, 0x4eec, 0xb4, 0x57, 0x5d, 0x8b, 0xc6, 0xc8,
                0xfa, 0xe8)

// Creates the factory in-process (what CoCreateInstance of the class does on
// the device).
HRESULT CreateImagingFactory(REFIID iid, void** object);
