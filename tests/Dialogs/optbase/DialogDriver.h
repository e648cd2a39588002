#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// Drives the program's modal dialogs from inside their own message loops: a
// thread timer runs the steps one a tick on the dialog opened last that is
// still open, after the dialog has handled what the step before posted.
// A step answers false to be tried again on the next tick (waiting for a
// nested dialog, say). When the steps run out, or take too long, every dialog
// still open is ended with -2, so that no test hangs.
class DialogDriver {
public:
    using Step = std::function<bool(HWND dialog)>;

    DialogDriver();
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    DialogDriver& Then(Step step);
    // Common steps, posted to the focused window of the top dialog.
    DialogDriver& Key(UINT key);
    DialogDriver& Char(wchar_t character);
    DialogDriver& Command(UINT id);
    DialogDriver& Message(UINT message, WPARAM wParam, LPARAM lParam);
    // The Back key as the soft-key bar hands it over: down, then up.
    DialogDriver& BackKey();
    // Waits until a dialog other than the one current when the step before
    // ran is on top (a nested dialog opened).
    DialogDriver& WaitForNested();
    // Waits for a number of ticks.
    DialogDriver& Idle(int ticks = 1);

    // The dialogs opened while the driver lived, in order; the last one alive
    // is the top.
    HWND Top() const;
    int OpenedCount() const { return static_cast<int>(m_opened.size()); }
    bool TimedOut() const { return m_timedOut; }

    // Runs a check on the top dialog at its turn.
    DialogDriver& Check(std::function<void(HWND dialog)> check);

private:
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD);
    static LRESULT CALLBACK OnCallWndRet(int code, WPARAM wParam, LPARAM lParam);
    void Tick();
    void EndAll();

    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_ticks = 0;
    int m_idleAfter = 0;
    bool m_timedOut = false;
    std::vector<HWND> m_opened;
    HWND m_topAtStep = nullptr;
    UINT_PTR m_timer = 0;
    HHOOK m_hook = nullptr;
};

// Answers every message box with the given button and records its text.
class MessageBoxAnswer {
public:
    explicit MessageBoxAnswer(int answer);
    ~MessageBoxAnswer();
    int Count() const { return static_cast<int>(texts.size()); }
    std::vector<std::wstring> texts;
    std::vector<UINT> flags;
    int answer;
};

// The list view's text and selection, read back.
int ListSelectedIndex(HWND list);
int ListCount(HWND list);
