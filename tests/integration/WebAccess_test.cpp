#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/WebAccess.h"
#include "platform/deviceshell/ProgramStarts.h"
#include "tests/integration/LoopbackHttpServer.h"
#include "tests/integration/ProgramStartsWait.h"
#include "tests/platform/DeviceFolderScope.h"
#include "tests/support/TestSupport.h"

using namespace tarvel::test;
using tarvel::test::DeviceFolderScope;

namespace {

// The device's browser records what it was asked to show in the device folder.
class Browser : public testing::Test {
protected:
    // The variable has to be set before the first OpenUrlInBrowser call, so that the start is
    // recorded in this test's own folder. Passing null in TearDown removes it again for the tests
    // that follow.
    void SetUp() override { SetEnvironmentVariableW(L"TARVEL_DEVICE", m_device.Path().c_str()); }
    void TearDown() override { SetEnvironmentVariableW(L"TARVEL_DEVICE", nullptr); }

    // The record grows over a test, so expected is the total so far and not the number of new
    // starts: 1, then 2, then 3 below.
    std::vector<std::wstring> Shown(size_t expected)
    {
        return WaitForProgramStarts(tarvel::deviceshell::BrowserStartsPath(), expected);
    }

    TempDir m_device;
};

TEST_F(Browser, AnAddressWithoutItsSchemeGetsOne)
{
    // The null address must leave no record either: after the next call the list holds exactly one
    // entry.
    EXPECT_FALSE(OpenUrlInBrowser(nullptr));
    ASSERT_TRUE(OpenUrlInBrowser(L"www.corvane.com/tarvel"));
    ASSERT_EQ(1u, Shown(1).size());
    ASSERT_TRUE(OpenUrlInBrowser(L"HTTPS://www.corvane.com/support"));
    ASSERT_EQ(2u, Shown(2).size());
    // A contact's web page field cannot add arguments to the browser's command line.
    ASSERT_TRUE(OpenUrlInBrowser(L"www.example.com/a b\" -x"));
    // The scheme is recognised in capitals too, so the second address stays as it was. In the
    // third, spaces become %20 and the quote %22, which leaves one unbroken argument.
    EXPECT_EQ((std::vector<std::wstring>{L"http://www.corvane.com/tarvel",
                                         L"HTTPS://www.corvane.com/support",
                                         L"http://www.example.com/a%20b%22%20-x"}),
              Shown(3));
}

} // namespace

namespace {

using tarvel::test::LoopbackHttpServer;

// The number lies in the WM_APP range, so it cannot be mistaken for a system message when
// WaitForEnd filters on it.
constexpr UINT kDownloaded = 0x8064;

// Widens char by char, which is right for ASCII text only; the paths and hosts used here are
// ASCII.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// A body whose blocks differ, so that a lost or repeated block shows.
std::string Body(size_t size)
{
    std::string body(size, 0);
    // The letter changes every 1000 bytes: byte 999 is 'a', byte 1000 is 'b' and byte 8999 is 'i'.
    // After 26000 bytes the pattern starts again.
    for (size_t i = 0; i < size; ++i)
        body[i] = static_cast<char>('a' + (i / 1000) % 26);
    return body;
}

class Web : public testing::Test {
protected:
    void SetUp() override
    {
        // A message-only window is not shown but still receives posted messages. They land in the
        // queue of the thread that created it, so WaitForEnd must run on that same thread.
        m_window = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   nullptr, nullptr);
        ASSERT_TRUE(m_window);
    }
    void TearDown() override { DestroyWindow(m_window); }

    std::wstring Address(const std::string& path) const { return m_server.Host() + Wide(path); }

    // The download's final message: {wParam, lParam}, or {-1, -1} when none came.
    std::pair<WPARAM, LPARAM> WaitForEnd()
    {
        MSG msg;
        // The unsigned difference stays right when the tick count wraps to zero. The message is
        // removed as it is read, so a later wait in the same test sees only the end of its own
        // download.
        for (DWORD start = GetTickCount(); GetTickCount() - start < kStateWaitMs; Sleep(10))
            if (PeekMessageW(&msg, m_window, kDownloaded, kDownloaded, PM_REMOVE))
                return {msg.wParam, msg.lParam};
        return {static_cast<WPARAM>(-1), -1};
    }

    // A published size of 0 is none: only the cap limits the download.
    bool Download(const std::string& path, DWORD publishedSize = 0)
    {
        // The folder is passed with a closing backslash, and the file name must stay the same as
        // in Target().
        return StartDownload(Address(path).c_str(), true, (m_folder.Path() + L"\\").c_str(),
                             L"TarvelUpdate.cab", m_window, kDownloaded, publishedSize);
    }
    std::wstring Target() const { return m_folder / L"TarvelUpdate.cab"; }

    DeviceFolderScope m_device;
    LoopbackHttpServer m_server;
    TempDir m_folder;
    HWND m_window = nullptr;
};

TEST_F(Web, ResourcesAreReadWholeUpToTheBufferAndErrorPagesAreFailures)
{
    m_server.Serve("/blocks", LoopbackHttpServer::Response{200, Body(9000), 3});
    m_server.Serve("/missing", LoopbackHttpServer::Response{404, "Not here"});
    m_server.Serve("/broken", LoopbackHttpServer::Response{500, "Server error"});
    m_server.Serve("/empty", "");
    struct Case {
        const char* path;
        DWORD size;
        bool read;
        DWORD expected;
    };
    const Case cases[] = {
        {"/blocks", 10240, true, 9000}, // three network blocks, one record
        {"/blocks", 5000, true, 5000},  // cut at the caller's buffer
        {"/missing", 10240, false, 0},  {"/broken", 10240, false, 0},
        {"/nowhere", 10240, false, 0},  {"/empty", 10240, false, 0},
    };
    for (const Case& c : cases) {
        std::string buffer(c.size, '\0');
        // The size goes in as the buffer's capacity and comes back as the number of bytes read. A
        // resource longer than the buffer still counts as read: 9000 bytes into 5000 gives true
        // and 5000.
        DWORD size = c.size;
        EXPECT_EQ(ReadUrlToBuffer(Address(c.path).c_str(), buffer.data(), &size, true), c.read)
            << c.path;
        if (c.read) {
            EXPECT_EQ(size, c.expected) << c.path;
            EXPECT_EQ(buffer.substr(0, size), Body(9000).substr(0, c.expected)) << c.path;
        }
    }
    DWORD size = 10;
    char small[10];
    EXPECT_FALSE(ReadUrlToBuffer(nullptr, small, &size, true));
    // The address that was read in full above must now fail, because the profile says there is no
    // connection.
    ASSERT_TRUE(m_device.WriteProfile("ConnMgr.Connection=unavailable\n"));
    EXPECT_FALSE(ReadUrlToBuffer(Address("/blocks").c_str(), small, &size, true));
}

TEST_F(Web, TheConnectionsProxyCarriesTheRequest)
{
    // The host asked for ends in .invalid, a name reserved never to resolve. The read can
    // therefore succeed only if the request goes to the proxy, which is the loopback server
    // itself.
    m_server.Serve("/tarvel/versioninfo.txt", "Rel.Ver=2.1.8275\r\n");
    std::wstring host = m_server.Host();
    ASSERT_TRUE(
        m_device.WriteProfile("ConnMgr.Proxy=" + std::string(host.begin(), host.end()) + "\n"));
    char buffer[100];
    DWORD size = sizeof buffer;
    ASSERT_TRUE(
        ReadUrlToBuffer(L"updates.example.invalid/tarvel/versioninfo.txt", buffer, &size, true));
    EXPECT_EQ(std::string(buffer, size), "Rel.Ver=2.1.8275\r\n");
    // Only a proxy is sent the whole address (with or without the port).
    std::vector<std::string> requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // Searching backwards from position 0 finds the text only at the very start, so this is a
    // prefix test.
    EXPECT_EQ(requests[0].rfind("GET http://updates.example.invalid", 0), 0u) << requests[0];
}

TEST_F(Web, ADownloadWritesTheFileAndTellsTheWindow)
{
    m_server.Serve("/package.cab", LoopbackHttpServer::Response{200, Body(10000), 2});
    ASSERT_TRUE(Download("/package.cab"));
    // On success wParam is 1 and lParam the number of bytes written. The checks below rely on this
    // wait, since the download runs on after StartDownload returns.
    EXPECT_EQ(WaitForEnd(), (std::pair<WPARAM, LPARAM>{1, 10000}));
    EXPECT_EQ(tarvel::test::ReadBytes(Target()), Body(10000));
    DownloadState state;
    GetDownloadState(&state);
    EXPECT_FALSE(IsDownloadRunning());
    EXPECT_EQ(state.succeeded, 1);
    EXPECT_EQ(state.bytesWritten, 10000u);
    EXPECT_EQ(static_cast<DWORD>(state.bytesRead), 10000u);
    EXPECT_EQ(std::wstring(state.targetPath), Target());
    // The state outlives the download until it is reset, so the target path is there above and
    // empty afterwards.
    ResetDownloadState();
    GetDownloadState(&state);
    EXPECT_EQ(state.targetPath[0], 0);
}

TEST_F(Web, ADownloadMustComeToItsPublishedSize)
{
    m_server.Serve("/package.cab", LoopbackHttpServer::Response{200, Body(10000), 3});
    struct Case {
        DWORD published;
        LPARAM written; // 0: the download failed and left no file
    };
    const Case cases[] = {
        {10000, 10000},
        {10001, 0}, // short of what was published
        {9999, 0},  // longer than published: stopped at the limit
        {4000, 0},  // stopped within the first network blocks
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Download("/package.cab", c.published)) << c.published;
        EXPECT_EQ(WaitForEnd(), (std::pair<WPARAM, LPARAM>{c.written ? 1 : 0, c.written}))
            << c.published;
        // The first case leaves a complete file behind. The failing cases after it thus also show
        // that a file from an earlier download does not survive a failed one.
        EXPECT_EQ(tarvel::test::FileExists(Target()), c.written != 0) << c.published;
    }
}

TEST_F(Web, FailedDownloadsLeaveNoFile)
{
    m_server.Serve("/empty.cab", "");
    ASSERT_TRUE(tarvel::test::WriteBytes(Target(), "left from before"));
    // An error status already makes the start itself fail, so there is no end message to wait for.
    // The empty file below does start and reports its failure by message, and the old file must be
    // gone by then.
    EXPECT_FALSE(Download("/missing.cab")); // the server's error page is no package
    ASSERT_TRUE(Download("/empty.cab"));
    EXPECT_EQ(WaitForEnd(), (std::pair<WPARAM, LPARAM>{0, 0}));
    EXPECT_FALSE(tarvel::test::FileExists(Target()));
    EXPECT_FALSE(StartDownload(Address("/empty.cab").c_str(), true, nullptr, L"x.cab", m_window,
                               kDownloaded, 1));
}

bool OnlyTheLoopbackAddress(const wchar_t* url)
{
    // The 17 characters include the colon after the address, so a host such as 127.0.0.1.example
    // does not pass.
    return wcsncmp(url, L"http://127.0.0.1:", 17) == 0;
}

// A redirect is a new address: the caller's rule decides whether it is
// followed, before any request goes there.
TEST_F(Web, RedirectsAreFollowedOnlyToAddressesTheRuleAllows)
{
    const std::wstring host = m_server.Host();
    const std::string narrowHost(host.begin(), host.end());
    const std::string here = "http://" + narrowHost;
    m_server.Serve("/record", "Rel.Ver=2.1.8275\r\n");
    m_server.Serve("/moved", LoopbackHttpServer::Response::Redirect(302, here + "/record"));
    // Takes two hops: /relative leads to /moved, given as a path without a host, and that leads to
    // /record. The rule allows /loop too, so its read has to give up on its own.
    m_server.Serve("/relative", LoopbackHttpServer::Response::Redirect(301, "/moved"));
    m_server.Serve("/away", LoopbackHttpServer::Response::Redirect(
                                302, "http://elsewhere.example.invalid/record"));
    m_server.Serve("/loop", LoopbackHttpServer::Response::Redirect(302, here + "/loop"));
    // Over the device's proxy the server would answer a request for another
    // host too, so a followed redirect shows as a request line.
    ASSERT_TRUE(m_device.WriteProfile("ConnMgr.Proxy=" + narrowHost + "\n"));
    struct Case {
        const char* path;
        bool read;
    };
    const Case cases[] = {
        {"/moved", true}, {"/relative", true}, {"/away", false}, {"/loop", false}};
    for (const Case& c : cases) {
        char buffer[100];
        DWORD size = sizeof buffer;
        EXPECT_EQ(ReadUrlToBuffer(Wide(here + c.path).c_str(), buffer, &size, false,
                                  OnlyTheLoopbackAddress),
                  c.read)
            << c.path;
        if (c.read) {
            EXPECT_EQ(std::string(buffer, size), "Rel.Ver=2.1.8275\r\n") << c.path;
        }
    }
    // A download obeys the same rule as a read: the forbidden redirect makes the start fail.
    EXPECT_FALSE(StartDownload(Wide(here + "/away").c_str(), false,
                               (m_folder.Path() + L"\\").c_str(), L"TarvelUpdate.cab", m_window,
                               kDownloaded, 0, OnlyTheLoopbackAddress));
    for (const std::string& request : m_server.Requests())
        EXPECT_EQ(request.find("elsewhere"), std::string::npos) << request;
}

TEST_F(Web, ACancelledDownloadStopsAfterItsBlockAndASecondStartCancelsTheFirst)
{
    // A manual-reset event that starts unset. While it is unset the response stays unfinished,
    // which keeps the first download running for the checks below.
    HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_server.Serve("/slow.cab", LoopbackHttpServer::Response{200, Body(40000), 4, gate});
    ASSERT_TRUE(Download("/slow.cab"));
    DownloadState state{};
    // Waits until some bytes have arrived, so that the cancel hits a download in the middle of its
    // transfer.
    for (DWORD start = GetTickCount();
         GetTickCount() - start < kStateWaitMs && state.bytesRead == 0; Sleep(10))
        GetDownloadState(&state);
    ASSERT_GT(state.bytesRead, 0);
    EXPECT_TRUE(IsDownloadRunning());
    // A second start while the first runs does not start and stops the first.
    EXPECT_FALSE(Download("/slow.cab"));
    // The gate opens only after the second start has asked for the cancel. Opened earlier, the
    // first download could finish normally.
    SetEvent(gate);
    EXPECT_EQ(WaitForEnd(), (std::pair<WPARAM, LPARAM>{0, 0}));
    EXPECT_FALSE(tarvel::test::FileExists(Target()));
    GetDownloadState(&state);
    // A cancelled download reports {0, 0} like a failed one, and its byte count goes back to zero
    // from the value seen above.
    EXPECT_EQ(state.bytesRead, 0);
    EXPECT_EQ(state.succeeded, 0);
    CloseHandle(gate);
}

} // namespace
