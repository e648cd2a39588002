#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/CBaseDialog.h"
#include "app/CApplication.h"
#include "tests/support/TestSupport.h"

namespace tarvel::test {

// Runs steps inside a modal dialog's loop: every tick the next step gets the
// innermost dialog of this thread (the one that is enabled). A step returns
// false to be asked again on the next tick (for a state that needs a message
// to go through first). Steps left over when the dialog ends are not run.
class DialogDriver {
public:
    using Step = std::function<bool(HWND dialog)>;

    explicit DialogDriver(std::vector<Step> steps);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    size_t StepsRun() const { return m_next; }

private:
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD);
    void Tick();

    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_waits = 0;
    UINT_PTR m_timer = 0;
};

// The innermost dialog of this thread; null when none is up.
HWND FindInnermostDialog();
// The object of a program dialog (its window's user data); null when the
// dialog is of another class.
template <class T>
T* DialogObject(HWND dialog)
{
    return dynamic_cast<T*>(reinterpret_cast<CBaseDialog*>(GetWindowLongPtrW(dialog, GWLP_USERDATA)));
}
// A key press and release; extended is the flag of the numeric pad's Enter,
// which the device keeps a plain Enter (the other one is the action key).
void PostKey(HWND window, UINT key, bool extended = false);
void PostCommand(HWND dialog, UINT id);

// A program folder in a fresh temporary folder, with its data folders
// created; the options are defined and never written.
class ProgramFolder {
public:
    ProgramFolder();
    ~ProgramFolder();

    const std::wstring& Path() const { return m_dir.Path(); }
    std::wstring Templates() const;

private:
    TempDir m_dir;
};

// The texts of a list view's rows, in order.
std::vector<std::wstring> ListRows(HWND list);
int SelectedListRow(HWND list);

} // namespace tarvel::test
