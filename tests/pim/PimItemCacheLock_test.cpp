#include <gtest/gtest.h>

#include <stdexcept>

#include "pim/PimItemCache.h"

namespace {

DWORD WINAPI LockAndLeave(void* cache)
{
    static_cast<PimItemCache*>(cache)->Lock();
    static_cast<PimItemCache*>(cache)->Unlock();
    return 7;
}

// Another thread can take the lock: a lock left held would keep it waiting
// (and the test program with it) for good.
DWORD LockFromAnotherThread(PimItemCache& cache)
{
    HANDLE thread = CreateThread(nullptr, 0, LockAndLeave, &cache, 0, nullptr);
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    CloseHandle(thread);
    return code;
}

} // namespace

TEST(PimItemCacheLock, GivesTheLockBackOnEveryWayOut)
{
    PimItemCache cache;
    try {
        PimItemCacheLock lock(&cache);
        throw std::runtime_error("load failed");
    } catch (const std::exception&) {
    }
    EXPECT_EQ(7u, LockFromAnotherThread(cache));

    // Given back early, as a loader does before it posts its count, and not
    // again on the way out.
    {
        PimItemCacheLock lock(&cache);
        lock.Unlock();
        EXPECT_EQ(7u, LockFromAnotherThread(cache));
    }
    EXPECT_EQ(7u, LockFromAnotherThread(cache));
}
