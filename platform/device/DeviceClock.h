#pragma once

#include <windows.h>

#include <optional>

// Starts the device clock at `pinnedLocal` (a local time) from now on, or
// follows the host's clock when there is none.
void RestartDeviceClock(const std::optional<SYSTEMTIME>& pinnedLocal);
