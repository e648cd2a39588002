/*
 * Turns the main window's messages into work on the application object: cache loads, item changes,
 * view switches, timers, saving and the splash. MainWndProc learns the object at WM_CREATE and
 * OnMainMessage dispatches on it from then on. Timers defer the post-start step and the state
 * registrations until the message loop runs, and PostStartup then posts the first view switch
 * unless the command line is handed over instead. Each finished cache load marks itself loaded
 * before it tries to start the next one.
 */
#include <devicecompat.h>

#include "app/MainWindow.h"

#include "app/CApplication.h"
#include "app/ShortcutFiles.h"
#include "app/ViewStateQuery.h"
#include "core/AppMessages.h"
#include "core/AppServices.h"
#include "core/CMemoryDC.h"
#include "core/DrawHelpers.h"
#include "core/LogFile.h"
#include "integration/UpdateChecker.h"
#include "integration/UpdatePackage.h"

namespace {

// Bound when the main window receives WM_CREATE; messages before that go to
// the default procedure.
CApplication* g_mainApp = nullptr;

// lParam carries a whole day number, and 0 means that the current date stays. PostStartup sends 0,
// so the first switch keeps a date that ChooseFirstView took from the command line. The view is
// switched before the date is set, so the new date meets the new view.
void OnSwitchView(CApplication* app, WPARAM wParam, LPARAM lParam, HWND& menuBar)
{
    CViewManager& views = app->GetViewManager();
    views.SwitchToView(static_cast<int>(wParam), true);
    int day = static_cast<int>(lParam);
    if (day != 0 && day != WholeDay(views.GetCurrentDate()))
        views.SetCurrentDate(day, true);
    // From the first switch on only the views' own bars are shown.
    if (menuBar) {
        // The handle is the application's own member, passed by reference: clearing it here makes
        // later switches skip this block.
        DestroyWindow(menuBar);
        menuBar = nullptr;
    }
}

void OnStateChanged(CApplication* app, LPARAM lParam)
{
    if (lParam == kStateDateTime) {
        app->GetViewManager().OnTimeChanged(DateNow());
        return;
    }
    if (lParam != kStateActiveSync)
        return;
    // While ActiveSync runs, item changes wait in the queue; its end lets
    // them all through at once.
    DWORD synchronizing = 0;
    // If the value cannot be read, the queue stays held or released as it was.
    if (FAILED(RegistryGetDWORD(HKEY_LOCAL_MACHINE, L"System\\State\\ActiveSync", L"Synchronizing",
                                &synchronizing)))
        return;
    if (synchronizing)
        app->GetPimConnection().HoldNotifications();
    else
        app->GetPimConnection().ReleaseNotifications();
}

// The entries are read by index and removed together at the end, so the indexes stay valid during
// the loop. An entry that cannot be read is skipped and goes with the rest.
void DrainItemChanges(CApplication* app)
{
    PimConnection& pim = app->GetPimConnection();
    int count = pim.GetNotificationQueueSize();
    for (int i = 0; i < count; ++i) {
        PimNotification change;
        if (pim.GetQueuedNotification(i, &change))
            app->GetViewManager().NotifyItemChange(change.folder, static_cast<int>(change.oid),
                                                   static_cast<int>(change.message));
    }
    pim.ClearNotificationQueue();
}

void OnStepView(CApplication* app, WPARAM wParam)
{
    CViewManager& views = app->GetViewManager();
    // The step travels as an unsigned word: -1 must stay "previous".
    if (static_cast<INT_PTR>(wParam) >= 0) {
        views.SwitchToNextView();
        return;
    }
    // This is a position in the view order, not a view id, hence the translation below. A negative
    // index means there is no view to go back to, and the step does nothing.
    int index = views.PrevEnabledIndex();
    if (index >= 0)
        views.SwitchToView(views.GetOrderViewId(index), true);
}

// The picture slots of the splash: a tile for the background and the
// product's picture in the middle.
constexpr int kSplashTile = 0;
constexpr int kSplashPicture = 1;
// The no-items picture, named by App.ImgNoItems.
constexpr int kNoItemsPicture = 4;

// PaintSplash may return without drawing, but BeginPaint and EndPaint must still run as a pair:
// they validate the window, and without that WM_PAINT would come again and again.
void OnPaint(CApplication* app, HWND window)
{
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    PaintSplash(app, paint);
    EndPaint(window, &paint);
}

// The save verb is the user's command: a file that another program held open
// when it came is written once that program lets go of it. The first try
// waits a moment for the file, as every save does; the tries after it come
// on a timer and do not wait, so that the window answers meanwhile.
constexpr int kSaveTries = 240;
// Lives across timer ticks. A new save command sets it back to the full count, even while earlier
// retries are still running.
int g_saveTriesLeft = 0;

// A settings object without a file counts as saved. The colours go first and their result is kept
// aside, so a held colour file does not stop the options from being written. A retry writes both
// again, also the one that succeeded before.
bool SaveSettingsFiles(CApplication* app, HeldFile held)
{
    CColorScheme& colors = app->GetColors();
    COptions& options = app->GetOptions();
    const bool colorsSaved = !colors.HasFile() || colors.Save(held);
    return (!options.HasFile() || options.Save(held)) && colorsSaved;
}

void OnSaveSettings(CApplication* app, HWND window, bool again)
{
    if (!again)
        g_saveTriesLeft = kSaveTries;
    // The timer is stopped on success even for a fresh command, because an earlier command may
    // have left it running.
    if (SaveSettingsFiles(app, again ? HeldFile::TryOnce : HeldFile::WaitAMoment)) {
        KillTimer(window, kTimerSaveAgain);
        return;
    }
    // The first try counts too: when it fails, 240 becomes 239 and the timer starts. The 240th
    // failure reaches 0 and gives up, after 239 tries by timer.
    if (--g_saveTriesLeft <= 0) {
        KillTimer(window, kTimerSaveAgain);
        LogPrintf(L"The settings were not saved: their files stayed held open by another program");
        return;
    }
    SetTimer(window, kTimerSaveAgain, kSaveAgainDelay, nullptr);
}

void OnTimer(CApplication* app, HWND window, UINT_PTR id)
{
    if (id == kTimerSaveAgain) {
        OnSaveSettings(app, window, true);
        return;
    }
    if (id == kTimerPostStart) {
        // Windows timers repeat until killed. This one must go before PostStartup, whose message
        // boxes run their own message loop and would deliver it again.
        KillTimer(window, kTimerPostStart);
        if (!app->IsPostStartDone())
            PostStartup(app);
    } else if (id == kTimerStateNotify) {
        KillTimer(window, kTimerStateNotify);
        RegisterStateNotifications(app);
    }
}

} // namespace

LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        g_mainApp = static_cast<CApplication*>(create->lpCreateParams);
        if (g_mainApp) {
            // CreateWindowExW has not returned yet, so the handle is stored here: OnMainMessage
            // takes its window from the application object, and the test below compares against
            // it.
            g_mainApp->SetMainWindow(window);
            return OnMainMessage(g_mainApp, message, wParam, lParam);
        }
    }
    if (!g_mainApp || g_mainApp->GetMainWindow() != window)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == ViewStateMessage())
        return AnswerViewState(g_mainApp);
    if (message == WM_INITMENUPOPUP) {
        g_mainApp->GetViewManager().PostToCurrentView(message, wParam, lParam);
        return 0;
    }
    return OnMainMessage(g_mainApp, message, wParam, lParam);
}

LRESULT OnMainMessage(CApplication* app, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = app->GetMainWindow();
    CViewManager& views = app->GetViewManager();
    switch (message) {
    // A 0 from WM_CREATE lets the creation go on; -1 would destroy the window.
    case WM_CREATE:
    case WM_CHAR:
    case WM_VIEW_SELECT:
        return 0;
    // The quit message ends RunMessageLoop, after which InitAndRun closes the notifications and
    // stops the views.
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        views.FitViewsToParent();
        return 0;
    // The options are saved while the window still exists; the default procedure then destroys it,
    // which leads to WM_DESTROY.
    case WM_CLOSE:
        app->m_options.Save();
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE)
            views.FocusCurrentView();
        // The shell keeps its input panel state in this structure between calls, so
        // WM_SETTINGCHANGE below must pass the same one.
        SHHandleWMActivate(window, wParam, lParam, &app->m_activateInfo, 0);
        return 0;
    case WM_SETTINGCHANGE:
        SHHandleWMSettingChange(window, wParam, lParam, &app->m_activateInfo);
        return 0;
    case WM_PAINT:
        OnPaint(app, window);
        return 0;
    case WM_HIBERNATE:
        // Low memory: every picture and icon goes, to be loaded on next use.
        app->m_images.FreeAll();
        return 0;
    case WM_KEYUP:
        // A key-up can come before the timer. The timer then still fires once, finds the step done
        // and only stops itself.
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
    case WM_EXITMENULOOP: {
        LRESULT result = DefWindowProcW(window, message, wParam, lParam);
        if (CViewBase* view = views.GetCurrentView())
            view->OnExitMenuLoop(wParam);
        return result;
    }
    case WM_PIM_NOTIFY:
        DrainItemChanges(app);
        return 0;
    // The chain relies on the starters' return values: 0 means that cache is loaded, under way or
    // absent, so the other one is tried. When both return 0, no further load starts.
    case WM_APPTS_LOADED:
        app->m_cacheLoadFlags |= kAppointmentsLoaded;
        if (!app->StartTaskCacheLoad())
            app->StartContactCacheLoad();
        // A failed load comes with no days: a view would only ask for the
        // same range again.
        if (wParam != 0 || lParam != 0)
            views.PostToCurrentView(WM_VIEW_APPTS_LOADED, wParam, lParam);
        return 0;
    // When contacts come first, this starts the appointments, their end starts the tasks, and the
    // end of the tasks finds both other caches flagged and stops.
    case WM_CONTACTS_LOADED:
        app->m_cacheLoadFlags |= kContactsLoaded;
        if (!app->StartAppointmentCacheLoad())
            app->StartTaskCacheLoad();
        views.PostToCurrentView(WM_VIEW_CONTACTS_LOADED, wParam, lParam);
        return 0;
    case WM_TASKS_LOADED:
        app->m_cacheLoadFlags |= kTasksLoaded;
        if (!app->StartAppointmentCacheLoad())
            app->StartContactCacheLoad();
        views.PostToCurrentView(WM_VIEW_TASKS_LOADED, wParam, lParam);
        return 0;
    case WM_STATE_CHANGED:
        OnStateChanged(app, lParam);
        return 0;
    case WM_SWITCH_VIEW:
        OnSwitchView(app, wParam, lParam, app->m_menuBar);
        return 0;
    case WM_STEP_VIEW:
        OnStepView(app, wParam);
        return 0;
    case WM_RELOAD_COLORS:
        // The new colours are loaded and applied before the view is told, so that it redraws with
        // them.
        app->m_colors.LoadColors();
        app->ApplySchemeColors();
        views.PostToCurrentView(WM_RELOAD_COLORS, wParam, lParam);
        return 0;
    case WM_SAVE_SETTINGS:
        OnSaveSettings(app, window, false);
        return 0;
    case WM_UPDATE_DOWNLOADED:
        OnUpdateDownloaded(window, wParam, lParam);
        return 0;
    case WM_UPDATE_CHECKED:
        OnUpdateChecked(wParam);
        return 0;
    case WM_RELOAD_OPTIONS:
        app->m_options.Load();
        // The reloaded options may name another picture, so the cached one is dropped and fetched
        // again on next use.
        app->m_images.FreeImage(kNoItemsPicture);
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
    // The code carried by WM_QUIT is not used: InitAndRun returns this 1.
    return 1;
}

void PostStartup(CApplication* app)
{
    HWND window = app->GetMainWindow();
    SetWindowTextW(window, GetProductName());
    // Set before anything below can show a message box: its message loop could deliver the timer
    // or a key-up, and either would start this step a second time.
    app->m_postStartDone = 1;
    if (app->m_storeDamaged)
        AppMessageBox(window, app->LoadResString(kIdsStoreDamaged, L""), GetProductName(),
                      MB_OK | MB_ICONEXCLAMATION);
    PromptDefaultLinks(app);
    if (app->m_device.IsPocketPC())
        CreateViewShortcuts(app->m_options.IsLoaded());
    // Only when the command line is not handed over does the start view come up. The switch is
    // posted, so it runs from the message loop after this step has returned.
    if (!HandOverCommandLine(app->m_commandLine, app->m_options, window, false, nullptr))
        PostMessageW(window, WM_SWITCH_VIEW, app->m_startViewId, 0);
}

// The last number given to each registration comes back as lParam and tells OnStateChanged which
// value changed. The handles stay with the application until CloseStateNotifications closes them
// after the loop.
void RegisterStateNotifications(CApplication* app)
{
    HWND window = app->GetMainWindow();
    RegistryNotifyWindow(HKEY_LOCAL_MACHINE, L"System\\State\\DateTime", L"Time", window,
                         WM_STATE_CHANGED, kStateDateTime, nullptr, &app->m_timeNotify);
    RegistryNotifyWindow(HKEY_LOCAL_MACHINE, L"System\\State\\ActiveSync", L"Synchronizing", window,
                         WM_STATE_CHANGED, kStateActiveSync, nullptr, &app->m_syncNotify);
}

void PaintSplash(CApplication* app, const PAINTSTRUCT& paint)
{
    HWND window = app->GetMainWindow();
    RECT client;
    GetClientRect(window, &client);
    CMemoryDC screen(paint.hdc);
    CMemoryDC* buffer = screen.CreateBuffer(client.right, client.bottom);
    if (!buffer)
        return;
    CImageCache& images = app->GetImages();
    int width = 0, height = 0, index = 0;
    if (HIMAGELIST tile = images.GetImage(kSplashTile, &width, &height, &index))
        TileImageList(*buffer, client, tile, index);
    // The call overwrites the tile's width and height with the picture's. A client width of 240
    // and a picture width of 100 give x = 70; a picture 300 wide gives -30 and loses the same
    // amount on both sides.
    if (HIMAGELIST picture = images.GetImage(kSplashPicture, &width, &height, &index))
        ImageList_Draw(picture, index, *buffer, (client.right - width) / 2,
                       (client.bottom - height) / 2, ILD_TRANSPARENT);
    screen.Blit(0, 0);
    screen.FreeBuffer();
}
