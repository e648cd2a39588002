/*
 * Provides an IImagingFactory on top of the Windows Imaging Component. CreateImagingFactory makes
 * the WIC factory and wraps it; the wrapper then opens a WIC decoder for a stream or a file and
 * lets WicImage::Decode make the image from it. Objects are reference counted and delete
 * themselves.
 */
#include "ComRef.h"
#include "WicImage.h"
#include "imaging.h"

#include <atomic>

// Exported by windowscodecs; creates the codec factory without COM being
// initialised on the calling thread.
extern "C" HRESULT WINAPI WICCreateImagingFactory_Proxy(UINT version, IWICImagingFactory** factory);

namespace {

class ImagingFactory final : public IImagingFactory {
public:
    // Takes over the caller's reference to the WIC factory without adding one.
    explicit ImagingFactory(IWICImagingFactory* wic) { *m_wic.Put() = wic; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IImagingFactory)) {
            *object = static_cast<IImagingFactory*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is kept in a local because the object may be gone by the return.
        ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }

    HRESULT STDMETHODCALLTYPE CreateImageFromStream(IStream* stream, IImage** image) override
    {
        if (!image)
            return E_POINTER;
        *image = nullptr;
        // The output is already null here, so a caller sees no stale pointer after this failure.
        if (!stream)
            return E_INVALIDARG;
        ComRef<IWICBitmapDecoder> decoder;
        HRESULT hr = m_wic->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                    decoder.Put());
        if (FAILED(hr))
            return hr;
        return WicImage::Decode(m_wic.Get(), decoder.Get(), image);
    }

    HRESULT STDMETHODCALLTYPE CreateImageFromFile(const WCHAR* fileName, IImage** image) override
    {
        if (!image)
            return E_POINTER;
        *image = nullptr;
        if (!fileName || !*fileName)
            return E_INVALIDARG;
        ComRef<IWICBitmapDecoder> decoder;
        HRESULT hr = m_wic->CreateDecoderFromFilename(
            fileName, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand, decoder.Put());
        if (FAILED(hr))
            return hr;
        return WicImage::Decode(m_wic.Get(), decoder.Get(), image);
    }

private:
    ~ImagingFactory() = default;

    // Starts at 1, the reference held by the creator.
    std::atomic<ULONG> m_refs{1};
    ComRef<IWICImagingFactory> m_wic;
};

} // namespace

HRESULT CreateImagingFactory(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IWICImagingFactory* wic = nullptr;
    HRESULT hr = WICCreateImagingFactory_Proxy(WINCODEC_SDK_VERSION, &wic);
    if (FAILED(hr))
        return hr;
    auto* factory = new ImagingFactory(wic);
    // On success the count goes from 1 to 2 and Release brings it back to 1, the caller's. For an
    // unsupported interface Release reaches 0, which deletes the wrapper and releases the WIC
    // factory.
    hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}
