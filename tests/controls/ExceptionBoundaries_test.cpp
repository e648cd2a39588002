/*
 * Drives a thrown exception out of five kinds of entry point and checks that each turns it into a
 * plain answer plus a log entry. One test walks a table of cases, setting g_marker before each
 * run; Fail throws that text from inside the callback, and LogHolds then looks for it in the log
 * files. The window cases share ThrowAt, which sends a message that throws and then one that must
 * still be answered. The thread case compares exit codes instead.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "controls/CBaseDialog.h"
#include "controls/CBaseWindow.h"
#include "core/AppServices.h"
#include "core/GuardedCall.h"
#include "core/LogFile.h"
#include "tests/controls/ControlTestHost.h"
#include "tests/support/TestSupport.h"

// Every kind of entry point the system calls into: a failure inside is logged
// and the program goes on, the window or thread answering as if the work had
// not been there.

namespace {

using tarvel::test::ExeResources;

constexpr UINT kThrowMessage = WM_USER + 40;
constexpr UINT kAnswerMessage = WM_USER + 41;
constexpr UINT kCmdThrow = 4001;

// Each case throws its own text, so that its entry is told from any other.
std::string g_marker;

// Reads g_marker at the moment of the throw, so the marker has to be set before the case runs. The
// worker thread reads it too, which works because the main thread only waits meanwhile.
[[noreturn]] void Fail()
{
    throw std::runtime_error(g_marker);
}

bool LogHolds(const std::string& text)
{
    wchar_t path[MAX_PATH];
    LogFile::GetDefaultPath(path);
    const std::wstring log = path;
    // Searches the current log and the ".old" one as a single text, so an entry counts whichever
    // of the two holds it.
    return (tarvel::test::ReadBytes(log) + tarvel::test::ReadBytes(log + L".old")).find(text) !=
           std::string::npos;
}

class ThrowingDialog : public CBaseDialog {
public:
    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD flags) override
    {
        CBaseDialog::OnInitDialog(dialog, focus, lParam, flags);
        // Posted, not sent, so both commands wait for the dialog's message loop and arrive in this
        // order. The throw comes first; the dialog can end with IDOK only if the loop survives it
        // and delivers the second command.
        PostMessageW(dialog, WM_COMMAND, kCmdThrow, 0);
        PostMessageW(dialog, WM_COMMAND, kCmdDialogOk, 0);
        return TRUE;
    }
    void OnCommand(HWND, UINT id, HWND, UINT) override
    {
        if (id == kCmdThrow)
            Fail();
        EndDialog(IDOK);
    }
};

class ThrowingWindow : public CBaseWindow {
public:
    void OnMessage(UINT message, WPARAM, LPARAM) override
    {
        if (message == kThrowMessage)
            Fail();
        if (message == kAnswerMessage)
            SetHandled(7);
    }
};

// Has no handler of its own: the exception leaves this procedure, and the GuardedWindowProc
// wrapper it is registered through has to stop it.
LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kThrowMessage)
        Fail();
    if (message == kAnswerMessage)
        return 7;
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ChildSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR)
{
    if (message == kThrowMessage)
        Fail();
    if (message == kAnswerMessage)
        return 7;
    // Passes all other messages down the subclass chain, which the text check in
    // ThrowFromSubclassedChild depends on.
    return DefSubclassProc(window, message, wParam, lParam);
}

// Only whether the parameter is null matters: null returns 7, anything else throws.
DWORD WINAPI Worker(void* parameter)
{
    if (parameter)
        Fail();
    return 7;
}

// Throws once from the window and shows it still answers afterwards: 7 from
// its own procedure, 0 from the default one for the message that failed.
void ThrowAt(HWND window)
{
    // Also catches a class that failed to register or a child that was not created, since a null
    // handle is no window.
    ASSERT_TRUE(IsWindow(window));
    EXPECT_EQ(0, SendMessageW(window, kThrowMessage, 0, 0));
    EXPECT_EQ(7, SendMessageW(window, kAnswerMessage, 0, 0));
}

void ThrowFromDialogHandler()
{
    ExeResources exe;
    ASSERT_NE(nullptr, exe.Get());
    ThrowingDialog dialog;
    EXPECT_EQ(IDOK, dialog.DoModal(nullptr, exe.Get(), kDialogTemplateCaptioned, L"", FALSE, 0));
}

void ThrowFromWindowObject()
{
    ThrowingWindow window;
    ASSERT_TRUE(window.CreateWnd(L"TvlThrowingWindow", L"", WS_POPUP, 0, 0, 0, 10, 10, nullptr, 0,
                                 nullptr, 0, nullptr));
    ThrowAt(window.GetHwnd());
}

void ThrowFromControlProcedure()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = GuardedWindowProc<ControlProc, L"ControlProc">;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"TvlThrowingControl";
    RegisterClassW(&wc);
    tarvel::test::ControlTestHost host;
    ThrowAt(host.CreateChild(L"TvlThrowingControl", 0, 0, 20, 20));
}

void ThrowFromSubclassedChild()
{
    tarvel::test::ControlTestHost host;
    HWND child = host.CreateChild(L"STATIC", 0, 0, 20, 20);
    ASSERT_TRUE(
        SetWindowSubclass(child, GuardedSubclassProc<ChildSubclass, L"ChildSubclass">, 0, 0));
    ThrowAt(child);
    // The control's own procedure still runs under the subclass.
    SetWindowTextW(child, L"still here");
    wchar_t text[16] = {};
    GetWindowTextW(child, text, 16);
    EXPECT_STREQ(L"still here", text);
}

void ThrowFromWorkerThread()
{
    // The first pass hands over null and expects 7, the second a non-null pointer and expects 0,
    // so the guard is shown to pass a normal result through as well.
    for (void* fail : {static_cast<void*>(nullptr), static_cast<void*>(&g_marker)}) {
        HANDLE thread =
            CreateThread(nullptr, 0, GuardedThreadEntry<Worker, L"Worker">, fail, 0, nullptr);
        ASSERT_NE(nullptr, thread);
        ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(thread, INFINITE));
        // Neither expected code is 99, so a failed GetExitCodeThread cannot look like a pass.
        DWORD code = 99;
        GetExitCodeThread(thread, &code);
        CloseHandle(thread);
        EXPECT_EQ(fail ? 0u : 7u, code);
    }
}

} // namespace

TEST(ExceptionBoundaries, FailureIsLoggedAndTheProgramGoesOn)
{
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"dialog handler", ThrowFromDialogHandler},
        {"window object", ThrowFromWindowObject},
        {"control procedure", ThrowFromControlProcedure},
        {"subclassed child", ThrowFromSubclassedChild},
        {"worker thread", ThrowFromWorkerThread},
    };
    for (const Case& c : cases) {
        // The process id and tick count set this run's entries apart from those an earlier run
        // left in the log, as in "boundary test: window object 1234-567890".
        g_marker = std::string("boundary test: ") + c.name + " " +
                   std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
        // A failed ASSERT inside a case returns from its helper only, so the log check and the
        // remaining cases still run.
        c.run();
        EXPECT_TRUE(LogHolds("[EXCEPTION] " + g_marker + " -- File:")) << c.name;
    }
}
