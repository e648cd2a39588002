/*
 * Reaches web addresses in three ways: as the browser's command line, as a short read into memory,
 * or as a file filled by a background thread. The last two share OpenHttpUrl, which brings up a
 * connection, takes the proxy from it and follows redirects one request at a time. StartDownload
 * fills g_download before it creates DownloadThread, which then works from that record alone. The
 * thread reports through the same record and posts its message last, so the receiver can read the
 * outcome there.
 */
#include <devicecompat.h>

#include "integration/WebAccess.h"

#include <connmgr_proxy.h>

#include "core/GuardedCall.h"
#include "integration/ProgramStart.h"

#include <cstdio>
#include <cwchar>
#include <memory>

namespace {

constexpr wchar_t kBrowser[] = L"\\windows\\iexplore.exe";
constexpr int kUrlSize = 1024;
// In milliseconds. The wait happens on the thread that calls OpenHttpUrl, for StartDownload too.
constexpr DWORD kConnectTimeout = 25000;
constexpr DWORD kBlockSize = 4096;
// The first address is hop 0, so up to six requests are made.
constexpr int kMaxRedirects = 5;
// Redirects are followed here, not by WinINet, so that each target is asked
// of the caller's rule before a request goes there.
constexpr DWORD kOpenFlags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_RAW_DATA |
                             INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_AUTO_REDIRECT;

DownloadState g_download;

// The address as the browser gets it. It is the browser's whole command
// line, so a blank, a quote or a control character from a contact's field
// must not split it into further arguments: they are percent-encoded, which
// is what a browser makes of them in an address anyway.
void EncodeForCommandLine(const wchar_t* url, wchar_t* out, int size)
{
    int length = 0;
    for (const wchar_t* c = url; *c && length < size - 1; ++c) {
        if (*c <= L' ' || *c == L'"' || *c == 0x7F) {
            // An escape is written whole or not at all. With size 1024, one starting at 1020 fills
            // 1020 to 1022 and leaves 1023 for the terminator; at 1021 the loop stops.
            if (length + 3 >= size)
                break;
            // A blank becomes %20 and a quote %22. Two digits suffice because no character that
            // gets here is above 0x7F.
            _snwprintf(out + length, 4, L"%%%02X", static_cast<unsigned>(*c));
            length += 3;
        } else {
            out[length++] = *c;
        }
    }
    out[length] = 0;
}

void FormatAddress(const wchar_t* url, bool addHttp, wchar_t* address)
{
    if (addHttp)
        _snwprintf(address, kUrlSize, L"http://%s", url);
    else
        wcsncpy(address, url, kUrlSize - 1);
    // Neither call above terminates a text that fills the buffer; a longer address is cut to 1023
    // characters.
    address[kUrlSize - 1] = 0;
}

// The connection's proxy as "host:port", or null to go direct.
std::unique_ptr<wchar_t[]> QueryProxy(HANDLE connection)
{
    PROXY_CONFIG config{};
    // A failure here is taken as a connection without a proxy, not as an error.
    if (FAILED(ConnMgrProviderMessage(connection, &IID_ConnPrv_IProxyExtension, nullptr, 0, 0,
                                      reinterpret_cast<BYTE*>(&config), sizeof config)))
        return nullptr;
    std::unique_ptr<wchar_t[]> proxy(new wchar_t[CMPROXY_PROXYSERVER_MAXSIZE + 1]);
    wcsncpy(proxy.get(), config.szProxyServer, CMPROXY_PROXYSERVER_MAXSIZE);
    proxy[CMPROXY_PROXYSERVER_MAXSIZE] = 0;
    return proxy;
}

DWORD StatusOf(HINTERNET url)
{
    DWORD status = 0;
    DWORD size = sizeof status;
    // The number flag delivers a DWORD instead of text. The 0 returned on failure is neither 200
    // nor a redirect, so the request is given up.
    if (!HttpQueryInfoW(url, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size,
                        nullptr))
        return 0;
    return status;
}

bool IsRedirect(DWORD status)
{
    // 308 is the permanent redirect that keeps the request's method.
    return status == HTTP_STATUS_MOVED || status == HTTP_STATUS_REDIRECT ||
           status == HTTP_STATUS_REDIRECT_METHOD || status == HTTP_STATUS_REDIRECT_KEEP_VERB ||
           status == 308;
}

// The redirect's target as a whole address (a "Location" may be relative).
bool RedirectTarget(HINTERNET url, const wchar_t* base, wchar_t* target)
{
    wchar_t location[kUrlSize];
    // This size is in bytes, while the one for InternetCombineUrlW is in characters. A longer
    // "Location" fails the query, and the redirect is not followed.
    DWORD size = sizeof location;
    if (!HttpQueryInfoW(url, HTTP_QUERY_LOCATION, location, &size, nullptr))
        return false;
    DWORD length = kUrlSize;
    // A base path of /a/b.txt with the location c.txt gives /a/c.txt on the same server.
    return InternetCombineUrlW(base, location, target, &length, ICU_NO_ENCODE) != FALSE;
}

// The request for the address, or for the last redirect the rule allowed;
// null for an error page, a refused target or too many hops.
HINTERNET OpenFollowingRedirects(HINTERNET internet, wchar_t* address, AddressRule rule)
{
    for (int hop = 0; hop <= kMaxRedirects; ++hop) {
        HINTERNET opened = InternetOpenUrlW(internet, address, nullptr, 0, kOpenFlags, 0);
        if (!opened)
            return nullptr;
        DWORD status = StatusOf(opened);
        if (status == HTTP_STATUS_OK)
            return opened;
        wchar_t target[kUrlSize];
        // The order matters: target is filled only when RedirectTarget succeeds, and the rule must
        // see a complete address.
        bool follow = IsRedirect(status) && RedirectTarget(opened, address, target) &&
                      (!rule || rule(target));
        InternetCloseHandle(opened);
        if (!follow)
            return nullptr;
        // The next relative "Location" is resolved against this address, not against the first
        // one.
        wcscpy(address, target);
    }
    return nullptr;
}

void FetchLastResponse(DownloadState& state)
{
    DWORD length = ARRAYSIZE(state.responseText);
    if (!InternetGetLastResponseInfoW(&state.responseCode, state.responseText, &length))
        state.responseText[0] = 0;
    state.responseText[ARRAYSIZE(state.responseText) - 1] = 0;
}

// Reads the open request into the file; true when it ended by itself within
// its size limit and nothing was cancelled.
bool TransferToFile(HANDLE file, DWORD& written)
{
    char block[kBlockSize];
    written = 0;
    DWORD limit = g_download.expectedSize ? g_download.expectedSize : kUnpublishedDownloadCap;
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(g_download.handles.url, block, sizeof block, &read))
            return false;
        // Zero bytes mark the end of the body. With a published size, a body that ends early is a
        // failure.
        if (read == 0)
            return g_download.expectedSize == 0 || written == g_download.expectedSize;
        // Exchanging 0 for 0 changes nothing and serves as an atomic read.
        DWORD received =
            static_cast<DWORD>(InterlockedCompareExchange(&g_download.bytesRead, 0, 0));
        // Subtracting avoids the overflow a sum could have, and received never exceeds limit. With
        // a limit of 10000 and 8192 received, 1808 remain, so a block of 4096 is refused before
        // any of it is written.
        if (read > limit - received)
            return false;
        InterlockedExchangeAdd(&g_download.bytesRead, static_cast<LONG>(read));
        DWORD wrote = 0;
        // A failed write does not end the loop; written falls behind bytesRead, and DownloadThread
        // then judges the download failed.
        if (WriteFile(file, block, read, &wrote, nullptr))
            written += wrote;
        ZeroMemory(block, sizeof block);
        // Checked once a block, so a cancel takes effect only after the read in progress returns.
        if (InterlockedCompareExchange(&g_download.cancel, 0, 0)) {
            written = 0;
            return false;
        }
    }
}

DWORD WINAPI DownloadThread(LPVOID)
{
    DownloadState& state = g_download;
    state.bytesWritten = 0;
    state.succeeded = 0;
    bool complete = false;
    DWORD written = 0;
    // Replaces a file left from an earlier download. Share mode 0 keeps others from opening it
    // until it is complete.
    HANDLE file = CreateFileW(state.targetPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        state.lastError = GetLastError();
        InterlockedExchange(&state.bytesRead, 0);
        InterlockedExchange(&state.running, 0);
    } else {
        complete = TransferToFile(file, written);
        FetchLastResponse(state);
        state.lastError = GetLastError();
        // Closed before the outcome is decided, because the deletion below would fail while this
        // handle is open.
        CloseHandle(file);
        // A transfer that ends with fewer bytes written than read lost data.
        if (complete && written != 0 &&
            written == static_cast<DWORD>(InterlockedCompareExchange(&state.bytesRead, 0, 0))) {
            state.bytesWritten = written;
            state.succeeded = 1;
        } else {
            InterlockedExchange(&state.bytesRead, 0);
            DeleteFileW(state.targetPath);
        }
        // Cleared after the outcome fields are set, so whoever sees the download as ended finds
        // its result in the record.
        InterlockedExchange(&state.running, 0);
    }
    CloseHttpHandles(&state.handles);
    // On failure bytesWritten is still 0 from the start of the thread, so both parameters are 0.
    PostMessageW(state.notifyWindow, state.notifyMessage, state.succeeded ? 1 : 0,
                 state.bytesWritten);
    return 0;
}

} // namespace

bool StartBrowser(const wchar_t* url)
{
    if (!url)
        return false;
    wchar_t commandLine[kUrlSize];
    EncodeForCommandLine(url, commandLine, kUrlSize);
    return StartProgram(kBrowser, commandLine);
}

bool OpenUrlInBrowser(const wchar_t* text)
{
    if (!text)
        return false;
    wchar_t url[kUrlSize];
    // The comparison ignores case, so an upper-case scheme is recognised as well.
    FormatAddress(text, _wcsnicmp(text, L"ht", 2) != 0, url);
    return StartBrowser(url);
}

// The handles are cleared before anything can fail, so after a false return made with valid
// pointers they are null and closing them does nothing.
bool OpenHttpUrl(const wchar_t* url, bool addHttp, HttpHandles* handles, AddressRule rule)
{
    if (!url || !handles)
        return false;
    *handles = HttpHandles{};
    wchar_t address[kUrlSize];
    FormatAddress(url, addHttp, address);
    // Asked before the connection is made, so a refused address does not bring up the network.
    if (rule && !rule(address))
        return false;

    CONNMGR_CONNECTIONINFO request{};
    request.cbSize = sizeof request;
    request.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    request.dwFlags = CONNMGR_FLAG_PROXY_HTTP;
    request.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
    HANDLE connection = nullptr;
    DWORD status = 0;
    // The address is mapped to a destination network first, because the connection request names
    // that network and not the address.
    if (FAILED(ConnMgrMapURL(address, &request.guidDestNet, nullptr)) ||
        FAILED(ConnMgrEstablishConnectionSync(&request, &connection, kConnectTimeout, &status)) ||
        !connection)
        return false;

    // Needed now, since the WinINet session gets its proxy when it is opened.
    std::unique_ptr<wchar_t[]> proxy = QueryProxy(connection);
    HINTERNET internet =
        InternetOpenW(L"Agent name", proxy ? INTERNET_OPEN_TYPE_PROXY : INTERNET_OPEN_TYPE_DIRECT,
                      proxy.get(), nullptr, 0);
    if (!internet) {
        ConnMgrReleaseConnection(connection, CONNMGR_RELEASE_CACHE);
        return false;
    }
    HINTERNET opened = OpenFollowingRedirects(internet, address, rule);
    // Until the handles are passed to the caller, each failure has to release what was opened so
    // far.
    if (!opened) {
        InternetCloseHandle(internet);
        ConnMgrReleaseConnection(connection, CONNMGR_RELEASE_CACHE);
        return false;
    }
    *handles = HttpHandles{opened, internet, connection};
    return true;
}

void CloseHttpHandles(HttpHandles* handles)
{
    if (!handles)
        return;
    // Closed from the inside out: the request, the session it belongs to, then the connection that
    // carries both. Clearing the record afterwards makes a second call harmless.
    if (handles->url)
        InternetCloseHandle(handles->url);
    if (handles->internet)
        InternetCloseHandle(handles->internet);
    if (handles->connection)
        ConnMgrReleaseConnection(handles->connection, CONNMGR_RELEASE_CACHE);
    *handles = HttpHandles{};
}

// No terminator is added; a caller that wants text must keep room for one. A resource longer than
// the buffer is cut at *size and still returns true, and *size is left unchanged when the address
// cannot be opened.
bool ReadUrlToBuffer(const wchar_t* url, char* buffer, DWORD* size, bool addHttp, AddressRule rule)
{
    if (!buffer || !size)
        return false;
    HttpHandles handles;
    if (!OpenHttpUrl(url, addHttp, &handles, rule))
        return false;
    // A resource may arrive in several network blocks; stopping at the first
    // would hand on a cut record.
    DWORD total = 0;
    while (total < *size) {
        DWORD read = 0;
        if (!InternetReadFile(handles.url, buffer + total, *size - total, &read) || read == 0)
            break;
        total += read;
    }
    *size = total;
    CloseHttpHandles(&handles);
    return total > 0;
}

bool StartDownload(const wchar_t* url, bool addHttp, const wchar_t* folder, const wchar_t* fileName,
                   HWND window, UINT message, DWORD expectedSize, AddressRule rule)
{
    if (!url || !folder || !fileName || !window || !message)
        return false;
    // The new download is not queued: the caller has to start it again once the running one has
    // ended.
    if (IsDownloadRunning()) {
        CancelDownload();
        return false;
    }
    // Must come before the open, which puts its handles into this record.
    ResetDownloadState();
    if (!OpenHttpUrl(url, addHttp, &g_download.handles, rule))
        return false;
    // Nothing is put between the two parts, so folder must end with its separator.
    _snwprintf(g_download.targetPath, MAX_PATH, L"%s%s", folder, fileName);
    g_download.targetPath[MAX_PATH - 1] = 0;
    g_download.notifyWindow = window;
    g_download.notifyMessage = message;
    g_download.expectedSize = expectedSize;
    // Marked running before the thread exists, so that a second start at
    // once cannot start a second thread on the same record and file.
    InterlockedExchange(&g_download.cancel, 0);
    InterlockedExchange(&g_download.running, 1);
    HANDLE thread = CreateThread(nullptr, 0, GuardedThreadEntry<DownloadThread, L"DownloadThread">,
                                 nullptr, 0, nullptr);
    // No thread will clean up or post a message, so both the handles and the running mark are
    // undone here.
    if (!thread) {
        CloseHttpHandles(&g_download.handles);
        InterlockedExchange(&g_download.running, 0);
        return false;
    }
    // This only gives up the handle; the thread runs on and reports through its message.
    CloseHandle(thread);
    return true;
}

void CancelDownload()
{
    // Returns at once without waiting for the thread. Set while nothing runs, the flag has no
    // effect on a later download, because StartDownload clears it.
    InterlockedExchange(&g_download.cancel, 1);
}

bool IsDownloadRunning()
{
    return InterlockedCompareExchange(&g_download.running, 0, 0) != 0;
}

void GetDownloadState(DownloadState* copy)
{
    // The handles in the copy are still the download's own and must not be closed through it.
    if (copy)
        *copy = g_download;
}

void ResetDownloadState()
{
    // Clearing during a download would drop the handles, path and counters the thread is using.
    if (!IsDownloadRunning())
        g_download = DownloadState{};
}
