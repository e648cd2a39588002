#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "core/AppServices.h"
#include "app/CApplication.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "controls/IconGrid.h"
#include "app/AppCommands.h"
#include "integration/CVersionInfo.h"
#include "app/IntegrationHooks.h"
#include "integration/UpdateChecker.h"
#include "integration/UpdatePackage.h"
#include "integration/WebAccess.h"
#include "platform/deviceshell/ProgramStarts.h"
#include "tests/integration/LoopbackHttpServer.h"
#include "tests/integration/ProgramStartsWait.h"
#include "tests/integration/TestOnlySigningKey.h"
#include "tests/platform/DeviceFolderScope.h"

using tarvel::test::DeviceFolderScope;
using tarvel::test::kStateWaitMs;
using tarvel::test::LoopbackHttpServer;
using tarvel::test::TempDir;

namespace {

constexpr wchar_t kProgramKey[] = L"Software\\Corvane\\Tarvel";
constexpr UINT kDownloaded = 0x8064;
constexpr UINT kChecked = 0x8065;
constexpr UINT kRejected = 19015; // the package failed its check and was deleted

// The questions and messages shown, answered from a script (IDYES or IDOK
// when the script has run out).
struct MessageBoxes {
    std::vector<std::wstring> shown;
    std::deque<int> answers;
    std::function<void(const std::wstring&)> onShow; // runs before the answer
};
MessageBoxes g_boxes;

int Answer(HWND, const wchar_t* text, const wchar_t*, UINT flags)
{
    g_boxes.shown.push_back(text);
    if (g_boxes.onShow)
        g_boxes.onShow(text);
    int answer = (flags & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
    if (!g_boxes.answers.empty()) {
        answer = g_boxes.answers.front();
        g_boxes.answers.pop_front();
    }
    return answer;
}

std::wstring Res(UINT id)
{
    return GetResString(id);
}

std::wstring Formatted(UINT id)
{
    wchar_t text[512];
    _snwprintf(text, 512, GetResString(id), GetProductName());
    return text;
}

class Updates : public testing::Test {
protected:
    void SetUp() override
    {
        if (!GetLanguageModuleHandle())
            SetLanguageModuleHandle(LoadLanguageModule(kFallbackLanguage));
        g_boxes = MessageBoxes();
        SetAppMessageBoxHook(Answer);
        std::wstring server = L"http://" + m_server.Host() + L"/";
        RegSetKeyValueW(HKEY_CURRENT_USER, kProgramKey, L"UpdateServer", REG_SZ, server.c_str(),
                        static_cast<DWORD>((server.size() + 1) * sizeof(wchar_t)));
        CApplication* app = GetApp();
        app->GetDataFolders().Build((m_program.Path() + L"\\").c_str());
        app->GetDataFolders().CreateFolders();
        m_window = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   nullptr, nullptr);
        app->SetMainWindow(m_window);
        Options().App.UpdatesAvailable.SetValue(0);
        Options().App.UpdatesCheckLastDate.SetValue(0.0);
        Options().App.Development.SetValue(0);
        Options().App.UpdatesCheckInterval.SetValue(0);
    }
    void TearDown() override
    {
        SetAppMessageBoxHook(nullptr);
        RegDeleteTreeW(HKEY_CURRENT_USER, kProgramKey);
        GetApp()->SetMainWindow(nullptr);
        DestroyWindow(m_window);
        Options().App.UpdatesAvailable.SetValue(0);
        Options().App.UpdatesCheckLastDate.SetValue(0.0);
        Options().App.Development.SetValue(0);
        Options().App.UpdatesCheckInterval.SetValue(0);
        // The options record belongs to the whole process: leave no path to
        // this test's folders behind.
        GetApp()->GetDataFolders() = DataFolders();
    }
    static COptions& Options() { return GetApp()->GetOptions(); }

    void Publish(const std::string& record) { m_server.Serve("/tarvel/versioninfo.txt", record); }
    std::wstring Package() const { return m_program / L"Updates\\TarvelUpdate.cab"; }

    // The download's final message as the main window gets it.
    bool WaitForDownload(MSG& msg) { return WaitForMessage(kDownloaded, msg); }
    bool WaitForMessage(UINT message, MSG& msg)
    {
        for (DWORD start = GetTickCount(); GetTickCount() - start < kStateWaitMs; Sleep(10))
            if (PeekMessageW(&msg, m_window, message, message, PM_REMOVE))
                return true;
        return false;
    }
    // The scheduled check's outcome reaches the main window, which records it.
    void ExpectCheckOutcome(int available, double lastDateBefore)
    {
        MSG msg;
        ASSERT_TRUE(WaitForMessage(kChecked, msg));
        EXPECT_EQ(Options().App.UpdatesCheckLastDate.GetValue(), lastDateBefore)
            << "written off the UI thread";
        OnUpdateChecked(msg.wParam);
        EXPECT_EQ(Options().App.UpdatesAvailable.GetValue(), available);
        EXPECT_GE(Options().App.UpdatesCheckLastDate.GetValue(), DateNowUtc() - 0.01);
    }

    DeviceFolderScope m_device;
    LoopbackHttpServer m_server;
    TempDir m_program;
    HWND m_window = nullptr;
};

TEST(VersionChannel, VersionAndDateAreReadFromTheirTexts)
{
    struct Case {
        const wchar_t* ver;
        int major, minor, build;
    };
    const Case cases[] = {
        {L"2.1.8275", 2, 1, 8275},
        {L"8275", 0, 0, 0},           // no point: no build
        {L"2.", 0, 0, 0},             // too short to hold a version
        {L"1.8275", 0, 0, 8275},      // one point: the build alone
        {L"10.20.30.40", 10, 30, 40}, // the major is read up to its point
    };
    for (const Case& c : cases) {
        CVersionInfo info;
        info.Rel.Ver.SetText(c.ver);
        info.Rel.Date.SetText(L"01152008");
        info.Rel.Parse();
        EXPECT_EQ(info.Rel.major, c.major) << c.ver;
        EXPECT_EQ(info.Rel.minor, c.minor) << c.ver;
        EXPECT_EQ(info.Rel.build, c.build) << c.ver;
        EXPECT_EQ(info.Rel.date, SystemTimeToDate(SYSTEMTIME{2008, 1, 0, 15, 0, 0, 0, 0})) << c.ver;
    }
    CVersionInfo info;
    info.Rel.Ver.SetText(L"2.1.8275");
    info.Rel.Date.SetText(L"0115");
    double before = DateNow();
    info.Rel.Parse();
    EXPECT_GE(info.Rel.date, before - 1.0 / 86400); // too short: today
    EXPECT_LE(info.Rel.date, DateNow() + 1.0 / 86400);
}

TEST_F(Updates, ACheckComparesTheChosenChannelsBuildAndRecordsItsOutcome)
{
    struct Case {
        const char* record;
        bool development;
        bool newer;
        std::vector<UINT> messages; // after the question
    };
    const Case cases[] = {
        {"Rel.Ver=2.1.8275\r\nRel.Ena=1\r\n", false, true, {}},
        {"Rel.Ver=3.0.8274\r\nRel.Ena=1\r\n", false, false, {19008}}, // only builds count
        {"Rel.Ver=2.1.9000\r\nRel.Ena=0\r\n", false, false, {19001, 19008}},
        // The development channel decides even when it offers nothing.
        {"Rel.Ver=2.1.9000\r\nRel.Ena=1\r\nDev.Ver=2.1.9001\r\nDev.Ena=0\r\n",
         true,
         false,
         {19001, 19008}},
        {"Rel.Ver=2.1.8000\r\nRel.Ena=1\r\nDev.Ver=2.1.9001\r\nDev.Ena=1\r\n", true, true, {}},
        // Devices that ask before running unsigned code take their own channel.
        {"Rel.Ver=2.1.8000\r\nRel.Ena=1\r\nUsn.Ver=2.1.8300\r\nUsn.Ena=1\r\n", false, true, {}},
        {"Greeting=hello\r\n", false, false, {}}, // nothing recognised: no message
    };
    for (const Case& c : cases) {
        Publish(c.record);
        Options().App.Development.SetValue(c.development);
        Options().App.UpdatesAvailable.SetValue(c.newer ? 0 : 1);
        Options().App.UpdatesCheckLastDate.SetValue(0.0);
        g_boxes = MessageBoxes();
        CVersionInfo info;
        EXPECT_EQ(CheckForUpdates(nullptr, &info, false), c.newer) << c.record;
        std::vector<std::wstring> expected{Formatted(c.newer ? 19000 : 18999)};
        for (UINT id : c.messages)
            expected.push_back(Res(id));
        EXPECT_EQ(g_boxes.shown, expected) << c.record;
        if (c.messages.size() > 0 || c.newer) {
            EXPECT_EQ(Options().App.UpdatesAvailable.GetValue(), c.newer ? 1 : 0) << c.record;
        }
        EXPECT_GT(Options().App.UpdatesCheckLastDate.GetValue(), DateNowUtc() - 0.01) << c.record;
    }
}

TEST_F(Updates, ADeclinedOrFailedCheckSaysSoAndOnlyTheDeclinedOneRecordsNothing)
{
    g_boxes.answers = {IDNO};
    CVersionInfo info;
    EXPECT_FALSE(CheckForUpdates(nullptr, &info, false));
    EXPECT_EQ(Options().App.UpdatesCheckLastDate.GetValue(), 0.0);
    EXPECT_TRUE(m_server.Requests().empty());

    // No record on the server: its error page is not taken for one.
    EXPECT_FALSE(CheckForUpdates(nullptr, &info, false));
    EXPECT_EQ(g_boxes.shown.back(), Res(19009));
    EXPECT_GT(Options().App.UpdatesCheckLastDate.GetValue(), 0.0);

    g_boxes = MessageBoxes();
    Publish("Rel.Ver=2.1.8275\r\nRel.Ena=1\r\n");
    EXPECT_TRUE(CheckForUpdates(nullptr, &info, true));
    EXPECT_TRUE(g_boxes.shown.empty()); // silent
}

TEST_F(Updates, TheScheduledCheckRunsWhenDueAndNotWhileAnotherHoldsTheLock)
{
    Publish("Rel.Ver=2.1.8275\r\nRel.Ena=1\r\n");
    double now = DateNowUtc();
    Options().App.UpdatesCheckInterval.SetValue(2); // weekly
    Options().App.UpdatesCheckLastDate.SetValue(now - 6);
    EXPECT_FALSE(ScheduleUpdateCheck());
    Options().App.UpdatesCheckInterval.SetValue(0);
    Options().App.UpdatesCheckLastDate.SetValue(now - 100);
    EXPECT_FALSE(ScheduleUpdateCheck());

    Options().App.UpdatesCheckInterval.SetValue(2);
    EnterCriticalSection(GetApp()->GetLock());
    EXPECT_TRUE(ScheduleUpdateCheck());
    Sleep(500);
    LeaveCriticalSection(GetApp()->GetLock());
    EXPECT_TRUE(m_server.Requests().empty());
    EXPECT_EQ(Options().App.UpdatesCheckLastDate.GetValue(), now - 100);

    Options().App.UpdatesCheckLastDate.SetValue(now - 8);
    EXPECT_TRUE(ScheduleUpdateCheck());
    EXPECT_FALSE(ScheduleUpdateCheck()); // one is under way
    ExpectCheckOutcome(1, now - 8);
    EXPECT_TRUE(g_boxes.shown.empty());
    EXPECT_FALSE(ScheduleUpdateCheck()); // an update is known: no more checks

    // A check that finds no record leaves what is known alone.
    Options().App.UpdatesAvailable.SetValue(0);
    Options().App.UpdatesCheckLastDate.SetValue(now - 8);
    Publish("");
    EXPECT_TRUE(ScheduleUpdateCheck());
    ExpectCheckOutcome(0, now - 8);
}

TEST_F(Updates, AWindowObjectsPopUpMenuStartsTheDueCheckAndExitStopsTheDownload)
{
    Publish("Rel.Ver=2.1.8275\r\nRel.Ena=1\r\n");
    Options().App.UpdatesCheckInterval.SetValue(1);
    InstallIntegrationHooks();
    IconGrid window;
    ASSERT_TRUE(window.Create(WS_POPUP, 0, 0, 0, 50, 50, nullptr, 0, GetModuleHandleW(nullptr)));
    HMENU menu = CreatePopupMenu();
    SendMessageW(window.GetHwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
    ExpectCheckOutcome(1, 0.0);
    SetMenuPopupHook(nullptr);
    DestroyMenu(menu);
    DestroyWindow(window.GetHwnd());

    AppCommandServices services;
    AddIntegrationServices(services);
    ASSERT_TRUE(services.cancelDownload);
    DownloadState state;
    services.cancelDownload();
    GetDownloadState(&state);
    EXPECT_EQ(state.cancel, 1);
    ResetDownloadState();
}

class UpdateInstall : public Updates {
protected:
    void SetUp() override
    {
        Updates::SetUp();
        SetUpdateKey(tarvel::test::kTestOnlyUpdatePublicKey);
    }
    static void SetUpdateKey(const wchar_t* key)
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, kProgramKey, L"UpdateKey", REG_SZ, key,
                        static_cast<DWORD>((wcslen(key) + 1) * sizeof(wchar_t)));
    }
    std::string NarrowHost() const
    {
        std::wstring wideHost = m_server.Host();
        return std::string(wideHost.begin(), wideHost.end());
    }
    // Publishes a package, its signature and a record naming it with the
    // given digest at the given address.
    void PublishPackage(const std::string& package, const std::string& digest,
                        const std::string& signature, const std::string& address)
    {
        m_server.Serve("/files/TarvelUpdate.cab", package);
        m_server.Serve("/files/TarvelUpdate.cab.sig", signature);
        Publish("Rel.Ver=2.1.8275\r\nRel.Ena=1\r\nRel.Date=01152008\r\nRel.Note=Faster\r\n"
                "Rel.File=" +
                address + "\r\nRel.Sha256=" + digest + "\r\n");
    }
    std::string PackageAddress() const
    {
        return "http://" + NarrowHost() + "/files/TarvelUpdate.cab";
    }
    // Runs the check and the offer, and hands the download's end to the main
    // window's handler.
    void OfferAndDownload(const std::string& package, const std::string& digest,
                          const std::string& signature)
    {
        PublishPackage(package, digest, signature, PackageAddress());
        CVersionInfo info;
        ASSERT_TRUE(CheckForUpdates(nullptr, &info, true));
        ASSERT_TRUE(OfferUpdate(nullptr, info.selected));
        EXPECT_EQ(Options().App.UpdatesAvailable.GetValue(), 0);
        MSG msg;
        ASSERT_TRUE(WaitForDownload(msg));
        OnUpdateDownloaded(m_window, msg.wParam, msg.lParam);
    }
    void OfferAndDownload(const std::string& package, const std::string& digest)
    {
        OfferAndDownload(package, digest, tarvel::test::SignWithTestOnlyKey(package));
    }
    std::vector<std::wstring> Installs(size_t expected)
    {
        return tarvel::test::WaitForProgramStarts(tarvel::deviceshell::InstallRecordsPath(),
                                                  expected);
    }
};

// SHA-256 of "TarvelUpdate package".
constexpr char kPackage[] = "TarvelUpdate package";

std::string DigestOf(const std::string& bytes)
{
    TempDir dir;
    tarvel::test::WriteBytes(dir / L"p", bytes);
    wchar_t hex[65];
    if (!ComputeFileSha256((dir / L"p").c_str(), hex, 65))
        return "";
    std::wstring text = hex;
    return std::string(text.begin(), text.end());
}

TEST_F(UpdateInstall, AMatchingPackageIsOfferedAndHandedToTheInstaller)
{
    // The digest of a known text, so that a wrong hash cannot pass by itself.
    EXPECT_EQ(DigestOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string digest = DigestOf(kPackage);
    for (char& c : digest)
        c = static_cast<char>(toupper(c)); // the record may spell it either way
    OfferAndDownload(kPackage, digest);
    ASSERT_GE(g_boxes.shown.size(), 3u);
    EXPECT_NE(g_boxes.shown[0].find(L"2.1.8275"), std::wstring::npos) << g_boxes.shown[0];
    EXPECT_NE(g_boxes.shown[0].find(L"Faster"), std::wstring::npos);
    EXPECT_EQ(g_boxes.shown[1], Res(19007));
    EXPECT_EQ(g_boxes.shown.back(), Res(19012));
    EXPECT_EQ(Installs(1), std::vector<std::wstring>{L"\"" + Package() + L"\""});
}

TEST_F(UpdateInstall, APackageThatDoesNotMatchIsDeletedWithoutAsking)
{
    OfferAndDownload("TarvelUpdate package, altered", DigestOf(kPackage));
    EXPECT_FALSE(tarvel::test::FileExists(Package()));
    EXPECT_EQ(g_boxes.shown.back(), Res(kRejected));
    // 19014 is the About menu's command that cancels a download.
    EXPECT_NE(Res(kRejected), Res(19014));
    EXPECT_TRUE(Installs(0).empty());
}

TEST_F(UpdateInstall, ARecordWithoutADigestInstallsNothing)
{
    OfferAndDownload(kPackage, "");
    EXPECT_FALSE(tarvel::test::FileExists(Package()));
    EXPECT_TRUE(Installs(0).empty());
}

TEST_F(UpdateInstall, AFailedDownloadIsReportedAndTheUpdateStaysAvailable)
{
    OfferAndDownload("", DigestOf(""));
    EXPECT_EQ(g_boxes.shown.back(), Res(19013));
    EXPECT_EQ(Options().App.UpdatesAvailable.GetValue(), 1);
    EXPECT_TRUE(Installs(0).empty());
}

TEST_F(UpdateInstall, OnlyAPackageSignedWithTheUpdateKeyIsOffered)
{
    struct Case {
        const char* what;
        std::string signature;
        const wchar_t* key; // null: the program's own
    };
    const std::string good = tarvel::test::SignWithTestOnlyKey(kPackage);
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 1;
    const Case cases[] = {
        {"signed by another package", tarvel::test::SignWithTestOnlyKey("another package"),
         tarvel::test::kTestOnlyUpdatePublicKey},
        {"signature altered", flipped, tarvel::test::kTestOnlyUpdatePublicKey},
        {"signature cut", good.substr(0, good.size() - 1), tarvel::test::kTestOnlyUpdatePublicKey},
        {"signed with a key the program does not trust", good, nullptr},
        {"an update key setting that is no key", good, L"not a key"},
    };
    for (const Case& c : cases) {
        g_boxes = MessageBoxes();
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kProgramKey, L"UpdateKey");
        if (c.key)
            SetUpdateKey(c.key);
        OfferAndDownload(kPackage, DigestOf(kPackage), c.signature);
        EXPECT_FALSE(tarvel::test::FileExists(Package())) << c.what;
        EXPECT_EQ(g_boxes.shown.back(), Res(kRejected)) << c.what;
    }
    EXPECT_TRUE(Installs(0).empty());
}

TEST_F(UpdateInstall, APackageChangedWhileTheUserIsAskedIsNotInstalled)
{
    g_boxes.onShow = [this](const std::wstring& text) {
        if (text == Res(19012))
            tarvel::test::WriteBytes(Package(), "TarvelUpdate package, swapped");
    };
    OfferAndDownload(kPackage, DigestOf(kPackage));
    EXPECT_EQ(g_boxes.shown.back(), Res(kRejected));
    EXPECT_FALSE(tarvel::test::FileExists(Package()));
    EXPECT_TRUE(Installs(0).empty());
}

TEST_F(UpdateInstall, APackageWithoutSignatureOrOverPlainHttpIsNotDownloaded)
{
    // Another host over plain http: the device's proxy would carry the
    // request to the local server, so a refused address shows as no request.
    ASSERT_TRUE(m_device.WriteProfile("ConnMgr.Proxy=" + NarrowHost() + "\n"));
    struct Case {
        const char* what;
        std::string address;
        bool signature;
    };
    const Case cases[] = {
        {"no signature published", PackageAddress(), false},
        {"plain http to another host", "http://updates.example.invalid/files/TarvelUpdate.cab",
         true},
    };
    for (const Case& c : cases) {
        g_boxes = MessageBoxes();
        PublishPackage(kPackage, DigestOf(kPackage),
                       c.signature ? tarvel::test::SignWithTestOnlyKey(kPackage) : "", c.address);
        if (!c.signature)
            m_server.Serve("/files/TarvelUpdate.cab.sig", LoopbackHttpServer::Response{404, ""});
        CVersionInfo info;
        ASSERT_TRUE(CheckForUpdates(nullptr, &info, true)) << c.what;
        EXPECT_FALSE(OfferUpdate(nullptr, info.selected)) << c.what;
        EXPECT_EQ(g_boxes.shown.back(), Res(19013)) << c.what;
        EXPECT_EQ(Options().App.UpdatesAvailable.GetValue(), 1) << c.what;
        EXPECT_FALSE(IsDownloadRunning()) << c.what;
    }
    for (const std::string& request : m_server.Requests())
        EXPECT_EQ(request.find("TarvelUpdate.cab HTTP"), std::string::npos) << request;
    for (const std::string& request : m_server.Requests())
        EXPECT_EQ(request.find("example.invalid"), std::string::npos) << request;
}

TEST_F(Updates, TheVersionRecordIsReadOverHttpsOrFromTheLoopbackAddressOnly)
{
    struct Case {
        const wchar_t* server;
        const wchar_t* url;
    };
    const Case cases[] = {
        {L"updates.example.com", L"https://updates.example.com/tarvel/versioninfo.txt"},
        {L"http://updates.example.com/", L"http://updates.example.com/tarvel/versioninfo.txt"},
    };
    for (const Case& c : cases) {
        RegSetKeyValueW(HKEY_CURRENT_USER, kProgramKey, L"UpdateServer", REG_SZ, c.server,
                        static_cast<DWORD>((wcslen(c.server) + 1) * sizeof(wchar_t)));
        wchar_t url[1024];
        FormatUpdateServerUrl(kVersionRecordPath, url, 1024);
        EXPECT_STREQ(url, c.url);
    }
    // Over the device's proxy the local server would answer a plain http
    // request for another host: none is sent.
    std::wstring host = m_server.Host();
    ASSERT_TRUE(
        m_device.WriteProfile("ConnMgr.Proxy=" + std::string(host.begin(), host.end()) + "\n"));
    Publish("Rel.Ver=2.1.8275\r\nRel.Ena=1\r\n");
    CVersionInfo info;
    EXPECT_FALSE(CheckForUpdates(nullptr, &info, false));
    EXPECT_EQ(g_boxes.shown.back(), Res(19009));
    EXPECT_TRUE(m_server.Requests().empty());
}

// The https rule holds for every hop: a redirect to plain http on another
// host is not followed, for the record or for the package.
TEST_F(UpdateInstall, RedirectsToPlainHttpElsewhereAreNotFollowed)
{
    ASSERT_TRUE(m_device.WriteProfile("ConnMgr.Proxy=" + NarrowHost() + "\n"));
    const std::string away = "http://updates.example.invalid";
    PublishPackage(kPackage, DigestOf(kPackage), tarvel::test::SignWithTestOnlyKey(kPackage),
                   PackageAddress());
    m_server.Serve("/files/TarvelUpdate.cab",
                   LoopbackHttpServer::Response::Redirect(302, away + "/files/TarvelUpdate.cab"));
    CVersionInfo info;
    ASSERT_TRUE(CheckForUpdates(nullptr, &info, true));
    EXPECT_FALSE(OfferUpdate(nullptr, info.selected));
    EXPECT_FALSE(IsDownloadRunning());

    m_server.Serve("/tarvel/versioninfo.txt",
                   LoopbackHttpServer::Response::Redirect(302, away + "/tarvel/versioninfo.txt"));
    EXPECT_FALSE(CheckForUpdates(nullptr, &info, true));
    for (const std::string& request : m_server.Requests())
        EXPECT_EQ(request.find("example.invalid"), std::string::npos) << request;
}

TEST_F(Updates, TheAboutStatusFollowsARunningDownload)
{
    HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_server.Serve("/slow.cab",
                   LoopbackHttpServer::Response{200, std::string(20000, 'x'), 4, gate});
    std::wstring url = m_server.Host() + L"/slow.cab";
    ASSERT_TRUE(StartDownload(url.c_str(), true, (m_program.Path() + L"\\").c_str(), L"slow.cab",
                              m_window, kDownloaded, 20000));
    DownloadState state{};
    for (DWORD start = GetTickCount();
         GetTickCount() - start < kStateWaitMs && state.bytesRead == 0; Sleep(10))
        GetDownloadState(&state);
    wchar_t status[100];
    ASSERT_TRUE(GetAboutStatusText(0, status, 100));
    EXPECT_EQ(std::wstring(status), Res(19011));
    ASSERT_TRUE(GetAboutStatusText(1, status, 100));
    wchar_t expected[100];
    _snwprintf(expected, 100, GetResString(19010), static_cast<int>(state.bytesRead));
    EXPECT_EQ(std::wstring(status), expected);
    CancelDownload();
    SetEvent(gate);
    MSG msg;
    ASSERT_TRUE(WaitForDownload(msg));
    EXPECT_FALSE(GetAboutStatusText(0, status, 100));
    CloseHandle(gate);
}

TEST_F(Updates, AnOfferTheUserTurnsDownDownloadsNothing)
{
    CVersionInfo info;
    info.Rel.Ver.SetText(L"3.0.9000");
    info.Rel.Parse();
    Options().App.UpdatesAvailable.SetValue(1);
    g_boxes.answers = {IDCANCEL}; // the new major version's warning
    EXPECT_FALSE(OfferUpdate(nullptr, &info.Rel));
    g_boxes.answers = {IDOK, IDNO};
    EXPECT_FALSE(OfferUpdate(nullptr, &info.Rel));
    EXPECT_FALSE(IsDownloadRunning());
    EXPECT_EQ(Options().App.UpdatesAvailable.GetValue(), 1);
    wchar_t status[100];
    EXPECT_FALSE(GetAboutStatusText(0, status, 100));
    EXPECT_STREQ(status, L"");
}

} // namespace
