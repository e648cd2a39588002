#include <devicecompat.h>

#include "integration/WebAccess.h"

#include <cstdio>
#include <cwchar>

namespace {

constexpr wchar_t kBrowser[] = L"\\windows\\iexplore.exe";
constexpr int kUrlSize = 1024;

}  // namespace

bool StartBrowser(const wchar_t* url)
{
    if (!url)
        return false;
    wchar_t commandLine[kUrlSize];
    wcsncpy(commandLine, url, kUrlSize - 1);
    commandLine[kUrlSize - 1] = 0;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(kBrowser, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool OpenUrlInBrowser(const wchar_t* text)
{
    if (!text)
        return false;
    wchar_t url[kUrlSize];
    if (_wcsnicmp(text, L"ht", 2) != 0)
        _snwprintf(url, kUrlSize, L"http://%s", text);
    else
        wcsncpy(url, text, kUrlSize - 1);
    url[kUrlSize - 1] = 0;
    return StartBrowser(url);
}
