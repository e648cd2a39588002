#pragma once

#include <windows.h>

#include "Views/base/ViewLock.h"

class CViewBase;

// The lock and the two background threads of one view: the loader runs the
// view's LoadData below normal priority, the painter its Paint above normal,
// so that drawing preempts loading and the UI thread only wakes them.
//
// A wake clears the thread's still-current flag before it sets the event: a
// run in progress sees the flag drop and ends early, and the event, which
// stays set, starts one more complete run with the newest state.
class ViewWorker {
public:
    // How long Stop waits for each thread to end.
    static constexpr DWORD kStopWaitMs = 3000;

    ViewWorker();
    virtual ~ViewWorker();
    ViewWorker(const ViewWorker&) = delete;
    ViewWorker& operator=(const ViewWorker&) = delete;

    // The first call creates the events and both threads (false, and nothing
    // left behind, when any of them cannot be made); later calls Reset.
    bool Start(CViewBase* view);
    // Clears the running and still-current flags and resets the three events.
    void Reset();
    // Asks both threads to end without waiting for them, so that the views
    // of a whole program end side by side.
    void RequestStop();
    // Ends both threads and frees the events; the wait answers what they send
    // to the calling thread meanwhile. A thread that has not ended within the
    // wait keeps the lock, the events and the flags it uses: they are left
    // for the process's end instead of being freed under it. True when both
    // threads ended.
    bool Stop(DWORD waitMs = kStopWaitMs);
    // A thread outlived Stop: what it reads must stay until the process ends.
    bool IsAbandoned() const { return m_abandoned; }

    // The view lock: exists from construction, so that UI-thread code may
    // take it before the first activation.
    ViewLock* GetLock();
    bool IsStarted() const;

    void WakeLoader();
    void WakePainter();
    // A deactivated view's running load or paint ends at its next check.
    void ClearStillCurrent();
    bool IsLoaderStillCurrent() const;
    bool IsPainterStillCurrent() const;
    bool IsLoaderRunning() const;
    bool IsPainterRunning() const;
    // Neither running nor woken for another run.
    bool IsLoaderIdle() const;
    bool IsPainterIdle() const;

protected:
    // What Start makes; a test worker overrides them to fail.
    virtual HANDLE MakeEvent();
    virtual HANDLE MakeThread(LPTHREAD_START_ROUTINE entry, void* parameter, DWORD* id);

private:
    // What the threads share with the worker: on the heap, so that a thread
    // that outlives Stop still finds it.
    struct Shared {
        ViewLock lock;
        HANDLE paintEvent = nullptr;
        HANDLE dataEvent = nullptr;
        HANDLE quitEvent = nullptr;
        volatile LONG loaderRunning = 0;
        volatile LONG loaderStillCurrent = 0;
        volatile LONG painterRunning = 0;
        volatile LONG painterStillCurrent = 0;
        CViewBase* view = nullptr;
    };

    // One thread's loop: wait for its event, then run its work with its
    // running and still-current flags set.
    struct Loop {
        Shared* shared;
        HANDLE quitEvent;
        HANDLE workEvent;
        volatile LONG* running;
        volatile LONG* stillCurrent;
        void (*setPriority)();
        void (*work)(Shared* shared);
    };

    static DWORD WINAPI LoaderEntry(void* parameter);
    static DWORD WINAPI PainterEntry(void* parameter);
    static void RunLoop(const Loop& loop);
    static void PaintOnce(Shared* shared);
    // The view lock's hand-back of a frame the painter skipped.
    static void WakeOwedFrame(void* context);
    void CloseEvents();
    // Ends a thread that Start made before a later step failed.
    bool EndThread(HANDLE& thread, DWORD waitMs);

    Shared* m_shared;
    HANDLE m_painterThread = nullptr;
    DWORD m_painterThreadId = 0;
    HANDLE m_loaderThread = nullptr;
    DWORD m_loaderThreadId = 0;
    LONG m_started = 0;
    // Set when a thread outlived Stop: the shared block is then never freed.
    bool m_abandoned = false;
};
