#pragma once

#include <windows.h>

// The wait cursor for the life of the object, when one is wanted; Restore
// puts the previous cursor back early, before a message box for instance.
class WaitCursor {
public:
    explicit WaitCursor(bool show = true)
        : m_previous(show ? SetCursor(LoadCursorW(nullptr, IDC_WAIT)) : nullptr), m_shown(show)
    {
    }
    ~WaitCursor() { Restore(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void Restore()
    {
        if (m_shown)
            SetCursor(m_previous);
        m_shown = false;
    }

private:
    HCURSOR m_previous;
    bool m_shown;
};
