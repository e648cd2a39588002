/*
 * Checks an HtmlViewer inside a plain test window that plays the preview dialog. A page is
 * collected with Append, handed to the control with ShowPage, and then looked at through the
 * control's source, its links or the viewer's picture cache. The effects of links are looked up
 * outside the viewer: in the outbox, the call requests, the browser's record of its starts and the
 * items the parent was asked to open. While the two are joined, the viewer replaces the parent's
 * window procedure, so ParentWindow sees only the notifications that the viewer passes on.
 */
#include <gtest/gtest.h>

#include "HTML Preview Control/HtmlViewer.h"
#include "tests/HTML Preview Control/PreviewTestSupport.h"

#include "platform/cemapi/Outbox.h"
#include "platform/deviceshell/ProgramStarts.h"
#include "platform/phone/PhoneService.h"

#include <string>
#include <vector>

using tarvel::test::ControlLinkCount;
using tarvel::test::ControlSource;
using tarvel::test::PreviewDevice;
using tarvel::test::Pump;
using tarvel::test::TapLink;

namespace {

// A window standing in for a preview dialog: it records the notifications
// the viewer passes on to it and the contacts it is asked to open.
class ParentWindow {
public:
    ParentWindow()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TarvelTest.PreviewParent";
        // Fails from the second window on because the class is already there, which does no harm,
        // so the result is ignored.
        RegisterClassW(&wc);
        // The object's address travels in the creation parameters, and Proc picks it up from
        // there.
        m_window = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 240, 320, nullptr,
                                   nullptr, wc.hInstance, this);
    }
    ~ParentWindow()
    {
        // The window may already have been destroyed by other means.
        if (IsWindow(m_window))
            DestroyWindow(m_window);
    }
    // The window keeps a pointer to this object, so a copy would own a window that reports to the
    // original, and both would destroy it.
    ParentWindow(const ParentWindow&) = delete;
    ParentWindow& operator=(const ParentWindow&) = delete;

    HWND Get() const { return m_window; }

    std::vector<std::wstring> passedOn; // targets of notifications that reached the window
    // The lParam of each WM_PREVIEW_OPENITEM, which is the id of the contact to open.
    std::vector<LPARAM> openedItems;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Stores the object before it is looked up. A message that arrives earlier than
        // WM_NCCREATE finds null here and goes to the default procedure.
        if (message == WM_NCCREATE)
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(
                                  reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        auto* self = reinterpret_cast<ParentWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self && message == WM_NOTIFY) {
            const auto* n = reinterpret_cast<const NM_HTMLVIEW*>(lParam);
            // A null target is recorded as an empty text, since a string cannot be made from a
            // null pointer.
            self->passedOn.push_back(n->szTarget ? n->szTarget : L"");
            return 0;
        }
        if (self && message == WM_PREVIEW_OPENITEM)
            self->openedItems.push_back(lParam);
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND m_window = nullptr;
};

std::vector<tarvel::cemapi::OutboxMessage> Outbox()
{
    std::vector<tarvel::cemapi::OutboxMessage> messages;
    tarvel::cemapi::ReadOutbox(messages);
    return messages;
}

std::vector<tarvel::phone::CallRequest> CallRequests()
{
    std::vector<tarvel::phone::CallRequest> calls;
    tarvel::phone::ReadCallRequests(calls);
    return calls;
}

} // namespace

TEST(HtmlViewer, DoesNothingWithoutItsControl)
{
    HtmlViewer viewer;
    // Before Create each call reports failure, and Append leaves nothing in the buffer that could
    // appear on a later page.
    EXPECT_FALSE(viewer.Append(0, L"<p>%s</p>", L"text"));
    EXPECT_TRUE(viewer.GetPageBuffer().empty());
    EXPECT_FALSE(viewer.ShowPage());
    EXPECT_FALSE(viewer.Clear());
    EXPECT_FALSE(viewer.SetStyleSheet(L"body {}"));
    EXPECT_FALSE(viewer.EnableShrink(true));
    EXPECT_FALSE(viewer.EnableClearType(true));

    ParentWindow parent;
    // A missing parent or instance is refused, and the failed tries do not get in the way of the
    // proper call after them.
    EXPECT_FALSE(viewer.Create(nullptr, GetModuleHandleW(nullptr)));
    EXPECT_FALSE(viewer.Create(parent.Get(), nullptr));
    ASSERT_TRUE(viewer.Create(parent.Get(), GetModuleHandleW(nullptr)));
    // A viewer that has its control does not create a second one.
    EXPECT_FALSE(viewer.Create(parent.Get(), GetModuleHandleW(nullptr)));
    EXPECT_EQ(kHtmlControlId, GetDlgCtrlID(viewer.GetControl()));
    RECT client{}, placed{};
    GetClientRect(parent.Get(), &client);
    GetClientRect(viewer.GetControl(), &placed);
    EXPECT_EQ(client.right, placed.right);
    EXPECT_EQ(client.bottom, placed.bottom);
}

TEST(HtmlViewer, AppendsCutsAndHandsThePageOverInOnePiece)
{
    ParentWindow parent;
    HtmlViewer viewer;
    ASSERT_TRUE(viewer.Create(parent.Get(), GetModuleHandleW(nullptr)));

    // A wide %s is a wide string, as the page formats expect.
    EXPECT_TRUE(viewer.Append(0, L"<p>%s %d%%</p>", L"wide", 50));
    EXPECT_EQ(L"<p>wide 50%</p>", viewer.GetPageBuffer());

    const std::wstring longText(3000, L'x');
    viewer.Clear();
    viewer.Append(0, L"%ls", longText.c_str());
    // With 0 as the first argument the formatted text is cut to 2047 characters, here from 3000.
    EXPECT_EQ(2047u, viewer.GetPageBuffer().size());
    viewer.Clear();
    // The first argument announces the length of the inserted text and makes room for it: 3000
    // characters plus 11 for the two tags arrive uncut.
    viewer.Append(static_cast<int>(longText.size()), L"<pre>%ls</pre>", longText.c_str());
    EXPECT_EQ(L"<pre>" + longText + L"</pre>", viewer.GetPageBuffer());

    EXPECT_TRUE(viewer.SetStyleSheet(L"td {color:#ff0000;}"));
    EXPECT_TRUE(viewer.ShowPage());
    // Handing over the page empties the buffer, so the next page starts from nothing.
    EXPECT_TRUE(viewer.GetPageBuffer().empty());
    EXPECT_EQ(L"<pre>" + longText + L"</pre>", ControlSource(viewer.GetControl()));
    EXPECT_EQ(L"td {color:#ff0000;}", ControlSource(viewer.GetControl(), DTMS_STYLESHEET));
    // Clear also empties the control, not just the buffer, which was empty already.
    EXPECT_TRUE(viewer.Clear());
    EXPECT_TRUE(ControlSource(viewer.GetControl()).empty());
}

TEST(HtmlViewer, ServesResourcePicturesFromItsCacheAndPassesOthersOn)
{
    ParentWindow parent;
    HtmlViewer viewer;
    ASSERT_TRUE(viewer.Create(parent.Get(), GetModuleHandleW(nullptr)));
    // Two pictures share a resource, the third names one that does not exist, and the fourth is
    // not a resource at all.
    viewer.Append(0, L"<img src=\"res:108\"><img src=\"res:108\"><img src=\"res:99999\">"
                     L"<img src=\"file://\\nothere.bmp\">");
    viewer.ShowPage();
    // Lets the control's requests for its pictures be handled before the cache is looked at.
    Pump();

    const auto& cache = viewer.GetImageCache();
    // Three resource pictures give two entries: 108 is loaded once for both uses, and 99999 is
    // remembered with a null bitmap.
    ASSERT_EQ(2u, cache.size());
    EXPECT_EQ(108u, cache[0].resourceId);
    EXPECT_NE(nullptr, cache[0].info.hbm);
    EXPECT_EQ(99999u, cache[1].resourceId);
    EXPECT_EQ(nullptr, cache[1].info.hbm);
    // Only the picture the viewer does not serve reached the dialog's own procedure.
    EXPECT_EQ(std::vector<std::wstring>{L"file://\\nothere.bmp"}, parent.passedOn);

    // The control did not take the cached bitmap: a second page still draws it.
    HBITMAP kept = cache[0].info.hbm;
    viewer.Clear();
    viewer.Append(0, L"<img src=\"res:108\">");
    viewer.ShowPage();
    Pump();
    BITMAP info{};
    // GetObjectW returns 0 for a bitmap that has been deleted, so any other value shows that the
    // handle is still alive.
    EXPECT_NE(0, GetObjectW(kept, sizeof info, &info));
    // The second page found 108 in the cache and added no entry.
    EXPECT_EQ(2u, viewer.GetImageCache().size());
}

TEST(HtmlViewer, PhoneAndMailLinks)
{
    PreviewDevice device;
    ParentWindow parent;
    HtmlViewer viewer;
    ASSERT_TRUE(viewer.Create(parent.Get(), GetModuleHandleW(nullptr)));

    viewer.SetPhoneLinks(false);
    // With phone links off, the link still counts as handled, but no call is made.
    EXPECT_EQ(1, viewer.OnLinkClicked(L"tel:0301234567"));
    EXPECT_TRUE(CallRequests().empty());

    viewer.SetPhoneLinks(true);
    // A link without a number is not handled, even with phone links on.
    EXPECT_EQ(0, viewer.OnLinkClicked(L"tel:"));
    // A tap on the page's link places the call, asking first.
    viewer.Append(0, L"<a href=\"tel:+49 30 1234567\">+49 30 1234567</a>");
    viewer.ShowPage();
    ASSERT_EQ(1, ControlLinkCount(viewer.GetControl()));
    TapLink(viewer.GetControl(), 0);
    auto calls = CallRequests();
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ(L"+49 30 1234567", calls[0].destination);
    EXPECT_EQ(static_cast<DWORD>(PMCF_PROMPTBEFORECALLING), calls[0].flags);
    EXPECT_TRUE(calls[0].asked);

    EXPECT_EQ(1, viewer.OnLinkClicked(L"mailto:ann@example.com"));
    // Whatever follows the address stays part of the address.
    EXPECT_EQ(1, viewer.OnLinkClicked(L"mailto:bob@example.com?cc=eve@example.com"));
    auto mail = Outbox();
    ASSERT_EQ(2u, mail.size());
    EXPECT_EQ(L"ann@example.com", mail[0].to);
    EXPECT_EQ(L"bob@example.com?cc=eve@example.com", mail[1].to);
    EXPECT_TRUE(mail[1].cc.empty());

    // Web addresses go to the device's browser, whatever the case of their scheme.
    EXPECT_EQ(1, viewer.OnLinkClicked(L"http://www.example.org/"));
    EXPECT_EQ(1, viewer.OnLinkClicked(L"HTTPS://secure.example.org/"));
    // The browser writes down its starts itself, in its own time.
    std::vector<tarvel::deviceshell::ProgramStart> starts;
    // Looks up to 200 times at 50 ms intervals, so about 10 seconds at most, and stops as soon as
    // both starts are there.
    for (int wait = 0; wait < 200 && starts.size() < 2; ++wait) {
        Sleep(50);
        // Each look reads the record from its beginning, so the list is emptied to keep starts
        // from being counted twice.
        starts.clear();
        tarvel::deviceshell::ReadProgramStarts(tarvel::deviceshell::BrowserStartsPath(), starts);
    }
    ASSERT_EQ(2u, starts.size());
    bool secure = false;
    // The order in which the two starts are written down is not relied on, so every command line
    // is searched.
    for (const auto& start : starts)
        secure = secure || start.commandLine.find(L"HTTPS://secure.example.org/") != std::wstring::npos;
    EXPECT_TRUE(secure);

    // Other schemes and addresses without a scheme are left unhandled.
    EXPECT_EQ(0, viewer.OnLinkClicked(L"ftp://example.org"));
    EXPECT_EQ(0, viewer.OnLinkClicked(L"www.example.org"));
}

TEST(HtmlViewer, ContactLinksOpenTheContactOrFallBackToMail)
{
    PreviewDevice device;
    ASSERT_TRUE(device.IsReady());
    const CEOID jones = device.SaveContact(L"Jones, Ann", L"ann@example.com");
    ASSERT_NE(0u, jones);
    ParentWindow parent;
    HtmlViewer viewer;
    ASSERT_TRUE(viewer.Create(parent.Get(), GetModuleHandleW(nullptr)));

    // A contact is found by name or by mail address, ignoring case. If none is found, a target
    // that looks like an address gets a mail and a plain name does nothing. In the last case the
    // ampersand stays part of the address, so no copy goes to anybody else.
    struct Case {
        const wchar_t* target;
        LRESULT result;
        bool opens;
        const wchar_t* mailTo; // null: no mail
    } cases[] = {
        {L"contact:jones, ann", 1, true, nullptr},
        {L"contact:ANN@example.com", 1, true, nullptr},
        {L"contact:Nobody", 0, false, nullptr},
        {L"contact:nobody@example.com", 1, false, L"nobody@example.com"},
        {L"contact:a&cc=x@example.com", 1, false, L"a&cc=x@example.com"},
    };
    for (const Case& c : cases) {
        // The same parent serves all the cases, so the items of the case before are dropped.
        parent.openedItems.clear();
        // Mail from earlier cases is still in the outbox, so each case counts from where it
        // starts.
        const size_t mailBefore = Outbox().size();
        EXPECT_EQ(c.result, viewer.OnLinkClicked(c.target)) << c.target;
        // Gives a request to open the contact time to reach the parent, and also time for an
        // unwanted one to show up.
        Pump(50);
        if (c.opens) {
            EXPECT_EQ(std::vector<LPARAM>{static_cast<LPARAM>(jones)}, parent.openedItems)
                << c.target;
        } else {
            EXPECT_TRUE(parent.openedItems.empty()) << c.target;
        }
        auto mail = Outbox();
        if (!c.mailTo) {
            EXPECT_EQ(mailBefore, mail.size()) << c.target;
            continue;
        }
        ASSERT_EQ(mailBefore + 1, mail.size()) << c.target;
        EXPECT_EQ(c.mailTo, mail.back().to) << c.target;
        EXPECT_TRUE(mail.back().cc.empty()) << c.target;
    }
}

TEST(HtmlViewer, LetsGoOfItsDialogWhenEitherEnds)
{
    // Reads the procedure that is in place at the moment, to show when the viewer's own has been
    // put in or taken out.
    auto previousProc = [](HWND window) { return GetWindowLongPtrW(window, GWLP_WNDPROC); };
    ParentWindow parent;
    const LONG_PTR own = previousProc(parent.Get());
    {
        HtmlViewer viewer;
        ASSERT_TRUE(viewer.Create(parent.Get(), GetModuleHandleW(nullptr)));
        EXPECT_NE(own, previousProc(parent.Get()));
    }
    // When the viewer goes first, the parent must get its own procedure back; otherwise its next
    // message would go to a viewer that no longer exists.
    EXPECT_EQ(own, previousProc(parent.Get()));

    // Now the other way round: the parent window is destroyed while the viewer lives on.
    HtmlViewer viewer;
    {
        ParentWindow shortLived;
        ASSERT_TRUE(viewer.Create(shortLived.Get(), GetModuleHandleW(nullptr)));
    }
    // The control died with its parent, so the viewer must have dropped the handle and behaves as
    // it did before Create.
    EXPECT_EQ(nullptr, viewer.GetControl());
    EXPECT_FALSE(viewer.ShowPage());
}
