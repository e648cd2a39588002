/*
 * Keeps the mutex handle and its creation error until start-up asks about another instance.
 */
#include "core/InstanceMutex.h"

namespace {

// Constant initialisers run first, so they cannot overwrite values recorded during static
// initialisation.
HANDLE g_mutex = nullptr;
DWORD g_createError = 0;

}  // namespace

void RecordInstanceMutex(HANDLE mutex, DWORD createError)
{
    g_mutex = mutex;
    g_createError = createError;
}

bool InstanceMutexExisted()
{
    return g_mutex && g_createError == ERROR_ALREADY_EXISTS;
}
