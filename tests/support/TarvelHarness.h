#pragma once

#include <windows.h>

#include <map>
#include <string>

#include "tests/support/TestSupport.h"

namespace tarvel::test {

// Drives the real Tarvel.exe from outside, as a person or the shell would.
// Each harness has a program folder of its own (a copy of Tarvel.exe and its
// language module, as on a device the program's files sit beside it) and a
// fresh device folder, so tests never share the log, the settings or the store.
class TarvelHarness {
public:
    TarvelHarness();
    ~TarvelHarness();
    TarvelHarness(const TarvelHarness&) = delete;
    TarvelHarness& operator=(const TarvelHarness&) = delete;

    const std::wstring& AppDir() const { return m_appDir; }
    const std::wstring& DeviceDir() const { return m_deviceDir; }
    std::wstring AppFile(const std::wstring& name) const { return m_appDir + L"\\" + name; }

    // Starts the program with the command line and waits until its main
    // window exists. Returns false (with Error() saying why) on a time-out or
    // when the process ends first.
    bool Start(const std::wstring& args = L"", DWORD timeoutMs = 30000);

    // Starts the program without waiting for anything (for starts that are
    // expected to end, or to stop at a message box).
    bool Launch(const std::wstring& args = L"");
    // Waits for the started program to end; its exit code, or -1 after the
    // time limit (the program is then left running).
    int WaitForExit(DWORD timeoutMs = 20000);

    // Runs a second Tarvel.exe with the command line to its end; returns its
    // exit code, or -1 when it had to be killed after the time limit.
    int RunSecond(const std::wstring& args, DWORD timeoutMs = 20000);

    // A top-level window of the started program with that class, waiting for
    // it up to the time limit; null when none appeared.
    HWND WaitForWindow(const wchar_t* windowClass, DWORD timeoutMs = 20000) const;
    // A dialog of the started program once it is shown: a dialog shows itself
    // only after it has set itself up, so that what is posted to it then
    // meets the finished dialog. Null when none was shown in time.
    HWND WaitForShownDialog(DWORD timeoutMs = 20000) const;
    static std::wstring WindowText(HWND window);
    // A message box of the started program with that caption, waiting for it
    // up to the time limit; null when none appeared.
    HWND WaitForMessageBox(const std::wstring& caption, DWORD timeoutMs = 20000) const;
    // The message of a message box, once the box has set it.
    static std::wstring MessageBoxText(HWND box);
    // Presses a button of a message box (IDOK, IDYES, IDNO, ...).
    static void Answer(HWND box, int buttonId);

    // Runs the device tool on this harness's device folder ("add" with
    // "task subject=Call" runs "tarveldev add <device> task subject=Call")
    // with what it printed in *output; false when it failed.
    bool RunDeviceTool(const std::wstring& command, const std::wstring& args,
                       std::string* output = nullptr) const;

    HWND MainWindow() const { return m_mainWindow; }
    bool IsRunning() const;

    // Asks the program to close and waits for its exit; kills it after the
    // time limit. Returns the exit code, or -1 when it was killed.
    int Stop(DWORD timeoutMs = 20000);

    // The diagnostic log, or an empty text when there is none.
    std::string ReadLog() const;

    // Every file and folder under the program's folder (folders end in "\\")
    // with its content, to see what a run wrote.
    std::map<std::wstring, std::string> Snapshot() const;

    // Saves the whole virtual display as a PNG under the test output folder
    // (bin/../test-output), for a person to look at. Returns the path.
    std::wstring Screenshot(const std::wstring& name) const;

    const std::wstring& Error() const { return m_error; }

private:
    bool LaunchProcess(const std::wstring& args, PROCESS_INFORMATION& pi);
    HWND FindProcessWindow(DWORD pid, const wchar_t* windowClass) const;

    TempDir m_root;
    std::wstring m_appDir;
    std::wstring m_deviceDir;
    PROCESS_INFORMATION m_process{};
    HWND m_mainWindow = nullptr;
    std::wstring m_error;
};

// The text with each character cut to 8 bits, for test messages.
std::string Narrow(const std::wstring& text);
// An options file as the program writes it: UTF-16 with its byte-order mark.
std::string OptionsFileBytes(const std::wstring& lines);
// The soft-key bar: a shown window of the program owned by its main window.
HWND FindSoftKeyBar(HWND mainWindow);
// The shown view: a visible child of the main window of one of the views'
// window classes ("Tvl:...").
HWND FindShownView(HWND mainWindow);

// The list views' rows, read off the screen and driven by posted input.
// The rows of the view filled with the selection's colour: top and bottom in
// the view's client coordinates, or -1 when no row is selected.
struct Band {
    int top = -1;
    int bottom = -1;
    // The top of the lowest marked run: the selected row itself where its
    // day's or group's header is marked too.
    int rowTop = -1;
    bool operator==(const Band&) const = default;
};
Band SelectedBand(HWND view);
// Waits for the painter to show a selection that differs from the one given.
Band WaitForOtherBand(HWND view, const Band& old);
// The selection once the painter has stopped moving it.
Band SettledBand(HWND view);
// Waits until the view's pixels have stayed the same for the given time: the
// loads that follow a start (appointments, then tasks, then contacts) have
// all been drawn. False when the view kept changing.
bool WaitForStillView(HWND view, DWORD stillMs = 800, DWORD timeoutMs = 20000);
// What the program that owns the window says its shown view is doing: the
// bits of app/ViewStateQuery.h, or 0 when it did not answer (no main window,
// or busy past the time limit).
unsigned AskViewState(HWND window);
// Waits until the program that owns the window has nothing left to do for
// its shown view: loader and painter idle, no cache load under way and no
// message waiting on its UI thread, with the view's data ready when asked.
// False when that did not come within the time limit.
// One answer: idle as WaitForIdleView waits for, data or not.
bool IsIdleNow(HWND window);
bool WaitForIdleView(HWND window, bool dataReady = false, DWORD timeoutMs = 20000);
// Waits for the program to be idle (WaitForIdleView) and then for the
// window's pixels to hold (WaitForStillView): a picture for a person, or
// pixels to read, of a finished frame.
bool WaitForFinishedView(HWND window, DWORD timeoutMs = 20000);
// Posts a key's press and release, for keys whose handler may open a modal
// window (Enter, the soft keys).
void Key(HWND view, UINT key);
// Sends a key's press and release: the view has handled both on return, so a
// run of keys is never cut short by a fixed wait.
void PressKey(HWND view, UINT key);
void Tap(HWND view, int x, int y);
// Selects the first row and waits for it to be shown.
Band MoveToTop(HWND view);
// The number of rows the Down key walks through from the top before the
// selection stops moving.
int CountRows(HWND view);

// Waits while the predicate is false, pumping nothing; true once it holds.
template <typename Pred> bool WaitFor(Pred pred, DWORD timeoutMs, DWORD stepMs = 50)
{
    DWORD start = GetTickCount();
    while (!pred()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(stepMs);
    }
    return true;
}

} // namespace tarvel::test
