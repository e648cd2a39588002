#include "platform/pimstore/store/ReadHelper.h"

#include "platform/devicefiles/DeviceGuard.h"

#include <windows.h>

#include <atomic>
#include <cstdint>

namespace tarvel::pimstore {

namespace {

// Two helpers: at four times the large device the checks of one took five
// milliseconds more than the read they ran beside. Each has a slot: kGone
// while it has no thread, kIdle while its thread waits for work, a job's
// address when the job is offered to it, and the address with its low bit
// set while it runs the job.
constexpr size_t kHelpers = 2;
constexpr uintptr_t kGone = 0;
constexpr uintptr_t kIdle = 2;
constinit std::atomic<uintptr_t> g_slots[kHelpers]{};
std::atomic<unsigned long> g_idleMs{kHelperIdleMs};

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

// Waits while the slot is idle; false once the helper has waited its time
// and marked the slot gone, so that the next offer makes a new helper.
bool WaitForWork(std::atomic<uintptr_t>& slot)
{
    const ULONGLONG until = GetTickCount64() + g_idleMs.load();
    for (;;) {
        uintptr_t idle = kIdle;
        if (slot.load(std::memory_order_acquire) != kIdle)
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= until)
            return !slot.compare_exchange_strong(idle, kGone);
        WaitOnAddress(&slot, &idle, sizeof idle, static_cast<DWORD>(until - now));
    }
}

bool MakeHelper(LPTHREAD_START_ROUTINE main, size_t index)
{
    // The helper runs this module's code until it ends, so it holds the
    // module loaded until then.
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
    while (WaitForWork(slot)) {
        uintptr_t offered = slot.load(std::memory_order_acquire);
        if (offered == kIdle || !slot.compare_exchange_strong(offered, offered | 1))
            continue;
        reinterpret_cast<HelperJob*>(offered)->Run();
        slot.store(kIdle, std::memory_order_release);
        WakeByAddressAll(&slot);
    }
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&MakeHelper), &self);
    FreeLibraryAndExitThread(self, 0);
}

bool ReadHelper::Offer(HelperJob& job, bool toOne)
{
    bool taken = false;
    // Waiting helpers first: making one costs the caller its start.
    for (const uintptr_t from : {kIdle, kGone})
        for (size_t i = 0; i < kHelpers && !(taken && toOne); ++i) {
            uintptr_t expected = from;
            if (!g_slots[i].compare_exchange_strong(expected, Offered(job)))
                continue;
            if (from == kIdle ||
                MakeHelper(GuardedThreadEntryBy<ReportDeviceFault, Main, L"ReadHelper">, i)) {
                WakeByAddressAll(&g_slots[i]);
                taken = true;
            } else {
                // No thread has seen the offer.
                g_slots[i].store(kGone, std::memory_order_release);
                WakeByAddressAll(&g_slots[i]);
            }
        }
    return taken;
}

void ReadHelper::Join(HelperJob& job)
{
    for (std::atomic<uintptr_t>& slot : g_slots) {
        uintptr_t expected = kIdle;
        if (slot.compare_exchange_strong(expected, Offered(job)))
            WakeByAddressAll(&slot);
    }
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
        if (!slot.compare_exchange_strong(offered, kIdle))
            WaitWhileSlotIs(slot, Running(job));
    }
}

size_t ReadHelper::LiveForTesting()
{
    size_t live = 0;
    for (const std::atomic<uintptr_t>& slot : g_slots)
        live += slot.load() != kGone;
    return live;
}

unsigned long ReadHelper::SetIdleForTesting(unsigned long ms)
{
    return g_idleMs.exchange(ms);
}

} // namespace tarvel::pimstore
