/*
 * Collects step times in one fixed array that the threads share. KeepClockedSteps allocates it at
 * first use and restarts the count, StepClock's constructor and End take the two readings, and
 * ClockedSteps copies out what was stored.
 */
#include "platform/pimstore/store/StepClock.h"

#include <algorithm>
#include <atomic>
#include <memory>

namespace tarvel::pimstore {

namespace {

// A run through one checkpoint of the fourfold device is some 35,000
// commits of seven steps each.
constexpr size_t kKept = size_t{1} << 19;

std::atomic<bool> g_keeping{false};
std::atomic<size_t> g_next{0};
std::unique_ptr<ClockedTime[]> g_times;

int64_t Now()
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

} // namespace

void KeepClockedSteps(bool keep)
{
    g_keeping = false;
    if (!keep)
        return;
    if (!g_times)
        g_times = std::make_unique<ClockedTime[]>(kKept);
    g_next = 0;
    g_keeping = true;
}

std::vector<ClockedTime> ClockedSteps()
{
    if (!g_times)
        return {};
    const size_t n = std::min(g_next.load(), kKept);
    return std::vector<ClockedTime>(g_times.get(), g_times.get() + n);
}

StepClock::StepClock(ClockedStep step) : m_step(step)
{
    if (g_keeping.load(std::memory_order_relaxed))
        m_start = Now();
}

void StepClock::End()
{
    if (!m_start || !g_keeping.load(std::memory_order_relaxed))
        return;
    // The atomic count gives each ending step a place of its own without a lock. It runs on past
    // kKept while nothing more is stored, hence the min in ClockedSteps.
    const size_t at = g_next.fetch_add(1, std::memory_order_relaxed);
    if (at < kKept)
        g_times[at] = ClockedTime{m_step, GetCurrentThreadId(), m_start, Now()};
    m_start = 0;
}

} // namespace tarvel::pimstore
