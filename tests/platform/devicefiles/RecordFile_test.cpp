/*
 * Checks the text formats kept in the device folder: records of tab-separated fields, UTC times
 * and key=value settings. Most tests open a DeviceFolderScope first, write a file below it and
 * read it back through the public functions. The time test works on strings alone.
 */
#include "platform/devicefiles/DeviceFolder.h"
#include "platform/devicefiles/DeviceSettings.h"
#include "platform/devicefiles/RecordFile.h"
#include "tests/platform/DeviceFolderScope.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tarvel::devfiles;
using tarvel::test::DeviceFolderScope;

TEST(RecordFile, FieldsSurviveTheRoundTrip)
{
    DeviceFolderScope device;
    std::wstring path = device / L"sub\\records.txt";
    // Tabs part fields and line breaks end records, so both must be escaped inside a field. A
    // backslash needs escaping too, or the literal \t in the second record would come back as a
    // tab.
    const std::vector<Record> written = {
        {L"plain", L"", L"tab\there", L"line\r\nbreak"},
        {L"back\\slash", L"\\t is not a tab", L"\x00E9t\x00E9 \x4E2D\x6587"},
        {L"#not a comment when not first"},
        {L""},
    };
    for (const Record& record : written)
        ASSERT_TRUE(AppendRecord(path, record));

    std::vector<Record> read;
    ASSERT_TRUE(ReadRecords(path, read));
    // An empty first field makes an empty line, which reads as a blank.
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0], written[0]);
    EXPECT_EQ(read[1], written[1]);
    EXPECT_EQ(read[2], written[2]);
}

TEST(RecordFile, MissingFileReadsAsEmptyAndUnfinishedLineIsSkipped)
{
    DeviceFolderScope device;
    // The old entry shows that reading a missing file clears the output as well as succeeding.
    std::vector<Record> read{{L"stale"}};
    EXPECT_TRUE(ReadRecords(device / L"none.txt", read));
    EXPECT_TRUE(read.empty());

    // The comment and the blank line are skipped, and "half" has no line ending, so one record of
    // two fields is left. Both \r\n and a bare \n occur here.
    ASSERT_TRUE(tarvel::test::WriteBytes(device / L"part.txt", "# comment\r\na\tb\r\n\nhalf"));
    ASSERT_TRUE(ReadRecords(device / L"part.txt", read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0], (Record{L"a", L"b"}));
}

TEST(RecordFile, ConcurrentAppendsKeepEveryLineWhole)
{
    DeviceFolderScope device;
    std::wstring path = device / L"busy.txt";
    // Two writers with 50 records each give 100. The second field repeats the tag 200 times, so a
    // line mixed from both threads would fail the comparison below.
    auto writer = [&](wchar_t tag) {
        for (int i = 0; i < 50; ++i)
            AppendRecord(path, {std::wstring(1, tag), std::wstring(200, tag)});
    };
    std::thread a(writer, L'a'), b(writer, L'b');
    a.join();
    b.join();
    std::vector<Record> read;
    ASSERT_TRUE(ReadRecords(path, read));
    ASSERT_EQ(read.size(), 100u);
    for (const Record& record : read) {
        ASSERT_EQ(record.size(), 2u);
        EXPECT_EQ(record[1], std::wstring(200, record[0][0]));
    }
}

TEST(RecordFile, UtcTimes)
{
    struct Case {
        const wchar_t* text;
        bool ok;
        const wchar_t* normalised;
    };
    // Seconds may be left out and then read as 00, but the time of day may not. 2008 is a leap
    // year and 2007 is not, which decides the two 29 February rows.
    const Case cases[] = {
        {L"2008-01-16 09:05:07", true, L"2008-01-16 09:05:07"},
        {L"2008-01-16T09:05", true, L"2008-01-16 09:05:00"},
        {L"2008-02-29 23:59:59", true, L"2008-02-29 23:59:59"},
        {L"2007-02-29 10:00", false, nullptr},
        {L"2008-13-01 10:00", false, nullptr},
        {L"2008-01-16 24:00", false, nullptr},
        {L"2008-01-16", false, nullptr},
        {L"2008-01-16 09:05:07x", false, nullptr},
        {L"", false, nullptr},
    };
    for (const Case& c : cases) {
        FILETIME time{};
        EXPECT_EQ(ParseUtcTime(c.text, time), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(FormatUtcTime(time), c.normalised) << c.text;
        }
    }
}

TEST(DeviceFolder, ComesFromTheEnvironmentOrSitsBesideTheProgram)
{
    {
        // The scope ends with this block, so the check after it sees the folder beside the
        // program.
        DeviceFolderScope device;
        EXPECT_EQ(DeviceFolder(), device.Path());
        EXPECT_EQ(DeviceFile(L"calls.txt"), device / L"calls.txt");
    }
    EXPECT_EQ(DeviceFolder(), ExecutableFolder() + L"\\device");
}

TEST(DeviceSettings, KeyValueLines)
{
    // Keys compare without regard to case and the later line wins, so Phone.CallPrompt reads "no".
    // Blanks around key and value are dropped.
    DeviceSettings settings = DeviceSettings::Parse(
        L"# profile\r\n ConnMgr.Proxy = 127.0.0.1:8080 \r\n;comment=1\r\nnot a pair\r\n"
        L"=no key\r\nPhone.CallPrompt=ask\nphone.callprompt=no\nEmpty=\n");
    EXPECT_EQ(settings.Get(L"connmgr.proxy", L"-"), L"127.0.0.1:8080");
    EXPECT_EQ(settings.Get(L"Phone.CallPrompt", L"-"), L"no");
    // An empty value counts as present: the fallback "-" is not used.
    EXPECT_EQ(settings.Get(L"Empty", L"-"), L"");
    EXPECT_FALSE(settings.Get(L";comment").has_value());
    EXPECT_FALSE(settings.Get(L"missing").has_value());

    DeviceFolderScope device;
    EXPECT_FALSE(DeviceSettings::Load().Get(L"ConnMgr.Proxy").has_value());
    // The literal is split because the hex escape \xBF would otherwise take in the C of ConnMgr as
    // another digit.
    ASSERT_TRUE(device.WriteProfile("\xEF\xBB\xBF"
                                    "ConnMgr.Proxy=localhost:1\n"));
    EXPECT_EQ(DeviceSettings::Load().Get(L"ConnMgr.Proxy", L""), L"localhost:1");
}
