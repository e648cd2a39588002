/*
 * Drives HtmlViewModel directly, without a window or messages, and checks layout, focus,
 * scrolling, pictures and scroll bars through its return values. A test that needs a model makes
 * its own, feeds it markup with AddText and gives it a size with SetViewport before reading
 * geometry. Pictures make a round trip: EndOfSource releases the requests, TakeImageRequests hands
 * them out, and the cookies in them come back through SetImage or LoadOwnPicture.
 */
#include <gtest/gtest.h>

#include "platform/htmlview/HtmlViewModel.h"
#include "tests/platform/htmlview/HtmlViewHost.h"
#include "tests/support/TestSupport.h"

using namespace tarvel::htmlview;
using tarvel::test::BitmapAlive;
using tarvel::test::SolidBitmap;

namespace {

// A page of `count` links, one a paragraph, each far enough apart that a
// short view holds only a few.
std::wstring LinkPage(int count)
{
    std::wstring page;
    for (int i = 0; i < count; ++i)
        page += L"<p><a href=\"link" + std::to_wstring(i) + L"\">link " + std::to_wstring(i) +
                L"</a></p>";
    return page;
}

// A 24-bit BMP file of one colour.
std::string BmpFile(int width, int height, COLORREF color)
{
    // BMP rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes of colour, and
    // (9 + 3) & ~3 makes the stride 12.
    int stride = (width * 3 + 3) & ~3;
    int pixels = stride * height;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. Zero filling also sets
    // the fields not written below, such as compression, where 0 means none.
    std::string data(54 + static_cast<size_t>(pixels), '\0');
    auto put32 = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            data[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
    };
    data[0] = 'B';
    data[1] = 'M';
    put32(2, static_cast<uint32_t>(data.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    data[26] = 1;
    data[28] = 24;
    put32(34, static_cast<uint32_t>(pixels));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t at = 54 + static_cast<size_t>(y * stride + x * 3);
            // The file stores blue, green, red, while a COLORREF keeps red in its lowest byte.
            data[at] = static_cast<char>(GetBValue(color));
            data[at + 1] = static_cast<char>(GetGValue(color));
            data[at + 2] = static_cast<char>(GetRValue(color));
        }
    }
    return data;
}

} // namespace

TEST(HtmlViewModel, ArrowKeysWalkTheLinksAndScrollTowardThoseOutOfView)
{
    HtmlViewModel model;
    model.AddText(LinkPage(20), false);
    // The last two arguments are the scroll bar thicknesses; with zeros the view stays 240 by 100
    // even when a bar is needed.
    model.SetViewport(240, 100, 0, 0);
    ASSERT_EQ(20, model.LinkCount());
    ASSERT_GT(model.MaxScrollY(), 200);

    EXPECT_TRUE(model.MoveFocus(true));
    EXPECT_EQ(0, model.FocusedLink());
    EXPECT_EQ(0, model.Scroll().y);
    // Down goes link by link; the view follows so that the focused link is whole.
    int previous = 0;
    for (int i = 1; i < 20; ++i) {
        EXPECT_TRUE(model.MoveFocus(true));
        // MoveFocus also returns true when it has only scrolled, so one more call may be needed; a
        // link that needs two scrolling steps would fail here.
        if (model.FocusedLink() != i) {
            // The next link was out of view: the page moved toward it first.
            EXPECT_GT(model.Scroll().y, previous);
            EXPECT_TRUE(model.MoveFocus(true));
        }
        ASSERT_EQ(i, model.FocusedLink());
        RECT box{};
        // LinkBox answers in view coordinates, with the scroll position taken off, so 0 to 100 is
        // the visible height.
        ASSERT_TRUE(model.LinkBox(i, box));
        EXPECT_GE(box.top, 0);
        EXPECT_LE(box.bottom, 100);
        previous = model.Scroll().y;
    }
    // Past the last link Down only scrolls, and at the bottom it does nothing.
    while (model.MoveFocus(true))
        EXPECT_EQ(19, model.FocusedLink());
    EXPECT_EQ(model.MaxScrollY(), model.Scroll().y);

    EXPECT_TRUE(model.MoveFocus(false));
    EXPECT_EQ(18, model.FocusedLink());
    // Scrolled away from the focused link, the arrows start from what is in view.
    model.ScrollTo(0, 0);
    EXPECT_TRUE(model.MoveFocus(true));
    EXPECT_EQ(0, model.FocusedLink());
}

TEST(HtmlViewModel, HitTestsLinksInTheScrolledView)
{
    HtmlViewModel model;
    model.AddText(LinkPage(20), false);
    model.SetViewport(240, 100, 0, 0);
    RECT box{};
    ASSERT_TRUE(model.LinkBox(3, box));
    POINT inside{box.left + 2, (box.top + box.bottom) / 2};
    model.ScrollTo(0, 50);
    EXPECT_NE(3, model.LinkAt(inside));
    EXPECT_EQ(3, model.LinkAt(POINT{inside.x, inside.y - 50}));
    EXPECT_EQ(-1, model.LinkAt(POINT{230, inside.y - 50}));
    EXPECT_EQ(-1, model.LinkAt(POINT{inside.x, -1}));
}

TEST(HtmlViewModel, PicturesAreAskedForOnceTheTextIsCompleteAndEachOnce)
{
    HtmlViewModel model;
    model.AddText(L"<img src=res:1><img src=res:2>", false);
    EXPECT_TRUE(model.TakeImageRequests().empty());
    model.EndOfSource();
    auto first = model.TakeImageRequests();
    ASSERT_EQ(2u, first.size());
    EXPECT_TRUE(model.TakeImageRequests().empty());
    // After EndOfSource, further text releases its pictures without a second call. Cookie 3 shows
    // that numbering goes on across batches rather than starting again.
    model.AddText(L"<img src=res:3>", false);
    auto more = model.TakeImageRequests();
    ASSERT_EQ(1u, more.size());
    EXPECT_EQ(L"res:3", more[0].source);
    EXPECT_EQ(3u, more[0].cookie);

    HBITMAP kept = SolidBitmap(4, 4, RGB(1, 2, 3));
    HBITMAP given = SolidBitmap(4, 4, RGB(1, 2, 3));
    HBITMAP replaced = SolidBitmap(4, 4, RGB(1, 2, 3));
    // The last member says who owns the bitmap: FALSE leaves it with the caller, TRUE hands it to
    // the model, which then deletes it on replacement or Clear.
    EXPECT_TRUE(model.SetImage({first[0].cookie, 0, 0, kept, FALSE}));
    EXPECT_TRUE(model.SetImage({first[1].cookie, 0, 0, replaced, TRUE}));
    EXPECT_TRUE(model.SetImage({first[1].cookie, 0, 0, given, TRUE}));
    EXPECT_FALSE(BitmapAlive(replaced)); // an owned picture that is replaced goes
    EXPECT_FALSE(
        model.SetImage({first[0].cookie, 0, 0, reinterpret_cast<HBITMAP>(HGDI_ERROR), TRUE}));
    model.Clear();
    EXPECT_TRUE(BitmapAlive(kept));
    EXPECT_FALSE(BitmapAlive(given));
    DeleteObject(kept);
}

TEST(HtmlViewModel, LoadsFilePicturesNobodyAnswered)
{
    tarvel::test::TempDir dir;
    // The space in the file name becomes %20 in the address, so loading succeeds only if that is
    // decoded back.
    std::wstring path = dir / L"back ground.bmp";
    ASSERT_TRUE(tarvel::test::WriteBytes(path, BmpFile(3, 2, RGB(0, 200, 0))));
    std::wstring url = L"file:///";
    for (wchar_t c : path)
        url += c == L'\\'  ? std::wstring(L"/")
               : c == L' ' ? std::wstring(L"%20")
                           : std::wstring(1, c);

    HtmlViewModel model;
    model.AddText(L"<body background=\"" + url + L"\"><img src=\"file://" + dir.Path() +
                      L"\\missing.png\" alt=gone><img src=\"res:4\" alt=unanswered>",
                  false);
    model.EndOfSource();
    model.SetViewport(240, 100, 0, 0);
    auto requests = model.TakeImageRequests();
    ASSERT_EQ(3u, requests.size());
    // LoadOwnPicture runs for each request as if no parent had answered. A missing file and a res:
    // source both end as Failed entries, not as absent ones.
    for (const auto& request : requests)
        model.LoadOwnPicture(request.cookie, request.source);
    const HtmlImageStore::Entry* background = model.Images().Find(requests[0].cookie);
    ASSERT_NE(nullptr, background);
    EXPECT_EQ(HtmlImageStore::State::Ready, background->state);
    EXPECT_EQ(3, background->width);
    EXPECT_EQ(2, background->height);
    EXPECT_EQ(requests[0].cookie, model.Page().canvasImage);
    EXPECT_EQ(HtmlImageStore::State::Failed, model.Images().Find(requests[1].cookie)->state);
    EXPECT_EQ(HtmlImageStore::State::Failed, model.Images().Find(requests[2].cookie)->state);

    // The tiled picture covers the view.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 240, 100);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, canvas);
    model.Paint(dc, RGB(255, 255, 255));
    // The picture is 3 by 2, so a pixel at (230, 90) is green only if it was repeated across and
    // down; otherwise the white passed to Paint would show.
    EXPECT_EQ(RGB(0, 200, 0), GetPixel(dc, 230, 90));
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
}

TEST(HtmlViewModel, FileAddressesBecomePaths)
{
    struct Case {
        const wchar_t* url;
        const wchar_t* path;
    };
    // Escapes are decoded and the scheme matches in any case; an incomplete escape such as %2
    // stays as it is. Network shares and other schemes give an empty path.
    const Case cases[] = {
        {L"file:///C:/My%20Pictures/a.png", L"C:\\My Pictures\\a.png"},
        {L"file://\\Program Files\\Tarvel\\Images\\Appt\\x.bmp",
         L"\\Program Files\\Tarvel\\Images\\Appt\\x.bmp"},
        {L"FILE://Z:\\tmp\\b.jpg", L"Z:\\tmp\\b.jpg"},
        {L"file://a%2", L"a%2"},
        {L"file://\\\\server\\share\\x.bmp", L""},
        {L"res:101", L""},
        {L"http://example.org/a.png", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.path, FileUrlToPath(c.url)) << c.url;
}

TEST(HtmlViewModel, TextAddedInPiecesIsLaidOutOnce)
{
    HtmlViewModel model;
    model.SetViewport(240, 320, 16, 16);
    std::wstring page;
    for (int i = 0; i < 3000; ++i) {
        std::wstring piece = L"<p>call " + std::to_wstring(i) + L" <a href=tel:" +
                             std::to_wstring(i) + L">number</a>";
        model.AddText(piece, false);
        page += piece;
    }
    // Adding text leaves the layout stale while the source is already whole; Refresh then brings
    // the layout up to date for all 3000 pieces.
    EXPECT_TRUE(model.Stale());
    EXPECT_EQ(page, model.Source());
    model.Refresh();
    EXPECT_FALSE(model.Stale());
    EXPECT_EQ(3000, model.LinkCount());
    EXPECT_TRUE(model.VerticalBar());
    EXPECT_EQ(240 - 16, model.ViewWidth());
}

TEST(HtmlViewModel, ScrollBarsComeWithContentLargerThanTheWindow)
{
    HtmlViewModel wide;
    wide.AddText(L"<table width=600><tr><td>wide</td></tr></table>", false);
    wide.SetViewport(240, 320, 16, 16);
    EXPECT_TRUE(wide.HorizontalBar());
    EXPECT_FALSE(wide.VerticalBar());
    EXPECT_EQ(320 - 16, wide.ViewHeight());
    // Scrolling is clamped to the content: x stops at the page width less 240, and y stays 0
    // because the single row fits in the 304 pixels above the bar.
    EXPECT_TRUE(wide.ScrollTo(10000, 10000));
    EXPECT_EQ(wide.Page().width - 240, wide.Scroll().x);
    EXPECT_EQ(0, wide.Scroll().y);
    wide.SetShrink(true);
    EXPECT_FALSE(wide.HorizontalBar());
    EXPECT_EQ(0, wide.Scroll().x);
}
