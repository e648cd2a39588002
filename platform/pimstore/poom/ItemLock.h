#pragma once

#include <windows.h>

#include <atomic>

namespace tarvel::pimstore {

// The lock of one item object, recursive for its owner thread. A range's
// load makes and drops thousands of items and takes each one's lock a dozen
// times, almost never against another thread: the lock is one word, free to
// make and drop, and taken with one exchange. (A std::recursive_mutex of this
// runtime allocates on its first lock; deleting a critical section calls the
// server under Wine; a slim lock wakes waiters on every release.)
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
            for (unsigned attempt = 0;; ++attempt) {
                DWORD free = 0;
                if (m_owner.compare_exchange_weak(free, me, std::memory_order_acquire,
                                                  std::memory_order_relaxed))
                    break;
                // A holder of lower priority must get to run: after a short
                // spin the wait gives up the processor, then sleeps.
                if (attempt < 64)
                    YieldProcessor();
                else if (attempt < 128)
                    SwitchToThread();
                else
                    Sleep(1);
            }
        }
        ++m_depth;
    }
    void unlock()
    {
        if (--m_depth == 0)
            m_owner.store(0, std::memory_order_release);
    }

private:
    std::atomic<DWORD> m_owner{0};
    unsigned m_depth = 0;
};

} // namespace tarvel::pimstore
