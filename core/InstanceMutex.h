#pragma once

#include <windows.h>

// The single-instance mutex "Corvane Tarvel". Only the program itself creates
// it (at its static initialisation, before the entry point runs); test
// programs never do, so they never look like a starting instance.
void RecordInstanceMutex(HANDLE mutex, DWORD createError);
// The mutex existed already when this process created it: another instance
// is running or still starting.
bool InstanceMutexExisted();
