#pragma once

#include <windows.h>

// Keeps "System\State\DateTime" "Time" in step with the device clock: the
// value is rewritten when the clock's minute changes and when the clock is
// set (by the device, or on the host where its time jumps).
class StateTimeKeeper {
public:
    StateTimeKeeper();

    // How long the watcher may sleep before the next Check.
    DWORD MillisecondsToNextCheck() const;
    // Writes the value when due; `clockSet` says the device clock was set.
    // Returns whether it wrote.
    bool Check(bool clockSet);

private:
    void Remember(const FILETIME& now);

    ULONGLONG m_lastMinute = 0;
    ULONGLONG m_lastClock = 0; // device time of the last check, 100-ns units
    ULONGLONG m_lastTick = 0;  // GetTickCount64 at the last check
};
