// Times the appointment cache on the large generated device: logon, then
// the appointments (every occurrence) of a six-week window around today
// through the loader thread, as the main window asks for them at start-up,
// and the memory the loaded cache holds.
//
//   pim_bench [--device <folder>]   (default: a fresh generated device)

#include "core/DateTime.h"
#include "pim/AppointmentCache.h"
#include "pim/AppointmentItem.h"
#include "pim/PimConnection.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr UINT kLoaded = 0x8003;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::wstring ExeFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    return p.substr(0, p.find_last_of(L'\\'));
}

bool Run(const std::wstring& command)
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

// Committed private memory; the process counters stay at zero under Wine.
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

bool WaitLoaded(HWND window, DWORD timeoutMs)
{
    DWORD begin = GetTickCount();
    while (GetTickCount() - begin < timeoutMs) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.hwnd == window && msg.message == kLoaded)
                return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return false;
}

int Bench(const std::wstring& device)
{
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr);
    const SIZE_T before = PrivateBytes();
    auto start = Clock::now();
    PimConnection connection;
    if (!connection.Logon(nullptr, false, nullptr, 0, nullptr)) {
        std::fprintf(stderr, "pim_bench: cannot log on to the device\n");
        return 2;
    }
    const double logonMs = MsSince(start);
    AppointmentCache* cache = connection.GetAppointmentCache();
    cache->SetLoadFlags(0xD3);

    // The month of today with seven days on either side.
    SYSTEMTIME today;
    GetLocalTime(&today);
    const double first = DateFromParts(today.wMonth, 1, today.wYear) - 7;
    const double last = NextMonth(DateFromParts(today.wMonth, 1, today.wYear)) - 1 + 7;
    const SIZE_T loggedOn = PrivateBytes();
    start = Clock::now();
    RequestAppointmentRange(cache, first, last, window, kLoaded, 0);
    if (!WaitLoaded(window, 120000)) {
        std::fprintf(stderr, "pim_bench: the range did not load\n");
        return 3;
    }
    const double loadMs = MsSince(start);
    const SIZE_T loaded = PrivateBytes();
    const int entries = cache->GetLoadedAppointments()->Count();

    std::printf("PIM data layer on the large generated device\n");
    std::printf("  %-52s %10.2f ms\n", "logon", logonMs);
    std::printf("  %-52s %10.2f ms\n", "appointments of a six-week window (loader thread)",
                loadMs);
    std::printf("  %-52s %10d\n", "entries loaded (occurrences included)", entries);
    std::printf("  %-52s %10.2f KB\n", "cache memory after the load",
                (static_cast<double>(loaded) - static_cast<double>(loggedOn)) / 1024.0);
    std::printf("  %-52s %10.2f KB\n", "process memory before logon", before / 1024.0);
    connection.Logoff();
    DestroyWindow(window);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring device;
    bool generated = false;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::wstring(argv[i]) == L"--device")
            device = argv[i + 1];
    if (device.empty()) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        device = std::wstring(temp) + L"tarvel-pim-bench-" + std::to_wstring(GetCurrentProcessId());
        std::printf("generating the large device...\n");
        if (!Run(L"\"" + ExeFolder() + L"\\tarveldev.exe\" create \"" + device +
                 L"\" --generate")) {
            std::fprintf(stderr, "pim_bench: the device could not be generated\n");
            return 2;
        }
        generated = true;
    }
    int result = Bench(device);
    if (generated)
        RemoveTree(device);
    return result;
}
