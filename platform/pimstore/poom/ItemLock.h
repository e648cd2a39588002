#pragma once

#include <windows.h>

#include <atomic>

namespace tarvel::pimstore {

// The lock of one item object, recursive for its owner thread. A range's
// load makes and drops thousands of items, so the lock costs nothing to make
// or drop: a std::recursive_mutex of this runtime allocates on its first lock
// and frees when it goes, and deleting a critical section calls the server
// under Wine. A slim lock needs neither.
class ItemLock {
public:
    ItemLock() = default;
    ItemLock(const ItemLock&) = delete;
    ItemLock& operator=(const ItemLock&) = delete;

    void lock()
    {
        // Only this thread ever stores its own id: a stale read is never it.
        const DWORD me = GetCurrentThreadId();
        if (m_owner.load(std::memory_order_relaxed) != me) {
            AcquireSRWLockExclusive(&m_lock);
            m_owner.store(me, std::memory_order_relaxed);
        }
        ++m_depth;
    }
    void unlock()
    {
        if (--m_depth == 0) {
            m_owner.store(0, std::memory_order_relaxed);
            ReleaseSRWLockExclusive(&m_lock);
        }
    }

private:
    SRWLOCK m_lock = SRWLOCK_INIT;
    std::atomic<DWORD> m_owner{0};
    unsigned m_depth = 0;
};

} // namespace tarvel::pimstore
