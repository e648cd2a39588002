/*
 * Runs the call log dialog against a prepared phone log and checks the page, the tapped links, the
 * exported file and the mail that carries it. The log and contact are stored first, then driver
 * steps act inside the dialog's modal loop, and Show comes back once a step has posted a closing
 * command or the driver's time is up. What the steps collect is compared after that. Both tests
 * use the same export path on disk and delete the file before and after, because its existence
 * tells a step that the export has happened.
 */
#include <gtest/gtest.h>

#include "Dialogs/previews/CCallLogDialog.h"
#include "HTML Preview Control/HtmlViewer.h"
#include "tests/support/DialogDriver.h"
#include "tests/HTML Preview Control/PreviewTestSupport.h"

#include "platform/cemapi/Outbox.h"
#include "platform/phone/CallLog.h"
#include "platform/phone/PhoneService.h"

#include <string>
#include <vector>

using tarvel::test::ControlSource;
using tarvel::test::DialogDriver;
using tarvel::test::PageShown;
using tarvel::test::PimDialogAnswers;
using tarvel::test::PostCommand;
using tarvel::test::PreviewDevice;
using tarvel::test::TapLink;

namespace {

// SystemTimeToFileTime applies no time zone, so the parts are taken as UTC. Only the day and time
// vary; the month is fixed at January 2008.
FILETIME Utc(int day, int hour, int minute, int second = 0)
{
    SYSTEMTIME time{};
    time.wYear = 2008;
    time.wMonth = 1;
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    FILETIME result{};
    SystemTimeToFileTime(&time, &result);
    return result;
}

// The outgoing flag follows from the direction, so a missed call is stored as not outgoing. Number
// and number type are the same for every call, which leaves the name as the only thing that ties a
// call to a contact.
tarvel::phone::CallLogCall Call(IOM direction, bool connected, const wchar_t* name,
                                const FILETIME& start, const FILETIME& end)
{
    tarvel::phone::CallLogCall call;
    call.direction = direction;
    call.outgoing = direction == IOM_OUTGOING;
    call.connected = connected;
    call.start = start;
    call.end = end;
    call.name = name;
    call.number = L"0301234567";
    call.nameType = L"w";
    return call;
}

std::wstring ExportPath()
{
    wchar_t path[MAX_PATH];
    CCallLogDialog::GetExportPath(path, MAX_PATH);
    return path;
}

} // namespace

TEST(CCallLogDialog, ShowsTheContactsCallsCallsThemAndExportsThem)
{
    PreviewDevice device;
    ASSERT_TRUE(device.IsReady());
    const CEOID lee = device.SaveContact(L"Lee, Ann");
    ASSERT_NE(0u, lee);
    // Three of the four belong to the contact, one of them only if case is ignored. The incoming
    // call runs from 9:05:00 to 9:07:05, which is 00:02:05; counting the stranger's half hour as
    // well would give 00:32:05. The missed call's ten seconds go into neither total.
    const std::vector<tarvel::phone::CallLogCall> calls = {
        Call(IOM_INCOMING, true, L"LEE, ANN", Utc(16, 9, 5), Utc(16, 9, 7, 5)),
        Call(IOM_OUTGOING, false, L"Lee, Ann", Utc(16, 10, 0), Utc(16, 10, 0, 20)),
        Call(IOM_INCOMING, true, L"Somebody Else", Utc(16, 11, 0), Utc(16, 11, 30)),
        Call(IOM_MISSED, false, L"Lee, Ann", Utc(17, 8, 0), Utc(17, 8, 0, 10)),
    };
    ASSERT_TRUE(tarvel::phone::WriteCallLog(tarvel::phone::CallLogPath(), calls));
    // A file left from an earlier run would let the last step close the dialog before this export
    // was written.
    DeleteFileW(ExportPath().c_str());
    PimDialogAnswers script(L"ok");

    std::wstring page, title;
    DialogDriver driver({
        [&](HWND dialog) {
            title = tarvel::test::HeaderTitle(dialog);
            return PageShown(dialog, page);
        },
        [&](HWND dialog) {
            // This step succeeds at its first try, so the taps are made once. Repeating them would
            // log a second call request and break the count below.
            HWND control = GetDlgItem(dialog, kHtmlControlId);
            TapLink(control, 0); // the contact's name at the top
            TapLink(control, 1); // the first call's number
            return PostCommand(dialog, CCallLogDialog::kCmdExport);
        },
        [&](HWND dialog) {
            // The close command is posted only after the file exists; until then the step returns
            // false and is tried again.
            return GetFileAttributesW(ExportPath().c_str()) != INVALID_FILE_ATTRIBUTES &&
                   PostCommand(dialog, CCallLogDialog::kCmdClose);
        },
    });
    EXPECT_TRUE(CCallLogDialog::Show(nullptr, lee));
    EXPECT_TRUE(driver.Finished());
    EXPECT_FALSE(driver.TimedOut());

    EXPECT_EQ(L"Call Log", title);
    EXPECT_NE(std::wstring::npos, page.find(L"<b>Lee, Ann</b>"));
    EXPECT_NE(std::wstring::npos, page.find(L"Calls:</td><td align=\"right\">3</td>"));
    EXPECT_NE(std::wstring::npos, page.find(L"Incoming:</td><td align=\"right\">00:02:05</td>"));
    EXPECT_NE(std::wstring::npos, page.find(L"Outgoing:</td><td align=\"right\">00:00:20</td>"));
    EXPECT_NE(std::wstring::npos, page.find(L"valign=\"middle\">Missed</td>"));
    EXPECT_NE(std::wstring::npos, page.find(L"valign=\"middle\">Not connected</td>"));

    // Exactly one entry: tapping the name asks for the contact to be opened, tapping the number
    // does not.
    EXPECT_EQ(std::vector<LPARAM>{static_cast<LPARAM>(lee)},
              driver.Posted(WM_PREVIEW_OPENITEM));
    std::vector<tarvel::phone::CallRequest> requests;
    tarvel::phone::ReadCallRequests(requests);
    // Stops the test here on an empty list, since the next line indexes the first element.
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(L"0301234567", requests[0].destination);

    std::vector<tarvel::cemapi::OutboxMessage> mail;
    tarvel::cemapi::ReadOutbox(mail);
    ASSERT_EQ(1u, mail.size());
    EXPECT_NE(std::wstring::npos, mail[0].subject.find(L"Call Log (Lee, Ann)"));
    ASSERT_EQ(1u, mail[0].attachments.size());
    EXPECT_EQ(ExportPath(), mail[0].attachments[0]);
    // Read as bytes and searched with narrow strings, because the export is in a one-byte
    // character set, unlike the wide page source above.
    const std::string exported = tarvel::test::ReadBytes(ExportPath());
    EXPECT_NE(std::string::npos, exported.find("charset=windows-1252"));
    EXPECT_NE(std::string::npos, exported.find("<b>Lee, Ann</b>"));
    EXPECT_NE(std::string::npos,
              exported.find("<font color=\"#FF0000\">Not connected</font>"));
    DeleteFileW(ExportPath().c_str());
}

TEST(CCallLogDialog, AnUnknownContactShowsNoPageAndExportsAnEmptyLog)
{
    PreviewDevice device;
    ASSERT_TRUE(device.IsReady());
    DeleteFileW(ExportPath().c_str());
    // A starting value that is not empty proves that the step ran and really read an empty page.
    std::wstring page = L"untouched";
    DialogDriver driver({
        [&](HWND dialog) {
            page = ControlSource(GetDlgItem(dialog, kHtmlControlId));
            return PostCommand(dialog, CCallLogDialog::kCmdExport);
        },
        [&](HWND dialog) {
            return GetFileAttributesW(ExportPath().c_str()) != INVALID_FILE_ATTRIBUTES &&
                   PostCommand(dialog, IDCANCEL);
        },
    });
    // An id that the test never saved. Show still returns true, and the export still writes a
    // page, with a count of 0, and mails it.
    EXPECT_TRUE(CCallLogDialog::Show(nullptr, 0x80000999));
    EXPECT_TRUE(driver.Finished());
    EXPECT_TRUE(page.empty());
    const std::string exported = tarvel::test::ReadBytes(ExportPath());
    EXPECT_NE(std::string::npos, exported.find("Calls:</td><td align=\"right\">0</td>"));
    std::vector<tarvel::cemapi::OutboxMessage> mail;
    tarvel::cemapi::ReadOutbox(mail);
    EXPECT_EQ(1u, mail.size());
    DeleteFileW(ExportPath().c_str());
}
