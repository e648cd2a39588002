#pragma once

// The few facts about the device that the fonts, the drawing helpers and the
// window base depend on. Start-up sets them from the device information; until
// then they describe the default device: a touch-screen Pocket PC with a
// Western user interface.
struct DeviceTraits {
    bool touchScreen = true;  // the Pocket PC edition; the Smartphone has none
    bool eastAsianUi = false; // Chinese, Japanese or Korean user interface
};

DeviceTraits GetDeviceTraits();
void SetDeviceTraits(const DeviceTraits& traits);
