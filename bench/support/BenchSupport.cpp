#include "bench/support/BenchSupport.h"

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

bool RunToEnd(const std::wstring& command)
{
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::wstring line = command;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return false;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return code == 0;
}

void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring full = path + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(find, &data));
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

} // namespace

std::wstring ExeFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    return p.substr(0, p.find_last_of(L'\\'));
}

double StoreFileBytes(const std::wstring& device)
{
    WIN32_FILE_ATTRIBUTE_DATA file{};
    if (!GetFileAttributesExW((device + L"\\pim.vol").c_str(), GetFileExInfoStandard, &file))
        return -1;
    return static_cast<double>(file.nFileSizeHigh) * 4294967296.0 + file.nFileSizeLow;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

SIZE_T PrivateBytes()
{
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION info{};
    for (char* at = nullptr; VirtualQuery(at, &info, sizeof(info)) == sizeof(info);
         at = static_cast<char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE)
            total += info.RegionSize;
        if (static_cast<char*>(info.BaseAddress) + info.RegionSize < at)
            break;
    }
    return total;
}

void Row(const char* what, double value, const char* unit, const char* aim, bool met)
{
    std::printf("  %-52s %10.3f %-3s %-14s %s\n", what, value, unit, aim,
                *aim ? (met ? "ok" : "MISSED") : "");
}

bool WaitForMessage(HWND window, UINT message)
{
    const DWORD begin = GetTickCount();
    while (GetTickCount() - begin < 60000) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == window && msg.message == message)
                return true;
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return false;
}

int RunOnDevice(int argc, wchar_t** argv, const char* programName,
                int (*benchmark)(const std::wstring& device))
{
    std::wstring device;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::wstring(argv[i]) == L"--device")
            device = argv[i + 1];
    const bool generated = device.empty();
    if (generated) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        device =
            std::wstring(temp) + L"tarvel-bench-device-" + std::to_wstring(GetCurrentProcessId());
        std::printf("generating the large device...\n");
        auto start = Clock::now();
        if (!RunToEnd(L"\"" + ExeFolder() + L"\\tarveldev.exe\" create \"" + device +
                      L"\" --generate")) {
            std::fprintf(stderr, "%s: the device could not be generated\n", programName);
            return 2;
        }
        std::printf("  generated in %.1f s\n", MsSince(start) / 1000);
    }
    const int result = benchmark(device);
    if (generated)
        RemoveTree(device);
    return result;
}

} // namespace bench
