/*
 * Plays queued steps from a thread timer, whose ticks are delivered by the message loops of the
 * dialogs themselves. A hook notes dialogs as they initialise, and Tick compares the number still
 * alive with the depth of the front step. Both callbacks find the object through g_driver, so only
 * one driver may exist at a time, on the thread that shows the dialogs.
 */
#include "tests/Dialogs/pagesa/DialogDriver.h"

namespace tarvel::test {

namespace {

DialogDriver* g_driver = nullptr;
constexpr DWORD kGiveUpAfter = 5000;

} // namespace

DialogDriver::DialogDriver()
{
    g_driver = this;
    m_hook = SetWindowsHookExW(WH_CALLWNDPROCRET, HookProc, nullptr, GetCurrentThreadId());
    m_timer = SetTimer(nullptr, 0, 20, TimerProc);
    m_idleSince = GetTickCount();
}

DialogDriver::~DialogDriver()
{
    KillTimer(nullptr, m_timer);
    UnhookWindowsHookEx(m_hook);
    g_driver = nullptr;
}

DialogDriver& DialogDriver::At(int depth, Step step)
{
    m_steps.push_back({depth, std::move(step)});
    return *this;
}

DialogDriver& DialogDriver::Command(int depth, UINT id)
{
    return At(depth, [id](HWND dialog) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0); });
}

DialogDriver& DialogDriver::Key(int depth, UINT key)
{
    return At(depth, [key](HWND dialog) { PostKey(dialog, key); });
}

LRESULT CALLBACK DialogDriver::HookProc(int code, WPARAM wParam, LPARAM lParam)
{
    auto* message = reinterpret_cast<CWPRETSTRUCT*>(lParam);
    // This kind of hook runs after the window procedure has returned, so the dialog is already
    // initialised. Later dialogs go to the back, which makes back() the innermost.
    if (code == HC_ACTION && g_driver && message->message == WM_INITDIALOG)
        g_driver->m_dialogs.push_back(message->hwnd);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK DialogDriver::TimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_driver)
        g_driver->Tick();
}

int DialogDriver::LiveDepth()
{
    // A dialog may end while no step watches, before the next one opens.
    std::erase_if(m_dialogs, [](HWND dialog) { return !IsWindow(dialog); });
    return static_cast<int>(m_dialogs.size());
}

void DialogDriver::Tick()
{
    int depth = LiveDepth();
    if (depth == 0) {
        m_idleSince = GetTickCount();
        return;
    }
    HWND top = m_dialogs.back();
    if (!m_steps.empty() && m_steps.front().depth == depth) {
        Step step = std::move(m_steps.front().step);
        // Removed before it runs, because a step may open a dialog whose loop calls Tick again.
        m_steps.pop_front();
        m_idleSince = GetTickCount();
        step(top);
        return;
    }
    if (GetTickCount() - m_idleSince > kGiveUpAfter) {
        ++m_abandoned;
        m_idleSince = GetTickCount();
        EndDialog(top, kAbandoned);
    }
}

void PostKey(HWND window, UINT key)
{
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(window, WM_KEYDOWN, key, 1 | scan);
    // Bits 30 and 31 mark a key that was down and is now released.
    PostMessageW(window, WM_KEYUP, key, 1 | scan | (1 << 30) | (1u << 31));
}

} // namespace tarvel::test
