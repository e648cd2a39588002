#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Views/base/CViewBase.h"
#include "Views/base/ViewWorker.h"
#include "tests/support/TarvelHarness.h"

namespace {

using tarvel::test::kStateWaitMs;
using tarvel::test::WaitFor;

// A view whose load can be held on a gate and then runs in steps that test
// the still-current flag, as a loader that works day by day does.
class WorkerView : public CViewBase {
public:
    WorkerView()
    {
        m_gate = CreateEventW(nullptr, TRUE, TRUE, nullptr);
        m_entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~WorkerView() override
    {
        // The worker ends before the gates go.
        GetWorker().Stop();
        CloseHandle(m_gate);
        CloseHandle(m_entered);
    }

    bool LoadData() override
    {
        ++loads;
        // Entered once it holds the lock, so that a paint woken next finds
        // it taken.
        ViewLock::Loader lock(GetViewLock());
        SetEvent(m_entered);
        WaitForSingleObject(m_gate, INFINITE);
        // As a list whose scroll bar comes or goes asks its window, on the
        // UI thread, to take its new frame.
        if (asksItsWindow && GetHwnd()) {
            SendMessageW(GetHwnd(), WM_NULL, 0, 0);
            ++answered;
        }
        for (int step = 0; step < 3; ++step) {
            if (!GetWorker().IsLoaderStillCurrent()) {
                ++stopped;
                return false;
            }
            ++steps;
        }
        SetDataReady(true);
        ++completed;
        if (paintsLoadedData)
            PaintLoadedData();
        return true;
    }
    bool Paint(CMemoryDC&) override
    {
        // A painter never waits for the lock: a busy lock skips the frame.
        ViewLock::Painter lock(GetViewLock());
        if (!lock.Owns()) {
            ++skipped;
            return true;
        }
        ++painted;
        return true;
    }

    // Starts the worker and a load that waits, holding the lock, until
    // ReleaseLoads; false when it did not begin.
    bool StartHeldLoad()
    {
        if (!GetWorker().Start(this))
            return false;
        ResetEvent(m_gate);
        WakeLoader();
        bool entered = WaitForSingleObject(m_entered, kStateWaitMs) == WAIT_OBJECT_0;
        ResetEvent(m_entered);
        return entered;
    }
    void ReleaseLoads() { SetEvent(m_gate); }
    bool MakeWindow()
    {
        return CreateWnd(L"Tvl.WorkerTestView", L"", WS_POPUP, 0, 0, 0, 20, 20, nullptr, 0, nullptr,
                         0, nullptr);
    }

    std::atomic<int> loads{0}, steps{0}, stopped{0}, completed{0}, painted{0}, skipped{0};
    std::atomic<int> answered{0};
    std::atomic<bool> asksItsWindow{false};
    std::atomic<bool> paintsLoadedData{false};

private:
    HANDLE m_gate;
    HANDLE m_entered;
};

bool Settles(WorkerView& view)
{
    return WaitFor(
        [&] { return !view.GetWorker().IsLoaderRunning() && !view.GetWorker().IsPainterRunning(); },
        kStateWaitMs);
}

TEST(ViewWorker, NothingRunsBeforeTheStart)
{
    WorkerView view;
    view.WakeLoader();
    view.WakePainter();
    EXPECT_FALSE(view.GetWorker().IsStarted());
    // The lock exists already: UI-thread code may take it at any time.
    ViewLock::Loader lock(view.GetViewLock());
    Sleep(50);
    EXPECT_EQ(0, view.loads);
    EXPECT_TRUE(view.GetWorker().Stop());
}

TEST(ViewWorker, ABurstOfWakesEndsInOneCompleteLoad)
{
    WorkerView view;
    ASSERT_TRUE(view.StartHeldLoad());
    // Two more requests while the first load is held: it stops at its next
    // check, and exactly one more load runs to its end.
    view.WakeLoader();
    view.WakeLoader();
    view.ReleaseLoads();
    ASSERT_TRUE(WaitFor([&] { return view.completed == 1; }, kStateWaitMs));
    ASSERT_TRUE(Settles(view));
    EXPECT_EQ(2, view.loads);
    EXPECT_EQ(1, view.stopped);
    EXPECT_EQ(3, view.steps);
    EXPECT_TRUE(view.IsDataReady());
}

// The load asked for its frame under the lock, so no one asks again: the
// frame the painter skipped is drawn once the loader leaves the lock.
TEST(ViewWorker, APaintSkippedWhileTheLoaderHoldsTheLockIsDrawnOnceTheLockIsLeft)
{
    WorkerView view;
    ASSERT_TRUE(view.MakeWindow());
    ASSERT_TRUE(view.StartHeldLoad());
    view.WakePainter();
    ASSERT_TRUE(WaitFor([&] { return view.skipped == 1; }, kStateWaitMs));
    EXPECT_EQ(0, view.painted);
    view.ReleaseLoads();
    ASSERT_TRUE(WaitFor([&] { return view.completed == 1; }, kStateWaitMs));
    EXPECT_TRUE(WaitFor([&] { return view.painted == 1; }, kStateWaitMs));
    ASSERT_TRUE(Settles(view));
    EXPECT_EQ(1, view.painted);
}

// A load hands its frame to the painter itself, while the UI thread is busy
// elsewhere, and that frame stands for what the window had invalid: no
// second frame follows once the UI thread handles its messages.
TEST(ViewWorker, ALoadedFrameIsPaintedOnceWithoutWaitingForTheUiThread)
{
    WorkerView view;
    view.paintsLoadedData = true;
    ASSERT_TRUE(view.MakeWindow());
    ShowWindow(view.GetHwnd(), SW_SHOWNA);
    ASSERT_TRUE(view.GetWorker().Start(&view));
    view.WakeLoader();
    // This thread handles no message while it waits.
    ASSERT_TRUE(WaitFor([&] { return view.painted == 1; }, kStateWaitMs));
    ASSERT_TRUE(Settles(view));
    RECT invalid{};
    EXPECT_FALSE(GetUpdateRect(view.GetHwnd(), &invalid, FALSE));
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
    ASSERT_TRUE(Settles(view));
    EXPECT_EQ(1, view.painted);
}

TEST(ViewWorker, DeactivatingStopsTheLoadAndReactivatingDropsOldRequests)
{
    WorkerView view;
    ASSERT_TRUE(view.StartHeldLoad());
    view.SetActive(false, nullptr);
    // A request of the old state, then the reactivation's reset: the held
    // load stops at its next check and the request is gone with it.
    view.WakeLoader();
    view.GetWorker().Start(&view);
    view.ReleaseLoads();
    ASSERT_TRUE(WaitFor([&] { return view.stopped == 1; }, kStateWaitMs));
    ASSERT_TRUE(Settles(view));
    EXPECT_EQ(1, view.loads);
    EXPECT_EQ(0, view.completed);

    // The activation wakes the loader for the new state.
    view.WakeLoader();
    EXPECT_TRUE(WaitFor([&] { return view.completed == 1; }, kStateWaitMs));
    EXPECT_EQ(2, view.loads);
}

TEST(ViewWorker, StopEndsIdleThreadsAndFreesTheirEvents)
{
    WorkerView view;
    ASSERT_TRUE(view.GetWorker().Start(&view));
    EXPECT_TRUE(view.GetWorker().Stop());
    EXPECT_FALSE(view.GetWorker().IsStarted());
    view.WakeLoader();
    Sleep(50);
    EXPECT_EQ(0, view.loads);
}

TEST(ViewWorker, AThreadThatDoesNotEndInTimeKeepsWhatItUses)
{
    WorkerView view;
    ViewLock* lock = view.GetViewLock();
    ASSERT_TRUE(view.StartHeldLoad());
    // The loader holds the lock and waits on the gate past the stop's wait.
    EXPECT_FALSE(view.GetWorker().Stop(50));
    EXPECT_FALSE(view.GetWorker().IsStarted());
    EXPECT_EQ(lock, view.GetViewLock());
    // When it goes on, its lock, events and flags are still there: it sees
    // the stop, leaves the lock and ends.
    view.ReleaseLoads();
    EXPECT_TRUE(WaitFor([&] { return view.stopped == 1; }, kStateWaitMs));
    EXPECT_TRUE(WaitFor([&] { return !view.GetWorker().IsLoaderRunning(); }, kStateWaitMs));
    EXPECT_TRUE(ViewLock::Painter(lock).Owns());
}

// Only the painter's skipped frame is owed: a UI-thread try that finds the
// lock taken wakes no painter when the lock is left.
TEST(ViewWorker, AFailedUiTryOwesNoFrame)
{
    WorkerView view;
    ASSERT_TRUE(view.MakeWindow());
    ASSERT_TRUE(view.StartHeldLoad());
    EXPECT_FALSE(ViewLock::UiTry(view.GetViewLock()).Owns());
    view.ReleaseLoads();
    ASSERT_TRUE(WaitFor([&] { return view.completed == 1; }, 10000));
    ASSERT_TRUE(
        WaitFor([&] { return view.GetWorker().IsLoaderIdle() && view.GetWorker().IsPainterIdle(); },
                10000));
    EXPECT_EQ(0, view.painted + view.skipped);
    EXPECT_TRUE(ViewLock::UiTry(view.GetViewLock()).Owns());
}

// The stop waits on the UI thread, whose answer the loader waits for under
// the lock: the stop answers, or neither would ever end.
TEST(ViewWorker, AStopAnswersALoaderThatWaitsForTheUiThread)
{
    WorkerView view;
    ASSERT_TRUE(view.MakeWindow());
    view.asksItsWindow = true;
    ASSERT_TRUE(view.StartHeldLoad());
    view.ReleaseLoads();
    EXPECT_TRUE(view.GetWorker().Stop(10000));
    EXPECT_EQ(1, view.answered);
    // A loader left waiting would run on into the view as it goes.
    WaitWhileAnswering([&] { return view.GetWorker().IsLoaderRunning(); }, 10000, 5);
}

// A worker whose n-th event or thread cannot be made.
class FailingWorker : public ViewWorker {
public:
    FailingWorker(int failEvent, int failThread) : m_failEvent(failEvent), m_failThread(failThread)
    {
    }
    ~FailingWorker() override
    {
        for (HANDLE thread : threads)
            CloseHandle(thread);
    }
    std::vector<HANDLE> threads;

protected:
    HANDLE MakeEvent() override
    {
        return ++m_events == m_failEvent ? nullptr : ViewWorker::MakeEvent();
    }
    HANDLE MakeThread(LPTHREAD_START_ROUTINE entry, void* parameter, DWORD* id) override
    {
        if (++m_threads == m_failThread)
            return nullptr;
        HANDLE thread = ViewWorker::MakeThread(entry, parameter, id);
        HANDLE copy = nullptr;
        DuplicateHandle(GetCurrentProcess(), thread, GetCurrentProcess(), &copy, SYNCHRONIZE, FALSE,
                        0);
        threads.push_back(copy);
        return thread;
    }

private:
    int m_failEvent, m_failThread;
    int m_events = 0, m_threads = 0;
};

TEST(ViewWorker, AFailedStartLeavesTheWorkerNotStartedAndNoThreadBehind)
{
    struct Case {
        int failEvent, failThread;
    };
    const Case cases[] = {{1, 0}, {3, 0}, {0, 1}, {0, 2}};
    for (const Case& c : cases) {
        WorkerView view;
        FailingWorker worker(c.failEvent, c.failThread);
        EXPECT_FALSE(worker.Start(&view)) << c.failEvent << "," << c.failThread;
        EXPECT_FALSE(worker.IsStarted());
        worker.WakeLoader();
        // A loader made before the painter failed has ended.
        for (HANDLE thread : worker.threads)
            EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, kStateWaitMs));
        EXPECT_EQ(0, view.loads);
        EXPECT_TRUE(worker.Stop());
    }
}

} // namespace
