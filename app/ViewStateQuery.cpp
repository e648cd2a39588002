#include "app/ViewStateQuery.h"

#include "app/CApplication.h"
#include "Views/base/CViewBase.h"

namespace {

bool IsCacheLoadUnderWay(DWORD flags)
{
    static const DWORD kPairs[][2] = {{kAppointmentsStarted, kAppointmentsLoaded},
                                      {kContactsStarted, kContactsLoaded},
                                      {kTasksStarted, kTasksLoaded}};
    for (const auto& pair : kPairs)
        if ((flags & pair[0]) && !(flags & pair[1]))
            return true;
    return false;
}

} // namespace

UINT ViewStateMessage()
{
    static const UINT message = RegisterWindowMessageW(kViewStateMessageName);
    return message;
}

LRESULT AnswerViewState(CApplication* app)
{
    unsigned state = kViewStateAnswered;
    // The question itself is a sent message: only what was posted counts.
    // Peeked at, not asked with GetQueueStatus, which would clear the bits
    // of what is new in the queue that the program's own message waits
    // (a pen hold's) wake on.
    MSG waiting;
    if (!PeekMessageW(&waiting, nullptr, 0, 0,
                      PM_NOREMOVE | PM_NOYIELD | PM_QS_POSTMESSAGE | PM_QS_INPUT | PM_QS_PAINT))
        state |= kViewStateQueueEmpty;
    if (!IsCacheLoadUnderWay(app->GetCacheLoadFlags()))
        state |= kViewStateCachesIdle;
    CViewBase* view = app->GetViewManager().GetCurrentView();
    if (!view)
        return state;
    ViewWorker& worker = view->GetWorker();
    if (!worker.IsStarted() || worker.IsLoaderIdle())
        state |= kViewStateLoaderIdle;
    if (!worker.IsStarted() || worker.IsPainterIdle())
        state |= kViewStatePainterIdle;
    if (view->IsDataReady())
        state |= kViewStateDataReady;
    return state;
}
