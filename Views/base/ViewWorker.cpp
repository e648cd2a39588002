#include "Views/base/ViewWorker.h"

#include <initializer_list>

#include "Views/base/CViewBase.h"
#include "core/BaseServices.h"
#include "core/CMemoryDC.h"
#include "core/GdiHolders.h"
#include "core/LogFile.h"
#include "core/WorkerThread.h"

ViewWorker::ViewWorker() : m_shared(new Shared) {}

ViewWorker::~ViewWorker()
{
    Stop();
    if (!m_abandoned)
        delete m_shared;
}

ViewLock* ViewWorker::GetLock()
{
    return &m_shared->lock;
}

bool ViewWorker::IsStarted() const
{
    return m_started != 0;
}

HANDLE ViewWorker::MakeEvent()
{
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

HANDLE ViewWorker::MakeThread(LPTHREAD_START_ROUTINE entry, void* parameter, DWORD* id)
{
    return StartWorkerThread(entry, parameter, id);
}

void ViewWorker::CloseEvents()
{
    for (HANDLE* event : {&m_shared->paintEvent, &m_shared->dataEvent, &m_shared->quitEvent}) {
        if (*event)
            CloseHandle(*event);
        *event = nullptr;
    }
}

bool ViewWorker::EndThread(HANDLE& thread, DWORD waitMs)
{
    if (!thread)
        return true;
    // A loader may be waiting for this thread to answer it (a list's scroll
    // bar changed under the view lock): a wait deaf to it would never end.
    bool ended = WaitForObjectAnswering(thread, waitMs);
    CloseHandle(thread);
    thread = nullptr;
    return ended;
}

bool ViewWorker::Start(CViewBase* view)
{
    if (m_started) {
        Reset();
        return true;
    }
    if (m_abandoned) {
        // The old block still belongs to a thread that never ended.
        m_shared = new Shared;
        m_abandoned = false;
    }
    Shared* shared = m_shared;
    shared->view = view;
    shared->lock.SetOwedFrameWake(WakeOwedFrame, shared);
    for (volatile LONG* flag : {&shared->loaderRunning, &shared->loaderStillCurrent,
                                &shared->painterRunning, &shared->painterStillCurrent})
        InterlockedExchange(flag, 0);
    shared->paintEvent = MakeEvent();
    shared->dataEvent = MakeEvent();
    shared->quitEvent = MakeEvent();
    if (!shared->paintEvent || !shared->dataEvent || !shared->quitEvent) {
        LogPrintf(L"View worker: an event could not be made (%lu)", GetLastError());
        CloseEvents();
        return false;
    }
    m_loaderThread = MakeThread(LoaderEntry, shared, &m_loaderThreadId);
    if (m_loaderThread)
        m_painterThread = MakeThread(PainterEntry, shared, &m_painterThreadId);
    if (!m_loaderThread || !m_painterThread) {
        LogPrintf(L"View worker: a thread could not be made (%lu)", GetLastError());
        // The loader may already wait on the events: it ends before they go.
        SetEvent(shared->quitEvent);
        if (!EndThread(m_loaderThread, kStopWaitMs)) {
            m_abandoned = true;
            return false;
        }
        CloseEvents();
        return false;
    }
    m_started = 1;
    return true;
}

void ViewWorker::Reset()
{
    if (!m_started)
        return;
    Shared* shared = m_shared;
    for (volatile LONG* flag : {&shared->loaderRunning, &shared->loaderStillCurrent,
                                &shared->painterRunning, &shared->painterStillCurrent})
        InterlockedExchange(flag, 0);
    ResetEvent(shared->paintEvent);
    ResetEvent(shared->dataEvent);
    ResetEvent(shared->quitEvent);
}

void ViewWorker::RequestStop()
{
    if (!m_started)
        return;
    ClearStillCurrent();
    SetEvent(m_shared->quitEvent);
}

bool ViewWorker::Stop(DWORD waitMs)
{
    if (!m_started)
        return true;
    RequestStop();
    m_started = 0;
    bool painterEnded = EndThread(m_painterThread, waitMs);
    bool loaderEnded = EndThread(m_loaderThread, waitMs);
    m_painterThreadId = m_loaderThreadId = 0;
    if (!painterEnded || !loaderEnded) {
        LogPrintf(L"View worker: a thread did not end in %lu ms; its lock and events are kept",
                  waitMs);
        m_abandoned = true;
        return false;
    }
    CloseEvents();
    return true;
}

void ViewWorker::WakeLoader()
{
    if (!m_started)
        return;
    InterlockedExchange(&m_shared->loaderStillCurrent, 0);
    SetEvent(m_shared->dataEvent);
}

void ViewWorker::WakePainter()
{
    if (!m_started)
        return;
    InterlockedExchange(&m_shared->painterStillCurrent, 0);
    SetEvent(m_shared->paintEvent);
}

void ViewWorker::WakeOwedFrame(void* context)
{
    auto* shared = static_cast<Shared*>(context);
    InterlockedExchange(&shared->painterStillCurrent, 0);
    if (shared->paintEvent)
        SetEvent(shared->paintEvent);
}

void ViewWorker::ClearStillCurrent()
{
    InterlockedExchange(&m_shared->loaderStillCurrent, 0);
    InterlockedExchange(&m_shared->painterStillCurrent, 0);
}

bool ViewWorker::IsLoaderStillCurrent() const
{
    return m_shared->loaderStillCurrent != 0;
}

bool ViewWorker::IsPainterStillCurrent() const
{
    return m_shared->painterStillCurrent != 0;
}

bool ViewWorker::IsLoaderRunning() const
{
    return m_shared->loaderRunning != 0;
}

bool ViewWorker::IsPainterRunning() const
{
    return m_shared->painterRunning != 0;
}

namespace {

// The run flag goes up before the event is reset (RunLoop): an event that
// is no longer set means a run that has begun or ended.
bool IsIdle(HANDLE workEvent, const volatile LONG& running)
{
    if (workEvent && WaitForSingleObject(workEvent, 0) == WAIT_OBJECT_0)
        return false;
    return running == 0;
}

} // namespace

bool ViewWorker::IsLoaderIdle() const
{
    return IsIdle(m_shared->dataEvent, m_shared->loaderRunning);
}

bool ViewWorker::IsPainterIdle() const
{
    return IsIdle(m_shared->paintEvent, m_shared->painterRunning);
}

namespace {

void LogWorkerException(int line)
{
    LogException(0, L"%s\tFile:%s Line %d", L"Exception thrown.", L".\\Views\\ViewWorker", line);
}

} // namespace

void ViewWorker::RunLoop(const Loop& loop)
{
    // The quit event comes first: a stop wins over work that is still asked for.
    HANDLE events[2] = {loop.quitEvent, loop.workEvent};
    for (;;) {
        loop.setPriority();
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
            return;
        InterlockedExchange(loop.running, 1);
        ResetEvent(loop.workEvent);
        InterlockedExchange(loop.stillCurrent, 1);
        // One failed run must not end the thread: the next wake tries again.
        try {
            loop.work(loop.shared);
        } catch (...) {
            LogWorkerException(__LINE__);
        }
        InterlockedExchange(loop.running, 0);
    }
}

DWORD WINAPI ViewWorker::LoaderEntry(void* parameter)
{
    try {
        auto* shared = static_cast<Shared*>(parameter);
        if (shared && shared->view)
            RunLoop({shared, shared->quitEvent, shared->dataEvent, &shared->loaderRunning,
                     &shared->loaderStillCurrent, LowerThreadPriority,
                     [](Shared* s) { s->view->LoadData(); }});
    } catch (...) {
        LogWorkerException(__LINE__);
    }
    return 0;
}

DWORD WINAPI ViewWorker::PainterEntry(void* parameter)
{
    try {
        auto* shared = static_cast<Shared*>(parameter);
        if (shared && shared->view)
            RunLoop({shared, shared->quitEvent, shared->paintEvent, &shared->painterRunning,
                     &shared->painterStillCurrent, RaiseThreadPriority, PaintOnce});
    } catch (...) {
        LogWorkerException(__LINE__);
    }
    return 0;
}

void ViewWorker::PaintOnce(Shared* shared)
{
    // Without a window there is nothing to draw on (GetDC would give the screen).
    HWND window = shared->view->GetHwnd();
    if (!window)
        return;
    WindowDC dc(window);
    if (!dc.Get())
        return;
    {
        // Declared after the context: the saved objects go back before it is released.
        CMemoryDC memory(dc.Get());
        shared->view->Paint(memory);
    }
    // Under Wine a window's pixels reach the screen when its own thread next
    // looks at its queue; an idle UI thread would keep this frame back until
    // some later input, so it is woken once.
    PostMessageW(window, WM_NULL, 0, 0);
}
