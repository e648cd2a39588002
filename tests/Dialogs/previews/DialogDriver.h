#pragma once

// Drives a modal dialog from inside its own message loop: a thread timer
// runs the steps one after another against the dialog that is up, each step
// repeated until it reports done. A dialog still up when time runs out is
// ended, so that a broken dialog fails its test instead of hanging it.

#include <windows.h>

#include <functional>
#include <vector>

namespace tarvel::test {

class DialogDriver {
public:
    using Step = std::function<bool(HWND dialog)>;

    explicit DialogDriver(std::vector<Step> steps, DWORD timeoutMs = 20000)
        : m_steps(std::move(steps)), m_timeout(timeoutMs), m_start(GetTickCount())
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 30, Tick);
        m_hook = SetWindowsHookExW(WH_GETMESSAGE, Watch, nullptr, GetCurrentThreadId());
    }
    ~DialogDriver()
    {
        KillTimer(nullptr, m_timer);
        UnhookWindowsHookEx(m_hook);
        s_current = nullptr;
    }
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool Finished() const { return m_next == m_steps.size(); }
    bool TimedOut() const { return m_timedOut; }
    // The number of dialogs seen, and the messages of one kind posted to them.
    int DialogsSeen() const { return static_cast<int>(m_dialogs.size()); }
    std::vector<LPARAM> Posted(UINT message) const
    {
        std::vector<LPARAM> found;
        for (const MSG& msg : m_posted)
            if (msg.message == message)
                found.push_back(msg.lParam);
        return found;
    }

    // The program's dialog that is up on this thread (the enabled one).
    static HWND FindDialog()
    {
        HWND found = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM param) -> BOOL {
                wchar_t name[16] = {};
                GetClassNameW(window, name, 16);
                if (lstrcmpW(name, L"#32770") == 0 && IsWindowEnabled(window)) {
                    *reinterpret_cast<HWND*>(param) = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        DialogDriver* self = s_current;
        if (!self || self->m_busy)
            return;
        self->m_busy = true;
        HWND dialog = FindDialog();
        if (dialog && (self->m_dialogs.empty() || self->m_dialogs.back() != dialog))
            self->m_dialogs.push_back(dialog);
        if (GetTickCount() - self->m_start > self->m_timeout) {
            self->m_timedOut = true;
            if (dialog)
                EndDialog(dialog, -2);
        } else if (dialog && self->m_next < self->m_steps.size() &&
                   self->m_steps[self->m_next](dialog)) {
            ++self->m_next;
        }
        self->m_busy = false;
    }

    static LRESULT CALLBACK Watch(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HC_ACTION && wParam == PM_REMOVE && s_current) {
            const MSG* msg = reinterpret_cast<const MSG*>(lParam);
            if (msg->message >= WM_USER && msg->message < 0x8000)
                s_current->m_posted.push_back(*msg);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static inline DialogDriver* s_current = nullptr;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    DWORD m_timeout;
    DWORD m_start;
    bool m_busy = false;
    bool m_timedOut = false;
    UINT_PTR m_timer = 0;
    HHOOK m_hook = nullptr;
    std::vector<HWND> m_dialogs;
    std::vector<MSG> m_posted;
};

// A command as the soft-key menu sends it.
inline bool PostCommand(HWND dialog, UINT id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return true;
}

} // namespace tarvel::test
