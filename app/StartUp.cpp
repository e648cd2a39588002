/*
 * Turns the inputs of a start into decisions: whether another instance takes over, which language
 * module serves, which view is shown first, and which days and times to begin with. The functions
 * keep no state between calls, and only NewItemTimes builds on another of them, CommandLineDate.
 */
#include "app/StartUp.h"

#include "Views/base/CViewManager.h"
#include "Views/base/ViewIds.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"

RunningInstance FindRunningInstance(bool mutexExisted, const std::function<HWND()>& find,
                                    const std::function<void(DWORD)>& sleep)
{
    // Asked before the mutex is considered, so a window that is already there wins whatever
    // mutexExisted says, and without any sleep.
    if (HWND window = find())
        return {InstanceAction::CloseCardAndHandOver, window};
    if (!mutexExisted)
        return {InstanceAction::StartHere, nullptr};
    sleep(kInstanceFirstWait);
    if (HWND window = find())
        return {InstanceAction::HandOver, window};
    sleep(kInstanceSecondWait);
    if (HWND window = find())
        return {InstanceAction::ExitQuietly, window};
    return {InstanceAction::StartHere, nullptr};
}

HMODULE LoadStartupLanguage(LANGID* loadedId)
{
    LANGID id = ReadLanguageId();
    HMODULE module = LoadLanguageModule(id);
    if (!module) {
        id = kFallbackLanguage;
        module = LoadLanguageModule(id);
    }
    if (!module)
        return nullptr;
    if (loadedId)
        *loadedId = id;
    return module;
}

double CommandLineDate(double date)
{
    // A NaN fails both comparisons and so becomes 0 as well.
    return date >= 1.0 && date <= kLastStoredDay ? date : 0.0;
}

void NewItemTimes(double commandLineDate, const SYSTEMTIME& now, double* start, double* end)
{
    SYSTEMTIME day = now;
    double date = CommandLineDate(commandLineDate);
    if (date > 0)
        DateToSystemTime(date, day);
    // The hour comes from now, since DateToSystemTime may have overwritten day. At 14:35 the item
    // runs 16:00 to 17:00; at 21:40 the cap gives 22:00 to 23:00, so it stays within its day.
    day.wHour = static_cast<WORD>(now.wHour + 2 > 22 ? 22 : now.wHour + 2);
    day.wMinute = day.wSecond = day.wMilliseconds = 0;
    *start = SystemTimeToDate(day);
    *end = *start + 60 * kOneMinute;
}

int ChooseFirstViewId(const CViewManager& views, int gotoViewId, int viewStartup, int viewLast)
{
    if (gotoViewId != 0 && views.FindView(gotoViewId))
        return gotoViewId;
    int option = viewStartup != 0 ? viewStartup : viewLast;
    if (views.FindView(option))
        return option;
    if (views.GetCurrentView())
        return views.GetCurrentViewId();
    if (views.FindView(kViewTasks))
        return kViewTasks;
    return 0;
}

AppointmentRange FirstAppointmentRange(int firstDay, int lastDay, int today)
{
    int first = firstDay;
    int last = lastDay;
    int count = last - first + 1;
    // A month grid would load six weeks before anything shows: start with
    // the week ahead and let the chained loads fetch the rest.
    if (count == 42) {
        first = today;
        last = today + 6;
    } else if (count < 5) {
        first -= 2;
        last += 5;
    }
    // The window adds one span on either side. A request for day 100 alone was widened to 98 to
    // 105, a span of 8, so its window is 90 to 113.
    int span = last - first + 1;
    return {first, last, first - span, last + span};
}
