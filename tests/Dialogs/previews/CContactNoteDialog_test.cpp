#include <gtest/gtest.h>

#include "Dialogs/CContactNoteDialog.h"
#include "HTML Preview Control/HtmlViewer.h"
#include "tests/Dialogs/previews/DialogDriver.h"
#include "tests/HTML Preview Control/PreviewTestSupport.h"

#include "platform/cemapi/Outbox.h"

#include <string>
#include <vector>

using tarvel::test::ControlLinkCount;
using tarvel::test::ControlSource;
using tarvel::test::DialogDriver;
using tarvel::test::PostCommand;
using tarvel::test::PreviewDevice;
using tarvel::test::TapLink;

TEST(CContactNoteDialog, ShowsTheNoteWithLiveLinks)
{
    PreviewDevice device;
    ASSERT_TRUE(device.IsReady());
    const CEOID lead = device.SaveContact(L"Team Lead");
    const CEOID ann = device.SaveContact(
        L"Lee, Ann", nullptr, L"Ring 0301234567 or mail ann@example.com\r\nor ask [Team Lead]");
    ASSERT_NE(0u, ann);
    SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", L"ok");

    std::wstring page;
    int links = 0;
    DialogDriver driver({
        [&](HWND dialog) {
            HWND control = GetDlgItem(dialog, kHtmlControlId);
            page = ControlSource(control);
            links = ControlLinkCount(control);
            return page.find(L"</html>") != std::wstring::npos;
        },
        [&](HWND dialog) {
            HWND control = GetDlgItem(dialog, kHtmlControlId);
            TapLink(control, 1); // the address
            TapLink(control, 2); // the bracketed contact
            return PostCommand(dialog, CContactNoteDialog::kCmdClose);
        },
    });
    EXPECT_TRUE(CContactNoteDialog::Show(nullptr, ann));
    SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", nullptr);
    EXPECT_TRUE(driver.Finished());

    EXPECT_NE(std::wstring::npos,
              page.find(L"<pre>Ring <a href=\"tel:0301234567\">0301234567</a> or mail <a "
                        L"href=\"mailto:ann@example.com\">ann@example.com</a><br>or ask [<a "
                        L"href=\"contact:Team Lead\">Team Lead</a>]</pre>"))
        << page;
    EXPECT_EQ(3, links);
    EXPECT_EQ(std::vector<LPARAM>{static_cast<LPARAM>(lead)}, driver.Posted(WM_PREVIEW_OPENITEM));
    std::vector<tarvel::cemapi::OutboxMessage> mail;
    tarvel::cemapi::ReadOutbox(mail);
    ASSERT_EQ(1u, mail.size());
    EXPECT_EQ(L"ann@example.com", mail[0].to);
}

TEST(CContactNoteDialog, AContactWithoutANoteShowsAnEmptyPage)
{
    PreviewDevice device;
    ASSERT_TRUE(device.IsReady());
    const CEOID bare = device.SaveContact(L"Bare, Bob");
    std::wstring page, title;
    DialogDriver driver({
        [&](HWND dialog) {
            page = ControlSource(GetDlgItem(dialog, kHtmlControlId));
            title = tarvel::test::HeaderTitle(dialog);
            return page.find(L"</html>") != std::wstring::npos && PostCommand(dialog, IDCANCEL);
        },
    });
    EXPECT_TRUE(CContactNoteDialog::Show(nullptr, bare));
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(L"Bare, Bob", title);
    EXPECT_NE(std::wstring::npos, page.find(L"</head><body><div align=\"center\"></div></body>"));
}
