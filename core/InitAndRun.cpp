/*
 * Carries the program from its command line to the message loop. The language module comes first,
 * because even a second instance needs it or stops with a message. The instance check follows, and
 * either hands the command line to the running window or lets start-up go on here. Only then are
 * the class, views, settings and window made, in that order, and the first view chosen from the
 * loaded options. Failures on the way return 0 without entering the loop.
 */
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>

#include "core/AppMessages.h"
#include "core/CApplication.h"
#include "core/InstanceMutex.h"
#include "core/MainWindow.h"
#include "core/StartUp.h"

namespace {

constexpr UINT kMainIconId = 100;
// The device's screen, which the main window covers.
constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;

void InitControls()
{
    // 0x211F asks for every class the views and dialogs use, the device's
    // own input classes among them.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0x211F};
    InitCommonControlsEx(&controls);
}

bool RegisterMainClass(HINSTANCE instance)
{
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kMainIconId));
    // A stock brush belongs to the system and needs no deletion.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kMainWindowClass;
    return RegisterClassW(&wc) != 0;
}

HWND CreateMainWindow(HINSTANCE instance, CApplication* app)
{
    // A desktop window gets a frame and a caption around its client area:
    // size it so that the client area is the device's screen.
    RECT frame{0, 0, kScreenWidth, kScreenHeight};
    // This grows the rectangle outwards, making left and top negative; the size below is therefore
    // right minus left and bottom minus top, not right and bottom alone.
    AdjustWindowRectEx(&frame, WS_OVERLAPPED | WS_CAPTION, FALSE, 0);
    // The application object travels as the creation parameter, which the window procedure can
    // read from CREATESTRUCT while the window is being created.
    return CreateWindowExW(0, kMainWindowClass, GetProductName(), WS_VISIBLE, CW_USEDEFAULT,
                           CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                           nullptr, nullptr, instance, app);
}

void SetStartTitle(HWND window)
{
    wchar_t title[64];
    _snwprintf(title, 64, L"%s %s", GetProductName(), GetVersionText());
    // _snwprintf writes no terminator when the text fills all 64 places, so the last place is set
    // by hand.
    title[63] = 0;
    SetWindowTextW(window, title);
}

}  // namespace

int CApplication::InitAndRun(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand)
{
    if (commandLine && *commandLine) {
        wcsncpy(m_commandLine, commandLine, MAX_PATH - 1);
        m_commandLine[MAX_PATH - 1] = 0;
        m_parsedCommandLine.Parse(m_commandLine);
    }
    InitControls();
    SetExeModuleHandle(instance);

    HMODULE language = LoadStartupLanguage(nullptr);
    if (!language) {
        MessageBoxW(nullptr, kLanguageFailureText, GetProductName(), MB_ICONHAND);
        return 0;
    }
    // The handle is kept twice: here for GetResString and other code without an application
    // object, and below in the object itself.
    SetLanguageModuleHandle(language);
    m_exeModule = instance;
    m_languageModule = language;

    // The window lookup and the wait are passed in as functions, so FindRunningInstance can repeat
    // them while the other instance has its mutex but no window yet.
    RunningInstance running = FindRunningInstance(
        InstanceMutexExisted(), [] { return FindWindowW(kMainWindowClass, nullptr); },
        [](DWORD ms) { Sleep(ms); });
    switch (running.action) {
    case InstanceAction::CloseCardAndHandOver:
    case InstanceAction::HandOver:
        SetForegroundWindow(running.window);
        // Without a verb the running instance goes to its start-up view, which
        // only the options tell; they are read here and never written back.
        HandOverCommandLine(m_parsedCommandLine, m_options, running.window, true, [this] {
            AddViews();
            if (m_paths.BuildFromExecutable())
                LoadOptions();
        });
        return 0;
    case InstanceAction::ExitQuietly:
        return 0;
    case InstanceAction::StartHere:
        break;
    }

    if (!RegisterMainClass(instance))
        return 0;
    AddViews();
    SetupFoldersAndSettings();

    HWND window = CreateMainWindow(instance, this);
    if (!window) {
        MessageBeep(MB_ICONHAND);
        return 0;
    }
    m_mainWindow = window;
    m_viewManager.SetMainWindow(window);

    SetStartTitle(window);
    ShowWindow(window, showCommand);
    // Paints at once; otherwise the first WM_PAINT would wait for the message loop, behind the
    // remaining start-up work.
    UpdateWindow(window);

    // The saved order goes to the view manager before it is asked for the first view.
    m_viewManager.ApplyViewOrderText(0, m_options.App.ViewOrder.GetText());
    bool gotoView = m_parsedCommandLine.GetVerb() == kVerbGoto;
    // A view id counts only with the goto verb; 0 tells ChooseFirstViewId that none was requested.
    int gotoViewId = gotoView ? m_parsedCommandLine.GetViewId() : 0;
    m_startViewId =
        ChooseFirstViewId(m_viewManager, gotoViewId, m_options.App.ViewStartup.GetValue(),
                          m_options.App.ViewLast.GetValue());
    if (m_startViewId == 0)
        return 0;
    if (gotoView && m_parsedCommandLine.GetDate() > 0)
        m_viewManager.SetCurrentDate(static_cast<int>(m_parsedCommandLine.GetDate()), false);

    SetTimer(window, kTimerStateNotify, kStateNotifyDelay, nullptr);
    // With a delay, PostStartup's turn comes through a timer message once the loop runs; with 0 it
    // is called directly, before the loop.
    UINT splashDelay = static_cast<UINT>(m_options.App.SplashDelay.GetValue());
    if (splashDelay != 0)
        SetTimer(window, kTimerPostStart, splashDelay, nullptr);
    else
        PostStartup(this);
    return RunMessageLoop();
}
