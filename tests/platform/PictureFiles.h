/*
 * Encodes small two-coloured pictures in memory with WIC and wraps bytes in COM streams, with no
 * file on disk involved. EncodePicture returns the encoded bytes as a string, which StreamOf can
 * turn into a stream that is ready to read from its start. Failure shows as an empty string from
 * the one and a null pointer from the other.
 */
#pragma once

#include <windows.h>
#include <wincodec.h>

#include <initializer_list>
#include <string>
#include <vector>

// Declared by hand; the function hands out the imaging factory directly, without a
// CoCreateInstance call.
extern "C" HRESULT WINAPI WICCreateImagingFactory_Proxy(UINT version, IWICImagingFactory** factory);

namespace tarvel::test {

// Encodes a picture of width x height pixels in the given container format
// (GUID_ContainerFormatBmp, ...Png, ...Jpeg, ...Gif). The left half is `left`
// and the right half `right`; `alpha` applies to the right half (PNG keeps it).
inline std::string EncodePicture(const GUID& container, UINT width, UINT height, COLORREF left,
                                 COLORREF right, BYTE alpha = 255)
{
    IWICImagingFactory* wic = nullptr;
    if (FAILED(WICCreateImagingFactory_Proxy(WINCODEC_SDK_VERSION, &wic)))
        return {};
    std::vector<BYTE> pixels(static_cast<size_t>(width) * height * 4);
    for (UINT y = 0; y < height; ++y) {
        for (UINT x = 0; x < width; ++x) {
            // Integer division gives the middle column of an odd width to the right half: width 5
            // has columns 0 and 1 on the left, 2 to 4 on the right.
            bool isLeft = x < width / 2;
            COLORREF c = isLeft ? left : right;
            BYTE* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            // Blue comes first to suit the 32bppBGRA format named below, whereas a COLORREF keeps
            // red in its lowest byte.
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
            p[3] = isLeft ? 255 : alpha;
        }
    }
    std::string bytes;
    IStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    IWICBitmap* source = nullptr;
    // From here each step runs only if the one before succeeded, so the first failure falls
    // through to the releases at the end. TRUE lets the stream free its memory when it is
    // released.
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (SUCCEEDED(hr))
        hr = wic->CreateEncoder(container, nullptr, &encoder);
    if (SUCCEEDED(hr))
        hr = encoder->Initialize(stream, WICBitmapEncoderNoCache);
    if (SUCCEEDED(hr))
        hr = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(hr))
        hr = frame->Initialize(nullptr);
    if (SUCCEEDED(hr))
        hr = frame->SetSize(width, height);
    if (SUCCEEDED(hr))
        hr = wic->CreateBitmapFromMemory(width, height, GUID_WICPixelFormat32bppBGRA, width * 4,
                                         static_cast<UINT>(pixels.size()), pixels.data(), &source);
    if (SUCCEEDED(hr))
        hr = frame->WriteSource(source, nullptr);
    // The frame has to be committed before the encoder, which then completes the container.
    if (SUCCEEDED(hr))
        hr = frame->Commit();
    if (SUCCEEDED(hr))
        hr = encoder->Commit();
    if (SUCCEEDED(hr)) {
        STATSTG stat{};
        stream->Stat(&stat, STATFLAG_NONAME);
        bytes.resize(static_cast<size_t>(stat.cbSize.QuadPart));
        LARGE_INTEGER zero{};
        // Encoding moved the stream position, so reading without this seek would not begin at the
        // first byte.
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        ULONG read = 0;
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
        bytes.resize(read);
    }
    // Steps that were never reached left their pointers null, hence the check. The factory goes
    // last, after the objects made from it.
    for (IUnknown* object : std::initializer_list<IUnknown*>{source, frame, encoder, stream, wic})
        if (object)
            object->Release();
    return bytes;
}

// A memory stream holding the bytes; the caller releases it.
inline IStream* StreamOf(const std::string& bytes)
{
    IStream* stream = nullptr;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)))
        return nullptr;
    ULONG written = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    LARGE_INTEGER zero{};
    // Write leaves the position behind the last byte, where a reader would find nothing.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

} // namespace tarvel::test
