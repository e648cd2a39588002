/*
 * Decides when the stored device time is due and writes it to the registry. Construction and each
 * Check record the clock and the tick count together, so the next Check can compare how far each
 * has moved.
 */
#include "StateTimeKeeper.h"

#include <deviceapi.h>

namespace {

constexpr ULONGLONG kTicksPerMs = 10000;
constexpr ULONGLONG kTicksPerMinute = 60 * 1000 * kTicksPerMs;
// Often enough to see the host's clock being set within a few seconds.
constexpr DWORD kLongestSleepMs = 5000;
// A difference between the clock and the tick count beyond this is a jump.
constexpr LONGLONG kJumpMs = 2000;

ULONGLONG ToTicks(const FILETIME& ft)
{
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME DeviceLocalNow()
{
    SYSTEMTIME local;
    DeviceGetLocalTime(&local);
    FILETIME ft{};
    SystemTimeToFileTime(&local, &ft);
    return ft;
}

void WriteTime(const FILETIME& now)
{
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"System\\State\\DateTime", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, L"Time", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&now), sizeof now);
    RegCloseKey(key);
}

} // namespace

StateTimeKeeper::StateTimeKeeper()
{
    Remember(DeviceLocalNow());
}

void StateTimeKeeper::Remember(const FILETIME& now)
{
    m_lastClock = ToTicks(now);
    m_lastMinute = m_lastClock / kTicksPerMinute;
    m_lastTick = GetTickCount64();
}

DWORD StateTimeKeeper::MillisecondsToNextCheck() const
{
    ULONGLONG now = ToTicks(DeviceLocalNow());
    ULONGLONG nextMinute = (now / kTicksPerMinute + 1) * kTicksPerMinute;
    // The added millisecond makes up for the rounding down, so the wait does not end just short of
    // the minute: at 58.5 seconds past it gives 1501, while at 20 seconds the cap of 5000 applies.
    ULONGLONG ms = (nextMinute - now) / kTicksPerMs + 1;
    return ms < kLongestSleepMs ? static_cast<DWORD>(ms) : kLongestSleepMs;
}

bool StateTimeKeeper::Check(bool clockSet)
{
    FILETIME now = DeviceLocalNow();
    ULONGLONG clock = ToTicks(now);
    LONGLONG clockMs = (static_cast<LONGLONG>(clock) - static_cast<LONGLONG>(m_lastClock)) /
                       static_cast<LONGLONG>(kTicksPerMs);
    LONGLONG tickMs = static_cast<LONGLONG>(GetTickCount64() - m_lastTick);
    // Tested both ways because the clock can be set back: 5000 ms of ticks against 65000 ms of
    // clock is a jump, against 5010 ms it is not.
    bool jumped = clockMs - tickMs > kJumpMs || tickMs - clockMs > kJumpMs;
    bool due = clockSet || jumped || clock / kTicksPerMinute != m_lastMinute;
    // Recorded even when nothing is due, so slight drift does not add up to a false jump.
    Remember(now);
    if (due)
        WriteTime(now);
    return due;
}
