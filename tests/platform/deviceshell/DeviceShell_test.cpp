#include "platform/cemapi/Outbox.h"
#include "platform/deviceshell/DeviceShell.h"
#include "platform/deviceshell/MailtoUrl.h"
#include "platform/deviceshell/ProgramStarts.h"
#include "tests/platform/DeviceFolderScope.h"

#include <gtest/gtest.h>

#include <shlobj.h>

using namespace tarvel::deviceshell;
using tarvel::test::DeviceFolderScope;
using tarvel::test::kStateWaitMs;

namespace {

// The stand-ins run in their own processes; their records appear once they have run.
std::vector<ProgramStart> WaitForStarts(const std::wstring& path, size_t count)
{
    // Polls up to 1000 times with 10 ms between tries, about ten seconds of sleep, and returns the
    // last state read even when too few records came. Callers therefore check the size themselves,
    // which also catches surplus records.
    std::vector<ProgramStart> starts;
    for (int i = 0; i < 1000; ++i) {
        if (ReadProgramStarts(path, starts) && starts.size() >= count)
            break;
        Sleep(10);
    }
    return starts;
}

// Takes over both handles and closes them, so the caller must not use them afterwards.
DWORD RunToEnd(PROCESS_INFORMATION& process)
{
    // A value other than 0, so that a failed query of the exit code does not pass for success.
    DWORD code = 99;
    EXPECT_EQ(WaitForSingleObject(process.hProcess, kStateWaitMs), WAIT_OBJECT_0);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

bool CopyStandIn(const wchar_t* standIn, const std::wstring& to)
{
    size_t slash = to.find_last_of(L'\\');
    // CopyFileW does not create missing folders. The result is ignored because a folder that
    // already exists is reported as an error too; a real failure shows up in the copy.
    SHCreateDirectoryExW(nullptr, to.substr(0, slash).c_str(), nullptr);
    return CopyFileW((tarvel::test::ExeDir() + L"\\" + standIn).c_str(), to.c_str(), FALSE);
}

} // namespace

TEST(DeviceShell, StandInsRecordTheirCommandLines)
{
    DeviceFolderScope device;
    // The call of the update installer and of the browser, with the device's
    // empty arguments: no start-up or process information.
    std::wstring package = L"\"C:\\Program Files\\Tarvel\\Updates\\TarvelUpdate.cab\"";
    // CreateProcessW takes a writable command line, hence data() of a string instead of a literal.
    // Without process information there is no handle to wait on, so this start is observed through
    // its record alone.
    ASSERT_TRUE(DeviceCreateProcessW(L"\\windows\\wceload.exe", package.data(), nullptr, nullptr,
                                     FALSE, 0, nullptr, nullptr, nullptr, nullptr))
        << "error " << GetLastError();
    // The blank, the quotes and the ampersand must arrive unchanged. The command line holds just
    // the arguments, with no program name in front.
    std::wstring url = L"http://example.com/a b?q=\"x\"&y=1";
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(DeviceCreateProcessW(L"\\Windows\\IEXPLORE.EXE", url.data(), nullptr, nullptr,
                                     FALSE, 0, nullptr, nullptr, nullptr, &process));
    EXPECT_EQ(RunToEnd(process), 0u);

    std::vector<ProgramStart> installs = WaitForStarts(InstallRecordsPath(), 1);
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0].commandLine, package);
    std::vector<ProgramStart> browser = WaitForStarts(BrowserStartsPath(), 1);
    ASSERT_EQ(browser.size(), 1u);
    EXPECT_EQ(browser[0].commandLine, url);
}

TEST(DeviceShell, DevicePathsMapIntoTheDeviceFolder)
{
    DeviceFolderScope device;
    // A program of the device folder wins over the built-in stand-in; here the
    // browser stand-in poses as the installer and as a companion program.
    ASSERT_TRUE(CopyStandIn(L"iexplore.exe", device / L"windows\\wceload.exe"));
    ASSERT_TRUE(CopyStandIn(L"iexplore.exe", device / L"Program Files\\Jotrel\\jotrel.exe"));
    struct Case {
        const wchar_t* application;
        const wchar_t* commandLine;
        const wchar_t* recorded;
    };
    const Case cases[] = {
        {L"\\windows\\wceload.exe", L"pkg.cab", L"pkg.cab"},
        {L"\\Program Files\\Jotrel\\jotrel.exe", nullptr, L""},
        {nullptr, L"\"\\Program Files\\Jotrel\\jotrel.exe\"  two  blanks", L"two  blanks"},
        {nullptr, L"iexplore.exe bare", L"bare"},
    };
    for (const Case& c : cases) {
        std::wstring commandLine = c.commandLine ? c.commandLine : L"";
        PROCESS_INFORMATION process{};
        ASSERT_TRUE(DeviceCreateProcessW(c.application,
                                         c.commandLine ? commandLine.data() : nullptr, nullptr,
                                         nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process))
            << commandLine;
        // Waiting here keeps the records in the order of the cases, which the comparison by index
        // relies on.
        EXPECT_EQ(RunToEnd(process), 0u);
    }
    std::vector<ProgramStart> starts = WaitForStarts(BrowserStartsPath(), std::size(cases));
    ASSERT_EQ(starts.size(), std::size(cases));
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ(starts[i].commandLine, cases[i].recorded);
    // An install record would mean that the built-in installer had run instead of the copy in the
    // device folder.
    EXPECT_FALSE(tarvel::test::FileExists(InstallRecordsPath()));

    // A single leading backslash marks a device path. Paths with a drive letter or a server name
    // pass through unchanged.
    EXPECT_EQ(MapDevicePath(L"\\My Documents\\a.txt"), device / L"My Documents\\a.txt");
    EXPECT_EQ(MapDevicePath(L"C:\\x"), L"C:\\x");
    EXPECT_EQ(MapDevicePath(L"\\\\server\\share"), L"\\\\server\\share");
}

TEST(DeviceShell, MissingProgramsFail)
{
    DeviceFolderScope device;
    // A file that is no program fails too.
    CreateDirectoryW((device / L"Program Files").c_str(), nullptr);
    ASSERT_TRUE(tarvel::test::WriteBytes(device / L"Program Files\\notes.exe", "not a program"));
    for (const wchar_t* program : {L"\\windows\\notthere.exe", L"\\Program Files\\x.exe",
                                   L"C:\\no\\such.exe", L"\\windows\\Tarvel.exe", L"",
                                   L"\\Program Files\\notes.exe"}) {
        PROCESS_INFORMATION process{};
        // Cleared first, so a nonzero code afterwards comes from this call and not from an earlier
        // one.
        SetLastError(0);
        EXPECT_FALSE(DeviceCreateProcessW(program, nullptr, nullptr, nullptr, FALSE, 0, nullptr,
                                          nullptr, nullptr, &process))
            << program;
        EXPECT_NE(GetLastError(), 0u) << program;
        EXPECT_EQ(process.hProcess, nullptr);
    }
}

TEST(DeviceShell, ShellOpenStaysOnTheDevice)
{
    DeviceFolderScope device;
    ASSERT_TRUE(CopyStandIn(L"iexplore.exe", device / L"My Documents\\tool.exe"));
    ASSERT_TRUE(tarvel::test::WriteBytes(device / L"My Documents\\page.htm", "<p>x</p>"));
    struct Case {
        const wchar_t* verb;
        const wchar_t* file;
        const wchar_t* parameters;
        bool ok;
        INT_PTR error;
    };
    // A null verb works as open, while edit is refused even for a web address. Neither gone.htm
    // nor notes.txt exists, yet their errors differ: a file type without a program is reported as
    // such, and a missing file is reported for a type that has one.
    const Case cases[] = {
        {L"Open", L"http://www.example.org/", nullptr, true, 0},
        {nullptr, L"HTTPS://secure.example.org/", nullptr, true, 0},
        {L"open", L"mailto:?to=ann%40example.com&subject=Hi%20there", nullptr, true, 0},
        {L"Open", L"\\My Documents\\tool.exe", L"-x", true, 0},
        {L"Open", L"\\My Documents\\page.htm", nullptr, true, 0},
        {L"Open", L"\\My Documents\\gone.htm", nullptr, false, SE_ERR_FNF},
        {L"Open", L"\\My Documents\\notes.txt", nullptr, false, SE_ERR_NOASSOC},
        {L"Open", L"tel:555", nullptr, false, SE_ERR_NOASSOC},
        {L"edit", L"http://www.example.org/", nullptr, false, SE_ERR_NOASSOC},
        {L"Open", L"", nullptr, false, SE_ERR_FNF},
    };
    // Five rows succeed but four yield a process, because the mailto row becomes an outbox
    // message.
    int processes = 0;
    for (const Case& c : cases) {
        SHELLEXECUTEINFOW info{};
        info.cbSize = sizeof info;
        // Asks for the process handle, which the caller then has to close.
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpVerb = c.verb;
        info.lpFile = c.file;
        info.lpParameters = c.parameters;
        EXPECT_EQ(DeviceShellExecuteExW(&info), c.ok ? TRUE : FALSE) << c.file;
        if (!c.ok) {
            EXPECT_EQ(reinterpret_cast<INT_PTR>(info.hInstApp), c.error) << c.file;
            EXPECT_EQ(info.hProcess, nullptr);
            continue;
        }
        // ShellExecute reports success as a value above 32; the SE_ERR codes lie below that.
        EXPECT_GT(reinterpret_cast<INT_PTR>(info.hInstApp), 32);
        if (info.hProcess) {
            ++processes;
            // The next row starts after this program has ended, so starts[0] to starts[3] follow
            // the table.
            EXPECT_EQ(WaitForSingleObject(info.hProcess, kStateWaitMs), WAIT_OBJECT_0);
            CloseHandle(info.hProcess);
        }
    }
    EXPECT_EQ(processes, 4);
    std::vector<ProgramStart> starts = WaitForStarts(BrowserStartsPath(), 4);
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(starts[0].commandLine, L"http://www.example.org/");
    EXPECT_EQ(starts[1].commandLine, L"HTTPS://secure.example.org/");
    EXPECT_EQ(starts[2].commandLine, L"-x");
    // The browser is given the device path as the caller wrote it, not the mapped one.
    EXPECT_EQ(starts[3].commandLine, L"\\My Documents\\page.htm");

    std::vector<tarvel::cemapi::OutboxMessage> outbox;
    ASSERT_TRUE(tarvel::cemapi::ReadOutbox(outbox));
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].to, L"ann@example.com");
    EXPECT_EQ(outbox[0].subject, L"Hi there");

    SHELLEXECUTEINFOW bad{};
    bad.cbSize = 60;
    bad.lpFile = L"http://www.example.org/";
    EXPECT_FALSE(DeviceShellExecuteExW(&bad));
    EXPECT_FALSE(DeviceShellExecuteExW(nullptr));
}

TEST(DeviceShell, MailtoAddressesDecodeWithoutAddingRecipients)
{
    struct Case {
        const wchar_t* url;
        const wchar_t* to;
        const wchar_t* cc;
        const wchar_t* subject;
        const wchar_t* body;
    };
    // Fields are split at & and = before the percent codes are decoded. Addresses before the
    // question mark and those in to= are joined with a semicolon. Percent codes are read as UTF-8,
    // so %C3%A9 gives one letter, while the malformed %zz and %4 stay as written. A plus sign
    // stays a plus, and unknown or valueless keys are passed over.
    const Case cases[] = {
        {L"mailto:ann@example.com", L"ann@example.com", L"", L"", L""},
        {L"MAILTO:a@x.org,b@x.org?to=c@x.org&cc=d@x.org", L"a@x.org,b@x.org;c@x.org", L"d@x.org",
         L"", L""},
        // An address that held "&cc=" stays one recipient once it was encoded.
        {L"mailto:?to=a%26cc%3Dx%40example.com", L"a&cc=x@example.com", L"", L"", L""},
        {L"mailto:?subject=caf%C3%A9%20%E2%82%AC&body=line%0D%0Anext%zz%4", L"", L"",
         L"caf\x00E9 \x20AC", L"line\r\nnext%zz%4"},
        {L"mailto:?body=a+b&unknown=1&cc", L"", L"", L"", L"a+b"},
    };
    for (const Case& c : cases) {
        tarvel::cemapi::OutboxMessage message;
        ASSERT_TRUE(ParseMailtoUrl(c.url, message)) << c.url;
        EXPECT_EQ(message.to, c.to) << c.url;
        EXPECT_EQ(message.cc, c.cc) << c.url;
        EXPECT_EQ(message.subject, c.subject) << c.url;
        EXPECT_EQ(message.body, c.body) << c.url;
    }
    tarvel::cemapi::OutboxMessage message;
    EXPECT_FALSE(ParseMailtoUrl(L"http://x", message));
}

TEST(DeviceShell, SpecialFoldersAreTheDevicesOwn)
{
    DeviceFolderScope device;
    wchar_t path[MAX_PATH] = L"stale";
    ASSERT_TRUE(DeviceSHGetSpecialFolderPathW(nullptr, path, CSIDL_PROGRAM_FILES, FALSE));
    EXPECT_STREQ(path, L"\\Program Files");
    // Without the create flag the call names the folder but does not make it; the next call passes
    // the flag and the folder appears.
    EXPECT_FALSE(tarvel::test::FileExists(device / L"Program Files"));
    ASSERT_TRUE(
        DeviceSHGetSpecialFolderPathW(nullptr, path, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, FALSE));
    EXPECT_STREQ(path, L"\\My Documents");
    EXPECT_TRUE(tarvel::test::FileExists(device / L"My Documents"));
    EXPECT_FALSE(DeviceSHGetSpecialFolderPathW(nullptr, path, CSIDL_COMMON_ADMINTOOLS, FALSE));
    // A failed call empties the buffer, so the path of the call before it does not linger.
    EXPECT_STREQ(path, L"");
    EXPECT_FALSE(DeviceSHGetSpecialFolderPathW(nullptr, nullptr, CSIDL_PROGRAM_FILES, FALSE));
}

TEST(DeviceShell, ArgumentsOfADesktopCommandLine)
{
    struct Case {
        const wchar_t* commandLine;
        const wchar_t* arguments;
    };
    // One blank after the program name is dropped and further ones are kept, so "x.exe  two" gives
    // " two". Quotes around the arguments stay. An opening quote without its partner takes in the
    // whole line and leaves no arguments.
    const Case cases[] = {
        {L"\"C:\\a b\\x.exe\" \"pkg.cab\"", L"\"pkg.cab\""},
        {L"x.exe  two", L" two"},
        {L"\"C:\\x.exe\"", L""},
        {L"x.exe", L""},
        {L"\"unterminated", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ArgumentsOf(c.commandLine), c.arguments) << c.commandLine;
}
