/*
 * Opens the modal about dialog and checks what comes out of it: return value, menu entries, mails,
 * a browser start and an update download. The tests queue their steps on a DialogDriver before
 * calling CAboutDialog::Show, because Show comes back only once the dialog has closed. Steps
 * therefore store what they see in locals captured by reference, and the expectations read those
 * afterwards. One test builds the diagnostic mail directly, and the two layout tests at the end
 * need no dialog, looking only at pixels and rectangles.
 */
#include <gtest/gtest.h>

#include <deviceprofile.h>

#include "platform/cemapi/Outbox.h"
#include "platform/deviceshell/ProgramStarts.h"
#include "tests/integration/LoopbackHttpServer.h"

#include <string>
#include <vector>

#include "Dialogs/about/AboutMails.h"
#include "Dialogs/about/CAboutDialog.h"
#include "integration/AboutTexts.h"
#include "core/GdiHolders.h"
#include "integration/UpdateChecker.h"
#include "integration/WebAccess.h"
#include "tests/support/Canvas.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestSupport.h"
#include "tests/Dialogs/pagesa/PagesFixture.h"

using namespace tarvel::test;

using tarvel::test::LoopbackHttpServer;

namespace {

// Holds the UpdateServer value during the download test, which deletes this whole key when it
// ends.
constexpr wchar_t kProgramKey[] = L"Software\\Corvane\\Tarvel";

class AboutDialog : public PagesTest {
protected:
    // The list starts empty, so a read that delivers nothing gives an empty result. Callers
    // therefore assert the size before they touch messages[0].
    std::vector<tarvel::cemapi::OutboxMessage> Outbox()
    {
        std::vector<tarvel::cemapi::OutboxMessage> messages;
        tarvel::cemapi::ReadOutbox(messages);
        return messages;
    }
    // Compares case exactly, and an empty part is found in any text.
    static bool Contains(const std::wstring& text, const std::wstring& part)
    {
        return text.find(part) != std::wstring::npos;
    }
};

TEST_F(AboutDialog, OkAndBackCloseWithTrueCancelWithFalse)
{
    struct Case {
        const char* name;
        bool useKey;
        UINT what;
        bool expected;
    } cases[] = {
        {"OK soft key", false, kCmdDialogOk, true},
        {"Back key", true, VK_ESCAPE, true},
        {"Cancel", false, IDCANCEL, false},
    };
    // A fresh driver per case keeps the steps of one dialog from reaching the next.
    for (const Case& c : cases) {
        DialogDriver driver;
        // The back key travels as key input rather than as WM_COMMAND, so the dialog's own key
        // handling is covered too.
        if (c.useKey)
            driver.Key(1, c.what);
        else
            driver.Command(1, c.what);
        EXPECT_EQ(c.expected, CAboutDialog::Show(nullptr)) << c.name;
        EXPECT_TRUE(driver.Finished()) << c.name;
        EXPECT_FALSE(driver.TimedOut()) << c.name;
    }
}

TEST_F(AboutDialog, StatusPagesTurnOnTheTimerWhichAMenuStops)
{
    // No page is -1, so a step that did not run shows up as a failure. The expected 0, 1, 0 means
    // that two ticks go through both pages and wrap round.
    int pages[3] = {-1, -1, -1};
    // Both start as the opposite of what is expected, so the test cannot pass unless the step has
    // set them.
    BOOL timerWhileInMenu = TRUE, timerAfterMenu = FALSE;
    CAboutDialog* self = nullptr;
    DialogDriver driver;
    driver
        .At(1,
            [&](HWND dialog) {
                // Show is static and hands out no object, so the step takes it from the window's
                // user data.
                self = reinterpret_cast<CAboutDialog*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
                pages[0] = self->GetStatusPage();
                // SendMessageW returns after the dialog has handled the tick, so the next reading
                // already sees the new page, and no waiting for the real timer is needed.
                SendMessageW(dialog, WM_TIMER, CAboutDialog::kStatusTimer, 0);
                pages[1] = self->GetStatusPage();
                SendMessageW(dialog, WM_TIMER, CAboutDialog::kStatusTimer, 0);
                pages[2] = self->GetStatusPage();
                // KillTimer answers whether the timer was running.
                SendMessageW(dialog, WM_ENTERMENULOOP, TRUE, 0);
                // FALSE is wanted here: entering the menu must already have stopped the timer,
                // leaving nothing to kill.
                timerWhileInMenu = KillTimer(dialog, CAboutDialog::kStatusTimer);
                SendMessageW(dialog, WM_EXITMENULOOP, TRUE, 0);
                // TRUE shows that leaving the menu started the timer again. The call also stops
                // it, so it has to come after the other checks of this step.
                timerAfterMenu = KillTimer(dialog, CAboutDialog::kStatusTimer);
            })
        .Command(1, kCmdDialogOk);
    CAboutDialog::Show(nullptr);
    EXPECT_EQ(0, pages[0]);
    EXPECT_EQ(1, pages[1]);
    EXPECT_EQ(0, pages[2]);
    EXPECT_FALSE(timerWhileInMenu);
    EXPECT_TRUE(timerAfterMenu);
}

TEST_F(AboutDialog, ThePopupOffersTheUpdateCheckWhileNoDownloadRuns)
{
    std::vector<UINT> items;
    DialogDriver driver;
    driver
        .At(1,
            [&](HWND dialog) {
                // The popup is given the cancel entry on purpose. With no download running, the
                // dialog must put the update check in its place while it handles WM_INITMENUPOPUP,
                // and leave the web page entry first.
                HMENU popup = CreatePopupMenu();
                AppendMenuW(popup, MF_STRING, kCmdAboutWebPage, L"web");
                AppendMenuW(popup, MF_STRING, kCmdAboutCancelDownload, L"cancel");
                SendMessageW(dialog, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
                for (int i = 0; i < GetMenuItemCount(popup); ++i)
                    items.push_back(GetMenuItemID(popup, i));
                // The popup is attached to no window, so nothing else would free it.
                DestroyMenu(popup);
            })
        .Command(1, kCmdDialogOk);
    CAboutDialog::Show(nullptr);
    EXPECT_EQ((std::vector<UINT>{kCmdAboutWebPage, kCmdAboutCheckUpdates}), items);
}

TEST_F(AboutDialog, TheDiagnosticMailGoesToSupportWithTheOptionsAttached)
{
    // Three cards: the report names the first two.
    for (const wchar_t* card : {L"c1", L"c2", L"c3"})
        CreateDirectoryW((DeviceFolder() + L"\\" + card).c_str(), nullptr);
    // A line gives the card's name and, after the bar, its folder below DeviceFolder(), which is
    // why the folders are created first.
    ASSERT_TRUE(LoadDeviceProfileFromText(L"Device.Card=Storage Card|c1\n"
                                          L"Device.Card=Storage Card2|c2\n"
                                          L"Device.Card=Storage Card3|c3\n",
                                          DeviceFolder()));
    // Set in memory only, so finding it in the attachment proves that the mail command wrote the
    // options out.
    Options().App.Theme.SetText(L"Ocean");

    DialogDriver driver;
    // The mail command leaves the dialog open, so a second step at the same depth has to close it.
    driver.Command(1, kCmdAboutDiagnosticMail).Command(1, kCmdDialogOk);
    CAboutDialog::Show(nullptr);

    auto messages = Outbox();
    ASSERT_EQ(1u, messages.size());
    const auto& mail = messages[0];
    EXPECT_EQ(GetWebPageAddress(kWebSupportMail), mail.to);
    EXPECT_EQ(L"Tarvel problem report (2.1.8274)", mail.subject);
    const std::wstring& body = mail.body;
    // A position of 0 makes this a check of how the body begins, not merely of what it contains.
    EXPECT_EQ(0u, body.find(L"Please describe the problem:\n\n\n\nDevice:\n")) << body;
    EXPECT_TRUE(Contains(body, L"Program folder:\n" + ProgramFolder() + L"\n")) << body;
    EXPECT_TRUE(Contains(body, L"Object store:\n  Total: ")) << body;
    EXPECT_TRUE(Contains(body, L"Memory:\n  Total: ")) << body;
    // The closing bracket matters: without it the text would also match the heading of Storage
    // Card2.
    EXPECT_TRUE(Contains(body, L"Storage card (Storage Card)\n  Total: ")) << body;
    EXPECT_TRUE(Contains(body, L"Storage card (Storage Card2)\n")) << body;
    EXPECT_FALSE(Contains(body, L"Storage Card3")) << body;
    EXPECT_TRUE(Contains(body, L"Items in the store\nAppointments: 0\nTasks: 0\nContacts: 0\n"))
        << body;
    EXPECT_TRUE(Contains(body, L"Program version: 2.1.8274\n\nLanguage: ")) << body;
    EXPECT_TRUE(Contains(body, L"\n\nS:")) << body;
    EXPECT_TRUE(Contains(body, L"Comments:\nAnything else you would like to tell us\n\n")) << body;
    // The options were saved before the file was attached.
    ASSERT_EQ(1u, mail.attachmentCopies.size());
    std::string attached = ReadBytes(mail.attachmentCopies[0]);
    // The file holds wide characters, so its bytes are reinterpreted in pairs; an odd byte at the
    // end would be dropped by the division.
    std::wstring wide(reinterpret_cast<const wchar_t*>(attached.data()),
                      attached.size() / sizeof(wchar_t));
    EXPECT_TRUE(Contains(wide, L"App.Theme=Ocean"));
}

TEST_F(AboutDialog, ADeviceWithoutCardsListsNone)
{
    // No device profile is loaded here, and the mail is built without opening the dialog. The text
    // searched for is the beginning of the card headings that the previous test expects.
    AboutMail mail;
    BuildDiagnosticMail(mail);
    EXPECT_FALSE(Contains(mail.body.c_str(), L"Storage card"));
}

TEST_F(AboutDialog, ThePreparedMailHasNoRecipient)
{
    DialogDriver driver;
    driver.Command(1, kCmdAboutPreparedMail).Command(1, kCmdDialogOk);
    CAboutDialog::Show(nullptr);
    auto messages = Outbox();
    ASSERT_EQ(1u, messages.size());
    EXPECT_EQ(L"", messages[0].to);
    EXPECT_EQ(L"Have a look at Tarvel", messages[0].subject);
    // The expected body comes from the same resources, so it holds in whichever language is
    // loaded. The first text is wrapped in a std::wstring because two plain pointers cannot be
    // joined with +.
    EXPECT_EQ(std::wstring(GetResString(28501)) + L"\n\n" + GetResString(28502) + L"\n\n",
              messages[0].body);
    EXPECT_TRUE(messages[0].attachments.empty());
}

TEST_F(AboutDialog, TheWebPageCommandOpensTheProductsPage)
{
    DialogDriver driver;
    driver.Command(1, kCmdAboutWebPage).Command(1, kCmdDialogOk);
    CAboutDialog::Show(nullptr);
    std::vector<tarvel::deviceshell::ProgramStart> starts;
    // The start may be recorded a little after the dialog has closed, so the file is read every 50
    // ms until an entry appears or kStateWaitMs is over. The unsigned difference stays right when
    // the tick count wraps.
    for (DWORD start = GetTickCount(); starts.empty() && GetTickCount() - start < kStateWaitMs;
         Sleep(50))
        tarvel::deviceshell::ReadProgramStarts(tarvel::deviceshell::BrowserStartsPath(), starts);
    ASSERT_EQ(1u, starts.size());
    EXPECT_EQ(GetWebPageAddress(kWebProductPage), starts[0].commandLine);
}

TEST_F(AboutDialog, AnUpdateDownloadSwapsTheMenuAndTurnsTheStatusIntoProgress)
{
    LoopbackHttpServer server;
    const std::wstring host = server.Host();
    // Copies character by character, which is enough for a host made of ASCII characters.
    const std::string narrowHost(host.begin(), host.end());
    // 2.1.9999 is above the program's own 2.1.8274, so the check finds something to download.
    // Rel.Size has to agree with the 40000 bytes served for the package below.
    server.Serve("/tarvel/versioninfo.txt", "Rel.Ver=2.1.9999\r\nRel.File=http://" + narrowHost +
                                                "/tarvel/TarvelUpdate.cab\r\nRel.Ena=1\r\n"
                                                "Rel.Size=40000\r\n");
    // The download is cancelled before the package would be verified.
    server.Serve("/tarvel/TarvelUpdate.cab.sig", std::string(256, 's'));
    // Manual reset: once set, the gate stays open. It starts closed, so that the first step can
    // look at a download that is still under way.
    HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    server.Serve("/tarvel/TarvelUpdate.cab",
                 LoopbackHttpServer::Response{200, std::string(40000, 'x'), 4, gate});
    const std::wstring address = L"http://" + host + L"/";
    // The size counts bytes and includes the terminator: 21 characters would give 44. The value
    // must be there before the update command runs.
    RegSetKeyValueW(HKEY_CURRENT_USER, kProgramKey, L"UpdateServer", REG_SZ, address.c_str(),
                    static_cast<DWORD>((address.size() + 1) * sizeof(wchar_t)));
    // A message-only window can receive messages as the main window without ever appearing on the
    // screen.
    HWND main = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                nullptr, nullptr);
    App().SetMainWindow(main);

    std::vector<UINT> whileRunning, afterCancel;
    std::wstring status[2], progress;
    LONG received = 0;
    // Offers the same two entries at both moments, so a difference between the results can come
    // only from the state of the download.
    auto popup = [](HWND dialog) {
        std::vector<UINT> ids;
        for (const auto& item : PreparePopup(dialog, {kCmdAboutWebPage, kCmdAboutCheckUpdates}))
            ids.push_back(item.first);
        return ids;
    };
    DialogDriver driver;
    driver.Command(1, kCmdAboutCheckUpdates)
        .At(1,
            [&](HWND dialog) {
                DownloadState state{};
                // Waits for the first bytes, but not for ever. If none arrive, received stays 0
                // and the check for a positive count fails.
                for (DWORD start = GetTickCount();
                     GetTickCount() - start < kStateWaitMs && state.bytesRead == 0; Sleep(20))
                    GetDownloadState(&state);
                whileRunning = popup(dialog);
                auto* self =
                    reinterpret_cast<CAboutDialog*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
                wchar_t text[256];
                self->GetStatusText(text, 256);
                status[0] = text;
                // One tick turns the status from the first text to the one with the byte count.
                SendMessageW(dialog, WM_TIMER, CAboutDialog::kStatusTimer, 0);
                self->GetStatusText(text, 256);
                status[1] = text;
                // Read after the status text was made, so the two numbers agree only as long as no
                // further bytes arrive in between.
                GetDownloadState(&state);
                received = state.bytesRead;
                _snwprintf(text, 256, GetResString(19010), static_cast<int>(received));
                progress = text;
                // Posted rather than sent, so the cancelling begins after this step has returned
                // to the message loop.
                PostMessageW(dialog, WM_COMMAND, kCmdAboutCancelDownload, 0);
            })
        .At(1, [&](HWND dialog) {
            SetEvent(gate);
            // The sleep sits in the loop header, hence the empty body. The menu may be read only
            // once the download has ended, or it would still offer to cancel.
            for (DWORD start = GetTickCount();
                 GetTickCount() - start < kStateWaitMs && IsDownloadRunning(); Sleep(20)) {
            }
            afterCancel = popup(dialog);
            PostMessageW(dialog, WM_COMMAND, kCmdDialogOk, 0);
        });
    CAboutDialog::Show(nullptr);

    EXPECT_EQ((std::vector<UINT>{kCmdAboutWebPage, kCmdAboutCancelDownload}), whileRunning);
    EXPECT_EQ(GetResString(19011), status[0]);
    EXPECT_EQ(progress, status[1]);
    EXPECT_GT(received, 0);
    // Comparing the two texts alone would also succeed if the resource had no place for the
    // number.
    EXPECT_NE(std::wstring::npos, progress.find(std::to_wstring(received))) << progress;
    EXPECT_EQ((std::vector<UINT>{kCmdAboutWebPage, kCmdAboutCheckUpdates}), afterCancel);

    // Taken back before the window is destroyed, so that the application does not keep a dead
    // handle.
    App().SetMainWindow(nullptr);
    DestroyWindow(main);
    RegDeleteTreeW(HKEY_CURRENT_USER, kProgramKey);
    CloseHandle(gate);
}

// Every pixel of the texts' black has white or black beside it, never the
// picture behind: the halo closes all round, at both densities of the screen.
TEST(AboutLayout, TheTextsHaveAHaloAllRound)
{
    // Neither black nor white, so a pixel of the background cannot be mistaken for text or halo.
    constexpr COLORREF kTile = RGB(40, 90, 160);
    for (int dpi : {96, 192}) {
        Canvas canvas(240, 80);
        canvas.Fill(kTile);
        // Nine points give 12 pixels at 96 dpi and 24 at 192; the minus sign asks for character
        // height instead of cell height. Without antialiasing the edges are not blended into
        // shades that the exact colour comparisons would miss.
        OwnedFont font(CreateFontW(-MulDiv(9, dpi, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET,
                                   0, 0, NONANTIALIASED_QUALITY, 0, L"Tahoma"));
        // Declared after the font and so destroyed before it, which ends the selection while the
        // font still exists.
        ScopedSelectObject selected(canvas.Dc(), font.Get());
        SetBkMode(canvas.Dc(), TRANSPARENT);
        DrawAboutText(canvas.Dc(), L"Version: 2.1 (Tarvel)", RECT{0, 0, 240, 80});
        int black = 0, bare = 0;
        // The outermost pixels are left out so that the neighbours stay inside the canvas: x runs
        // from 1 to 238, y from 1 to 78.
        for (int y = 1; y + 1 < canvas.Height(); ++y)
            for (int x = 1; x + 1 < canvas.Width(); ++x) {
                if (canvas.Pixel(x, y) != RGB(0, 0, 0))
                    continue;
                ++black;
                // The nine pixels include the black one itself, which adds nothing to the count.
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        bare += canvas.Pixel(x + dx, y + dy) == kTile;
            }
        // Without this, a call that drew nothing would pass the halo check.
        EXPECT_GT(black, 50) << dpi;
        EXPECT_EQ(0, bare) << dpi;
    }
}

TEST(AboutLayout, MarginsFollowTheDpi)
{
    ScreenDC screen;
    const RECT area = {0, 0, 480, 600};
    struct Case {
        int dpi;
        int margin;
        int gap;
    } cases[] = {{96, 4, 2}, {192, 8, 4}};
    for (const Case& c : cases) {
        AboutTextLayout layout =
            LayoutAboutTexts(screen.Get(), area, 50, L"Tarvel\nnotice\nhost", c.dpi, c.dpi);
        EXPECT_EQ(c.margin, layout.identity.left) << c.dpi;
        EXPECT_EQ(480 - c.margin, layout.identity.right) << c.dpi;
        // The logo's height is in pixels and does not grow with the dpi: 2 + 50 + 2 = 54 at 96
        // dpi, 4 + 50 + 4 = 58 at 192.
        EXPECT_EQ(c.gap + 50 + c.gap, layout.identity.top) << c.dpi;
        EXPECT_GT(layout.identity.bottom, layout.identity.top) << c.dpi;
        EXPECT_EQ(layout.identity.bottom + c.gap, layout.version.top) << c.dpi;
        // The version text gets all the height that is left, down to the bottom of the area.
        EXPECT_EQ(600, layout.version.bottom) << c.dpi;
    }
    // Without a logo the texts start right below the top.
    AboutTextLayout bare = LayoutAboutTexts(screen.Get(), area, 0, L"x", 96, 96);
    // The same sum with a logo of height 0: 2 + 0 + 2.
    EXPECT_EQ(4, bare.identity.top);
}

} // namespace
