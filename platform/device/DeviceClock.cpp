/*
 * Gives the device's time as the host's time plus an offset, so a pinned clock starts at the given
 * time and keeps running. RestartDeviceClock sets the offset and signals the change event; the
 * Device functions read the offset at each call.
 */
#include "DeviceClock.h"

#include "deviceapi.h"
#include "devicehooks.h"

#include <atomic>

namespace {

// How far the device clock runs ahead of the host's, in 100-ns units.
std::atomic<long long> g_offset{0};
// While false, the Device functions pass the host's time through unchanged.
std::atomic<bool> g_pinned{false};

long long ToTicks(const FILETIME& ft)
{
    return static_cast<long long>((static_cast<unsigned long long>(ft.dwHighDateTime) << 32) |
                                  ft.dwLowDateTime);
}

FILETIME FromTicks(long long ticks)
{
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks));
    ft.dwHighDateTime = static_cast<DWORD>(static_cast<unsigned long long>(ticks) >> 32);
    return ft;
}

// The event resets itself after releasing one waiter. It is created at the first call and shared
// from then on.
HANDLE ChangedEvent()
{
    static HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event;
}

} // namespace

void RestartDeviceClock(const std::optional<SYSTEMTIME>& pinnedLocal)
{
    if (pinnedLocal) {
        SYSTEMTIME utc;
        FILETIME pinned, now;
        // A time that cannot be converted leaves the former offset and pin in force, though the
        // event is still signalled.
        if (TzSpecificLocalTimeToSystemTime(nullptr, &*pinnedLocal, &utc) &&
            SystemTimeToFileTime(&utc, &pinned)) {
            ::GetSystemTimeAsFileTime(&now);
            // With the host at 12:00 and 09:00 pinned, the offset is minus three hours,
            // -108,000,000,000 units. It is stored before the flag, so a clock just becoming
            // pinned does not use the old offset.
            g_offset = ToTicks(pinned) - ToTicks(now);
            g_pinned = true;
        }
    } else {
        g_offset = 0;
        g_pinned = false;
    }
    SetEvent(ChangedEvent());
}

void PinDeviceClock(const SYSTEMTIME* localTime)
{
    RestartDeviceClock(localTime ? std::optional<SYSTEMTIME>(*localTime) : std::nullopt);
}

HANDLE GetDeviceClockChangedEvent()
{
    return ChangedEvent();
}

void WINAPI DeviceGetSystemTimeAsFileTime(LPFILETIME time)
{
    ::GetSystemTimeAsFileTime(time);
    if (g_pinned)
        *time = FromTicks(ToTicks(*time) + g_offset);
}

void WINAPI DeviceGetSystemTime(LPSYSTEMTIME time)
{
    if (!g_pinned) {
        ::GetSystemTime(time);
        return;
    }
    FILETIME now;
    DeviceGetSystemTimeAsFileTime(&now);
    FileTimeToSystemTime(&now, time);
}

void WINAPI DeviceGetLocalTime(LPSYSTEMTIME time)
{
    if (!g_pinned) {
        ::GetLocalTime(time);
        return;
    }
    SYSTEMTIME utc;
    DeviceGetSystemTime(&utc);
    // If the conversion to local time fails, the caller gets UTC rather than an unset record.
    if (!SystemTimeToTzSpecificLocalTime(nullptr, &utc, time))
        *time = utc;
}
