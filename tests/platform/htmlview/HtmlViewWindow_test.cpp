/*
 * Exercises the control through window messages, as a parent dialog would: HtmlViewHost owns the
 * parent window, sends the text and records the notifications that come back. Messages go out with
 * SendMessageW and are handled before it returns, so a test can read links, source, scroll
 * position or recorded notifications on the next line without pumping messages. A test that
 * answers picture requests must set host.answer before Show, because the requests go out while the
 * page is being shown.
 */
#include <gtest/gtest.h>

#include "tests/platform/htmlview/HtmlViewHost.h"
#include "tests/platform/htmlview/PreviewPages.h"

#include <set>

using tarvel::test::BitmapAlive;
using tarvel::test::HtmlViewHost;
using tarvel::test::SolidBitmap;

namespace {

LRESULT Send(HWND control, UINT message, LPARAM lParam = 0, WPARAM wParam = 0)
{
    return SendMessageW(control, message, wParam, lParam);
}

// The pointer is valid only as long as the string it came from; a temporary lasts until the full
// Send call has returned.
LPARAM Text(const std::wstring& text)
{
    return reinterpret_cast<LPARAM>(text.c_str());
}

} // namespace

TEST(HtmlViewWindow, InitialisesOnceAndRefusesAMissingInstance)
{
    EXPECT_FALSE(InitHTMLControl(nullptr));
    EXPECT_TRUE(InitHTMLControl(GetModuleHandleW(nullptr)));
    EXPECT_TRUE(InitHTMLControl(GetModuleHandleW(nullptr)));
    // Registered for any module: a window made with another instance handle finds the class.
    HWND control = CreateWindowExW(0, WC_HTML, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   GetModuleHandleW(L"user32.dll"), nullptr);
    EXPECT_NE(nullptr, control);
    DestroyWindow(control);
}

TEST(HtmlViewWindow, TextAccumulatesAcrossCallsAndTheStyleSheetApplies)
{
    HtmlViewHost host;
    HWND control = host.Control();
    ASSERT_NE(nullptr, control);
    // The cut falls inside an attribute name, so the first link exists in neither piece alone: no
    // link counts after the first call, and both appear once the joined text is read.
    const std::wstring first = L"<p>first <a hr";
    const std::wstring second = L"ef=\"x\">link</a> and <a href=y>another</a></p>";
    EXPECT_TRUE(Send(control, DTM_ADDTEXTW, Text(first)));
    EXPECT_EQ(0, host.LinkCount());
    EXPECT_TRUE(Send(control, DTM_ADDTEXTW, Text(second)));
    EXPECT_EQ(first + second, host.Source(DTMS_PAGE));
    EXPECT_EQ(2, host.LinkCount());
    EXPECT_FALSE(Send(control, DTM_ADDTEXTW, 0));

    // The copy is cut to the buffer and still reports the whole length.
    wchar_t small[6];
    // Six characters hold five of text and the terminator, while the return value is the length of
    // the whole source.
    DTM_SOURCE request{DTMS_PAGE, small, 6};
    EXPECT_EQ(static_cast<LRESULT>((first + second).size()),
              Send(control, DTM_EMU_GETSOURCE, reinterpret_cast<LPARAM>(&request)));
    EXPECT_STREQ(L"<p>fi", small);

    RECT plain = host.Link(0).rcBox;
    const std::wstring css = L"a:link { font-size: 30px; color: #ff0000 }";
    // The sheet arrives after the text, so the control must lay out the existing page again for
    // the link to grow.
    EXPECT_TRUE(Send(control, DTM_SETSTYLESHEET, Text(css)));
    EXPECT_EQ(css, host.Source(DTMS_STYLESHEET));
    RECT styled = host.Link(0).rcBox;
    EXPECT_GT(styled.bottom - styled.top, plain.bottom - plain.top + 10);

    // Plain text is shown as it stands, markup and all.
    Send(control, DTM_CLEAR);
    // A wParam of 1 means plain text. It is stored escaped, with the line break turned into a br
    // tag, so Source returns markup rather than the text that was sent.
    Send(control, DTM_ADDTEXTW, Text(L"<a href=x>not a link</a>\r\nnext line"), 1);
    EXPECT_EQ(0, host.LinkCount());
    EXPECT_EQ(L"&lt;a href=x&gt;not a link&lt;/a&gt;<br>next line", host.Source(DTMS_PAGE));
}

TEST(HtmlViewWindow, InlinePicturesAreRequestedAndDrawnWithoutTheControlFreeingThem)
{
    HtmlViewHost host;
    HBITMAP kept = SolidBitmap(20, 20, RGB(255, 0, 0));
    HBITMAP given = SolidBitmap(20, 20, RGB(0, 0, 255));
    // This runs inside the control's own notification, and DTM_SETIMAGE goes back before it
    // returns, so the control has to accept messages while it is still waiting for the answer.
    host.answer = [&](const NM_HTMLVIEW& request) -> LRESULT {
        if (request.hdr.code != NM_INLINE_IMAGE)
            return 0;
        std::wstring target = request.szTarget;
        if (target == L"res:7" || target == L"res:8") {
            // res:8 sets the last member and so hands its bitmap over; res:7 leaves it with the
            // test.
            INLINEIMAGEINFO info{request.dwCookie, 20, 20, target == L"res:7" ? kept : given,
                                 target == L"res:8"};
            return SendMessageW(host.Control(), DTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(&info));
        }
        if (target == L"res:9") {
            SendMessageW(host.Control(), DTM_IMAGEFAIL, 0, request.dwCookie);
            return 0;
        }
        return 0; // passed on, like the viewer does for what is not "res:"
    };
    host.Show(
        L"<body bgcolor=#ffffff><img src=\"res:7\"><img src=\"res:8\"><img src=\"res:9\" alt=\"!\">"
        L"<img src=\"http://example.org/x.png\" width=10 height=10></body>",
        L"");
    auto requests = host.Of(NM_INLINE_IMAGE);
    ASSERT_EQ(4u, requests.size());
    EXPECT_EQ(L"res:7", requests[0].target);
    EXPECT_EQ(L"http://example.org/x.png", requests[3].target);
    std::set<DWORD> cookies;
    for (const auto& request : requests) {
        EXPECT_EQ(10u, request.id);
        EXPECT_EQ(host.Control(), request.from);
        cookies.insert(request.cookie);
    }
    EXPECT_EQ(4u, cookies.size());
    // Each picture is asked for once, also when the page is shown again without clearing.
    SendMessageW(host.Control(), DTM_ENDOFSOURCE, 0, 0);
    EXPECT_EQ(4u, host.Of(NM_INLINE_IMAGE).size());

    int width = 0;
    int height = 0;
    auto pixels = host.Capture(width, height);
    ASSERT_EQ(static_cast<size_t>(width * height), pixels.size());
    // Both pictures sit on the first line, after the body's margin.
    EXPECT_EQ(RGB(255, 0, 0), pixels[static_cast<size_t>(14 * width + 14)]);
    EXPECT_EQ(RGB(0, 0, 255), pixels[static_cast<size_t>(14 * width + 34)]);

    // A cookie that was never asked for is refused.
    INLINEIMAGEINFO stranger{999, 5, 5, kept, FALSE};
    EXPECT_FALSE(
        SendMessageW(host.Control(), DTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(&stranger)));
    EXPECT_FALSE(SendMessageW(host.Control(), DTM_IMAGEFAIL, 0, 999));

    SendMessageW(host.Control(), DTM_CLEAR, 0, 0);
    EXPECT_TRUE(BitmapAlive(kept));   // the sender's: never freed by the control
    EXPECT_FALSE(BitmapAlive(given)); // handed over: freed with the page
    DestroyWindow(host.Control());
    EXPECT_TRUE(BitmapAlive(kept));
    DeleteObject(kept);
}

TEST(HtmlViewWindow, TapsAndEnterOnTheFocusedLinkReachTheParentWithTheDecodedTarget)
{
    HtmlViewHost host;
    // The expected targets have the character references decoded and the blanks around the second
    // address trimmed, while the spaces inside stay.
    host.Show(L"<p><a href=\"contact:Smith, Anna &amp; Bo\">Anna</a></p>"
              L"<p><a href=\" tel:+49 30&#x20;1234 \">call</a></p><p>plain text</p>",
              tarvel::test::PreviewSheetA(false));
    ASSERT_EQ(2, host.LinkCount());

    host.Tap(host.LinkCentre(0));
    auto hotspots = host.Of(NM_HOTSPOT);
    ASSERT_EQ(1u, hotspots.size());
    EXPECT_EQ(L"contact:Smith, Anna & Bo", hotspots[0].target);
    EXPECT_EQ(10u, hotspots[0].id);
    EXPECT_TRUE(host.Link(0).fFocused);

    // A tap beside the links, or a drag that starts on one, opens nothing.
    host.Tap(POINT{200, 300});
    POINT start = host.LinkCentre(1);
    // The pen moves 40 pixels away and returns to its start before lifting, so comparing only the
    // down and up points would wrongly count this as a tap.
    SendMessageW(host.Control(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    SendMessageW(host.Control(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 40, start.y));
    SendMessageW(host.Control(), WM_LBUTTONUP, 0, MAKELPARAM(start.x, start.y));
    EXPECT_EQ(1u, host.Of(NM_HOTSPOT).size());

    host.Key(VK_DOWN);
    EXPECT_TRUE(host.Link(1).fFocused);
    EXPECT_FALSE(host.Link(0).fFocused);
    // A dialog asks with WM_GETDLGCODE before it uses Enter for its default button; the control
    // has to claim the key here for VK_RETURN to reach it.
    MSG enter{host.Control(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    EXPECT_TRUE(
        SendMessageW(host.Control(), WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) &
        DLGC_WANTMESSAGE);
    host.Key(VK_RETURN);
    hotspots = host.Of(NM_HOTSPOT);
    ASSERT_EQ(2u, hotspots.size());
    EXPECT_EQ(L"tel:+49 30 1234", hotspots[1].target);
    host.Key(VK_UP);
    EXPECT_TRUE(host.Link(0).fFocused);
}

TEST(HtmlViewWindow, ClearEmptiesThePageAndKeepsTheSettings)
{
    HtmlViewHost host;
    host.Show(L"<a href=x>link</a>", L"b { color: red }");
    ASSERT_EQ(1, host.LinkCount());
    EXPECT_TRUE(SendMessageW(host.Control(), DTM_CLEAR, 0, 0));
    EXPECT_EQ(L"", host.Source(DTMS_PAGE));
    EXPECT_EQ(0, host.LinkCount());
    EXPECT_EQ(L"b { color: red }", host.Source(DTMS_STYLESHEET));
    // The link used to start near this corner; a hit would mean that old link boxes outlived the
    // page.
    host.Tap(POINT{10, 10});
    EXPECT_TRUE(host.Of(NM_HOTSPOT).empty());
}

TEST(HtmlViewWindow, APageWithScriptShowsItsTextAndRunsNothing)
{
    HtmlViewHost host;
    // Each script would leave a trace if run: a location change could show up as a hotspot, and
    // window.close as a destroyed control.
    const std::wstring page =
        L"<body onload=\"location='tel:1'\"><script>location.href='tel:2'; window.close();</script>"
        L"<p>after the script</p><a href=\"javascript:void(0)\">js</a></body>";
    host.Show(page, L"");
    EXPECT_TRUE(IsWindow(host.Control()));
    EXPECT_EQ(page, host.Source(DTMS_PAGE));
    EXPECT_TRUE(host.Of(NM_HOTSPOT).empty());
    // The script's words are laid out as text: the link sits below them.
    ASSERT_EQ(1, host.LinkCount());
    EXPECT_GT(host.Link(0).rcBox.top, 20);
    // A "javascript:" link is only a target handed to the parent.
    host.Tap(host.LinkCentre(0));
    ASSERT_EQ(1u, host.Of(NM_HOTSPOT).size());
    EXPECT_EQ(L"javascript:void(0)", host.Of(NM_HOTSPOT)[0].target);
}

TEST(HtmlViewWindow, LongPagesScrollWithKeysScrollBarWheelAndPen)
{
    HtmlViewHost host;
    std::wstring page;
    for (int i = 0; i < 100; ++i)
        page += L"line " + std::to_wstring(i) + L"<br>";
    page += L"<a href=last>last</a>";
    host.Show(page, L"");
    EXPECT_TRUE(GetWindowLongPtrW(host.Control(), GWL_STYLE) & WS_VSCROLL);
    RECT client{};
    GetClientRect(host.Control(), &client);
    EXPECT_EQ(240 - GetSystemMetrics(SM_CXVSCROLL), client.right);
    EXPECT_EQ(0, host.ScrollPosition());

    host.Key(VK_NEXT);
    int page1 = host.ScrollPosition();
    EXPECT_GT(page1, 200);
    SendMessageW(host.Control(), WM_VSCROLL, SB_LINEUP, 0);
    EXPECT_LT(host.ScrollPosition(), page1);
    SendMessageW(host.Control(), WM_VSCROLL, SB_BOTTOM, 0);
    int bottom = host.ScrollPosition();
    EXPECT_GT(bottom, page1);
    SendMessageW(host.Control(), WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(bottom, host.ScrollPosition());
    // At the bottom the last link is in view: Down takes it.
    host.Key(VK_DOWN);
    EXPECT_TRUE(host.Link(0).fFocused);

    host.Key(VK_HOME);
    EXPECT_EQ(0, host.ScrollPosition());
    // The wheel distance sits in the high word of wParam; a negative one turns toward the user and
    // scrolls down.
    SendMessageW(host.Control(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_GT(host.ScrollPosition(), 0);
    host.Key(VK_HOME);
    // Pen dragging moves the page one to one: from y 200 up to 120 scrolls 80 pixels down from the
    // top, where VK_HOME put it.
    SendMessageW(host.Control(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 200));
    SendMessageW(host.Control(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 120));
    SendMessageW(host.Control(), WM_LBUTTONUP, 0, MAKELPARAM(100, 120));
    EXPECT_EQ(80, host.ScrollPosition());
}

TEST(HtmlViewWindow, ThePreviewPagesRenderAt240Pixels)
{
    HtmlViewHost host(240, 320, true);
    HBITMAP icon = SolidBitmap(16, 16, RGB(0, 160, 0));
    host.answer = [&](const NM_HTMLVIEW& request) -> LRESULT {
        if (request.hdr.code != NM_INLINE_IMAGE ||
            std::wstring(request.szTarget).rfind(L"res:", 0) != 0)
            return 0;
        // One icon serves every request, so ownership stays here; handing it over would let the
        // control free a bitmap still in use.
        INLINEIMAGEINFO info{request.dwCookie, 16, 16, icon, FALSE};
        return SendMessageW(host.Control(), DTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(&info));
    };
    host.Show(tarvel::test::PreviewAppointmentPage(), tarvel::test::PreviewSheetA(false));
    ASSERT_EQ(3, host.LinkCount());
    for (int i = 0; i < 3; ++i) {
        RECT box = host.Link(i).rcBox;
        EXPECT_GE(box.left, 0) << i;
        EXPECT_LE(box.right, 240) << i;
        EXPECT_GT(box.bottom, box.top) << i;
    }
    host.Key(VK_DOWN);
    UpdateWindow(host.Control());
    EXPECT_FALSE(host.SavePng(L"htmlview-appointment").empty());

    host.Show(tarvel::test::PreviewCallLogPage(), tarvel::test::PreviewSheetB(true));
    EXPECT_EQ(3, host.LinkCount());
    EXPECT_FALSE(host.SavePng(L"htmlview-calllog").empty());
    // The control may still hold the icon for its page, so the window goes before the bitmap is
    // deleted.
    DestroyWindow(host.Window());
    DeleteObject(icon);
}

TEST(HtmlViewWindow, TheParentMayDestroyTheControlWhileANotificationIsOut)
{
    HtmlViewHost host;
    // The handler takes the window from the notification, not from host, which lets the second
    // half reuse a copy of it for another control. Once the call returns, the control must not go
    // on with its destroyed window or send the remaining requests: two pictures give only one
    // notification.
    host.answer = [&](const NM_HTMLVIEW& notification) -> LRESULT {
        DestroyWindow(notification.hdr.hwndFrom);
        return 1;
    };
    host.Show(L"<img src=res:1><img src=res:2><a href=x>x</a>", L"");
    EXPECT_FALSE(IsWindow(host.Control()));
    EXPECT_EQ(1u, host.notifications.size());

    HtmlViewHost second;
    second.Show(L"<a href=x>x</a>", L"");
    // Set after Show, so that the tap's hotspot is the first notification to meet it.
    second.answer = host.answer;
    second.Tap(second.LinkCentre(0));
    EXPECT_FALSE(IsWindow(second.Control()));
    EXPECT_EQ(1u, second.Of(NM_HOTSPOT).size());
}
