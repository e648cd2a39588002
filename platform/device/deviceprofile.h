#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// What device is emulated: read once from "device.txt" in the device folder.
//
// The file holds "key=value" lines; blanks around keys and values are ignored,
// keys are compared without regard to case, and lines starting with "#" or ";"
// are comments. The device's own keys start with "Device."; keys of other
// services of the emulated device (such as "Phone." or "ConnMgr.") are left to
// them. Keys and defaults:
//
//   Device.Edition      PocketPC (default) or Smartphone
//   Device.CEVersion    the operating-system version GetVersionExW reports, as
//                       major.minor[.build]: 5.1 is Windows Mobile 5, 5.2 is
//                       Windows Mobile 6 (default 5.2.1235)
//   Device.ServicePack  service-pack text of the version record (default none)
//   Device.OEM          the maker's model text (default "Tarvel Device Emulator")
//   Device.Platform     the platform text (default by edition)
//   Device.ScreenWidth, Device.ScreenHeight, Device.DPI   240, 320 and 96
//   Device.Phone        yes (default) or no: whether "phone.dll" loads
//   Device.Keyboard     no (default) or yes: a hardware keyboard
//   Device.Language     user-interface language id in hex, such as 0411; by
//                       default the host's
//   Device.StoreSize, Device.StoreFree   object-store bytes (64 MB and 40 MB)
//   Device.Rotation     no (default) or yes: the screen can rotate
//   Device.KeyRows      yes (default) or no: the key-state query's answer for
//                       the arrow keys (Up and Down move by rows)
//   Device.Clock        a pinned start time "YYYY-MM-DD hh:mm[:ss]" (local)
//                       from which the device clock runs on; by default the
//                       host's clock
//   Device.Card         "name|folder": a storage card and the host folder that
//                       holds it (relative to the device folder); one line per
//                       card, none by default
//
// A profile that cannot be read as a whole (an unknown "Device." key, a value
// out of range, a line without "=") is reported in one line on stderr and to
// the debugger, and the default device is used instead.

enum class DeviceEdition { PocketPC, Smartphone };

struct StorageCardMapping {
    std::wstring name;   // as FindFirstFlashCard reports it, e.g. "Storage Card"
    std::wstring folder; // the host folder standing in for the card
};

struct DeviceProfile {
    DeviceEdition edition = DeviceEdition::PocketPC;
    DWORD osMajor = 5;
    DWORD osMinor = 2;
    DWORD osBuild = 1235;
    std::wstring servicePack;
    std::wstring oemInfo = L"Tarvel Device Emulator";
    std::wstring platformName; // empty: the edition's usual text
    int screenWidth = 240;
    int screenHeight = 320;
    int dpi = 96;
    bool hasPhone = true;
    bool hasKeyboard = false;
    LANGID language = 0; // 0: the host's user-interface language
    DWORD storeSize = 64u * 1024 * 1024;
    DWORD storeFree = 40u * 1024 * 1024;
    bool canRotate = false;
    bool keyRows = true;
    std::optional<SYSTEMTIME> clock;
    std::vector<StorageCardMapping> cards;

    bool IsSmartphone() const { return edition == DeviceEdition::Smartphone; }
    // "PocketPC" or "Smartphone", the platform type the system reports.
    const wchar_t* PlatformType() const;
    // The platform text, with the edition's usual one when the profile has none.
    std::wstring PlatformText() const;
    // Chinese, Japanese or Korean user interface.
    bool IsEastAsian() const;
};

// The emulated device's profile. The first call reads it from the device
// folder; the same object is returned for the life of the process (the test
// hooks below change it in place). Safe to call from any thread.
const DeviceProfile& GetDeviceProfile();

// The device folder: the environment variable TARVEL_DEVICE when set, else the
// folder "device" beside the executable. No trailing backslash.
std::wstring GetDeviceFolder();

// Parses profile text. On failure `error` says what is wrong, with the line
// number, and `out` is left unchanged. Relative card folders are taken
// relative to `baseFolder`.
bool ParseDeviceProfile(const std::wstring& text, const std::wstring& baseFolder,
                        DeviceProfile& out, std::wstring& error);

// Test hooks: make the given profile the device's one. A malformed profile is
// reported as at start-up, the defaults are used, and the result is false.
// Loading restarts the device clock from the profile's pinned time.
bool LoadDeviceProfileFromFolder(const std::wstring& folder);
bool LoadDeviceProfileFromText(const std::wstring& text, const std::wstring& baseFolder = {});
