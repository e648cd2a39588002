/*
 * Carries out the application's menu and key commands. OnAppCommand gathers the window, views,
 * options and add-ins into a context, and RunAppCommand picks the handler by id. Dialogs and other
 * outside work are reached through the callbacks in g_services, which SetAppCommandServices fills.
 * Each callback is tested before its call, so a command whose callback is not set skips that part.
 */
#include "app/AppCommands.h"

#include "Views/base/CViewBase.h"
#include "Views/base/CViewManager.h"
#include "app/CApplication.h"
#include "core/CommaList.h"
#include "core/DateTime.h"
#include "integration/CPimAddIns.h"
#include "settings/COptions.h"

namespace {

// Shared by all the handlers here and empty until SetAppCommandServices runs.
AppCommandServices g_services;

// The categories a new item starts with: the current view's filter, when
// the option asks for it and the filter does not also take items without
// categories. Null for none.
const wchar_t* NewItemCategories(const AppCommandContext& context, CViewBase* view,
                                 CommaList512& list)
{
    if (!view)
        return nullptr;
    int includesUncategorised = 0;
    view->GetCategoryFilter(&list, &includesUncategorised);
    // The list is filled before these tests, so a null result does not mean that the caller's list
    // is empty.
    if (includesUncategorised || !context.options->App.ApplyFilterOnNew.GetValue() ||
        list.GetCount() == 0)
        return nullptr;
    return JoinFilterList(list);
}

void Exit(const AppCommandContext& context)
{
    // The close request is only queued, so cancelDownload is called without waiting for the window
    // to close.
    PostMessageW(context.mainWindow, WM_CLOSE, 0, 0);
    if (g_services.cancelDownload)
        g_services.cancelDownload();
}

void Options(const AppCommandContext& context)
{
    CViewBase* view = context.views->GetCurrentView();
    if (!view)
        return;
    // The view's own options come first; its return value can ask for the full options dialog to
    // follow.
    if (view->ShowOptions(context.mainWindow) == kShowAllOptions && g_services.showAllOptions)
        g_services.showAllOptions(context.mainWindow);
    // Saved whatever the user chose: a page may have changed them before
    // being cancelled.
    context.options->Save();
    if (g_services.saveColors)
        g_services.saveColors();
    // Comes last, after options and colours have been saved, so views react to the final settings.
    context.views->NotifySettingsChanged();
}

void GoToDate(const AppCommandContext& context)
{
    if (!g_services.pickDate)
        return;
    SYSTEMTIME date = {};
    DateToSystemTime(context.views->GetCurrentDate(), date);
    // Zero is the result that accepts the date; any other leaves the current date as it was.
    if (g_services.pickDate(context.mainWindow, &date) == 0)
        context.views->SetCurrentDate(SystemTimeToDate(date), true);
}

void ViewList(const AppCommandContext& context)
{
    if (!g_services.openViewLauncher)
        return;
    int chosen = g_services.openViewLauncher(context.views);
    // Choosing the view that is already open does nothing.
    if (chosen != context.views->GetCurrentViewId())
        context.views->SwitchToView(chosen, true);
}

void NewTask(const AppCommandContext& context)
{
    CommaList512 categories;
    double start = context.views->GetCurrentDate();
    double due = start;
    CViewBase* view = context.views->GetCurrentView();
    const wchar_t* text = NewItemCategories(context, view, categories);
    // Both dates begin as the current date, which stands if there is no view to supply a selected
    // range.
    if (view)
        view->GetSelectedRange(&start, &due);
    if (g_services.newTask)
        g_services.newTask(context.mainWindow, start, due, text);
}

void NewAppointment(const AppCommandContext& context)
{
    CommaList512 categories;
    double start = context.views->GetCurrentDate();
    double end = start;
    AddMinutes(end, static_cast<int>(context.options->App.DefApptReminder.GetValue()));
    CViewBase* view = context.views->GetCurrentView();
    const wchar_t* text = NewItemCategories(context, view, categories);
    // Start and end already hold defaults, so a missing view or callback still leaves values to
    // pass on.
    if (view && g_services.getNewItemTimes)
        g_services.getNewItemTimes(view, kNoDate, &start, &end);
    if (g_services.newAppointment)
        g_services.newAppointment(context.mainWindow, start, end, text);
}

} // namespace

void SetAppCommandServices(const AppCommandServices& services)
{
    // Replaces the whole set: a callback left empty in the new one is switched off, even if it was
    // set before.
    g_services = services;
}

int RunAppCommand(const AppCommandContext& context, UINT id, int* handled)
{
    // Lets callers pass null for handled while the code below writes to it freely.
    int ignored = 0;
    if (!handled)
        handled = &ignored;
    // The add-in range includes both ends and is tested before the fixed commands. An id inside it
    // counts as handled even when there are no add-ins to run it.
    if (id >= kCmdFirstAddIn && id <= kCmdLastAddIn) {
        *handled = 1;
        if (context.addIns)
            context.addIns->RunCommand(context.mainWindow, id);
        return 1;
    }
    *handled = 1;
    switch (id) {
    case kCmdExit:
    case kCmdExitMenu:
        Exit(context);
        break;
    case kCmdAbout:
        if (g_services.showAbout)
            g_services.showAbout(context.mainWindow);
        break;
    case kCmdOptions:
        Options(context);
        break;
    case kCmdNextView:
        context.views->SwitchToNextView();
        break;
    case kCmdToday:
        context.views->SetCurrentDate(DateToday(0), true);
        break;
    case kCmdGoToDate:
        GoToDate(context);
        break;
    case kCmdViewList:
        ViewList(context);
        break;
    case kCmdNewTask:
        NewTask(context);
        break;
    case kCmdNewAppointment:
        NewAppointment(context);
        break;
    // An unknown id takes back the mark set before the switch, so the caller can offer it
    // elsewhere.
    default:
        *handled = 0;
        break;
    }
    // Built-in commands return 0, just as unknown ones do; only handled tells them apart. The
    // return value 1 is kept for the add-in range.
    return 0;
}

int OnAppCommand(CApplication* app, UINT id, WPARAM, LPARAM, int* handled)
{
    // Without an application there is no context to build, so the command is reported as not
    // handled.
    if (!app) {
        if (handled)
            *handled = 0;
        return 0;
    }
    // The context only points at the application's own objects and lasts for this one call.
    AppCommandContext context = {app->GetMainWindow(), &app->GetViewManager(), &app->GetOptions(),
                                 &app->GetAddIns()};
    return RunAppCommand(context, id, handled);
}
