/*
 * Receives the main window's messages behind an exception guard and routes them through one switch
 * that acts on the view manager and the options. WM_CREATE brings the application pointer in its
 * creation parameters, and the switch takes the window handle from that application. A timer or a
 * key release starts the post-start work unless it is already marked as done; that work either
 * hands over the command line or posts a view switch, which comes back through the message loop.
 * WM_DESTROY posts the quit message that ends the loop.
 */
#include "core/MainWindow.h"

#include <cstdio>

#include "core/AppMessages.h"
#include "core/CApplication.h"
#include "core/LogFile.h"
#include "core/ShortcutFiles.h"

namespace {

// Bound when the main window receives WM_CREATE; messages before that go to
// the default procedure.
CApplication* g_mainApp = nullptr;

// wParam is the view id and lParam the day. A zero day, as PostStartup posts, leaves the date
// alone, and so does the day that is already current.
void OnSwitchView(CApplication* app, WPARAM wParam, LPARAM lParam)
{
    CViewManager& views = app->GetViewManager();
    views.SwitchToView(static_cast<int>(wParam), true);
    int day = static_cast<int>(lParam);
    if (day != 0 && day != static_cast<int>(views.GetCurrentDate()))
        views.SetCurrentDate(day, true);
}

void OnStepView(CApplication* app, WPARAM wParam)
{
    CViewManager& views = app->GetViewManager();
    // The step travels as an unsigned word: -1 must stay "previous".
    if (static_cast<INT_PTR>(wParam) >= 0) {
        views.SwitchToNextView();
        return;
    }
    // A negative index leaves the current view in place.
    int index = views.PrevEnabledIndex();
    if (index >= 0)
        views.SwitchToView(views.GetOrderViewId(index), true);
}

void OnTimer(CApplication* app, HWND window, UINT_PTR id)
{
    if (id == kTimerPostStart) {
        // A window timer repeats until it is killed, so this makes it fire once, even when a key
        // release has already done the work.
        KillTimer(window, kTimerPostStart);
        if (!app->IsPostStartDone())
            PostStartup(app);
    } else if (id == kTimerStateNotify) {
        KillTimer(window, kTimerStateNotify);
    }
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // No exception may cross into the system's dispatcher.
    try {
        if (message == WM_CREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            g_mainApp = static_cast<CApplication*>(create->lpCreateParams);
            if (g_mainApp) {
                // Stored before the call below, because OnMainMessage takes its window from the
                // application.
                g_mainApp->SetMainWindow(window);
                return OnMainMessage(g_mainApp, message, wParam, lParam);
            }
        }
        // Messages for another window that uses this procedure also get the default handling.
        if (!g_mainApp || g_mainApp->GetMainWindow() != window)
            return DefWindowProcW(window, message, wParam, lParam);
        if (message == WM_INITMENUPOPUP) {
            g_mainApp->GetViewManager().PostToCurrentView(message, wParam, lParam);
            return 0;
        }
        if (message == WM_CLOSE) {
            // Saved first, since the default handling of WM_CLOSE destroys the window.
            g_mainApp->GetOptions().Save();
            return DefWindowProcW(window, message, wParam, lParam);
        }
        return OnMainMessage(g_mainApp, message, wParam, lParam);
    } catch (...) {
        LogException(0, L"%s\tFile:%s Line %d", L"Exception thrown.", L".\\core\\MainWindow",
                     __LINE__);
        return 0;
    }
}

LRESULT OnMainMessage(CApplication* app, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = app->GetMainWindow();
    CViewManager& views = app->GetViewManager();
    switch (message) {
    case WM_CREATE:
    case WM_CHAR:
    case WM_VIEW_SELECT:
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        views.FitViewsToParent();
        return 0;
    case WM_ACTIVATE:
        // The low word holds the activation state; losing the activation moves no focus.
        if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE)
            views.FocusCurrentView();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // Nothing is drawn, but BeginPaint validates the update region; without it the system
        // would keep sending WM_PAINT.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_KEYUP:
        if (!app->IsPostStartDone())
            PostStartup(app);
        return 0;
    case WM_COMMAND:
        views.PostToCurrentView(message, wParam, lParam);
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_TIMER:
        OnTimer(app, window, wParam);
        return 0;
    case WM_HOTKEY:
        views.PostToCurrentView(message, wParam, lParam);
        return 0;
    case WM_SWITCH_VIEW:
        OnSwitchView(app, wParam, lParam);
        return 0;
    case WM_STEP_VIEW:
        OnStepView(app, wParam);
        return 0;
    case WM_SAVE_SETTINGS:
        app->GetOptions().Save();
        return 0;
    case WM_RELOAD_OPTIONS:
        app->GetOptions().Load();
        // Told after the load, so that the view finds the new options in place.
        views.PostToCurrentView(WM_RELOAD_COLORS, wParam, lParam);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

int RunMessageLoop()
{
    // The executable has no accelerator table 150: the handle stays null and
    // every message is translated and dispatched.
    HACCEL accelerators = LoadAcceleratorsW(GetExeModuleHandle(), MAKEINTRESOURCEW(150));
    MSG msg;
    BOOL got;
    // GetMessageW returns 0 for the quit message, which ends the loop.
    while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
        // A failing queue would return -1 for ever: leave instead of spinning.
        if (got == -1) {
            LogPrintf(L"GetMessage failed: %lu", GetLastError());
            break;
        }
        if (!accelerators || !TranslateAcceleratorW(msg.hwnd, accelerators, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return 1;
}

void PostStartup(CApplication* app)
{
    HWND window = app->GetMainWindow();
    SetWindowTextW(window, GetProductName());
    // Marked before the steps below, so an exception in one of them doesn't make the next key
    // release start over.
    app->m_postStartDone = 1;
    // Shortcuts are written on a first run, when there was no options file.
    if (!app->m_options.GetDeviceFacts().smartphone)
        CreateViewShortcuts(app->m_options.IsLoaded());
    // Posted, not sent: this function returns first and the switch runs from the message loop.
    if (!HandOverCommandLine(app->m_parsedCommandLine, app->m_options, window, false, nullptr))
        PostMessageW(window, WM_SWITCH_VIEW, app->m_startViewId, 0);
}
