/*
 * Finds out what the device is and what state it is in. The constructor reads the platform texts,
 * system version and language once and derives the edition and generation from them; the phone and
 * keyboard probes run at first use and keep their answer. Screen, memory, storage and policy are
 * free functions that ask the system anew at each call. GetDeviceSummary joins the stored facts,
 * the phone probe and the screen state into one line, and FormatSize turns byte counts into short
 * texts.
 */
#include <devicecompat.h>

#include <aygshell.h>

#include "core/CDeviceInfo.h"
#include "core/RegistryKey.h"

#include <cstddef>
#include <cstdio>
#include <cwchar>

namespace {

constexpr int kSummarySize = 1024;
wchar_t g_summary[kSummarySize];

// The text must have room for MAX_PATH characters; the size is passed to the system in bytes. The
// last character is set to zero in any case, so the result is terminated whatever the call wrote.
void ReadSystemText(UINT action, wchar_t* text)
{
    // A call that fails leaves the text empty.
    if (!SystemParametersInfoW(action, MAX_PATH * sizeof(wchar_t), text, 0))
        text[0] = 0;
    text[MAX_PATH - 1] = 0;
}

// The size is that of the whole buffer in characters, and text that does not fit is cut. wcsncat
// writes a terminator after the characters it copies, hence the 1 taken off: with 1000 of 1024
// used, 23 more fit and the terminator takes the last place.
void AppendText(wchar_t* buffer, int size, const wchar_t* text)
{
    size_t used = wcslen(buffer);
    if (used + 1 < static_cast<size_t>(size))
        wcsncat(buffer, text, size - used - 1);
}

// The fraction is cut, not rounded, so 2 of 3 gives 66. An empty whole gives 0 instead of a
// division by zero.
int Percent(double part, double whole)
{
    return whole == 0 ? 0 : static_cast<int>(part / whole * 100.0);
}

}  // namespace

// Version 5.1 gives 5, version 5.2 gives 6, any 6.x gives 7, and other major versions give 0.
int GenerationOfVersion(DWORD major, DWORD minor)
{
    if (major == 5)
        return minor >= 2 ? 6 : 5;
    return major == 6 ? 7 : 0;
}

bool IsSmartphonePlatformType(const wchar_t* platformType)
{
    return _wcsicmp(platformType, L"Pocket PC") != 0 && _wcsicmp(platformType, L"PocketPC") != 0 &&
           _wcsicmp(platformType, L"Smartphone") == 0;
}

CDeviceInfo::CDeviceInfo()
{
    ReadSystemText(SPI_GETPLATFORMTYPE, m_platformType);
    ReadSystemText(SPI_GETOEMINFO, m_oemInfo);
    m_version.dwOSVersionInfoSize = sizeof m_version;
    if (!GetVersionExW(&m_version)) {
        // A zeroed version makes the generation 0, so neither IsWM5 nor IsWM6 holds after a failed
        // call.
        m_version = {};
        m_version.dwOSVersionInfoSize = sizeof m_version;
    }
    ReadSystemText(SPI_GETPLATFORMNAME, m_platformText);

    m_generation = GenerationOfVersion(m_version.dwMajorVersion, m_version.dwMinorVersion);
    m_smartphone = IsSmartphonePlatformType(m_platformType);
    // Whatever is not recognised as a Smartphone counts as a Pocket PC, including the empty text
    // left by a failed read.
    m_pocketPC = !m_smartphone;

    // The low ten bits of a language identifier are the primary language: 0x0411 gives 0x11,
    // LANG_JAPANESE. Dropping the rest makes every regional variant count alike.
    int primary = GetUserDefaultLangID() & 0x3FF;
    m_eastAsian = primary == LANG_CHINESE || primary == LANG_JAPANESE || primary == LANG_KOREAN;
    m_japanese = primary == LANG_JAPANESE;
}

bool CDeviceInfo::HasPhone()
{
    if (!m_phoneTested) {
        // Set before the probe, so a library that fails to load is not tried again at each call.
        m_phoneTested = TRUE;
        if (m_smartphone) {
            m_hasPhone = TRUE;
        } else if (HMODULE phone = LoadLibraryW(L"phone.dll")) {
            // The library is loaded only to learn whether it is there, and nothing in it is
            // called.
            FreeLibrary(phone);
            m_hasPhone = TRUE;
        }
    }
    return m_hasPhone != 0;
}

bool CDeviceInfo::HasKeyboard()
{
    if (m_smartphone)
        return false;
    if (!m_keyboardTested) {
        // The answer is kept from the first call on, so a later change of the registry value is
        // not seen. A missing key, a missing value or one of another type leaves it at no
        // keyboard.
        m_keyboardTested = TRUE;
        RegistryKey key;
        if (key.Open(HKEY_CURRENT_USER, L"Software\\Microsoft\\Shell", KEY_READ) == ERROR_SUCCESS) {
            DWORD value = 0, type = 0, bytes = sizeof value;
            if (RegQueryValueExW(key.Get(), L"HasKeyboard", nullptr, &type,
                                 reinterpret_cast<BYTE*>(&value), &bytes) == ERROR_SUCCESS &&
                type == REG_DWORD)
                m_hasKeyboard = value != 0;
        }
    }
    return m_hasKeyboard != 0;
}

bool CDeviceInfo::IsSipShown() const
{
    if (m_smartphone)
        return false;
    SIPINFO info{};
    // The shell checks the structure by its size, so this has to be set before the call. A failed
    // call counts as a hidden panel.
    info.cbSize = sizeof info;
    return SHSipInfo(SPI_GETSIPINFO, 0, &info, 0) && (info.fdwFlags & SIPF_ON);
}

// A Pocket PC of version 5.1, build 195, with a phone and a 240x320 screen that cannot rotate
// gives "PocketPC 5.1 (195) Model 240x320 (Phone enabled) <WM5>" when its texts are "PocketPC" and
// "Model". The platform text is added from generation 6 on.
const wchar_t* CDeviceInfo::GetDeviceSummary()
{
    _snwprintf(g_summary, kSummarySize, L"%s %d.%d (%d) %s %dx%d %s", m_platformType,
               static_cast<int>(m_version.dwMajorVersion), static_cast<int>(m_version.dwMinorVersion),
               static_cast<int>(m_version.dwBuildNumber), m_oemInfo,
               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
               CanRotateScreen() ? L"R " : L"");
    // _snwprintf writes no terminator when the text fills the buffer, and AppendText needs one to
    // find the end.
    g_summary[kSummarySize - 1] = 0;
    if (HasPhone())
        AppendText(g_summary, kSummarySize, L"(Phone enabled)");
    if (m_generation >= 6) {
        AppendText(g_summary, kSummarySize, L" ");
        AppendText(g_summary, kSummarySize, m_platformText);
    }
    if (m_generation == 5)
        AppendText(g_summary, kSummarySize, L" <WM5>");
    else if (m_generation == 6)
        AppendText(g_summary, kSummarySize, L" <WM6>");
    AppendText(g_summary, kSummarySize, m_version.szCSDVersion);
    return g_summary;
}

bool CDeviceInfo::OemInfoContains(const wchar_t* model) const
{
    // A text of one character or none would match almost any device, so it counts as not found.
    if (!model || wcslen(model) <= 1)
        return false;
    // The comparison works on upper-case copies, which leaves m_oemInfo as read. Only the first 31
    // characters of the model and the first 63 of the device's text take part, and wcsncpy does
    // not terminate a copy it had to cut.
    wchar_t wanted[32], oem[64];
    wcsncpy(wanted, model, 31);
    wanted[31] = 0;
    wcsncpy(oem, m_oemInfo, 63);
    oem[63] = 0;
    _wcsupr(wanted);
    _wcsupr(oem);
    return wcsstr(oem, wanted) != nullptr;
}

bool CanRotateScreen()
{
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_DISPLAYQUERYORIENTATION;
    // CDS_TEST keeps the display as it is; the call only fills in the orientations the driver
    // supports. Zero means that it offers no rotation.
    if (ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_TEST, nullptr) !=
        DISP_CHANGE_SUCCESSFUL)
        return false;
    return mode.dmDisplayOrientation != 0;
}

bool IsLandscapeScreen()
{
    return GetSystemMetrics(SM_CXSCREEN) > GetSystemMetrics(SM_CYSCREEN);
}

bool IsSquareScreen()
{
    return GetSystemMetrics(SM_CXSCREEN) == GetSystemMetrics(SM_CYSCREEN);
}

bool IsUnsignedPromptPolicyOn()
{
    RegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, L"Security\\Policies\\Policies", KEY_READ) != ERROR_SUCCESS)
        return true;
    DWORD value = 1, type = 0, bytes = sizeof value;
    LONG read = RegQueryValueExW(key.Get(), L"00001006", nullptr, &type,
                                 reinterpret_cast<BYTE*>(&value), &bytes);
    // Only a value that was read, is a DWORD and is zero turns the answer to false; each other
    // outcome counts as asking.
    return read != ERROR_SUCCESS || type != REG_DWORD || value != 0;
}

int MemoryPercent(ULONGLONG total, ULONGLONG available)
{
    // The 64-bit parameters keep the product from overflowing: 128 MB times 100 does not fit in 32
    // bits. With 32 MB of 128 MB available the result is 25.
    return total == 0 ? 0 : static_cast<int>(available * 100 / total);
}

void GetMemoryStatus(SIZE_T* total, SIZE_T* available, int* percent, MEMORYSTATUS* status)
{
    MEMORYSTATUS memory{};
    memory.dwLength = sizeof memory;
    GlobalMemoryStatus(&memory);
    if (total)
        *total = memory.dwTotalPhys;
    if (available)
        *available = memory.dwAvailPhys;
    // This is the available share, the opposite of the load that MEMORYSTATUS itself carries.
    if (percent)
        *percent = MemoryPercent(memory.dwTotalPhys, memory.dwAvailPhys);
    if (status)
        *status = memory;
}

void GetStorageStatus(DWORD* size, DWORD* free, int* percent)
{
    STORE_INFORMATION store{};
    GetStoreInformation(&store);
    if (size)
        *size = store.dwStoreSize;
    if (free)
        *free = store.dwFreeSize;
    if (percent)
        *percent = Percent(store.dwFreeSize, store.dwStoreSize);
}

int GetStorageCards(StorageCardInfo* cards, int capacity)
{
    if (!cards || capacity <= 0)
        return 0;
    WIN32_FIND_DATAW card;
    HANDLE find = FindFirstFlashCard(&card);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do {
        ULARGE_INTEGER freeToCaller{}, total{};
        // In a do loop, continue jumps to the condition, so the search still moves on to the next
        // card. No record is taken yet, and the cards left out leave no gaps in the array.
        if (!GetDiskFreeSpaceExW(card.cFileName, &freeToCaller, &total, nullptr))
            continue;
        StorageCardInfo& out = cards[count++];
        wcsncpy(out.name, card.cFileName, MAX_PATH - 1);
        out.name[MAX_PATH - 1] = 0;
        out.totalBytes = total.LowPart;
        out.freeBytes = freeToCaller.LowPart;
        out.freePercent = Percent(static_cast<double>(out.freeBytes), out.totalBytes);
    } while (count < capacity && FindNextFlashCard(find, &card));
    FindClose(find);
    return count;
}

// Digits are cut, not rounded: 5000 is 4 KB with 904 bytes over, and 904 * 100 / 1024 is 88, so
// "4.88 KB". Precision falls as the size grows: two decimals below 100 KB, one below 1000 KB, none
// up to 1 MB, then one again below 100 MB. Multiplying just the remainder keeps the product within
// 32 bits.
void FormatSize(DWORD n, wchar_t* out, int size)
{
    if (!out || size <= 0)
        return;
    if (n == 0xFFFFFFFF)
        _snwprintf(out, size, L"None");
    else if (n < 102400)
        _snwprintf(out, size, L"%01d.%02d KB", static_cast<int>(n / 1024),
                   static_cast<int>((n % 1024) * 100 / 1024));
    else if (n < 1024000)
        _snwprintf(out, size, L"%d.%01d KB", static_cast<int>(n / 1024),
                   static_cast<int>((n % 1024) * 10 / 1024));
    else if (n < 1048576)
        _snwprintf(out, size, L"%d KB", static_cast<int>(n / 1024));
    else if (n <= 0x63FFFFF)
        _snwprintf(out, size, L"%d.%01d MB", static_cast<int>(n / 1048576),
                   static_cast<int>((n % 1048576) * 10 / 1048576));
    else
        _snwprintf(out, size, L"%d MB", static_cast<int>(n / 1048576));
    out[size - 1] = 0;
}
