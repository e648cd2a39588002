/*
 * Sends messages through MailComposeMessage and reads them back with ReadOutbox, so a test judges
 * what was stored as well as the returned HRESULT. The tests that send create a DeviceFolderScope
 * first: attachments are written under it, the outbox folder appears under it, and numbering
 * starts at 00001 inside it. Fields() prepares the requests and Outbox() fetches the stored
 * result. The last test skips that path and formats an OutboxMessage built by hand.
 */
#include "platform/cemapi/Outbox.h"
#include "platform/devicefiles/RecordFile.h"
#include "tests/platform/DeviceFolderScope.h"

#include <gtest/gtest.h>

#include <cemapi.h>

#include <set>
#include <thread>

using tarvel::cemapi::OutboxMessage;
using tarvel::cemapi::ReadOutbox;
using tarvel::test::DeviceFolderScope;
using tarvel::test::ReadBytes;
using tarvel::test::WriteBytes;

namespace {

// Value-initialization leaves every pointer null and every count zero, so a test sets just the
// fields it is about. The size has to be right, because the call answers E_INVALIDARG to a wrong
// cbSize.
MAILCOMPOSEFIELDS Fields()
{
    MAILCOMPOSEFIELDS fields{};
    fields.cbSize = sizeof fields;
    return fields;
}

// A failed read is reported with EXPECT_TRUE because the ASSERT macros need a void function.
// Callers therefore check the size before they index the result.
std::vector<OutboxMessage> Outbox()
{
    std::vector<OutboxMessage> messages;
    EXPECT_TRUE(ReadOutbox(messages));
    return messages;
}

} // namespace

TEST(MailComposeMessage, ExportWithAttachmentKeepsTheFileAsItWasSent)
{
    DeviceFolderScope device;
    std::wstring file = device / L"CrvCallLogExport.htm";
    ASSERT_TRUE(WriteBytes(file, "<html>first</html>"));
    // The attachment list is a run of null-terminated paths closed by an extra null. The null
    // added here ends the path, and the one c_str() supplies ends the list.
    std::wstring list = file + L'\0';

    MAILCOMPOSEFIELDS fields = Fields();
    fields.pszSubject = L"Tarvel - Call log (Jones, Ann)";
    fields.pszBody = L"";
    fields.cAttachments = 1;
    fields.pszAttachments = list.c_str();
    ASSERT_EQ(MailComposeMessage(&fields), S_OK);
    // The program overwrites its export on the next run; the outbox keeps what was sent.
    ASSERT_TRUE(WriteBytes(file, "<html>second</html>"));

    std::vector<OutboxMessage> messages = Outbox();
    ASSERT_EQ(messages.size(), 1u);
    const OutboxMessage& sent = messages[0];
    EXPECT_EQ(sent.id, L"00001");
    EXPECT_EQ(sent.flags, 0u);
    EXPECT_EQ(sent.to, L"");
    EXPECT_EQ(sent.subject, L"Tarvel - Call log (Jones, Ann)");
    EXPECT_EQ(sent.body, L"");
    // The original path is kept as given, separately from the stored copy, whose bytes must still
    // be those of the first write.
    ASSERT_EQ(sent.attachments, std::vector<std::wstring>{file});
    ASSERT_EQ(sent.attachmentCopies.size(), 1u);
    EXPECT_EQ(ReadBytes(sent.attachmentCopies[0]), "<html>first</html>");
}

TEST(MailComposeMessage, TextsSurviveWhateverTheyHold)
{
    DeviceFolderScope device;
    MAILCOMPOSEFIELDS fields = Fields();
    fields.dwFlags = 2;
    fields.pszTo = L"+1 555 0100; ann@example.com";
    fields.pszCc = L"cc@example.com";
    fields.pszAccount = L"SMS";
    // Line breaks, a colon, a backslash and a non-ASCII letter would each upset a plain "name:
    // value" line, so storing the subject has to be reversible.
    fields.pszSubject = L"two\r\nlines: \\ and \x00E9";
    // The blank line and the "To:" line resemble the end and the start of a header block, and the
    // text ends without a line break. Reading back must not take any of it for a field.
    fields.pszBody = L"Body line 1\r\n\r\nTo: not a header\nlast";
    ASSERT_EQ(MailComposeMessage(&fields), S_OK);

    std::vector<OutboxMessage> messages = Outbox();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].flags, 2u);
    EXPECT_EQ(messages[0].to, fields.pszTo);
    EXPECT_EQ(messages[0].cc, fields.pszCc);
    EXPECT_EQ(messages[0].bcc, L"");
    EXPECT_EQ(messages[0].account, L"SMS");
    EXPECT_EQ(messages[0].subject, fields.pszSubject);
    EXPECT_EQ(messages[0].body, fields.pszBody);
    EXPECT_TRUE(messages[0].attachments.empty());
}

TEST(MailComposeMessage, AttachmentsOfTheSameNameAreAllKept)
{
    DeviceFolderScope device;
    ASSERT_TRUE(CreateDirectoryW((device / L"a").c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((device / L"b").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(device / L"a\\notes.txt", "A"));
    // The two names differ only in case, so on a case-insensitive file system the second copy
    // would overwrite the first if both kept their names in one folder.
    ASSERT_TRUE(WriteBytes(device / L"b\\NOTES.txt", "B"));
    ASSERT_TRUE(WriteBytes(device / L"a\\message.txt", "M"));
    std::wstring list = (device / L"a\\notes.txt") + L'\0' + (device / L"b\\NOTES.txt") + L'\0' +
                        (device / L"a\\message.txt") + L'\0';
    MAILCOMPOSEFIELDS fields = Fields();
    fields.cAttachments = 3;
    fields.pszAttachments = list.c_str();
    ASSERT_EQ(MailComposeMessage(&fields), S_OK);

    std::vector<OutboxMessage> messages = Outbox();
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(messages[0].attachmentCopies.size(), 3u);
    // Copies come back in the order of the list, so index 1 is the upper-case file with "B".
    EXPECT_EQ(ReadBytes(messages[0].attachmentCopies[0]), "A");
    EXPECT_EQ(ReadBytes(messages[0].attachmentCopies[1]), "B");
    EXPECT_EQ(ReadBytes(messages[0].attachmentCopies[2]), "M");
}

TEST(MailComposeMessage, BadRequestsFailAndLeaveNothing)
{
    DeviceFolderScope device;
    std::wstring missing = (device / L"gone.htm") + L'\0';
    MAILCOMPOSEFIELDS fields = Fields();
    fields.cAttachments = 1;
    fields.pszAttachments = missing.c_str();
    EXPECT_EQ(MailComposeMessage(&fields), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    // The count still says one attachment, which makes a null list a contradiction and not an
    // empty list.
    fields.pszAttachments = nullptr;
    EXPECT_EQ(MailComposeMessage(&fields), E_INVALIDARG);
    // Starting afresh clears the attachment fields, so the size is the only thing left to refuse.
    fields = Fields();
    fields.cbSize = 44;
    EXPECT_EQ(MailComposeMessage(&fields), E_INVALIDARG);
    EXPECT_EQ(MailComposeMessage(nullptr), E_INVALIDARG);

    // An attachment that exists but cannot be read fails after the message
    // took its number; its folder goes again.
    std::wstring locked = device / L"locked.htm";
    ASSERT_TRUE(WriteBytes(locked, "x"));
    // Share mode 0 makes other opens fail while this handle is held, yet the file can still be
    // found by name.
    HANDLE holder = CreateFileW(locked.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    std::wstring list = locked + L'\0';
    fields = Fields();
    fields.cAttachments = 1;
    fields.pszAttachments = list.c_str();
    EXPECT_FALSE(SUCCEEDED(MailComposeMessage(&fields)));
    CloseHandle(holder);

    // None of the five refused calls above may show up here, whether refused at once or after a
    // number was taken.
    EXPECT_TRUE(Outbox().empty());
    EXPECT_FALSE(tarvel::test::FileExists(device / L"outbox\\00001"));
}

TEST(MailComposeMessage, ConcurrentComposersEachGetTheirOwnMessage)
{
    DeviceFolderScope device;
    // Each thread sends ten messages without any lock of its own, so handing out numbers must be
    // atomic inside the call.
    auto composer = [](const wchar_t* subject) {
        for (int i = 0; i < 10; ++i) {
            MAILCOMPOSEFIELDS fields = Fields();
            fields.pszSubject = subject;
            EXPECT_EQ(MailComposeMessage(&fields), S_OK);
        }
    };
    std::thread a(composer, L"a"), b(composer, L"b");
    a.join();
    b.join();
    std::vector<OutboxMessage> messages = Outbox();
    ASSERT_EQ(messages.size(), 20u);
    // A set drops duplicates: two messages sharing a number would leave fewer than 20 entries.
    // With first 00001 and last 00020 in the sorted list, the numbers also have no gaps.
    std::set<std::wstring> ids;
    for (const OutboxMessage& message : messages)
        ids.insert(message.id);
    EXPECT_EQ(ids.size(), 20u);
    EXPECT_EQ(messages.front().id, L"00001");
    EXPECT_EQ(messages.back().id, L"00020");
}

TEST(MailComposeMessage, ListingShowsTheFieldsThatAreSet)
{
    OutboxMessage message;
    message.id = L"00007";
    tarvel::devfiles::ParseUtcTime(L"2008-01-16 09:05", message.time);
    message.flags = 2;
    message.account = L"SMS";
    message.to = L"555 0199";
    message.body = L"Running late\r\nsee you";
    // Empty fields such as Cc and Subject get no line at all. The time gains its seconds, and each
    // CR LF in the body becomes a plain line feed with four spaces before the text.
    EXPECT_EQ(tarvel::cemapi::DescribeOutboxMessage(message), L"00007  2008-01-16 09:05:00\n"
                                                              L"  Account: SMS\n"
                                                              L"  Flags: 2\n"
                                                              L"  To: 555 0199\n"
                                                              L"  Body:\n"
                                                              L"    Running late\n"
                                                              L"    see you\n");
}
