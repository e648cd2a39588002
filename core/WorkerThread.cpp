/*
 * Creates threads with kWorkerStackBytes as the reserved stack size, not the initially committed
 * one.
 */
#include "core/WorkerThread.h"

HANDLE StartWorkerThread(LPTHREAD_START_ROUTINE entry, void* parameter, DWORD* id)
{
    return CreateThread(nullptr, kWorkerStackBytes, entry, parameter,
                        STACK_SIZE_PARAM_IS_A_RESERVATION, id);
}
