#include <devicecompat.h>

#include <commctrl.h>

#include <cstdio>
#include <cwchar>

#include "Dialogs/editors/AppointmentEditor.h"
#include "Dialogs/about/CAboutDialog.h"
#include "Dialogs/pages/OptionsMenuDialog.h"
#include "Dialogs/editors/TaskEditor.h"
#include "Views/base/CViewManager.h"
#include "app/AppCommands.h"
#include "app/CApplication.h"
#include "app/IntegrationHooks.h"
#include "app/MainWindow.h"
#include "app/ShutDown.h"
#include "app/StartUp.h"
#include "controls/DatePicker.h"
#include "core/AppMessages.h"
#include "core/CFontCache.h"
#include "core/ForegroundPopup.h"
#include "core/GuardedCall.h"
#include "core/InstanceMutex.h"
#include "core/LanguageModule.h"
#include "core/LogFile.h"
#include "pim/AppointmentCache.h"
#include "pim/AppointmentItem.h"
#include "pim/ItemCommands.h"

namespace {

constexpr UINT kMainIconId = 100;

void InitControls()
{
    SHInitExtraControls();
    // 0x211F asks for every class the views and dialogs use, the device's
    // own input classes among them.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), 0x211F};
    InitCommonControlsEx(&controls);
}

constexpr UINT kDialogTemplate = 350;
constexpr UINT kIdsGoToDate = 2100;

// The date picker of the "go to date" command, with the week settings of the
// options and the dialogs' 9-point fonts.
int PickDate(HWND owner, SYSTEMTIME* date)
{
    CApplication* app = GetApp();
    CalOptions& cal = app->GetOptions().Cal;
    CFontCache* fonts = GetSystemFontCache();
    return ShowDatePicker(owner, app->GetExeModule(), kDialogTemplate,
                          app->LoadResString(kIdsGoToDate), date, 0, FALSE, FALSE,
                          cal.WeekOne.GetValue(), cal.FirstDayOfWeek.GetValue(),
                          fonts->GetFont(9, 0), fonts->GetFont(9, 1));
}

// The dialogs and services the global commands open.
void RegisterCommandServices()
{
    AppCommandServices services;
    services.showAbout = [](HWND owner) { CAboutDialog::Show(owner); };
    services.showAllOptions = [](HWND owner) {
        OptionsMenuDialog options;
        options.Show(owner);
    };
    services.openViewLauncher = [](CViewManager* views) {
        return views->OpenViewLauncher(nullptr);
    };
    services.newTask = [](HWND owner, double start, double due, const wchar_t* categories) {
        CommaList512 list;
        list.Parse(categories);
        TaskEditor editor;
        editor.NewItem(owner, nullptr, start, due, categories ? &list : nullptr);
    };
    services.newAppointment = [](HWND owner, double start, double end, const wchar_t* categories) {
        CommaList512 list;
        list.Parse(categories);
        AppointmentEditor editor;
        editor.NewItem(owner, nullptr, start, end, categories ? &list : nullptr, 0);
    };
    services.saveColors = [] { return GetColorScheme()->Save(); };
    services.pickDate = PickDate;
    services.getNewItemTimes = [](CViewBase* view, double day, double* start, double* end) {
        return view->GetNewItemTimes(start, end, day);
    };
    AddIntegrationServices(services);
    SetAppCommandServices(services);
}

void BringToFront(HWND running)
{
    // The low bit asks for the window's topmost owned window.
    SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(running) | 1));
}

bool RegisterMainClass(HINSTANCE instance)
{
    WNDCLASSW wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = GuardedWindowProc<MainWndProc, L"MainWndProc">;
    wc.hInstance = instance;
    wc.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kMainIconId));
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kMainWindowClass;
    return RegisterClassW(&wc) != 0;
}

} // namespace

bool CApplication::HandOverToRunningInstance()
{
    RunningInstance running = FindRunningInstance(
        InstanceMutexExisted(), [] { return FindWindowW(kMainWindowClass, nullptr); },
        [](DWORD ms) { Sleep(ms); });
    if (running.action == InstanceAction::StartHere)
        return false;
    if (running.action == InstanceAction::ExitQuietly)
        return true;
    if (running.action == InstanceAction::CloseCardAndHandOver)
        CloseContactCard(running.window, m_device.IsPocketPC());
    BringToFront(running.window);
    HandOverCommandLine(m_commandLine, m_options, running.window, true, [this] {
        AddViews();
        SetupFoldersAndSettings();
        m_viewManager.ApplyViewOrderText(0, m_options.App.ViewOrder.GetText());
    });
    return true;
}

void CApplication::CreateMainMenuBar()
{
    SHMENUBARINFO info{};
    info.cbSize = sizeof info;
    info.hwndParent = m_mainWindow;
    info.dwFlags = SHCMBF_EMPTYBAR;
    info.hInstRes = m_exeModule;
    m_menuBar = SHCreateMenuBar(&info) ? info.hwndMB : nullptr;

    wchar_t title[64];
    _snwprintf(title, 64, L"%s %s", GetProductName(), GetVersionText());
    title[63] = 0;
    SetWindowTextW(m_mainWindow, title);
    InitHeaderBar();

    // The Back key reaches the window as WM_HOTKEY and does nothing else.
    if (m_menuBar)
        SendMessageW(
            m_menuBar, SHCMBM_OVERRIDEKEY, VK_ESCAPE,
            MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY));

    // On a Pocket PC the window ends where the bar begins.
    if (m_device.IsPocketPC() && m_menuBar) {
        RECT window, bar;
        GetWindowRect(m_mainWindow, &window);
        GetWindowRect(m_menuBar, &bar);
        MoveWindow(m_mainWindow, window.left, window.top, window.right - window.left,
                   window.bottom - window.top - (bar.bottom - bar.top), FALSE);
    }
}

int CApplication::ChooseFirstView()
{
    bool isGoto = m_commandLine.GetVerb() == kVerbGoto;
    int id =
        ChooseFirstViewId(m_viewManager, isGoto ? m_commandLine.GetViewId() : 0,
                          m_options.App.ViewStartup.GetValue(), m_options.App.ViewLast.GetValue());
    if (id == 0)
        return 0;
    m_startViewId = id;
    double date = isGoto ? m_commandLine.GetDate() : 0.0;
    if (date > 0)
        m_viewManager.SetCurrentDate(WholeDay(date), false);
    return id;
}

void CApplication::LogonWithNotifications()
{
    if (!m_pim.Logon(m_mainWindow, true, m_exeModule, 0, nullptr) &&
        m_pim.GetLogonError() == HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT)) {
        // The store refuses a damaged file and never writes over it; the user
        // hears of it once the program has started.
        m_storeDamaged = true;
        LogPrintf(L"%ls (%08x)", LoadResString(kIdsStoreDamaged, L""),
                  static_cast<unsigned>(m_pim.GetLogonError()));
    }
    m_pim.SetNotificationTarget(m_mainWindow, WM_PIM_NOTIFY, &m_categories);
    m_pim.SetAllFolderNotifications(3);
    // Item commands reach the long-lived connection to tell it what they changed.
    SetItemCommandsAppConnection(&m_pim);
    if (AppointmentCache* appointments = m_pim.GetAppointmentCache())
        appointments->SetLoadFlags(kProgramAppointmentLoadFlags);
}

void CApplication::StartFirstCacheLoad()
{
    CViewBase* view = m_viewManager.FindView(m_startViewId);
    switch (view->GetFirstDataNeed()) {
    case kViewDataContacts:
        StartContactCacheLoad();
        return;
    case kViewDataTasks:
        StartTaskCacheLoad();
        return;
    default:
        break;
    }
    AppointmentCache* appointments = m_pim.GetAppointmentCache();
    if (!appointments)
        return;
    AppointmentRange range =
        FirstAppointmentRange(view->FirstDay(), view->LastDay(), WholeDay(DateToday()));
    appointments->SetWindow(range.windowFirst, range.windowLast);
    // Its flags stay clear: the chained loads ask for the month around today.
    RequestAppointmentRange(appointments, range.first, range.last, m_mainWindow, WM_APPTS_LOADED,
                            0);
}

void CApplication::CloseStateNotifications()
{
    if (m_timeNotify)
        RegistryCloseNotification(m_timeNotify);
    if (m_syncNotify)
        RegistryCloseNotification(m_syncNotify);
    m_timeNotify = m_syncNotify = nullptr;
}

int CApplication::InitAndRun(HINSTANCE instance, HINSTANCE, LPWSTR commandLine, int showCommand)
{
    if (commandLine && *commandLine) {
        wcsncpy(m_commandLineCopy, commandLine, MAX_PATH - 1);
        m_commandLineCopy[MAX_PATH - 1] = 0;
        m_commandLine.Parse(m_commandLineCopy);
    }
    InitControls();
    SetExeModuleHandle(instance);

    LANGID language = 0;
    m_languageModule = LoadStartupLanguage(&language);
    if (!m_languageModule) {
        MessageBoxW(nullptr, kLanguageFailureText, GetProductName(), MB_ICONHAND);
        return 0;
    }
    SetLanguageModuleHandle(m_languageModule);
    m_exeModule = instance;
    m_images.SetModule(instance);

    // Whoever saves an appointment is asked with the language module's texts.
    SavePrompts savePrompts;
    AppointmentItem::SetSavePrompts(&savePrompts);
    OccurrencePrompt occurrencePrompt;
    AppointmentItem::SetOccurrencePrompt(&occurrencePrompt);

    // The verbs that open an item or an editor never make the main window.
    if (RunStartupVerb())
        return 0;

    if (HandOverToRunningInstance())
        return 0;
    // This process starts the program: a missing or wrong id is put right.
    WriteLanguageId(language);

    if (!RegisterMainClass(instance))
        return 0;
    AddViews();
    SetupFoldersAndSettings();

    // The views draw from their painter threads, after the main window's own
    // paint: the splash must never be painted over them.
    m_mainWindow = CreateWindowExW(0, kMainWindowClass, GetProductName(),
                                   WS_VISIBLE | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (!m_mainWindow) {
        MessageBeep(MB_ICONHAND);
        return 0;
    }
    m_viewManager.SetMainWindow(m_mainWindow);
    m_viewManager.ApplyViewOrderText(0, m_options.App.ViewOrder.GetText());
    LogonWithNotifications();

    CreateMainMenuBar();
    ShowWindow(m_mainWindow, showCommand);
    UpdateWindow(m_mainWindow);

    if (ChooseFirstView() == 0)
        return 0;
    StartFirstCacheLoad();
    RegisterCommandServices();
    InstallIntegrationHooks();

    SetTimer(m_mainWindow, kTimerStateNotify, kStateNotifyDelay, nullptr);
    // The post-start step, and with it the first view switch, runs from the
    // message loop even without the splash: the views are made and shown by
    // the loop that serves their windows and the loads' messages.
    int splashDelay = m_options.App.SplashDelay.GetValue();
    SetTimer(m_mainWindow, kTimerPostStart, static_cast<UINT>(splashDelay), nullptr);

    int result = RunMessageLoop();
    CloseStateNotifications();
    StopViewsBeforeExit(
        m_viewManager, ViewWorker::kStopWaitMs, [this] { SaveFilesAtExit(); },
        static_cast<UINT>(result));
    return result;
}
