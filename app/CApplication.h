#pragma once

#include <windows.h>

#include <aygshell.h>
#include <regext.h>

#include <array>

#include "Views/base/CViewManager.h"
#include "Views/agenda/CView_Agenda.h"
#include "Views/contacts/CView_Contacts.h"
#include "Views/month/CView_Month.h"
#include "Views/search/CView_Search.h"
#include "Views/tasks/CView_Tasks.h"
#include "Views/today/CView_Today.h"
#include "Views/week/CView_Week.h"
#include "Views/base/ViewManagerAccess.h"
#include "app/AppKeypadHost.h"
#include "app/CCommandLine.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/CImageCache.h"
#include "core/CKeypadMap.h"
#include "core/DataFolders.h"
#include "core/LanguageModule.h"
#include "integration/CPimAddIns.h"
#include "pim/CategoryTable.h"
#include "pim/PimConnection.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

// The application lock: taken only by the scheduled update check, by trying,
// so that at most one check runs at a time.
class CAppBase {
public:
    CAppBase() { InitializeCriticalSection(&m_lock); }
    ~CAppBase() { DeleteCriticalSection(&m_lock); }
    CAppBase(const CAppBase&) = delete;
    CAppBase& operator=(const CAppBase&) = delete;

    CRITICAL_SECTION* GetLock() { return &m_lock; }

private:
    CRITICAL_SECTION m_lock;
};

// Cache-load flags: loaded, and first load started.
enum CacheLoadFlag : DWORD {
    kAppointmentsLoaded = 0x1,
    kContactsLoaded = 0x2,
    kTasksLoaded = 0x4,
    kAppointmentsStarted = 0x1000,
    kContactsStarted = 0x2000,
    kTasksStarted = 0x4000,
};

// The one application object of the process. It owns every long-lived part of
// the program by value; its members are destroyed in the reverse order of
// their declaration at process exit.
class CApplication : public CAppBase {
public:
    static constexpr int kVersionMajor = 2;
    static constexpr int kVersionMinor = 1;

    CApplication();
    ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // The process's start-up sequence: 0 when the process ends without running
    // the message loop, else the loop's result.
    int InitAndRun(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);

    // Makes this object the one the lower layers' accessors answer with.
    // Only the process's own application object does this.
    void RegisterServices();

    // Registers the seven views in the default order Today, Agenda, Week,
    // Month, Tasks, Contacts, Search.
    void AddViews();
    // Forms the paths, creates the folders, reads the settings and removes an
    // update package left from an earlier run. A process that only hands its
    // command line over reads the options and touches nothing else; one that
    // runs an item verb reads every setting and writes none of them.
    void SetupFoldersAndSettings();
    // The preparation of the start-up verbs that need no main window.
    void PrepareWithoutWindow();

    // Each starts the first load of its cache unless it is loaded or under
    // way; 1 when a load was started. The appointments are those of the
    // month around today.
    int StartContactCacheLoad();
    int StartTaskCacheLoad();
    int StartAppointmentCacheLoad();

    // The theme pages: loads a colours file into the scheme, which keeps
    // its own file for saving; 0 for a null or empty path.
    int ApplyColorSchemeFile(const wchar_t* path);
    // Saves the colours and the user's pictures as the theme "My Backup".
    int SaveThemeBackup();

    const wchar_t* GetFolder(int index) { return m_paths.GetFolder(index); }
    DataFolders& GetDataFolders() { return m_paths; }
    const wchar_t* GetDataFile(int index, bool nameOnly) const
    {
        return m_paths.GetDataFile(index, nameOnly);
    }
    // The language module's text for the id; the default, or "" when the
    // default is null, when the module has none.
    const wchar_t* LoadResString(UINT id, const wchar_t* defaultText = nullptr) const;

    COptions& GetOptions() { return m_options; }
    CColorScheme& GetColors() { return m_colors; }
    CategoryTable& GetCategories() { return m_categories; }
    CImageCache& GetImages() { return m_images; }
    CDeviceInfo& GetDeviceInfo() { return m_device; }
    CPimAddIns& GetAddIns() { return m_addIns; }
    CViewManager& GetViewManager() { return m_viewManager; }
    PimConnection& GetPimConnection() { return m_pim; }
    CCommandLine& GetCommandLine() { return m_commandLine; }
    LanguageList& GetLanguageList() { return *::GetLanguageList(); }
    CKeypadMap& GetKeypadMap() { return m_keypad; }
    int GetStartViewId() const { return m_startViewId; }

    HMODULE GetExeModule() const { return m_exeModule; }
    HMODULE GetLanguageModule() const { return m_languageModule; }
    HWND GetMainWindow() const { return m_mainWindow; }
    void SetMainWindow(HWND window) { m_mainWindow = window; }
    HWND GetMenuBar() const { return m_menuBar; }
    int GetVersionMajor() const { return m_versionMajor; }
    int GetVersionMinor() const { return m_versionMinor; }
    DWORD GetCacheLoadFlags() const { return m_cacheLoadFlags; }
    bool IsPostStartDone() const { return m_postStartDone != 0; }

private:
    friend LRESULT OnMainMessage(CApplication* app, UINT message, WPARAM wParam, LPARAM lParam);
    friend void PostStartup(CApplication* app);
    friend void RegisterStateNotifications(CApplication* app);

    OptionsEnvironment BuildOptionsEnvironment();
    bool RunStartupVerb();
    void EditContact(CEOID oid);
    void ReportUnknownItem(CEOID oid) const;
    void NewContact();
    bool HandOverToRunningInstance();
    void LogonWithNotifications();
    void StartFirstCacheLoad();
    void CreateMainMenuBar();
    int ChooseFirstView();
    void CloseStateNotifications();
    // The colour scheme, then the categories with their colours file.
    void LoadColorsAndCategories();
    // The colours that the window classes of other parts and the categories'
    // "_Event_" entry take from the scheme.
    void ApplySchemeColors();
    void InitHeaderBar();
    // The seven views in the default order.
    std::array<CViewBase*, 7> OwnViews();
    void SaveCategoryColors();
    // What the parts save when they are destroyed, for a process that ends
    // without destroying them.
    void SaveFilesAtExit();

    COptions m_options;
    CColorScheme m_colors;
    CDeviceInfo m_device;
    CategoryTable m_categories;
    CPimAddIns m_addIns;
    CViewManager m_viewManager;
    ViewManagerAccess m_viewAccess{&m_viewManager};
    int m_startViewId = 0;
    PimConnection m_pim;
    CCommandLine m_commandLine;
    CImageCache m_images;
    AppKeypadHost m_keypadHost;
    CKeypadMap m_keypad;
    CView_Tasks m_tasksView;
    CView_Contacts m_contactsView;
    CView_Week m_weekView;
    CView_Agenda m_agendaView;
    CView_Month m_monthView;
    CView_Today m_todayView;
    CView_Search m_searchView;

    DataFolders m_paths;
    wchar_t m_commandLineCopy[MAX_PATH] = {};
    HMODULE m_exeModule = nullptr;
    HMODULE m_languageModule = nullptr;
    int m_versionMajor = kVersionMajor;
    int m_versionMinor = kVersionMinor;
    HWND m_mainWindow = nullptr;
    HWND m_menuBar = nullptr;
    SHACTIVATEINFO m_activateInfo = {};
    HREGNOTIFY m_timeNotify = nullptr;
    HREGNOTIFY m_syncNotify = nullptr;
    int m_postStartDone = 0;
    DWORD m_cacheLoadFlags = 0;
    // Set in a process that runs "open", "edit" or "new" beside the main
    // instance, which owns the settings files and the update package.
    bool m_itemVerbOnly = false;
    // The device's store could not be opened because its file is damaged.
    bool m_storeDamaged = false;
};

// The application object, from any thread.
CApplication* GetApp();

// Hands the screen back to the application used before.
void NavigateBack();
