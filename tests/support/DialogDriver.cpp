/*
 * Drives modal dialogs from within their own message loops, so a test can call code that blocks
 * until a dialog closes. One thread hook records dialogs as they initialise, another records
 * private messages taken from the queue, and a timer calls Tick, which hands the newest live
 * dialog to the next step. Steps run in order, at most one a tick. When a step or a closing takes
 * too long, all dialogs are ended and the destructor reports a failure. The hooks and timer belong
 * to the creating thread, so that thread must also run the dialogs. MessageBoxAnswer separately
 * answers the application's message boxes.
 */
#include "tests/support/DialogDriver.h"

#include <commctrl.h>

#include <aygshell.h>

#include <gtest/gtest.h>

#include "core/AppServices.h"
#include "tests/support/TestSupport.h"

namespace tarvel::test {

namespace {

// Hook, timer and message box callbacks carry no object pointer, so they find the current object
// here. Only one driver and one answer can be active at a time.
DialogDriver* g_driver = nullptr;
MessageBoxAnswer* g_answer = nullptr;

constexpr UINT kTickMs = 30;
// A step may wait this long for its state (a nested dialog, a loader).
constexpr DWORD kStepWaitMs = kStateWaitMs;
// A dialog still open this long after the last step was left open by a step
// that went astray.
constexpr DWORD kLeftOpenMs = kStateWaitMs;

// Keys go to the focused control, as typing would, but only when the focus is in this dialog;
// otherwise the dialog itself gets them.
HWND FocusOr(HWND dialog)
{
    HWND focus = GetFocus();
    return focus && (focus == dialog || IsChild(dialog, focus)) ? focus : dialog;
}

int AnswerBox(HWND, const wchar_t* text, const wchar_t* caption, UINT flags)
{
    if (!g_answer)
        return IDCANCEL;
    g_answer->texts.push_back(text ? text : L"");
    g_answer->captions.push_back(caption ? caption : L"");
    g_answer->flags.push_back(flags);
    return g_answer->answer;
}

} // namespace

DialogDriver::DialogDriver()
{
    g_driver = this;
    // This kind of hook runs after the window procedure returns, so a dialog is recorded once its
    // WM_INITDIALOG handling is over.
    m_openHook = SetWindowsHookExW(WH_CALLWNDPROCRET, OnCallWndRet, nullptr, GetCurrentThreadId());
    m_queueHook = SetWindowsHookExW(WH_GETMESSAGE, OnGetMessage, nullptr, GetCurrentThreadId());
    // A timer without a window is served by whichever message loop is running on the thread,
    // including a dialog's modal loop.
    m_timer = SetTimer(nullptr, 0, kTickMs, OnTick);
    m_waitingSince = GetTickCount();
    m_leftOpenMs = kLeftOpenMs;
}

DialogDriver::DialogDriver(std::vector<Step> steps) : DialogDriver()
{
    m_steps = std::move(steps);
}

DialogDriver::~DialogDriver()
{
    // A dialog the steps did not close is a test that did not go as written.
    if (m_timedOut)
        ADD_FAILURE() << "the dialog driver had to end a dialog (after " << m_next << " of "
                      << m_steps.size() << " steps)";
    if (m_timer)
        KillTimer(nullptr, m_timer);
    if (m_queueHook)
        UnhookWindowsHookEx(m_queueHook);
    if (m_openHook)
        UnhookWindowsHookEx(m_openHook);
    g_driver = nullptr;
}

LRESULT CALLBACK DialogDriver::OnCallWndRet(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && g_driver) {
        auto* info = reinterpret_cast<CWPRETSTRUCT*>(lParam);
        if (info->message == WM_INITDIALOG)
            g_driver->m_opened.push_back(info->hwnd);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK DialogDriver::OnGetMessage(int code, WPARAM wParam, LPARAM lParam)
{
    // Counting only removals keeps a message that is first peeked at and then taken from being
    // recorded twice.
    if (code == HC_ACTION && wParam == PM_REMOVE && g_driver) {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (msg->message >= WM_USER && msg->message < 0x8000)
            g_driver->m_posted.push_back(*msg);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK DialogDriver::OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_driver)
        g_driver->Tick();
}

// Handles of closed dialogs stay in m_opened, so each has to be tested; the search runs from the
// newest back.
HWND DialogDriver::Top() const
{
    for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it)
        if (IsWindow(*it))
            return *it;
    return nullptr;
}

int DialogDriver::Depth() const
{
    int depth = 0;
    for (HWND dialog : m_opened)
        if (IsWindow(dialog))
            ++depth;
    return depth;
}

std::vector<LPARAM> DialogDriver::Posted(UINT message) const
{
    std::vector<LPARAM> found;
    for (const MSG& msg : m_posted)
        if (msg.message == message)
            found.push_back(msg.lParam);
    return found;
}

void DialogDriver::EndAll()
{
    // The innermost dialog is ended first, so nested modal loops unwind from the inside out.
    m_timedOut = true;
    for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it)
        if (IsWindow(*it))
            EndDialog(*it, kAbandoned);
}

void DialogDriver::Tick()
{
    HWND top = Top();
    // The clock restarts while no dialog is open, so time spent between dialogs does not count as
    // waiting.
    if (!top)
        m_waitingSince = GetTickCount();
    // A dialog is driven once it shows, and never from inside a step.
    if (!top || !IsWindowVisible(top) || m_running)
        return;
    if (m_next < m_steps.size()) {
        // A step may run a modal loop of its own, whose ticks must wait.
        m_running = true;
        const bool done = m_steps[m_next](top);
        m_running = false;
        if (done) {
            ++m_next;
            // WaitForNested compares against this handle, so it must be taken after the step has
            // run.
            m_topAtStep = Top();
            m_waitingSince = GetTickCount();
        } else if (GetTickCount() - m_waitingSince > kStepWaitMs) {
            EndAll();
        }
        return;
    }
    if (GetTickCount() - m_waitingSince > m_leftOpenMs) {
        EndAll();
        m_waitingSince = GetTickCount();
    }
}

std::vector<DialogDriver::Step> DialogDriver::Actions(std::vector<Action> actions)
{
    std::vector<Step> steps;
    for (Action& action : actions)
        steps.push_back([action = std::move(action)](HWND dialog) {
            action(dialog);
            return true;
        });
    return steps;
}

DialogDriver& DialogDriver::Then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

DialogDriver& DialogDriver::Check(Action action)
{
    return Then([action](HWND dialog) {
        action(dialog);
        return true;
    });
}

DialogDriver& DialogDriver::At(int depth, Action action)
{
    // Answering false leaves the step in place for the next tick. At(2, ...) thus waits until a
    // second dialog is open, up to kStepWaitMs.
    return Then([this, depth, action](HWND dialog) {
        if (Depth() != depth)
            return false;
        action(dialog);
        return true;
    });
}

DialogDriver& DialogDriver::Key(UINT key)
{
    // Posting lets the step return before the dialog acts. Were the key sent, a nested dialog it
    // opened would run inside the step, and m_running would hold back all later steps.
    return Check([key](HWND dialog) { PostKey(FocusOr(dialog), key); });
}

DialogDriver& DialogDriver::Char(wchar_t character)
{
    return Check(
        [character](HWND dialog) { PostMessageW(FocusOr(dialog), WM_CHAR, character, 1); });
}

DialogDriver& DialogDriver::Command(UINT id)
{
    return Check([id](HWND dialog) { PostCommand(dialog, id); });
}

DialogDriver& DialogDriver::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Check([=](HWND dialog) { PostMessageW(dialog, message, wParam, lParam); });
}

DialogDriver& DialogDriver::Command(int depth, UINT id)
{
    return At(depth, [id](HWND dialog) { PostCommand(dialog, id); });
}

DialogDriver& DialogDriver::Key(int depth, UINT key)
{
    // Unlike the form without a depth, this posts to the dialog itself, whatever has the focus.
    return At(depth, [key](HWND dialog) { PostKey(dialog, key); });
}

DialogDriver& DialogDriver::BackKey()
{
    // The key arrives as a press and then a release, the latter marked by MOD_KEYUP; the modifiers
    // are in the low word and the key in the high word.
    return Check([](HWND dialog) {
        PostMessageW(dialog, WM_HOTKEY, 0, MAKELPARAM(0, VK_ESCAPE));
        PostMessageW(dialog, WM_HOTKEY, 0, MAKELPARAM(MOD_KEYUP, VK_ESCAPE));
    });
}

DialogDriver& DialogDriver::WaitForNested()
{
    // Any change of the top dialog satisfies this, including a nested one closing and uncovering
    // its parent.
    return Then([this](HWND dialog) { return dialog != m_topAtStep; });
}

DialogDriver& DialogDriver::Idle(int ticks)
{
    // Each empty step uses up one tick, so Idle(3) lasts about 90 ms while a dialog is visible.
    for (int i = 0; i < ticks; ++i)
        Then([](HWND) { return true; });
    return *this;
}

void PostKey(HWND window, UINT key, bool extended)
{
    // The scan code starts at bit 16 and the extended flag is bit 24. The low word is the repeat
    // count of 1, and the release also sets bits 30 and 31, for a key that was down and is going
    // up.
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    if (extended)
        scan |= KF_EXTENDED << 16;
    PostMessageW(window, WM_KEYDOWN, key, 1 | scan);
    PostMessageW(window, WM_KEYUP, key, 1 | scan | (1 << 30) | (1u << 31));
}

bool PostCommand(HWND dialog, UINT id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return true;
}

int ListCount(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

int ListSelectedIndex(HWND list)
{
    // Starting from -1 includes the first item in the search; the result is -1 when nothing is
    // selected.
    return static_cast<int>(
        SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

MessageBoxAnswer::MessageBoxAnswer(int answerWith) : answer(answerWith)
{
    g_answer = this;
    SetAppMessageBoxHook(AnswerBox);
}

MessageBoxAnswer::~MessageBoxAnswer()
{
    SetAppMessageBoxHook(nullptr);
    g_answer = nullptr;
}

} // namespace tarvel::test
