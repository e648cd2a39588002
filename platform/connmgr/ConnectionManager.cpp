/*
 * Answers connection requests from the device profile; no network is touched. A successful
 * establish call allocates a token, records it in a set guarded by one lock and hands out its
 * address as the handle. Provider queries and releases look the handle up in that set before
 * anything else. The profile is consulted on each establish call and each proxy query.
 */
#include <connmgr_proxy.h>

#include "platform/devicefiles/DeviceSettings.h"

#include <mutex>
#include <set>
#include <string>

namespace {

using tarvel::devfiles::DeviceSettings;
using tarvel::devfiles::EqualsNoCase;

// A connection handed out. Its handle is its address, checked against the
// live set before use so that a stale or foreign handle is refused.
struct Connection {};

std::mutex g_lock;
std::set<Connection*> g_connections;

// The cast pointer is only compared with the set's entries, never followed, so any handle value
// can be tested, null included.
bool IsLive(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_connections.count(static_cast<Connection*>(handle)) != 0;
}

} // namespace

HRESULT WINAPI ConnMgrMapURL(LPCWSTR pwszURL, GUID* pguid, DWORD* pdwIndex)
{
    if (!pwszURL || !pguid)
        return E_INVALIDARG;
    *pguid = IID_DestNetInternet;
    if (pdwIndex)
        *pdwIndex = 0;
    return S_OK;
}

HRESULT WINAPI ConnMgrEstablishConnectionSync(CONNMGR_CONNECTIONINFO* pConnInfo,
                                              HANDLE* phConnection, DWORD /*dwTimeout*/,
                                              DWORD* pdwStatus)
{
    // Both outputs are reset before the checks, so a refused call leaves a null handle and an
    // unknown status.
    if (phConnection)
        *phConnection = nullptr;
    if (pdwStatus)
        *pdwStatus = CONNMGR_STATUS_UNKNOWN;
    if (!pConnInfo || !phConnection || pConnInfo->cbSize != sizeof(CONNMGR_CONNECTIONINFO))
        return E_INVALIDARG;
    if (pConnInfo->bDisabled)
        return E_INVALIDARG;
    // Only the value "unavailable" refuses; any other text connects.
    std::wstring state = DeviceSettings::Load().Get(L"ConnMgr.Connection", L"available");
    if (EqualsNoCase(state, L"unavailable")) {
        if (pdwStatus)
            *pdwStatus = CONNMGR_STATUS_NOPATHTODESTINATION;
        return HRESULT_FROM_WIN32(ERROR_NETWORK_UNREACHABLE);
    }
    auto* connection = new Connection;
    {
        // The token must be in the set before the caller sees it, or its first use would be
        // answered with E_HANDLE.
        std::lock_guard<std::mutex> lock(g_lock);
        g_connections.insert(connection);
    }
    *phConnection = connection;
    if (pdwStatus)
        *pdwStatus = CONNMGR_STATUS_CONNECTED;
    return S_OK;
}

HRESULT WINAPI ConnMgrReleaseConnection(HANDLE hConnection, LONG /*lCache*/)
{
    Connection* connection = static_cast<Connection*>(hConnection);
    {
        std::lock_guard<std::mutex> lock(g_lock);
        // Lookup and removal are one step under the lock: of two releases of the same handle, one
        // erases the entry and deletes the token, the other gets E_HANDLE.
        if (!g_connections.erase(connection))
            return E_HANDLE;
    }
    delete connection;
    return S_OK;
}

HRESULT WINAPI ConnMgrProviderMessage(HANDLE hConnection, const GUID* pguidProvider,
                                      DWORD* /*pdwIndex*/, DWORD /*dwMsg1*/, DWORD /*dwMsg2*/,
                                      PBYTE pParams, ULONG cbParamSize)
{
    if (!IsLive(hConnection))
        return E_HANDLE;
    if (!pguidProvider || *pguidProvider != IID_ConnPrv_IProxyExtension)
        return E_NOINTERFACE;
    if (!pParams || cbParamSize < sizeof(PROXY_CONFIG))
        return E_INVALIDARG;
    std::wstring proxy = DeviceSettings::Load().Get(L"ConnMgr.Proxy", L"");
    if (proxy.empty())
        return E_NOINTERFACE;
    // A proxy name that does not fit is a broken profile; the caller then
    // goes direct, as without a proxy, rather than through a cut name.
    if (proxy.size() >= CMPROXY_PROXYSERVER_MAXSIZE)
        return E_FAIL;
    auto* config = reinterpret_cast<PROXY_CONFIG*>(pParams);
    ZeroMemory(config, sizeof *config);
    config->dwType = CONNMGR_FLAG_PROXY_HTTP;
    config->dwEnable = TRUE;
    proxy.copy(config->szProxyServer, proxy.size());
    return S_OK;
}
