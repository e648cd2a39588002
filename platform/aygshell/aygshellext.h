#pragma once

// The emulated shell's own calls, which the device's shell does not have:
// they spare the program work that costs far more off the device than on it.

#include "aygshell.h"

// Makes `bar`, a live bar of the calling thread, the bar SHCreateMenuBar(info)
// would make, keeping its window (info->hwndMB is `bar`); the bar's old menu
// is destroyed. A bar whose owner would change, or one running a command or
// menu, is left as it was and the call fails: the caller then destroys it
// and creates another. Making a window costs tens of milliseconds under a
// busy X server.
BOOL WINAPI ResetSoftKeyBar(HWND bar, SHMENUBARINFO* info);

// The window `bar` serves (its commands go there); null when `bar` is no
// live bar.
HWND WINAPI GetSoftKeyBarParent(HWND bar);
