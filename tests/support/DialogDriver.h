#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvel::test {

// Drives the program's modal dialogs from inside their own message loops: a
// thread timer runs the steps one a tick on the dialog opened last that is
// still open (the innermost) once it shows, after that dialog has handled
// what the step before posted. A step answers false to be asked again on the next tick
// (waiting for a nested dialog, say). A step that waits too long, or a dialog
// still open when the steps have run out, makes the driver end every dialog
// still open with kAbandoned, so that no test hangs, and the test fails.
//
// The steps are given as a list, or added one by one. A step never runs
// while another one is running (a step may run a nested modal loop of its
// own).
class DialogDriver {
public:
    using Step = std::function<bool(HWND dialog)>;
    using Action = std::function<void(HWND dialog)>;
    static constexpr INT_PTR kAbandoned = -2;

    DialogDriver();
    explicit DialogDriver(std::vector<Step> steps);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    // Steps that are done once they ran.
    static std::vector<Step> Actions(std::vector<Action> actions);

    DialogDriver& Then(Step step);
    // Runs once on the innermost dialog.
    DialogDriver& Check(Action action);
    // Waits until exactly depth dialogs are open (1 the outermost), then runs
    // once on the innermost.
    DialogDriver& At(int depth, Action action);
    // Posted to the focused control of the innermost dialog (the dialog itself
    // when the focus is elsewhere).
    DialogDriver& Key(UINT key);
    DialogDriver& Char(wchar_t character);
    // Posted to the innermost dialog.
    DialogDriver& Command(UINT id);
    DialogDriver& Message(UINT message, WPARAM wParam, LPARAM lParam);
    // Posted to the dialog itself once depth dialogs are open.
    DialogDriver& Command(int depth, UINT id);
    DialogDriver& Key(int depth, UINT key);
    // The Back key as the soft-key bar hands it over: down, then up.
    DialogDriver& BackKey();
    // Waits until a dialog other than the one current when the step before
    // ran is the innermost (a nested dialog opened).
    DialogDriver& WaitForNested();
    // Waits for a number of ticks.
    DialogDriver& Idle(int ticks = 1);
    // How long a dialog may stay open once the steps have run out, for a
    // test of the driver itself, which leaves one open on purpose.
    DialogDriver& EndLeftOpenAfter(DWORD ms)
    {
        m_leftOpenMs = ms;
        return *this;
    }

    // The innermost dialog still open; null when none is.
    HWND Top() const;
    // The dialogs opened while the driver lived.
    int OpenedCount() const { return static_cast<int>(m_opened.size()); }
    size_t StepsRun() const { return m_next; }
    bool Finished() const { return m_next == m_steps.size(); }
    // Whether the driver had to end a dialog (the test has failed then).
    bool TimedOut() const { return m_timedOut; }
    // The lParams of the program's own messages (WM_USER to 0x7FFF) of that
    // number taken from this thread's queue while the driver lived.
    std::vector<LPARAM> Posted(UINT message) const;

private:
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD);
    static LRESULT CALLBACK OnCallWndRet(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK OnGetMessage(int code, WPARAM wParam, LPARAM lParam);
    void Tick();
    void EndAll();
    int Depth() const;

    std::vector<Step> m_steps;
    size_t m_next = 0;
    DWORD m_waitingSince = 0;
    DWORD m_leftOpenMs = 0;
    bool m_running = false;
    bool m_timedOut = false;
    std::vector<HWND> m_opened;
    HWND m_topAtStep = nullptr;
    std::vector<MSG> m_posted;
    UINT_PTR m_timer = 0;
    HHOOK m_openHook = nullptr;
    HHOOK m_queueHook = nullptr;
};

// A key's press and release as the desktop keyboard posts them; extended is
// the flag of the numeric pad's Enter, which the device keeps a plain Enter
// (the other one is the action key).
void PostKey(HWND window, UINT key, bool extended = false);
// A command as the soft-key menu sends it; true, so that a step may end with
// it.
bool PostCommand(HWND dialog, UINT id);

// A list view's row count and selected row (-1 when none), read back.
int ListCount(HWND list);
int ListSelectedIndex(HWND list);

// Answers every message box of the program with the given button and
// records its text and flags.
class MessageBoxAnswer {
public:
    explicit MessageBoxAnswer(int answer);
    ~MessageBoxAnswer();
    MessageBoxAnswer(const MessageBoxAnswer&) = delete;
    MessageBoxAnswer& operator=(const MessageBoxAnswer&) = delete;

    int Count() const { return static_cast<int>(texts.size()); }
    std::vector<std::wstring> texts;
    std::vector<std::wstring> captions;
    std::vector<UINT> flags;
    int answer;
};

} // namespace tarvel::test
