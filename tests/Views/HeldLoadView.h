#pragma once

#include <windows.h>

#include <cstdio>

#include "Views/base/CViewBase.h"
#include "tests/support/TestSupport.h"

namespace tarvel::test {

// A view whose load takes the view lock and then waits for a gate that only
// the test opens: a loader that will not end. While it waits it watches the
// view's own data, which the destructor lets go of first, as a view's
// entries go: a loader that sees its data go ends the process with
// kFreedUnderLoader, so that no test can miss it.
class HeldLoadView : public CViewBase {
public:
    static constexpr UINT kFreedUnderLoader = 3;

    explicit HeldLoadView(int viewId)
    {
        m_viewId = viewId;
        m_gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_entered = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    ~HeldLoadView() override
    {
        InterlockedExchange(&m_dataAlive, 0);
        // A loader still waiting keeps the gate: it is left to the process's end.
        if (GetWorker().IsLoaderRunning())
            return;
        CloseHandle(m_gate);
        CloseHandle(m_entered);
    }
    HeldLoadView(const HeldLoadView&) = delete;
    HeldLoadView& operator=(const HeldLoadView&) = delete;

    bool LoadData() override
    {
        SetEvent(m_entered);
        ViewLock::Loader lock(GetViewLock());
        while (WaitForSingleObject(m_gate, 1) == WAIT_TIMEOUT) {
            if (!m_dataAlive) {
                std::fputs("the view's data was freed under its loader\n", stderr);
                ExitProcess(kFreedUnderLoader);
            }
        }
        return true;
    }

    // Starts the worker and a load that holds the lock until Release; false
    // when the load did not begin.
    bool StartHeldLoad()
    {
        if (!GetWorker().Start(this))
            return false;
        WakeLoader();
        return WaitForSingleObject(m_entered, kStateWaitMs) == WAIT_OBJECT_0;
    }
    void Release() { SetEvent(m_gate); }

private:
    HANDLE m_gate;
    HANDLE m_entered;
    volatile LONG m_dataAlive = 1;
};

} // namespace tarvel::test
