/*
 * Decodes, scales and draws pictures through the COM imaging factory and checks sizes, colours and
 * error codes. EncodePicture makes the input, red on the left and blue on the right, so two
 * sampled pixels show whether the picture arrived whole and the right way round. The fixture makes
 * a new factory for each test, FromBytes turns bytes into an image, and DrawAt renders it into a
 * bitmap and reads the samples back. Images belong to the test that asked for them and are
 * released there.
 */
#include <devicecompat.h>
#include <imaging.h>

#include <gtest/gtest.h>

#include "tests/platform/PictureFiles.h"
#include "tests/support/TestSupport.h"

#include <cstdlib>

namespace {

using tarvel::test::EncodePicture;
using tarvel::test::StreamOf;

// The channels of red and blue are 20 or 220, far enough apart that Near's margin cannot confuse
// the two, even after lossy JPEG coding.
constexpr COLORREF kRed = RGB(220, 20, 20);
constexpr COLORREF kBlue = RGB(20, 20, 220);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class Imaging : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK,
                  CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IImagingFactory, reinterpret_cast<void**>(&m_factory)));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when the ASSERT in SetUp failed, and then there is no
        // factory to release.
        if (m_factory)
            m_factory->Release();
    }

    // The caller releases the image. The HRESULT is handed out through result when a test wants to
    // look at it.
    IImage* FromBytes(const std::string& bytes, HRESULT* result = nullptr)
    {
        IStream* stream = StreamOf(bytes);
        // Starting from a value that is not null exposes a failing call that leaves the out
        // pointer untouched.
        IImage* image = reinterpret_cast<IImage*>(1);
        HRESULT hr = m_factory->CreateImageFromStream(stream, &image);
        // The test's own reference goes right after the call, so an image that decodes later must
        // hold the stream itself.
        stream->Release();
        if (result)
            *result = hr;
        EXPECT_EQ(SUCCEEDED(hr), image != nullptr) << "a failure hands out no image";
        return image;
    }

    IImagingFactory* m_factory = nullptr;
};

// The margin is exclusive and applies to each channel: 220 against 197 still matches, 220 against
// 196 does not.
bool Near(COLORREF expected, COLORREF actual)
{
    return std::abs(GetRValue(expected) - GetRValue(actual)) < 24 &&
           std::abs(GetGValue(expected) - GetGValue(actual)) < 24 &&
           std::abs(GetBValue(expected) - GetBValue(actual)) < 24;
}

// Draws the image into a white DIB section of the given depth and returns the
// colours at the left and right quarter of the middle row.
std::pair<COLORREF, COLORREF> DrawAt(IImage* image, int bitsPerPixel, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A positive height makes the rows run bottom up in memory. GetPixel works in device context
    // coordinates, so the sampling below does not depend on that.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    RECT area{0, 0, width, height};
    // Whatever the picture leaves uncovered or transparent then reads as white.
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(S_OK, image->Draw(dc, &area, nullptr));
    // GDI may batch drawing calls; this completes them before the pixels are read.
    GdiFlush();
    // The quarter points lie in the middle of each half, away from the border where scaling blends
    // the colours. For a width of 64 they are 16 and 48.
    std::pair<COLORREF, COLORREF> colours{GetPixel(dc, width / 4, height / 2),
                                          GetPixel(dc, width * 3 / 4, height / 2)};
    // A bitmap cannot be deleted while it is selected into a device context, so the old object
    // goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
    return colours;
}

TEST_F(Imaging, DecodesEveryPictureFormatFromStreamAndFile)
{
    struct Case {
        const char* name;
        GUID container;
    } cases[] = {{"bmp", GUID_ContainerFormatBmp},
                 {"png", GUID_ContainerFormatPng},
                 {"jpeg", GUID_ContainerFormatJpeg},
                 {"gif", GUID_ContainerFormatGif}};
    tarvel::test::TempDir dir;
    for (const Case& c : cases) {
        std::string bytes = EncodePicture(c.container, 30, 20, kRed, kBlue);
        ASSERT_FALSE(bytes.empty()) << c.name;
        std::wstring path = dir / (L"picture." + std::wstring(c.name, c.name + strlen(c.name)));
        ASSERT_TRUE(tarvel::test::WriteBytes(path, bytes));

        IImage* fromStream = FromBytes(bytes);
        IImage* fromFile = nullptr;
        ASSERT_EQ(S_OK, m_factory->CreateImageFromFile(path.c_str(), &fromFile)) << c.name;
        // Both ways of loading have to pass the same checks, including the raw format, which must
        // name the container the bytes were encoded in.
        for (IImage* image : {fromStream, fromFile}) {
            ASSERT_NE(nullptr, image) << c.name;
            ImageInfo info{};
            ASSERT_EQ(S_OK, image->GetImageInfo(&info)) << c.name;
            EXPECT_EQ(30u, info.Width) << c.name;
            EXPECT_EQ(20u, info.Height) << c.name;
            EXPECT_TRUE(IsEqualGUID(c.container, info.RawDataFormat)) << c.name;
            // Drawn at its natural size, the picture is sampled at columns 7 and 22, on either
            // side of the colour change at 15.
            auto [left, right] = DrawAt(image, 32, 30, 20);
            EXPECT_TRUE(Near(kRed, left)) << c.name << " left " << std::hex << left;
            EXPECT_TRUE(Near(kBlue, right)) << c.name << " right " << std::hex << right;
            image->Release();
        }
    }
}

TEST_F(Imaging, ThumbnailHasExactlyTheRequestedSize)
{
    IImage* image = FromBytes(EncodePicture(GUID_ContainerFormatPng, 100, 80, kRed, kBlue));
    ASSERT_NE(nullptr, image);
    // These sizes shrink, enlarge, go down to a single pixel and, with 33 x 90 from 100 x 80,
    // change the proportions. A thumbnail fitted to the picture's own proportions would fail the
    // last one.
    struct Size {
        UINT width, height;
    } sizes[] = {{50, 40}, {240, 180}, {1, 1}, {33, 90}};
    for (Size s : sizes) {
        IImage* thumbnail = nullptr;
        ASSERT_EQ(S_OK, image->GetThumbnail(s.width, s.height, &thumbnail));
        ImageInfo info{};
        ASSERT_EQ(S_OK, thumbnail->GetImageInfo(&info));
        EXPECT_EQ(s.width, info.Width);
        EXPECT_EQ(s.height, info.Height);
        thumbnail->Release();
    }
    // A zero width is refused, and the out pointer must be cleared rather than keep this marker.
    IImage* none = reinterpret_cast<IImage*>(1);
    EXPECT_EQ(E_INVALIDARG, image->GetThumbnail(0, 10, &none));
    EXPECT_EQ(nullptr, none);
    image->Release();
}

TEST_F(Imaging, DrawsScaledIntoDibSectionsOfEveryDepth)
{
    IImage* image = FromBytes(EncodePicture(GUID_ContainerFormatBmp, 10, 10, kRed, kBlue));
    ASSERT_NE(nullptr, image);
    // An uncompressed 16-bit section has five bits per channel, so a value of 220 comes back
    // slightly changed, well within Near's margin.
    for (int depth : {16, 24, 32}) {
        auto [left, right] = DrawAt(image, depth, 64, 48);
        EXPECT_TRUE(Near(kRed, left)) << depth << " bits: " << std::hex << left;
        EXPECT_TRUE(Near(kBlue, right)) << depth << " bits: " << std::hex << right;
    }
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_EQ(E_INVALIDARG, image->Draw(dc, nullptr, nullptr));
    // This rectangle is 15 high but has no width, so there is nothing to draw into.
    RECT empty{5, 5, 5, 20};
    EXPECT_EQ(E_INVALIDARG, image->Draw(dc, &empty, nullptr));
    DeleteDC(dc);
    image->Release();
}

TEST_F(Imaging, TransparentPartsLeaveTheBackground)
{
    // An alpha of 0 makes the right half fully transparent. Blue there would mean that the alpha
    // was ignored.
    IImage* image = FromBytes(EncodePicture(GUID_ContainerFormatPng, 20, 10, kRed, kBlue, 0));
    ASSERT_NE(nullptr, image);
    auto [left, right] = DrawAt(image, 32, 20, 10);
    EXPECT_TRUE(Near(kRed, left));
    EXPECT_TRUE(Near(kWhite, right)) << std::hex << right;
    image->Release();
}

TEST_F(Imaging, DamagedPicturesFailWithAnError)
{
    std::string png = EncodePicture(GUID_ContainerFormatPng, 40, 40, kRed, kBlue);
    std::string bmp = EncodePicture(GUID_ContainerFormatBmp, 40, 40, kRed, kBlue);
    std::string garbage(300, '\x5A');
    const std::string cases[] = {
        "",                            // zero bytes
        garbage,                       // no picture at all
        png.substr(0, png.size() / 2), // cut short
        bmp.substr(0, 60),             // header only
        png.substr(0, 8) + garbage,    // right signature, nonsense after it
    };
    tarvel::test::TempDir dir;
    int n = 0;
    for (const std::string& bytes : cases) {
        HRESULT hr = S_OK;
        IImage* image = FromBytes(bytes, &hr);
        EXPECT_TRUE(FAILED(hr)) << "case " << n;
        if (image)
            image->Release();
        // Every case is stored with a .png name, the bitmap included, so the name does not tell
        // the decoder what it gets. The counter moves on here, once the message above has used it.
        std::wstring path = dir / (L"bad" + std::to_wstring(n++) + L".png");
        tarvel::test::WriteBytes(path, bytes);
        // If the stream was decoded against expectation, the pointer still holds the image
        // released above, so it is cleared before the next call.
        image = nullptr;
        EXPECT_TRUE(FAILED(m_factory->CreateImageFromFile(path.c_str(), &image)));
        EXPECT_EQ(nullptr, image);
    }
    IImage* image = nullptr;
    EXPECT_TRUE(FAILED(m_factory->CreateImageFromFile((dir / L"missing.png").c_str(), &image)));
    EXPECT_EQ(E_INVALIDARG, m_factory->CreateImageFromStream(nullptr, &image));
}

TEST_F(Imaging, FactoryAnswersOnlyItsOwnInterfaces)
{
    // The marker shows that a refused interface also clears the out pointer.
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, CoCreateInstance(CLSID_ImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IDispatch, &object));
    EXPECT_EQ(nullptr, object);
    // Passing an outer object asks for aggregation. The stream merely serves as some COM object to
    // pass.
    IStream* outer = StreamOf("x");
    EXPECT_EQ(CLASS_E_NOAGGREGATION,
              CoCreateInstance(CLSID_ImagingFactory, outer, CLSCTX_INPROC_SERVER,
                               IID_IImagingFactory, &object));
    outer->Release();
}

} // namespace
