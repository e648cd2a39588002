#pragma once

#include <windows.h>

// Waits while the condition holds, at most the time given (INFINITE: until it
// fails), answering the messages other threads send to this one meanwhile: a
// loader that shows or hides a list's scroll bar under the view lock sends
// the window its new frame and waits for this thread's answer. True when the
// condition no longer holds.
template <class Pred> bool WaitWhileAnswering(Pred pred, DWORD timeoutMs, DWORD stepMs)
{
    const DWORD begin = GetTickCount();
    while (pred()) {
        if (timeoutMs != INFINITE && GetTickCount() - begin >= timeoutMs)
            return false;
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, stepMs, QS_SENDMESSAGE);
    }
    return true;
}

// Waits for the object, at most the time given (INFINITE: until it is
// signalled), answering the messages other threads send to this one
// meanwhile, as WaitWhileAnswering does: a view's thread may wait for this
// thread's answer before it can end. True when the object was signalled.
inline bool WaitForObjectAnswering(HANDLE object, DWORD timeoutMs)
{
    const DWORD begin = GetTickCount();
    for (;;) {
        // What was sent before is answered here; what comes later wakes the wait.
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        DWORD left = timeoutMs;
        if (timeoutMs != INFINITE) {
            const DWORD spent = GetTickCount() - begin;
            left = spent < timeoutMs ? timeoutMs - spent : 0;
        }
        const DWORD result = MsgWaitForMultipleObjects(1, &object, FALSE, left, QS_SENDMESSAGE);
        if (result == WAIT_OBJECT_0)
            return true;
        if (result != WAIT_OBJECT_0 + 1 || left == 0)
            return false;
    }
}

// The lock of one view's data, which its UI thread, its loader and its
// painter share, with an entry for each of them (the UI thread has two: a
// wait and a try). Each entry holds the lock for one scope; a null lock
// holds nothing.
class ViewLock {
public:
    ViewLock() { InitializeCriticalSection(&m_section); }
    ~ViewLock() { DeleteCriticalSection(&m_section); }
    ViewLock(const ViewLock&) = delete;
    ViewLock& operator=(const ViewLock&) = delete;

    // Wakes the painter for a frame it skipped. A skipped frame is owed, and
    // whichever entry leaves the lock next hands it back: the change that
    // asked for the frame was made under the lock, so nothing else would ask
    // again, and a view could stay unpainted until the next input.
    using OwedFrameWake = void (*)(void* context);
    void SetOwedFrameWake(OwedFrameWake wake, void* context)
    {
        m_wake = wake;
        m_wakeContext = context;
    }

    // What the entries share: each holds the lock from its construction,
    // when it got it, to the end of its scope.
    class Entry {
    public:
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

        bool Owns() const { return m_lock != nullptr; }

    protected:
        explicit Entry(ViewLock* held) : m_lock(held) {}
        ~Entry()
        {
            if (m_lock)
                m_lock->Leave();
        }

    private:
        ViewLock* m_lock;
    };

    // The UI thread's entry: while a worker has the lock, the wait answers
    // the messages other threads send to this one. Handlers reached that way
    // must not wait for the lock themselves (they try it).
    class Ui : public Entry {
    public:
        explicit Ui(ViewLock* lock) : Entry(Wait(lock)) {}

    private:
        static constexpr DWORD kPollMs = 5;
        static ViewLock* Wait(ViewLock* lock)
        {
            if (lock)
                WaitWhileAnswering([lock] { return !lock->TryEnter(); }, INFINITE, kPollMs);
            return lock;
        }
    };

    // The UI thread's try: once, without waiting. A failed try owes no frame:
    // what it skipped (a layout, a selection, a typed key) is done again by
    // the owner when it is done, or by a retry, never by the painter.
    class UiTry : public Entry {
    public:
        explicit UiTry(ViewLock* lock) : Entry(lock && lock->TryEnter() ? lock : nullptr) {}
    };

    // The loader's entry: it blocks until the lock is free.
    class Loader : public Entry {
    public:
        explicit Loader(ViewLock* lock) : Entry(Block(lock)) {}

    private:
        static ViewLock* Block(ViewLock* lock)
        {
            if (lock)
                lock->Enter();
            return lock;
        }
    };

    // The painter's entry: it tries once and skips its frame when the
    // loader holds the data.
    class Painter : public Entry {
    public:
        explicit Painter(ViewLock* lock) : Entry(lock && lock->TryForFrame() ? lock : nullptr) {}
    };

private:
    bool TryEnter() { return TryEnterCriticalSection(&m_section) != FALSE; }
    void Enter() { EnterCriticalSection(&m_section); }
    // The frame is owed before the try: an owner that leaves between a
    // failed try and the mark would otherwise never see it.
    bool TryForFrame()
    {
        InterlockedExchange(&m_frameOwed, 1);
        if (!TryEnter())
            return false;
        InterlockedExchange(&m_frameOwed, 0);
        return true;
    }
    void Leave()
    {
        LeaveCriticalSection(&m_section);
        if (InterlockedExchange(&m_frameOwed, 0) && m_wake)
            m_wake(m_wakeContext);
    }

    CRITICAL_SECTION m_section;
    volatile LONG m_frameOwed = 0;
    OwedFrameWake m_wake = nullptr;
    void* m_wakeContext = nullptr;
};
