#include "platform/pimstore/store/ReadHelper.h"

#include "platform/devicefiles/DeviceGuard.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

namespace tarvel::pimstore {

namespace {

// Two helpers: at four times the large device the checks of one took five
// milliseconds more than the read they ran beside. Each has a slot: 0 when
// it is idle, a job's address when the job is offered to it, and the
// address with its low bit set while it runs the job.
constexpr size_t kHelpers = 2;
constinit std::atomic<uintptr_t> g_slots[kHelpers]{};

uintptr_t Offered(HelperJob& job)
{
    return reinterpret_cast<uintptr_t>(&job);
}

uintptr_t Running(HelperJob& job)
{
    return Offered(job) | 1;
}

void WaitWhileSlotIs(std::atomic<uintptr_t>& slot, uintptr_t unchanged)
{
    while (slot.load(std::memory_order_acquire) == unchanged)
        WaitOnAddress(&slot, &unchanged, sizeof unchanged, INFINITE);
}

bool MakeHelper(LPTHREAD_START_ROUTINE main, size_t index)
{
    // The helper runs this module's code for as long as the process lives,
    // so it holds the module loaded.
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&MakeHelper), &self))
        return false;
    HANDLE thread = CreateThread(nullptr, 256 * 1024, main, &g_slots[index],
                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (!thread) {
        FreeLibrary(self);
        return false;
    }
    CloseHandle(thread);
    return true;
}

} // namespace

DWORD WINAPI ReadHelper::Main(void* parameter)
{
    std::atomic<uintptr_t>& slot = *static_cast<std::atomic<uintptr_t>*>(parameter);
    for (;;) {
        WaitWhileSlotIs(slot, 0);
        uintptr_t offered = slot.load(std::memory_order_acquire);
        if (!slot.compare_exchange_strong(offered, offered | 1))
            continue;
        reinterpret_cast<HelperJob*>(offered)->Run();
        slot.store(0, std::memory_order_release);
        WakeByAddressAll(&slot);
    }
}

size_t ReadHelper::Helpers()
{
    static const size_t made = [] {
        size_t n = 0;
        while (n < kHelpers &&
               MakeHelper(GuardedThreadEntryBy<ReportDeviceFault, Main, L"ReadHelper">, n))
            ++n;
        return n;
    }();
    return made;
}

bool ReadHelper::Offer(HelperJob& job, bool toOne)
{
    bool taken = false;
    for (size_t i = 0, made = Helpers(); i < made && !(taken && toOne); ++i) {
        uintptr_t idle = 0;
        if (g_slots[i].compare_exchange_strong(idle, Offered(job))) {
            WakeByAddressAll(&g_slots[i]);
            taken = true;
        }
    }
    return taken;
}

void ReadHelper::WaitFor(HelperJob& job)
{
    for (std::atomic<uintptr_t>& slot : g_slots) {
        WaitWhileSlotIs(slot, Offered(job));
        WaitWhileSlotIs(slot, Running(job));
    }
}

void ReadHelper::Withdraw(HelperJob& job)
{
    for (std::atomic<uintptr_t>& slot : g_slots) {
        uintptr_t offered = Offered(job);
        if (!slot.compare_exchange_strong(offered, 0))
            WaitWhileSlotIs(slot, Running(job));
    }
}

} // namespace tarvel::pimstore
