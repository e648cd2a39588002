/*
 * Runs the device tool's commands on temporary folders and checks the text they print and the
 * files they leave. Most tests fill a folder with create, add or seed-calllog and read it back
 * with dump or list. The last one writes its records in this process through the services' own
 * functions and lets the tool list them, so both sides have to agree on the folder and the record
 * form. Each test starts from a folder of its own, and output is mostly matched by fragments.
 */
#include "platform/cemapi/Outbox.h"
#include "platform/devicefiles/RecordFile.h"
#include "platform/deviceshell/ProgramStarts.h"
#include "platform/phone/PhoneService.h"
#include "platform/shellext/SampleRecords.h"
#include "tests/platform/DeviceFolderScope.h"
#include "tests/platform/pimstore/RunTool.h"

#include <gtest/gtest.h>

using namespace tarvel::test;

namespace {

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// The record-file form ("YYYY-MM-DD HH:MM:SS", UTC) of a local time of the
// host, as the tool turns the device's local dates into the call log's UTC.
std::string UtcOfLocal(WORD year, WORD month, WORD day, WORD hour)
{
    // The third value is the day of the week, which the conversion to a file time ignores.
    SYSTEMTIME local{year, month, 0, day, hour, 0, 0, 0};
    FILETIME localFile{}, utc{};
    SystemTimeToFileTime(&local, &localFile);
    // This call applies the host's offset in force now, not that of the given date. The expected
    // times therefore hold as long as the tool converts in the same way.
    LocalFileTimeToFileTime(&localFile, &utc);
    std::wstring text = tarvel::devfiles::FormatUtcTime(utc);
    return std::string(text.begin(), text.end());
}

// Cuts each wide character to one char, which keeps only plain ASCII intact; it is used here for
// trace and failure texts.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// A listing of the tool, its lines ending in "\n" alone.
std::string List(const std::wstring& folder, const std::wstring& what)
{
    // The folder is quoted because its path may contain spaces; what is passed bare and must be a
    // single word.
    std::string text = RunTool(L"list \"" + folder + L"\" " + what);
    std::erase(text, '\r');
    return text;
}

} // namespace

TEST(DeviceTool, TheDumpOfASeededSampleDeviceListsItsItems)
{
    TempDir dir;
    const std::wstring folder = dir / L"device";
    RunTool(L"create \"" + folder + L"\" --sample --today 2008-01-16");
    ASSERT_TRUE(FileExists(folder + L"\\pim.vol"));
    ASSERT_TRUE(FileExists(folder + L"\\device.txt"));
    std::string dump = RunTool(L"dump \"" + folder + L"\"");
    for (const char* item :
         {"subject=\"Team meeting\"", "recurrence=\"weekly", "exceptions=", "allday=1",
          "attendees=\"Anna Fischer", "subject=\"Submit expense report\"", "complete=1", "due=none",
          "fileas=\"Fischer, Anna\"", "picture=<", "birthday=", "anniversary=", "name=\"Work\""})
        EXPECT_NE(dump.find(item), std::string::npos) << item;
    // An item's line is indented by two spaces and begins with its id in hex, whose first digit
    // tells the kind. The counts are lower bounds, so a sample with more items still passes.
    EXPECT_GE(Count(dump, "\n  4"), 15u); // appointments
    EXPECT_GE(Count(dump, "\n  C"), 10u); // tasks
    EXPECT_GE(Count(dump, "\n  8"), 40u); // contacts

    // A second create leaves the store as it is.
    std::string before = ReadBytes(folder + L"\\pim.vol");
    std::string refused = RunTool(L"create \"" + folder + L"\" --sample");
    EXPECT_NE(refused.find("already has a store"), std::string::npos);
    EXPECT_EQ(ReadBytes(folder + L"\\pim.vol"), before);
}

TEST(DeviceTool, AddsChangesAndDeletesSingleItems)
{
    TempDir dir;
    const std::wstring folder = dir.Path();
    std::string oid = RunTool(L"add \"" + folder +
                              L"\" appointment subject=Checkup start=2008-02-01T09:30 "
                              L"end=2008-02-01T10:00 categories=Health");
    // The tool prints the new id and a line end; cutting there leaves the eight hex digits that
    // change and delete take and that the dump shows. The size check stops the test if an error
    // text came back instead.
    oid = oid.substr(0, oid.find_first_of("\r\n"));
    ASSERT_EQ(oid.size(), 8u) << oid;
    std::wstring woid(oid.begin(), oid.end());
    RunTool(L"change \"" + folder + L"\" " + woid + L" location=\"Room 12\"");
    std::string dump = RunTool(L"dump \"" + folder + L"\"");
    // The duration is not given to add: it follows from the times, 09:30 to 10:00 being 30
    // minutes.
    EXPECT_NE(dump.find(oid + " start=2008-02-01 09:30 end=2008-02-01 10:00 duration=30"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("location=\"Room 12\""), std::string::npos);
    // Naming a category in add also makes the category itself, which the dump lists by name.
    EXPECT_NE(dump.find("name=\"Health\""), std::string::npos);

    std::string bad = RunTool(L"add \"" + folder + L"\" task due=someday");
    EXPECT_NE(bad.find("not a date"), std::string::npos);
    RunTool(L"delete \"" + folder + L"\" " + woid);
    EXPECT_EQ(RunTool(L"dump \"" + folder + L"\"").find(oid), std::string::npos);
}

TEST(DeviceTool, RefusesAProfileLineTheDeviceWouldNotTake)
{
    // The cases differ in what is wrong: a key without its Device prefix, a misspelled key behind
    // the right prefix, and a known key with a value outside its choices.
    struct Case {
        const wchar_t* line;
        const char* said;
    } cases[] = {
        {L"Edition=Smartphone", "unknown profile key \"Edition\""},
        {L"Device.Editon=Smartphone", "unknown key"},
        {L"Device.Edition=Tablet", "PocketPC or Smartphone"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps a device.txt left by one from deciding the check of the
        // next.
        TempDir dir;
        const std::wstring folder = dir / L"device";
        std::string said = RunTool(L"create \"" + folder + L"\" --sample --profile " + c.line);
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_FALSE(FileExists(folder + L"\\device.txt")) << c.said;
    }
    // The counterpart: an accepted line reaches device.txt unchanged, even without --sample.
    TempDir dir;
    const std::wstring folder = dir / L"device";
    RunTool(L"create \"" + folder + L"\" --profile Device.Edition=Smartphone");
    EXPECT_NE(ReadBytes(folder + L"\\device.txt").find("Device.Edition=Smartphone"),
              std::string::npos);
}

TEST(DeviceTool, TheSampleDeviceHasACallLogBeforeItsToday)
{
    // Six of the sample's contacts call four times each, and one unknown
    // number once; the first call is at 03:00 on the day before "now": noon
    // of --today, or the pinned clock.
    struct Case {
        const wchar_t* options;
        std::string firstCall;
    };
    // The first call lies 33 hours before "now": noon on the 16th gives 03:00 on the 15th, and
    // 15:00 on March 10 gives 06:00 on March 9. When both options are given, --today wins over the
    // pinned clock.
    const Case cases[] = {
        {L"--today 2008-01-16", UtcOfLocal(2008, 1, 15, 3)},
        {L"--profile \"Device.Clock=2009-03-10 15:00\"", UtcOfLocal(2009, 3, 9, 6)},
        {L"--today 2008-01-16 --profile \"Device.Clock=2009-03-10 15:00\"",
         UtcOfLocal(2008, 1, 15, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.options));
        TempDir dir;
        const std::wstring folder = dir / L"device";
        RunTool(L"create \"" + folder + L"\" --sample " + c.options);
        std::string log = List(folder, L"calllog");
        // One line for each call: six contacts times four, plus the unknown number, is 25.
        EXPECT_EQ(Count(log, "\n"), 25u) << log;
        // Searching backwards from position 0 can match only at the very start, so this also
        // proves that the earliest call is listed first.
        EXPECT_EQ(log.rfind(c.firstCall + "  incoming  connected  00:02:30  Anna Fischer  "
                                          "(555) 010-1000 (m)\n",
                            0),
                  0u)
            << log;
        EXPECT_NE(log.find("missed  not connected  00:00:00  (no name)  +1 555 0100"),
                  std::string::npos);
    }

    // Seeding again replaces the log, or adds to it; without --today the
    // device's pinned clock places the calls.
    TempDir dir;
    const std::wstring folder = dir / L"device";
    RunTool(L"create \"" + folder + L"\" --sample --profile \"Device.Clock=2009-03-10 15:00\"");
    // The create has already made a log of 25 calls, so a count that stays at 25 shows that it was
    // replaced.
    RunTool(L"seed-calllog \"" + folder + L"\"");
    EXPECT_EQ(Count(List(folder, L"calllog"), "\n"), 25u);
    // A time in --today takes the place of noon: 33 hours before 08:00 on the 16th is 23:00 on the
    // 14th.
    RunTool(L"seed-calllog \"" + folder + L"\" --append --today 2008-01-16T08:00");
    std::string log = List(folder, L"calllog");
    EXPECT_EQ(Count(log, "\n"), 50u);
    // Finding the first call of each seeding exactly once shows that the append kept the old calls
    // and did not repeat them.
    EXPECT_EQ(Count(log, UtcOfLocal(2009, 3, 9, 6) + "  incoming"), 1u) << log;
    EXPECT_EQ(Count(log, UtcOfLocal(2008, 1, 14, 23) + "  incoming"), 1u) << log;

    // A folder without a store has no contacts to call: refused, no log made.
    TempDir empty;
    std::string refused = RunTool(L"seed-calllog \"" + empty.Path() + L"\"");
    EXPECT_NE(refused.find("has no store"), std::string::npos) << refused;
    EXPECT_FALSE(FileExists(empty / L"calllog.txt"));
}

TEST(DeviceTool, ListsWhatTheDevicesServicesRecorded)
{
    using namespace tarvel;
    // The service calls below are given no folder, yet their records are then listed from this
    // one, so the scope has to stand before them.
    test::DeviceFolderScope device;
    const std::wstring folder = device.Path();

    PHONEMAKECALLINFO call{sizeof(call), 0, L"(555) 010-1007", L"Tarvel", L"Tom Brooks", nullptr};
    ASSERT_EQ(phone::MakeCall(&call), 0);
    cemapi::OutboxMessage message;
    message.to = L"anna.fischer@example.com";
    message.subject = L"Minutes";
    message.body = L"See you on Monday.";
    ASSERT_EQ(cemapi::AddToOutbox(message), S_OK);
    ASSERT_TRUE(deviceshell::RecordProgramStart(deviceshell::InstallRecordsPath(),
                                                L"wceload.exe \"\\Update.cab\""));
    ASSERT_TRUE(deviceshell::RecordProgramStart(deviceshell::BrowserStartsPath(),
                                                L"iexplore.exe http://example.com/"));
    shellext::AddInCall addIn;
    addIn.dll = L"SamplePimAddIn.dll";
    // Kind 1 is listed as "tasks", and the ids as hex joined by a comma.
    addIn.kind = 1;
    addIn.count = 2;
    addIn.oids = {0xC0000012, 0xC0000013};
    ASSERT_TRUE(shellext::RecordAddInCall(addIn));
    shellext::ExtensionInvocation invocation;
    invocation.item = L"Send as text";
    invocation.dataRead = true;
    invocation.cItems = 1;
    invocation.pimItems = true;
    invocation.oid = 0x8000002A;
    ASSERT_TRUE(shellext::RecordExtensionInvocation(invocation));

    struct Case {
        const wchar_t* what;
        std::vector<std::string> shown;
    };
    // Each fragment is looked for by itself, so neither their order nor the text before them on a
    // line is checked.
    const Case cases[] = {
        {L"calls", {"(555) 010-1007  Tom Brooks  placed\n"}},
        {L"outbox",
         {"00001  ", "  To: anna.fischer@example.com\n", "  Subject: Minutes\n",
          "    See you on Monday.\n"}},
        {L"installs", {"  wceload.exe \"\\Update.cab\"\n"}},
        {L"browser", {"  iexplore.exe http://example.com/\n"}},
        {L"addins",
         {"registered:\n", "called:\n",
          "  SamplePimAddIn.dll  tasks  2 item(s)  C0000012,C0000013\n"}},
        {L"extensions", {"  \"Send as text\"  entry 0  1 item(s)  first 8000002A\n"}},
    };
    for (const Case& c : cases) {
        std::string listing = List(folder, c.what);
        for (const std::string& line : c.shown)
            EXPECT_NE(listing.find(line), std::string::npos) << Narrow(c.what) << ":\n" << listing;
    }
    // The call placed above belongs to the calls listing alone; a call log without entries prints
    // nothing at all.
    EXPECT_EQ(List(folder, L"calllog"), "");

    std::string unknown = List(folder, L"faxes");
    EXPECT_NE(unknown.find("nothing to list called faxes"), std::string::npos) << unknown;
    // A missing folder gets a message of its own, since an empty listing would look like a device
    // that recorded nothing.
    std::string missing = List(folder + L"\\none", L"calls");
    EXPECT_NE(missing.find("there is no device folder"), std::string::npos) << missing;
}
