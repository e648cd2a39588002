/*
 * Completes a text to a full address and decides by its wording alone, without resolving names,
 * whether it may be fetched.
 */
#include "integration/UpdateAddress.h"

#include <cstdio>
#include <cwchar>

namespace {

constexpr wchar_t kHttps[] = L"https://";
constexpr wchar_t kHttp[] = L"http://";

bool StartsWith(const wchar_t* text, const wchar_t* prefix)
{
    return _wcsnicmp(text, prefix, wcslen(prefix)) == 0;
}

// The host of the authority that begins at text. An authority with user
// information ("127.0.0.1@elsewhere") or a backslash could be read by the
// network library as another host than the one seen here: it names none.
bool ReadHost(const wchar_t* text, wchar_t* host, size_t size)
{
    // The authority ends at the first slash, question mark or hash: "localhost:8080/x" gives
    // length 14, and the colon then cuts the host to "localhost".
    size_t length = wcscspn(text, L"/?#");
    const wchar_t* end = text + length;
    for (const wchar_t* c = text; c < end; ++c)
        if (*c == L'@' || *c == L'\\' || *c <= L' ')
            return false;
    const wchar_t* hostEnd = end;
    // An IPv6 literal contains colons itself, so the closing bracket marks its end; the brackets
    // stay part of the host.
    if (*text == L'[') {
        const wchar_t* close = wmemchr(text, L']', length);
        if (!close)
            return false;
        hostEnd = close + 1;
    } else if (const wchar_t* colon = wmemchr(text, L':', length)) {
        hostEnd = colon;
    }
    // Only a port may follow the host, so "[::1]x" is refused.
    if (hostEnd < end && *hostEnd != L':')
        return false;
    size_t hostLength = static_cast<size_t>(hostEnd - text);
    if (hostLength == 0 || hostLength >= size)
        return false;
    wmemcpy(host, text, hostLength);
    host[hostLength] = 0;
    return true;
}

} // namespace

void FormatUpdateAddress(const wchar_t* text, wchar_t* url, int size)
{
    if (!url || size <= 0)
        return;
    if (!text)
        text = L"";
    _snwprintf(url, static_cast<size_t>(size), L"%ls%ls", wcsstr(text, L"://") ? L"" : kHttps,
               text);
    url[size - 1] = 0;
}

bool IsUpdateAddressAllowed(const wchar_t* url)
{
    if (!url)
        return false;
    bool secure = StartsWith(url, kHttps);
    if (!secure && !StartsWith(url, kHttp))
        return false;
    wchar_t host[256];
    // Runs for https as well, so an https address with an empty or ambiguous host is also refused.
    if (!ReadHost(url + wcslen(secure ? kHttps : kHttp), host, 256))
        return false;
    if (secure)
        return true;
    return _wcsicmp(host, L"127.0.0.1") == 0 || _wcsicmp(host, L"[::1]") == 0 ||
           _wcsicmp(host, L"localhost") == 0;
}
