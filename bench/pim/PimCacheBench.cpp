// Times the appointment cache on the large generated device: logon, then
// the appointments (every occurrence) of a six-week window around today
// through the loader thread, as the main window asks for them at start-up,
// and the memory the loaded cache holds.
//
//   pim_bench [--device <folder>]   (default: a fresh generated device)

#include "bench/support/BenchSupport.h"
#include "core/DateTime.h"
#include "pim/AppointmentCache.h"
#include "pim/AppointmentItem.h"
#include "pim/PimConnection.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using namespace bench;
constexpr UINT kLoaded = 0x8003;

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
    cache->SetLoadFlags(kProgramAppointmentLoadFlags);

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
    return RunOnDevice(argc, argv, "pim_bench", Bench);
}
