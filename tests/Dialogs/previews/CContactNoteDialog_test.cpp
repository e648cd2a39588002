/*
 * Opens the contact note dialog on saved contacts and checks the page built from the note, its
 * links, and how an edit reaches the stored contact. Driver steps read the page and post commands
 * while Show is running, and the results are compared once it has returned. Show gives true when
 * the dialog is just closed and false when it ended through the editor, whether the new text was
 * kept or dropped.
 */
#include <gtest/gtest.h>

#include "Dialogs/previews/CContactNoteDialog.h"
#include "HTML Preview Control/HtmlViewer.h"
#include "tests/support/DialogDriver.h"
#include "tests/HTML Preview Control/PreviewTestSupport.h"

#include "platform/cemapi/Outbox.h"

#include <aygshell.h>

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
    // One note with three kinds of link and a line break. The bracketed name matches the contact
    // saved just before, whose id the tap is expected to deliver.
    const CEOID ann = device.SaveContact(
        L"Lee, Ann", nullptr, L"Ring 0301234567 or mail ann@example.com\r\nor ask [Team Lead]");
    ASSERT_NE(0u, ann);
    // The variable belongs to the whole process, so it is removed again right after Show to keep
    // it from reaching later tests.
    SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", L"ok");

    std::wstring page;
    int links = 0;
    DialogDriver driver({
        [&](HWND dialog) {
            HWND control = GetDlgItem(dialog, kHtmlControlId);
            page = ControlSource(control);
            links = ControlLinkCount(control);
            // Reading starts over on a later tick until the closing tag is there, so page and link
            // count come from a complete page.
            return page.find(L"</html>") != std::wstring::npos;
        },
        [&](HWND dialog) {
            HWND control = GetDlgItem(dialog, kHtmlControlId);
            // Links count from 0 in page order: 0 is the phone number, which stays untapped here.
            TapLink(control, 1); // the address
            TapLink(control, 2); // the bracketed contact
            return PostCommand(dialog, CContactNoteDialog::kCmdClose);
        },
    });
    EXPECT_TRUE(CContactNoteDialog::Show(nullptr, ann));
    SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", nullptr);
    EXPECT_TRUE(driver.Finished());

    // The line break becomes a br tag, and the square brackets stay outside the contact link.
    EXPECT_NE(std::wstring::npos,
              page.find(L"<pre>Ring <a href=\"tel:0301234567\">0301234567</a> or mail <a "
                        L"href=\"mailto:ann@example.com\">ann@example.com</a><br>or ask [<a "
                        L"href=\"contact:Team Lead\">Team Lead</a>]</pre>"))
        << page;
    EXPECT_EQ(3, links);
    // Only the contact link posts this message; the address link leaves a mail in the outbox
    // instead.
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
    // With no note the body holds an empty centred block and no pre element.
    EXPECT_NE(std::wstring::npos, page.find(L"</head><body><div align=\"center\"></div></body>"));
}

namespace {

// Fetches the item anew by its id, so it sees what was saved and not what a dialog still holds.
// "(gone)" keeps a failed lookup apart from an empty note, which comes back as an empty string.
std::wstring StoredNote(PreviewDevice& device, CEOID oid)
{
    ComPtr<IDispatch> item;
    if (FAILED(device.connection.GetItemFromOid(oid, item.Out())) || !item)
        return L"(gone)";
    BSTR body = nullptr;
    // The getter hands over a BSTR that the caller must free, hence the copy into a wstring first.
    item.As<IContact>(IID_IContact)->get_Body(&body);
    std::wstring text = body ? body : L"";
    SysFreeString(body);
    return text;
}

} // namespace

TEST(CContactNoteDialog, EditingWritesTheNoteBackAndClosesEitherWay)
{
    PreviewDevice device;
    ASSERT_TRUE(device.IsReady());
    const CEOID ann = device.SaveContact(L"Lee, Ann", nullptr, L"Old note");
    const CEOID bob = device.SaveContact(L"Bare, Bob");
    // The program registers the shell's edit class at start-up.
    ASSERT_TRUE(SHInitExtraControls());
    // The rows build on each other and must keep their order: the second opens the editor on the
    // text the first one stored, cancels, and expects that text to be unchanged. The third starts
    // from a contact without a note, so its editor must open empty.
    struct Case {
        CEOID oid;
        const wchar_t* typed; // null: the editor is cancelled
        const wchar_t* startsWith;
        const wchar_t* stored;
    } cases[] = {
        {ann, L"New note, ring 0301234567", L"Old note", L"New note, ring 0301234567"},
        {ann, nullptr, L"New note, ring 0301234567", L"New note, ring 0301234567"},
        {bob, L"First words", L"", L"First words"},
    };
    for (const Case& c : cases) {
        HWND noteDialog = nullptr;
        // Differs from the empty text that the last row expects, so a step that never reached the
        // editor cannot pass for an empty one.
        std::wstring editorText = L"(not seen)";
        DialogDriver driver({
            [&](HWND dialog) {
                std::wstring page;
                noteDialog = dialog;
                return tarvel::test::PageShown(dialog, page) &&
                       PostCommand(dialog, CContactNoteDialog::kCmdEdit);
            },
            [&](HWND dialog) {
                HWND edit = FindWindowExW(dialog, nullptr, L"CAPEDIT", nullptr);
                // The note dialog may still be up on the first tries, so the step waits for
                // another dialog that contains an edit control.
                if (dialog == noteDialog || !edit)
                    return false;
                wchar_t text[256] = {};
                GetWindowTextW(edit, text, 256);
                editorText = text;
                // Command 11005 leaves the editor without storing, 11004 stores the text, which
                // therefore has to be set before the command is posted.
                if (!c.typed)
                    return PostCommand(dialog, 11005);
                SetWindowTextW(edit, c.typed);
                return PostCommand(dialog, 11004);
            },
        });
        // An edit ends the note dialog with nothing more to show.
        EXPECT_FALSE(CContactNoteDialog::Show(nullptr, c.oid));
        EXPECT_TRUE(driver.Finished());
        EXPECT_EQ(c.startsWith, editorText);
        EXPECT_EQ(c.stored, StoredNote(device, c.oid));
    }
}
