#include "platform/pimstore/store/ReadHelper.h"

#include "platform/devicefiles/DeviceGuard.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

namespace tarvel::pimstore {

namespace {

// The helper's slot: 0 when it is idle, a job's address when the job is
// offered to it, and the address with its low bit set while it runs the job.
constinit std::atomic<uintptr_t> g_slot{0};

uintptr_t Offered(HelperJob& job)
{
    return reinterpret_cast<uintptr_t>(&job);
}

uintptr_t Running(HelperJob& job)
{
    return Offered(job) | 1;
}

void WaitWhileSlotIs(uintptr_t unchanged)
{
    while (g_slot.load(std::memory_order_acquire) == unchanged)
        WaitOnAddress(&g_slot, &unchanged, sizeof unchanged, INFINITE);
}

bool MakeHelper(LPTHREAD_START_ROUTINE main)
{
    // The helper runs this module's code for as long as the process lives,
    // so it holds the module loaded.
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&MakeHelper), &self))
        return false;
    HANDLE thread = CreateThread(nullptr, 256 * 1024, main, nullptr,
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) {
        FreeLibrary(self);
        return false;
    }
    CloseHandle(thread);
    return true;
}

} // namespace

DWORD WINAPI ReadHelper::Main(void*)
{
    for (;;) {
        WaitWhileSlotIs(0);
        uintptr_t offered = g_slot.load(std::memory_order_acquire);
        if (!g_slot.compare_exchange_strong(offered, offered | 1))
            continue;
        reinterpret_cast<HelperJob*>(offered)->Run();
        g_slot.store(0, std::memory_order_release);
        WakeByAddressAll(&g_slot);
    }
}

bool ReadHelper::Offer(HelperJob& job)
{
    static const bool made =
        MakeHelper(GuardedThreadEntryBy<ReportDeviceFault, Main, L"ReadHelper">);
    uintptr_t idle = 0;
    if (!made || !g_slot.compare_exchange_strong(idle, Offered(job)))
        return false;
    WakeByAddressAll(&g_slot);
    return true;
}

void ReadHelper::Withdraw(HelperJob& job)
{
    uintptr_t offered = Offered(job);
    if (!g_slot.compare_exchange_strong(offered, 0))
        WaitWhileSlotIs(Running(job));
}

} // namespace tarvel::pimstore
