#pragma once

#include <windows.h>

#include "core/AppCommandIds.h"

class CApplication;
class COptions;
class CPimAddIns;
class CViewBase;
class CViewManager;

// The dialogs and services of the other parts of the program that the
// commands open; each part registers its own at start-up. A command whose
// service is not registered does nothing.
struct AppCommandServices {
    void (*showAbout)(HWND owner) = nullptr;
    void (*showAllOptions)(HWND owner) = nullptr;
    bool (*saveColors)() = nullptr;
    // 0 with the chosen date, 1 for no date, -1 when cancelled.
    int (*pickDate)(HWND owner, SYSTEMTIME* date) = nullptr;
    // The id of the view the user chose.
    int (*openViewLauncher)(CViewManager* manager) = nullptr;
    // The view's start and end for a new appointment on the asked-for day.
    bool (*getNewItemTimes)(CViewBase* view, double day, double* start, double* end) = nullptr;
    void (*newTask)(HWND owner, double start, double due, const wchar_t* categories) = nullptr;
    void (*newAppointment)(HWND owner, double start, double end,
                           const wchar_t* categories) = nullptr;
    void (*cancelDownload)() = nullptr;
};
void SetAppCommandServices(const AppCommandServices& services);

// What the commands work on: the application's parts, or a test's.
struct AppCommandContext {
    HWND mainWindow;
    CViewManager* views;
    COptions* options;
    CPimAddIns* addIns;
};

// 1 for an add-in command (handled); else 0, with handled set when the id is
// one of the global commands.
int OnAppCommand(CApplication* app, UINT id, WPARAM wParam, LPARAM lParam, int* handled);
int RunAppCommand(const AppCommandContext& context, UINT id, int* handled);
