#include "core/DeviceTraits.h"

#include <atomic>

namespace {

// Set on the UI thread at start-up, read by paint workers afterwards.
std::atomic<bool> g_touchScreen{true};
std::atomic<bool> g_eastAsianUi{false};

} // namespace

DeviceTraits GetDeviceTraits()
{
    DeviceTraits traits;
    traits.touchScreen = g_touchScreen.load(std::memory_order_relaxed);
    traits.eastAsianUi = g_eastAsianUi.load(std::memory_order_relaxed);
    return traits;
}

void SetDeviceTraits(const DeviceTraits& traits)
{
    g_touchScreen.store(traits.touchScreen, std::memory_order_relaxed);
    g_eastAsianUi.store(traits.eastAsianUi, std::memory_order_relaxed);
}
