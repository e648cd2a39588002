#pragma once

// What the device does on its own, for tests and the device's other services.

#include <windows.h>

// Sets the device clock to the given local time, from which it runs on; null
// goes back to the host's clock.
void PinDeviceClock(const SYSTEMTIME* localTime);

// An auto-reset event set whenever the device clock is set.
HANDLE GetDeviceClockChangedEvent();

// Sends WM_HIBERNATE to every top-level window of the process (the current
// one when 0), as the device does when memory runs low. Returns how many
// windows received it.
int SendHibernate(DWORD processId = 0);

// The device's title strip (class "HHTaskBar"); null while the program has no
// window laid out below it.
HWND GetDeviceTitleStrip();
