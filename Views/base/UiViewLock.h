#pragma once

#include <windows.h>

// Holds a view's lock on the UI thread for one scope. While a worker has it,
// the wait answers the messages other threads send to this one: a loader that
// shows or hides a list's scroll bar under the lock sends the window its new
// frame and waits for the answer. Handlers reached that way must not wait for
// the lock themselves (they try it). A null lock holds nothing.
class UiViewLock {
public:
    explicit UiViewLock(CRITICAL_SECTION* section) : m_section(section)
    {
        if (!m_section)
            return;
        while (!TryEnterCriticalSection(m_section)) {
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_SENDMESSAGE);
        }
    }
    ~UiViewLock()
    {
        if (m_section)
            LeaveCriticalSection(m_section);
    }
    UiViewLock(const UiViewLock&) = delete;
    UiViewLock& operator=(const UiViewLock&) = delete;

private:
    static constexpr DWORD kPollMs = 5;
    CRITICAL_SECTION* m_section;
};
