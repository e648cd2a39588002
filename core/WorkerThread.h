#pragma once

#include <windows.h>

// The stack a worker thread asks for: a view's worker or a cache's loader
// walks the caches and the store and paints into memory, far from the
// default stack's depth, and under Wine every thread's stack is committed
// whole when it starts.
constexpr SIZE_T kWorkerStackBytes = 512 * 1024;

// A thread of the program's own background work, started with the worker's
// stack; null when it cannot be made. id receives the thread's id when
// given.
HANDLE StartWorkerThread(LPTHREAD_START_ROUTINE entry, void* parameter, DWORD* id = nullptr);
