#pragma once

#include <windows.h>
#include <wininet.h>

// The program's ways to the web: pages open in the device's browser, short
// resources are read into memory, and files download on a thread of their
// own. HTTP goes through the Connection Manager, which brings up the network
// and names the proxy, and through WinINet.

// The handles of one open request; all null when nothing is open.
struct HttpHandles {
    HINTERNET url;
    HINTERNET internet;
    HANDLE connection; // the Connection Manager's
};

// The one background download of the process. The download thread and the
// UI thread share it without a lock: each flag and counter is one 32-bit
// value written by one side only.
struct DownloadState {
    LONG running;
    wchar_t targetPath[MAX_PATH];
    DWORD bytesWritten; // set only when the download succeeded
    LONG cancel;
    HWND notifyWindow;
    UINT notifyMessage;
    LONG succeeded;
    DWORD lastError;
    DWORD responseCode;
    wchar_t responseText[1024];
    DWORD expectedSize; // the published size; 0 when none was published
    LONG bytesRead;
    HttpHandles handles;
};

// The most a download of no published size may bring: a server cannot fill
// the device's storage.
constexpr DWORD kUnpublishedDownloadCap = 64u * 1024 * 1024;

// Starts the browser with the address as its command line; false for a null
// text or when the browser cannot be started.
bool StartBrowser(const wchar_t* url);
// The same for an address that may lack its scheme: one that does not begin
// with "ht" gets "http://" in front.
bool OpenUrlInBrowser(const wchar_t* text);

// Whether a request may go to an address; a redirect's target is asked
// before it is followed. Null allows every address.
using AddressRule = bool (*)(const wchar_t* url);

// Opens an address ("http://" put in front with addHttp) through a network
// connection and the proxy it names, following up to five redirects that the
// rule allows. Only an answer the server gave as 200 counts: an error page is
// no resource. On success the caller owns the handles and closes them with
// CloseHttpHandles, which ends the request at once, whatever of its body is
// left unread.
bool OpenHttpUrl(const wchar_t* url, bool addHttp, HttpHandles* handles,
                 AddressRule rule = nullptr);
void CloseHttpHandles(HttpHandles* handles);

// Reads a short resource into the buffer, up to *size bytes; *size becomes
// the number read. True only when some bytes were read.
bool ReadUrlToBuffer(const wchar_t* url, char* buffer, DWORD* size, bool addHttp,
                     AddressRule rule = nullptr);

// Downloads the address into folder + fileName on a thread, then posts
// message to window: wParam 1 and lParam the bytes written on success, 0 and
// 0 on failure (the partial file is deleted). A download must come to exactly
// expectedSize bytes; with 0 (no size published) it may not pass
// kUnpublishedDownloadCap. One that grows past its limit is stopped there. A
// start while a download runs stops the running one and fails.
bool StartDownload(const wchar_t* url, bool addHttp, const wchar_t* folder, const wchar_t* fileName,
                   HWND window, UINT message, DWORD expectedSize, AddressRule rule = nullptr);
// Asks the running download to stop after the block it is writing.
void CancelDownload();
bool IsDownloadRunning();
// Copies the record; nothing for a null pointer.
void GetDownloadState(DownloadState* copy);
// Clears the record unless a download runs.
void ResetDownloadState();
