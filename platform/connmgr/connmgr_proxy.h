#pragma once

// The proxy provider of Connection Manager: ConnMgrProviderMessage with
// IID_ConnPrv_IProxyExtension and a PROXY_CONFIG answer record.

#include <connmgr.h>

#define CMPROXY_PROXYSERVER_MAXSIZE 256
#define CMPROXY_USERNAME_MAXSIZE 32
#define CMPROXY_PASSWORD_MAXSIZE 32
#define CMPROXY_PROXYOVERRIDE_MAXSIZE 64
#define CMPROXY_EXTRAINFO_MAXSIZE 256

typedef struct {
    DWORD dwType; // CONNMGR_FLAG_PROXY_HTTP
    BOOL dwEnable;
    WCHAR szProxyServer[CMPROXY_PROXYSERVER_MAXSIZE]; // "host:port"
    WCHAR szUsername[CMPROXY_USERNAME_MAXSIZE];
    WCHAR szPassword[CMPROXY_PASSWORD_MAXSIZE];
    WCHAR szProxyOverride[CMPROXY_PROXYOVERRIDE_MAXSIZE];
    WCHAR szExtraInfo[CMPROXY_EXTRAINFO_MAXSIZE];
} PROXY_CONFIG;

#ifdef __cplusplus
// {AF96B0BD-A481-482C-A094-A8448767A0C0}
inline constexpr GUID IID_ConnPrv_IProxyExtension = {
    0xaf96b0bd, 0xa481, 0x482c, {0xa0, 0x94, 0xa8, 0x44, 0x87, 0x67, 0xa0, 0xc0}};
#endif
