#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <vector>

namespace tarvel::test {

// Drives the program's modal dialogs from inside their own message loops.
// Each step waits until as many dialogs are open as it names, then runs on
// the innermost one, once everything posted before it has been handled. A
// dialog left open with no step for it is ended with kAbandoned, so that a
// test fails instead of hanging.
class DialogDriver {
public:
    static constexpr INT_PTR kAbandoned = -99;

    DialogDriver();
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    using Step = std::function<void(HWND dialog)>;
    // A step for the dialog open at depth (1 the outermost).
    DialogDriver& At(int depth, Step step);
    // Shorthands that post to the dialog at the depth.
    DialogDriver& Command(int depth, UINT id);
    DialogDriver& Key(int depth, UINT key);

    bool AllStepsRan() const { return m_steps.empty(); }
    int Abandoned() const { return m_abandoned; }

private:
    struct Pending {
        int depth;
        Step step;
    };
    static LRESULT CALLBACK HookProc(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD);
    void Tick();
    int LiveDepth();

    std::deque<Pending> m_steps;
    std::vector<HWND> m_dialogs;
    HHOOK m_hook = nullptr;
    UINT_PTR m_timer = 0;
    DWORD m_idleSince = 0;
    int m_abandoned = 0;
};

// Posts a key's press and release, as the desktop keyboard would.
void PostKey(HWND window, UINT key);

} // namespace tarvel::test
