#include "platform/pimstore/store/DeviceFolder.h"

#include <windows.h>

#include <vector>

namespace tarvel::pimstore {

namespace {

std::wstring WithoutTrailingSlash(std::wstring path)
{
    while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

std::wstring FullPath(const std::wstring& path)
{
    DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (n == 0)
        return path;
    std::wstring full(n, L'\0');
    n = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    full.resize(n);
    return full;
}

} // namespace

std::wstring DeviceFolder()
{
    DWORD n = GetEnvironmentVariableW(L"TARVEL_DEVICE", nullptr, 0);
    if (n > 1) {
        std::wstring value(n, L'\0');
        n = GetEnvironmentVariableW(L"TARVEL_DEVICE", value.data(), n);
        value.resize(n);
        if (!value.empty())
            return WithoutTrailingSlash(FullPath(value));
    }
    std::vector<wchar_t> exe(MAX_PATH);
    for (;;) {
        DWORD len = GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()));
        if (len == 0)
            return L"device";
        if (len < exe.size()) {
            std::wstring path(exe.data(), len);
            size_t slash = path.find_last_of(L"\\/");
            return (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) +
                   L"device";
        }
        exe.resize(exe.size() * 2);
    }
}

std::wstring StorePath(const std::wstring& deviceFolder)
{
    return deviceFolder + L"\\pim.vol";
}

} // namespace tarvel::pimstore
