/*
 * Runs scripted steps inside a modal dialog's message loop and answers message boxes for the
 * tests. A window hook notes each dialog as it opens, and a thread timer hands the innermost open
 * one to the current step. Both work only while the thread dispatches messages, which the modal
 * loop does.
 */
#include "DialogDriver.h"

#include <commctrl.h>

#include <aygshell.h>

#include "core/AppServices.h"

namespace {

// Timer and hook callbacks carry no object pointer, so they find the driver here; only one can be
// active at a time.
DialogDriver* g_driver = nullptr;
MessageBoxAnswer* g_answer = nullptr;

constexpr UINT kTickMs = 30;
constexpr int kMaxTicks = 600; // 18 seconds

void PostKeyTo(HWND window, UINT key)
{
    // Bits 16 to 23 hold the scan code and the low word the repeat count; the key-up adds bits 30
    // and 31, previously down and now released.
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
    PostMessageW(window, WM_KEYDOWN, key, 1 | scan);
    PostMessageW(window, WM_KEYUP, key, 1 | scan | (1 << 30) | (1u << 31));
}

HWND FocusOr(HWND dialog)
{
    HWND focus = GetFocus();
    return focus && (focus == dialog || IsChild(dialog, focus)) ? focus : dialog;
}

int AnswerBox(HWND, const wchar_t* text, const wchar_t*, UINT flags)
{
    if (!g_answer)
        return IDCANCEL;
    g_answer->texts.push_back(text ? text : L"");
    g_answer->flags.push_back(flags);
    return g_answer->answer;
}

} // namespace

DialogDriver::DialogDriver()
{
    g_driver = this;
    // This hook runs after the window procedure, so a dialog is listed once its WM_INITDIALOG is
    // handled.
    m_hook = SetWindowsHookExW(WH_CALLWNDPROCRET, OnCallWndRet, nullptr, GetCurrentThreadId());
    m_timer = SetTimer(nullptr, 0, kTickMs, OnTick);
}

DialogDriver::~DialogDriver()
{
    if (m_timer)
        KillTimer(nullptr, m_timer);
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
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

void CALLBACK DialogDriver::OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_driver)
        g_driver->Tick();
}

HWND DialogDriver::Top() const
{
    // Closed dialogs stay in the list and are skipped.
    for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it)
        if (IsWindow(*it))
            return *it;
    return nullptr;
}

void DialogDriver::EndAll()
{
    for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it)
        if (IsWindow(*it))
            EndDialog(*it, -2);
}

void DialogDriver::Tick()
{
    HWND top = Top();
    // Time without a dialog does not count towards the limit.
    if (!top)
        return;
    if (++m_ticks > kMaxTicks) {
        m_timedOut = true;
        EndAll();
        return;
    }
    if (m_next < m_steps.size()) {
        if (m_steps[m_next](top)) {
            ++m_next;
            // Posted messages are still waiting now, so a dialog they open will differ from this
            // one.
            m_topAtStep = Top();
        }
        return;
    }
    // The steps are done and a dialog is still open: close what is left.
    if (++m_idleAfter > 10)
        EndAll();
}

DialogDriver& DialogDriver::Then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

DialogDriver& DialogDriver::Key(UINT key)
{
    return Then([key](HWND dialog) {
        PostKeyTo(FocusOr(dialog), key);
        return true;
    });
}

DialogDriver& DialogDriver::Char(wchar_t character)
{
    return Then([character](HWND dialog) {
        PostMessageW(FocusOr(dialog), WM_CHAR, character, 1);
        return true;
    });
}

DialogDriver& DialogDriver::Command(UINT id)
{
    return Then([id](HWND dialog) {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return true;
    });
}

DialogDriver& DialogDriver::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The values are copied, so anything lParam points to must live until the message is handled.
    return Then([=](HWND dialog) {
        PostMessageW(dialog, message, wParam, lParam);
        return true;
    });
}

DialogDriver& DialogDriver::BackKey()
{
    return Then([](HWND dialog) {
        PostMessageW(dialog, WM_HOTKEY, 0, MAKELPARAM(0, VK_ESCAPE));
        PostMessageW(dialog, WM_HOTKEY, 0, MAKELPARAM(MOD_KEYUP, VK_ESCAPE));
        return true;
    });
}

DialogDriver& DialogDriver::WaitForNested()
{
    return Then([this](HWND dialog) { return dialog != m_topAtStep; });
}

DialogDriver& DialogDriver::Idle(int ticks)
{
    // Each empty step uses up one tick.
    for (int i = 0; i < ticks; ++i)
        Then([](HWND) { return true; });
    return *this;
}

DialogDriver& DialogDriver::Check(std::function<void(HWND dialog)> check)
{
    return Then([check](HWND dialog) {
        check(dialog);
        return true;
    });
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

int ListSelectedIndex(HWND list)
{
    // Starting at -1 includes the first item; -1 comes back when nothing is selected.
    return static_cast<int>(
        SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int ListCount(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}
