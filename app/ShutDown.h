#pragma once

#include <windows.h>

#include <functional>

class CViewManager;

// The end of the program's run, before the exit routines destroy the
// application's parts: every view's threads are asked to end together and
// waited for, up to waitMs in all. When they all ended this returns, and the
// parts are destroyed as usual. A thread that did not end would read what
// the exit routines free (its view's entries, the caches, the options), so
// then the files are saved here and the process ends at once with the exit
// code, which ends that thread before anything is freed under it.
void StopViewsBeforeExit(CViewManager& views, DWORD waitMs, const std::function<void()>& saveFiles,
                         UINT exitCode);
