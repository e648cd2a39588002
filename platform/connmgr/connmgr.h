#pragma once

// Connection Manager of the emulated device. It brings up a network
// connection for a destination and names the proxy to use. The device profile
// (device.txt of the device folder) decides what it answers:
//   ConnMgr.Connection=unavailable   no connection can be established
//   ConnMgr.Proxy=127.0.0.1:8080     the connection's provider names this HTTP proxy
// By default every connection succeeds at once and goes direct (no proxy).

#include <windows.h>

// CONNMGR_CONNECTIONINFO parameters: which optional members are given.
#define CONNMGR_PARAM_GUIDDESTNET 0x00000001
#define CONNMGR_PARAM_MAXCOST 0x00000002
#define CONNMGR_PARAM_MINRCVBW 0x00000004
#define CONNMGR_PARAM_MAXCONNLATENCY 0x00000008

// CONNMGR_CONNECTIONINFO flags: the proxies the caller can use.
#define CONNMGR_FLAG_PROXY_HTTP 0x00000001

#define CONNMGR_PRIORITY_USERINTERACTIVE 0x00008000
#define CONNMGR_PRIORITY_USERBACKGROUND 0x00002000

// Connection states reported by ConnMgrEstablishConnectionSync.
#define CONNMGR_STATUS_UNKNOWN 0x00
#define CONNMGR_STATUS_CONNECTED 0x10
#define CONNMGR_STATUS_DISCONNECTED 0x20
#define CONNMGR_STATUS_NOPATHTODESTINATION 0x21

// ConnMgrReleaseConnection: keep the connection for the next user, or drop it.
#define CONNMGR_RELEASE_DROP 0
#define CONNMGR_RELEASE_CACHE 1

typedef struct {
    DWORD cbSize;
    DWORD dwParams;
    DWORD dwFlags;
    DWORD dwPriority;
    BOOL bExclusive;
    BOOL bDisabled;
    GUID guidDestNet;
    HWND hWnd;
    UINT uMsg;
    LPARAM lParam;
    ULONG ulMaxCost;
    ULONG ulMinRcvBw;
    ULONG ulMaxConnLatency;
} CONNMGR_CONNECTIONINFO;

#ifdef __cplusplus
// The destination network of the internet, where every address maps.
inline constexpr GUID IID_DestNetInternet = {
    0x7c1d2f60, 0x93a4, 0x4b1e, {0x8a, 0x35, 0x52, 0xe1, 0x0c, 0x6d, 0x4f, 0x92}};
#endif

// Maps an address to the destination network that reaches it. pdwIndex may be null.
HRESULT WINAPI ConnMgrMapURL(LPCWSTR pwszURL, GUID* pguid, DWORD* pdwIndex);

// Establishes a connection, waiting at most dwTimeout ms. On success the
// caller owns *phConnection and releases it with ConnMgrReleaseConnection.
// pdwStatus (may be null) receives a CONNMGR_STATUS_ value.
HRESULT WINAPI ConnMgrEstablishConnectionSync(CONNMGR_CONNECTIONINFO* pConnInfo,
                                              HANDLE* phConnection, DWORD dwTimeout,
                                              DWORD* pdwStatus);

HRESULT WINAPI ConnMgrReleaseConnection(HANDLE hConnection, LONG lCache);

// Sends a message to a provider of the connection (see connmgr_proxy.h for the
// proxy query). E_NOINTERFACE when the connection has no such provider.
HRESULT WINAPI ConnMgrProviderMessage(HANDLE hConnection, const GUID* pguidProvider,
                                      DWORD* pdwIndex, DWORD dwMsg1, DWORD dwMsg2, PBYTE pParams,
                                      ULONG cbParamSize);
