/*
 * Follows a client through the connection manager: map a URL to a network, establish a connection,
 * ask it for its proxy, then release it. Connect() does the whole round and returns what each
 * stage answered, while the device profile written beforehand decides the outcome. The second test
 * breaks one argument at a time and needs one real connection to reach the later calls.
 */
#include "tests/platform/DeviceFolderScope.h"

#include <gtest/gtest.h>

#include <connmgr_proxy.h>

using tarvel::test::DeviceFolderScope;

namespace {

// The request a program makes for an HTTP connection to a mapped destination.
CONNMGR_CONNECTIONINFO Request(const GUID& destination)
{
    CONNMGR_CONNECTIONINFO info{};
    info.cbSize = sizeof info;
    // Declares that guidDestNet is filled in; the member is meaningful only together with this
    // flag.
    info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    info.dwFlags = CONNMGR_FLAG_PROXY_HTTP;
    info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
    info.guidDestNet = destination;
    return info;
}

// What one round through the API returned. When establish failed, proxy and proxyServer keep their
// initial values, and since a zeroed HRESULT equals S_OK, proxy must not be read in that case.
struct Answer {
    HRESULT establish;
    DWORD status;
    HRESULT proxy;
    std::wstring proxyServer;
};

Answer Connect()
{
    Answer answer{};
    GUID destination{};
    // Starts at a value the mapping should not return, so the 0 checked below proves that the call
    // wrote it.
    DWORD index = 99;
    EXPECT_EQ(ConnMgrMapURL(L"http://127.0.0.1:8080/tarvel/versioninfo.txt", &destination, &index),
              S_OK);
    EXPECT_EQ(destination, IID_DestNetInternet);
    EXPECT_EQ(index, 0u);
    CONNMGR_CONNECTIONINFO info = Request(destination);
    // Starts non-null so that a failed attempt has to clear it, which is checked before the early
    // return. No release follows there, as there is no connection to give back.
    HANDLE connection = reinterpret_cast<HANDLE>(1);
    answer.establish = ConnMgrEstablishConnectionSync(&info, &connection, 25000, &answer.status);
    if (FAILED(answer.establish)) {
        EXPECT_EQ(connection, nullptr);
        return answer;
    }
    EXPECT_NE(connection, nullptr);
    PROXY_CONFIG config{};
    answer.proxy = ConnMgrProviderMessage(connection, &IID_ConnPrv_IProxyExtension, nullptr, 0, 0,
                                          reinterpret_cast<PBYTE>(&config), sizeof config);
    if (SUCCEEDED(answer.proxy)) {
        EXPECT_EQ(config.dwType, static_cast<DWORD>(CONNMGR_FLAG_PROXY_HTTP));
        answer.proxyServer = config.szProxyServer;
    }
    EXPECT_EQ(ConnMgrReleaseConnection(connection, CONNMGR_RELEASE_CACHE), S_OK);
    // The first release ends the handle even with CONNMGR_RELEASE_CACHE, so a second one finds
    // nothing to release.
    EXPECT_EQ(ConnMgrReleaseConnection(connection, CONNMGR_RELEASE_CACHE), E_HANDLE);
    return answer;
}

} // namespace

TEST(ConnectionManager, TheProfileDecidesConnectionAndProxy)
{
    struct Case {
        const char* profile;
        HRESULT establish;
        DWORD status;
        HRESULT proxy;
        const wchar_t* proxyServer;
    };
    // The table below keeps only the c_str() pointer, so this string must outlive it. The server
    // part is 302 characters, and the proxy query is expected to fail instead of returning a
    // shortened name.
    const std::string longName = "ConnMgr.Proxy=" + std::string(300, 'x') + ":1\n";
    // An absent proxy line and an empty one both give E_NOINTERFACE, and the lower-case key shows
    // that case does not matter. In the last row the connection fails, so its proxy columns are
    // placeholders that the loop skips.
    const Case cases[] = {
        {"", S_OK, CONNMGR_STATUS_CONNECTED, E_NOINTERFACE, L""},
        {"ConnMgr.Proxy=127.0.0.1:3128\n", S_OK, CONNMGR_STATUS_CONNECTED, S_OK, L"127.0.0.1:3128"},
        {"connmgr.connection=Available\nConnMgr.Proxy=\n", S_OK, CONNMGR_STATUS_CONNECTED,
         E_NOINTERFACE, L""},
        {longName.c_str(), S_OK, CONNMGR_STATUS_CONNECTED, E_FAIL, L""},
        {"ConnMgr.Connection=unavailable\nConnMgr.Proxy=127.0.0.1:3128\n",
         HRESULT_FROM_WIN32(ERROR_NETWORK_UNREACHABLE), CONNMGR_STATUS_NOPATHTODESTINATION, S_OK,
         L""},
    };
    DeviceFolderScope device;
    for (const Case& c : cases) {
        // Names the profile in failures raised inside Connect() too, where the case is not
        // otherwise visible.
        SCOPED_TRACE(c.profile);
        ASSERT_TRUE(device.WriteProfile(c.profile));
        Answer answer = Connect();
        EXPECT_EQ(answer.establish, c.establish);
        EXPECT_EQ(answer.status, c.status);
        if (SUCCEEDED(answer.establish)) {
            EXPECT_EQ(answer.proxy, c.proxy);
            EXPECT_EQ(answer.proxyServer, c.proxyServer);
        }
    }
}

TEST(ConnectionManager, BadRequestsAreRefused)
{
    DeviceFolderScope device;
    // With a proxy configured, the refusals below come from the bad arguments and not from a
    // missing proxy.
    ASSERT_TRUE(device.WriteProfile("ConnMgr.Proxy=127.0.0.1:3128\n"));
    GUID destination{};
    EXPECT_EQ(ConnMgrMapURL(nullptr, &destination, nullptr), E_INVALIDARG);
    EXPECT_EQ(ConnMgrMapURL(L"http://x/", nullptr, nullptr), E_INVALIDARG);

    CONNMGR_CONNECTIONINFO info = Request(IID_DestNetInternet);
    HANDLE connection = nullptr;
    info.cbSize = 64;
    EXPECT_EQ(ConnMgrEstablishConnectionSync(&info, &connection, 0, nullptr), E_INVALIDARG);
    // Restored so that the next two calls fail for their null pointer alone.
    info.cbSize = sizeof info;
    EXPECT_EQ(ConnMgrEstablishConnectionSync(&info, nullptr, 0, nullptr), E_INVALIDARG);
    EXPECT_EQ(ConnMgrEstablishConnectionSync(nullptr, &connection, 0, nullptr), E_INVALIDARG);
    // The status pointer may be null. The remaining checks need this handle, hence the ASSERT.
    ASSERT_EQ(ConnMgrEstablishConnectionSync(&info, &connection, 0, nullptr), S_OK);

    PROXY_CONFIG config{};
    auto buffer = reinterpret_cast<PBYTE>(&config);
    // One byte less than the structure is already too small.
    EXPECT_EQ(ConnMgrProviderMessage(connection, &IID_ConnPrv_IProxyExtension, nullptr, 0, 0,
                                     buffer, sizeof config - 1),
              E_INVALIDARG);
    EXPECT_EQ(ConnMgrProviderMessage(connection, &IID_DestNetInternet, nullptr, 0, 0, buffer,
                                     sizeof config),
              E_NOINTERFACE);
    // A readable address that was never handed out as a connection must be recognised as foreign,
    // both here and on release.
    EXPECT_EQ(ConnMgrProviderMessage(&config, &IID_ConnPrv_IProxyExtension, nullptr, 0, 0, buffer,
                                     sizeof config),
              E_HANDLE);
    EXPECT_EQ(ConnMgrReleaseConnection(&config, CONNMGR_RELEASE_DROP), E_HANDLE);
    // The refused calls left the real connection intact, so it can still be released.
    EXPECT_EQ(ConnMgrReleaseConnection(connection, CONNMGR_RELEASE_DROP), S_OK);
}
