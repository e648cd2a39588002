#pragma once

#include <windows.h>

// The reminder selector "Corv.RemindSel.1": a lead time as a number (0 to 999)
// and a unit (minutes, hours, days or weeks). WM_SELECTOR_SET takes minutes,
// WM_SELECTOR_GET gives minutes back; Enter without the action key on a
// Pocket PC posts WM_COMMAND IDOK to the parent.

const wchar_t* GetRemindSelClassName();
// Registers the class with the flag, unregisters it without; returns whether
// the class is registered.
bool RegisterRemindSelClass(bool registerFlag, HINSTANCE instance);
