#pragma once

#include <windows.h>

#include <functional>

class CViewManager;

// The decisions of start-up that need no window, each on its own so that the
// order of the process's start can be followed and tested.

constexpr wchar_t kMainWindowClass[] = L"Corv.Tarvel";
constexpr wchar_t kInstanceMutexName[] = L"Corvane Tarvel";
constexpr wchar_t kLanguageFailureText[] =
    L"Unable to load language resources.  Please re-install.";

// Another instance still starting gets this long to create its window, then
// this much longer before this process starts on its own.
constexpr DWORD kInstanceFirstWait = 400;
constexpr DWORD kInstanceSecondWait = 2000;

enum class InstanceAction {
    StartHere,           // no running instance: this process starts fully
    CloseCardAndHandOver,  // found at once: close its contact card, hand over
    HandOver,            // found after the first wait: hand over
    ExitQuietly,         // found only after the second wait: end without a word
};

struct RunningInstance {
    InstanceAction action;
    HWND window;
};

// Looks for the main window of a running instance. When none is found but the
// single-instance mutex already existed, another instance is still starting:
// wait for it twice before going on.
RunningInstance FindRunningInstance(bool mutexExisted, const std::function<HWND()>& find,
                                    const std::function<void(DWORD)>& sleep);

// Loads the language module of "language.dat" (else the user-interface
// language), falling back to 1033. Null when no module can be used. The file
// is left as it is: only the process that starts the program in full writes
// the id that loaded back (WriteLanguageId), so that a wrong id is repaired
// while a verb or a hand-over leaves the program's files alone.
HMODULE LoadStartupLanguage(LANGID* loadedId);

// A command-line date, or 0 when it lies outside 1 to 401768 (31 December
// 2999): the command line is anyone's input, and a date past the calendar
// would reach the date conversions, which cannot turn it into a day.
double CommandLineDate(double date);

// Start and end of a new item from the command line: on the given day (today
// when it gives none) at the current hour + 2, at most 22:00, for one hour.
void NewItemTimes(double commandLineDate, const SYSTEMTIME& now, double* start, double* end);

// The first view: the "goto" view, else App.ViewStartup (App.ViewLast when it
// is 0), else the current view, else Tasks; 0 when none of them exists.
int ChooseFirstViewId(const CViewManager& views, int gotoViewId, int viewStartup, int viewLast);

// The first appointment request of a calendar view and the cache's window
// around it.
struct AppointmentRange {
    int first;
    int last;
    int windowFirst;
    int windowLast;
};
AppointmentRange FirstAppointmentRange(int firstDay, int lastDay, int today);
