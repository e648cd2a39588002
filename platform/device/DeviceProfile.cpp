/*
 * Holds the one device profile of the process and restarts the device clock each time that profile
 * is replaced. The first GetDeviceProfile call reads the profile file from the device folder,
 * once, and may publish its keyboard and phone keys to the registry. The two explicit loaders use
 * up the same once-flag before they load, so a later GetDeviceProfile cannot replace what they
 * installed. Every load ends in Install, with the default profile when the file is missing,
 * unreadable or malformed.
 */
#include "deviceprofile.h"

#include "DeviceClock.h"
#include "ProfileText.h"

#include "platform/devicefiles/DeviceFolder.h"

#include <cstdio>
#include <mutex>

namespace {

DeviceProfile g_profile;
std::once_flag g_loadedOnce;
// Keeps loads from overlapping. It is taken after g_loadedOnce, never before it.
std::mutex g_loadLock;

std::wstring ProfilePath(const std::wstring& folder)
{
    return folder + L"\\device.txt";
}

void ReportBadProfile(const std::wstring& where, const std::wstring& problem)
{
    std::wstring line =
        L"Tarvel device: " + where + L": " + problem + L"; using the default device profile";
    OutputDebugStringW((line + L"\n").c_str());
    std::string narrow = WideToUtf8(line);
    std::fprintf(stderr, "%s\n", narrow.c_str());
    std::fflush(stderr);
}

// Installs `profile` (or the defaults) as the device's profile.
void Install(const DeviceProfile& profile)
{
    g_profile = profile;
    // Defaults restart the clock too, so it does not keep running on an earlier profile's
    // settings.
    RestartDeviceClock(g_profile.clock);
}

// Missing is an ordinary case that gives silent defaults; Failed is reported and makes the load
// return false.
enum class ReadResult { Missing, Read, Failed };

ReadResult ReadProfileFile(const std::wstring& path, std::wstring& text, std::wstring& error)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ReadResult::Missing;
    std::string bytes;
    // A folder with the profile's name does exist, so it counts as Failed and not as Missing.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) || !ReadWholeFile(path, bytes)) {
        error = L"cannot be read";
        return ReadResult::Failed;
    }
    if (!DecodeProfileText(bytes, text)) {
        error = L"is neither UTF-8 nor UTF-16 text";
        return ReadResult::Failed;
    }
    return ReadResult::Read;
}

// The device's hardware keyboard is announced where the shell keeps it.
void PublishKeyboard(bool hasKeyboard)
{
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Shell", 0, nullptr, 0,
                        KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    DWORD value = hasKeyboard ? 1 : 0;
    RegSetValueExW(key, L"HasKeyboard", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof value);
    RegCloseKey(key);
}

// A Smartphone's shell keeps the letters of its phone keys, which programs
// read to find names by the keys typed; a Pocket PC has no phone keypad.
void PublishPhoneKeys(bool smartphone)
{
    static const wchar_t kKeys[] = L"Software\\Microsoft\\Shell\\PhoneKeyMatch\\PhoneDigits";
    static const wchar_t* const kLetters[][2] = {
        {L"2", L"41,42,43"}, {L"3", L"44,45,46"},    {L"4", L"47,48,49"}, {L"5", L"4a,4b,4c"},
        {L"6", L"4d,4e,4f"}, {L"7", L"50,51,52,53"}, {L"8", L"54,55,56"}, {L"9", L"57,58,59,5a"},
    };
    if (!smartphone) {
        // The registry outlives the process, so letters published by an earlier run as a
        // Smartphone have to be removed.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kKeys);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kKeys);
        return;
    }
    HKEY key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKeys, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    // The size is in bytes and includes the closing null: "41,42,43" has 8 characters, so (8 + 1)
    // * 2 = 18 bytes are written.
    for (const auto& [digit, letters] : kLetters)
        RegSetValueExW(key, digit, 0, REG_SZ, reinterpret_cast<const BYTE*>(letters),
                       static_cast<DWORD>((wcslen(letters) + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

// Returns false only for a file that exists but cannot be used. The registry is written only after
// a successful parse with `publish` set; defaults leave it as it was.
bool LoadFolder(const std::wstring& folder, bool publish)
{
    std::wstring path = ProfilePath(folder);
    std::wstring text, error;
    DeviceProfile profile;
    switch (ReadProfileFile(path, text, error)) {
    case ReadResult::Missing:
        Install(profile);
        return true;
    case ReadResult::Failed:
        ReportBadProfile(path, error);
        Install(profile);
        return false;
    case ReadResult::Read:
        break;
    }
    if (!ParseDeviceProfile(text, folder, profile, error)) {
        ReportBadProfile(path, error);
        // A fresh profile is installed because the failed parse may already have filled part of
        // `profile`.
        Install(DeviceProfile{});
        return false;
    }
    Install(profile);
    if (publish) {
        PublishKeyboard(profile.hasKeyboard);
        PublishPhoneKeys(profile.IsSmartphone());
    }
    return true;
}

} // namespace

const wchar_t* DeviceProfile::PlatformType() const
{
    return IsSmartphone() ? L"Smartphone" : L"PocketPC";
}

std::wstring DeviceProfile::PlatformText() const
{
    if (!platformName.empty())
        return platformName;
    return IsSmartphone() ? L"Windows Mobile 6 Standard" : L"Windows Mobile 6 Professional";
}

bool DeviceProfile::IsEastAsian() const
{
    // A zero language means the host's UI language. Only the primary part is compared, so regional
    // variants count alike: 0x0411 gives 0x11, Japanese.
    LANGID id = language ? language : GetUserDefaultUILanguage();
    WORD primary = PRIMARYLANGID(id);
    return primary == LANG_CHINESE || primary == LANG_JAPANESE || primary == LANG_KOREAN;
}

std::wstring GetDeviceFolder()
{
    return tarvel::devfiles::DeviceFolder();
}

const DeviceProfile& GetDeviceProfile()
{
    // Nothing that LoadFolder reaches may call GetDeviceProfile during this first load, as it
    // would enter the same call_once again. The returned reference stays valid after a reload, but
    // then shows the new values.
    std::call_once(g_loadedOnce, [] {
        std::lock_guard<std::mutex> lock(g_loadLock);
        LoadFolder(GetDeviceFolder(), true);
    });
    return g_profile;
}

bool LoadDeviceProfileFromFolder(const std::wstring& folder)
{
    // The empty call marks the first load as done, or waits for one already running. Taking
    // g_loadLock first could deadlock: this thread would wait for the first load while that load
    // waited for the lock.
    std::call_once(g_loadedOnce, [] {});
    std::lock_guard<std::mutex> lock(g_loadLock);
    return LoadFolder(folder, false);
}

bool LoadDeviceProfileFromText(const std::wstring& text, const std::wstring& baseFolder)
{
    std::call_once(g_loadedOnce, [] {});
    std::lock_guard<std::mutex> lock(g_loadLock);
    DeviceProfile profile;
    std::wstring error;
    if (!ParseDeviceProfile(text, baseFolder, profile, error)) {
        ReportBadProfile(L"profile text", error);
        Install(DeviceProfile{});
        return false;
    }
    Install(profile);
    return true;
}
