/*
 * Comes back to the caller only when the workers stopped in time; otherwise it logs, saves if a
 * callback was given, and exits here.
 */
#include "app/ShutDown.h"

#include "Views/base/CViewManager.h"
#include "core/LogFile.h"

void StopViewsBeforeExit(CViewManager& views, DWORD waitMs, const std::function<void()>& saveFiles,
                         UINT exitCode)
{
    if (views.StopViewWorkers(waitMs))
        return;
    LogPrintf(L"A view's thread did not end: the program ends with its data in place");
    if (saveFiles)
        saveFiles();
    ExitProcess(exitCode);
}
