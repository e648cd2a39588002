/*
 * Checks that ordinary Win32 calls answer as the device described by a profile text. A test loads
 * a profile, calls the function by its plain name and compares the answer with the profile, or
 * with the same function called through "::", which is the desktop's own. The loaded profile is
 * state shared by the whole process, so the fixture loads an empty one after each test. Some later
 * tests cover behaviour that depends on windows or modules and not on a profile.
 */
#include <devicecompat.h>
#include <devicehooks.h>
#include <deviceprofile.h>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

#include <string>

namespace {

// Profiles outlive the call that loads them; without the reset in TearDown a pinned clock or
// language would leak into the next test. Use() has to return void for ASSERT_TRUE, and a failed
// load leaves only Use(), not the test that called it.
class DeviceAnswers : public testing::Test {
protected:
    void TearDown() override { LoadDeviceProfileFromText(L""); }
    static void Use(const wchar_t* profile) { ASSERT_TRUE(LoadDeviceProfileFromText(profile)); }
};

// The size is passed in bytes, not characters. The marker text keeps a failed call apart from one
// that succeeded with an empty string.
std::wstring Parameter(UINT action)
{
    wchar_t text[260] = L"";
    if (!SystemParametersInfoW(action, sizeof text, text, 0))
        return L"<failed>";
    return text;
}

TEST_F(DeviceAnswers, SystemParametersNameTheEdition)
{
    // No edition is given, so PocketPC is the default.
    Use(L"Device.OEM=Tarvel T1\nDevice.Platform=WM6 Pro");
    EXPECT_EQ(L"PocketPC", Parameter(SPI_GETPLATFORMTYPE));
    EXPECT_EQ(L"Tarvel T1", Parameter(SPI_GETOEMINFO));
    EXPECT_EQ(L"WM6 Pro", Parameter(SPI_GETPLATFORMNAME));

    Use(L"Device.Edition=Smartphone");
    EXPECT_EQ(L"Smartphone", Parameter(SPI_GETPLATFORMTYPE));

    // A buffer too small for the text fails and leaves it empty.
    wchar_t small[4] = L"";
    // The buffer holds 4 characters, while "Smartphone" needs 10 and a null.
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETPLATFORMTYPE, sizeof small, small, 0));
    EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, GetLastError());
    EXPECT_STREQ(L"", small);

    // Actions the device does not change are the desktop's.
    BOOL beep = FALSE;
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETBEEP, 0, &beep, 0));
}

TEST_F(DeviceAnswers, VersionIsTheDevicesCeVersion)
{
    // The dotted text is split into major 5, minor 1 and build 1700.
    Use(L"Device.CEVersion=5.1.1700\nDevice.ServicePack=AKU 3.3");
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExW(&info));
    EXPECT_EQ(5u, info.dwMajorVersion);
    EXPECT_EQ(1u, info.dwMinorVersion);
    EXPECT_EQ(1700u, info.dwBuildNumber);
    EXPECT_EQ(static_cast<DWORD>(VER_PLATFORM_WIN32_CE), info.dwPlatformId);
    EXPECT_STREQ(L"AKU 3.3", info.szCSDVersion);

    OSVERSIONINFOW tooSmall{};
    // The size member tells the call how much it may write, so a structure four bytes short is
    // refused.
    tooSmall.dwOSVersionInfoSize = sizeof tooSmall - 4;
    EXPECT_FALSE(GetVersionExW(&tooSmall));
}

TEST_F(DeviceAnswers, ScreenIsTheDevicesScreen)
{
    Use(L"Device.ScreenWidth=480\nDevice.ScreenHeight=640\nDevice.DPI=192");
    EXPECT_EQ(480, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(640, GetSystemMetrics(SM_CYSCREEN));
    // Metrics the profile does not cover pass through to the desktop.
    EXPECT_EQ(::GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CXVSCROLL));
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(192, GetDeviceCaps(screen, LOGPIXELSX));
    EXPECT_EQ(192, GetDeviceCaps(screen, LOGPIXELSY));
    EXPECT_EQ(480, GetDeviceCaps(screen, HORZRES));
    ReleaseDC(nullptr, screen);
    // The scale is relative to 96 dots per inch: 24 * 192 / 96 = 48.
    EXPECT_EQ(48, DeviceScale(24));
}

TEST_F(DeviceAnswers, SystemFontIsTahoma)
{
    LOGFONTW font{};
    ASSERT_NE(0, GetObjectW(GetStockObject(SYSTEM_FONT), sizeof font, &font));
    EXPECT_STREQ(L"Tahoma", font.lfFaceName);
    // Only the font is replaced; other stock objects are the very handles the desktop returns.
    EXPECT_EQ(::GetStockObject(WHITE_BRUSH), GetStockObject(WHITE_BRUSH));
}

// Asks GDI to enumerate fonts of exactly this name; a single callback is proof enough. The name
// must fit lfFaceName, which holds 31 characters and a null.
bool FaceIsInstalled(const wchar_t* face)
{
    LOGFONTW wanted{};
    // Covers every character set. A zeroed field would mean ANSI_CHARSET and miss symbol fonts
    // such as Marlett.
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcscpy(wanted.lfFaceName, face);
    bool found = false;
    HDC screen = GetDC(nullptr);
    // The lambda captures nothing so that it can serve as a callback; the result travels through
    // the LPARAM. Returning 0 ends the enumeration at the first match.
    EnumFontFamiliesExW(
        screen, &wanted,
        [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
            *reinterpret_cast<bool*>(found) = true;
            return 0;
        },
        reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// Text is drawn in Tahoma, and a caption's buttons draw their symbols (the
// close cross) with Marlett: without it they show as plain letters.
TEST_F(DeviceAnswers, TheScreensFacesAreInstalled)
{
    EXPECT_TRUE(FaceIsInstalled(L"Tahoma"));
    EXPECT_TRUE(FaceIsInstalled(L"Marlett"));
}

TEST_F(DeviceAnswers, RotationQueryAnswersFromTheProfile)
{
    for (bool rotates : {false, true}) {
        Use(rotates ? L"Device.Rotation=yes" : L"Device.Rotation=no");
        DEVMODEW mode{};
        mode.dmSize = sizeof mode;
        mode.dmFields = DM_DISPLAYQUERYORIENTATION;
        // CDS_TEST makes this a question only, and the answer comes back in dmDisplayOrientation:
        // zero for a screen that cannot rotate, non-zero for one that can.
        ASSERT_EQ(DISP_CHANGE_SUCCESSFUL,
                  ChangeDisplaySettingsExW(nullptr, &mode, nullptr, CDS_TEST, nullptr));
        EXPECT_EQ(rotates, mode.dmDisplayOrientation != 0);
    }
    DEVMODEW tiny{};
    tiny.dmSize = 64;
    tiny.dmFields = DM_DISPLAYQUERYORIENTATION;
    EXPECT_EQ(DISP_CHANGE_BADPARAM,
              ChangeDisplaySettingsExW(nullptr, &tiny, nullptr, CDS_TEST, nullptr));
}

TEST_F(DeviceAnswers, NullBufferLoadStringPointsIntoTheModule)
{
    // Loaded as data, since only its string resources are needed.
    HMODULE language =
        LoadLibraryExW((tarvel::test::ExeDir() + L"\\Tarvel.exe.0409.mui").c_str(), nullptr,
                       LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(nullptr, language);
    // On the device a null buffer asks for a pointer to the resource text itself. The same result
    // read as an int must be the length, 6 for "Tarvel", so the returned value has to support both
    // conversions.
    auto text = (LPCWSTR)LoadStringW(language, 391, NULL, 0);
    EXPECT_STREQ(L"Tarvel", text);
    EXPECT_EQ(6, (int)LoadStringW(language, 391, NULL, 0));
    // An id without a string gives null, which callers can test for.
    EXPECT_EQ(nullptr, (LPCWSTR)LoadStringW(language, 65000, NULL, 0));
    // The desktop's own forms are untouched.
    wchar_t buffer[32];
    wchar_t expected[32];
    EXPECT_EQ(::LoadStringW(language, 391, expected, 32), LoadStringW(language, 391, buffer, 32));
    EXPECT_STREQ(L"Tarvel", buffer);
    // Comes last because the text pointer above leads into the module's memory.
    FreeLibrary(language);
}

TEST_F(DeviceAnswers, UnterminatedStringsComeBackTerminated)
{
    // Wine's own modules store their texts without a null character.
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    UINT id = 0;
    const wchar_t* raw = nullptr;
    int rawLength = 0;
    // With a size of 0 the desktop call stores a pointer to the resource in raw and returns its
    // length. The search stops at the first text of two or more characters whose last one is not a
    // null.
    for (UINT candidate = 1; candidate < 0x10000 && !id; ++candidate) {
        rawLength = ::LoadStringW(user32, candidate, reinterpret_cast<LPWSTR>(&raw), 0);
        if (rawLength > 1 && raw[rawLength - 1] != L'\0')
            id = candidate;
    }
    ASSERT_NE(0u, id) << "user32 has no unterminated text to try";
    auto text = (LPCWSTR)LoadStringW(user32, id, NULL, 0);
    ASSERT_NE(nullptr, text);
    // The raw text has to be built from its length, as nothing ends it, while the device's form
    // must be readable up to a null.
    EXPECT_EQ(std::wstring(raw, rawLength), std::wstring(text));
}

TEST_F(DeviceAnswers, PhoneLibraryLoadsOnlyWithAPhone)
{
    Use(L"Device.Phone=no");
    // Case, a folder in front and a missing extension must not get the library past the check.
    for (const wchar_t* name : {L"phone.dll", L"PHONE.DLL", L"\\Windows\\phone.dll", L"phone"}) {
        // Cleared so that the error code read below comes from this load.
        SetLastError(0);
        EXPECT_EQ(nullptr, LoadLibraryW(name)) << name;
        EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError()) << name;
    }
    HMODULE other = LoadLibraryW(L"version.dll");
    EXPECT_NE(nullptr, other) << "other libraries load as on the desktop";
    FreeLibrary(other);

    // With a phone the request reaches the loader, which finds the device's
    // phone.dll beside the program when it is there.
    Use(L"Device.Phone=yes");
    HMODULE phone = LoadLibraryW(L"\\Windows\\phone.dll");
    // Serves as the yardstick: the two loads must agree, so the test holds whether or not a
    // phone.dll is present. Each successful load is freed separately because each adds a
    // reference.
    HMODULE plain = ::LoadLibraryW(L"phone.dll");
    EXPECT_EQ(plain != nullptr, phone != nullptr);
    if (phone)
        FreeLibrary(phone);
    if (plain)
        FreeLibrary(plain);
}

TEST_F(DeviceAnswers, LanguageFromTheProfile)
{
    // The value is read as hexadecimal; taken as decimal, 412 would be 0x19C.
    Use(L"Device.Language=0412");
    EXPECT_EQ(0x412, GetUserDefaultLangID());
    EXPECT_EQ(0x412, GetUserDefaultUILanguage());
    Use(L"");
    EXPECT_EQ(::GetUserDefaultLangID(), GetUserDefaultLangID());
}

TEST_F(DeviceAnswers, KeyStateQueryTellsRowMoves)
{
    Use(L"Device.KeyRows=yes");
    EXPECT_NE(0u, QueryKeyState(VK_UP));
    EXPECT_NE(0u, QueryKeyState(VK_DOWN));
    // Even with key rows enabled, only keys that move between rows report a state.
    EXPECT_EQ(0u, QueryKeyState('A'));
    Use(L"Device.KeyRows=no");
    EXPECT_EQ(0u, QueryKeyState(VK_DOWN));
}

TEST_F(DeviceAnswers, ObjectStoreFromTheProfile)
{
    // These are 128 MB and 60 MB in bytes, returned without rounding.
    Use(L"Device.StoreSize=134217728\nDevice.StoreFree=62914560");
    STORE_INFORMATION store{};
    ASSERT_TRUE(GetStoreInformation(&store));
    EXPECT_EQ(134217728u, store.dwStoreSize);
    EXPECT_EQ(62914560u, store.dwFreeSize);
    EXPECT_FALSE(GetStoreInformation(nullptr));
}

TEST_F(DeviceAnswers, FlashCardsAreTheProfilesCards)
{
    tarvel::test::TempDir dir;
    CreateDirectoryW((dir / L"sd").c_str(), nullptr);
    // Loaded directly instead of through Use(), because the second argument gives the folder
    // against which "sd" and "nothere" are resolved. Repeated card lines add up, and two cards may
    // share one folder.
    ASSERT_TRUE(LoadDeviceProfileFromText(L"Device.Card=Storage Card|sd\n"
                                          L"Device.Card=Missing Card|nothere\n"
                                          L"Device.Card=SD2|sd\n",
                                          dir.Path()));
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFlashCard(&found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search);
    std::vector<std::wstring> names{found.cFileName};
    EXPECT_TRUE(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    while (FindNextFlashCard(search, &found))
        names.push_back(found.cFileName);
    // Must directly follow the loop, before another call can change the last error. It tells the
    // normal end of the list from a real failure.
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
    EXPECT_TRUE(FindClose(search));
    // Cards keep the profile's order, and one whose folder is missing is listed all the same.
    EXPECT_EQ((std::vector<std::wstring>{L"Storage Card", L"Missing Card", L"SD2"}), names);

    // The card's name reaches its host folder; a card whose folder is gone
    // cannot report its space.
    ULARGE_INTEGER free{}, total{};
    EXPECT_TRUE(GetDiskFreeSpaceExW(L"Storage Card", &free, &total, nullptr));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_TRUE(GetDiskFreeSpaceExW(L"\\Storage Card\\", &free, &total, nullptr));
    EXPECT_FALSE(GetDiskFreeSpaceExW(L"Missing Card", &free, &total, nullptr));

    Use(L"");
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFlashCard(&found));
    // A handle that no search returned has to be refused.
    EXPECT_FALSE(FindNextFlashCard(reinterpret_cast<HANDLE>(0x1234), &found));
}

TEST_F(DeviceAnswers, PinnedClockStartsAtTheProfileTimeAndRunsOn)
{
    Use(L"Device.Clock=2025-03-14 09:30:00");
    SYSTEMTIME local{};
    GetLocalTime(&local);
    EXPECT_EQ(2025, local.wYear);
    EXPECT_EQ(3, local.wMonth);
    EXPECT_EQ(14, local.wDay);
    EXPECT_EQ(9, local.wHour);
    EXPECT_EQ(30, local.wMinute);
    // Allows up to 30 seconds between loading the profile and reading the clock, since the seconds
    // keep counting from 0.
    EXPECT_LT(local.wSecond, 30) << "the clock runs from the pinned time";

    SYSTEMTIME utc{}, utcAsLocal{};
    GetSystemTime(&utc);
    // A null time zone means the current one. Converting the pinned UTC time back has to give the
    // pinned local day and hour, so both clocks share one moment.
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &utcAsLocal);
    EXPECT_EQ(local.wDay, utcAsLocal.wDay);
    EXPECT_EQ(local.wHour, utcAsLocal.wHour);

    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    SYSTEMTIME fromFileTime;
    FileTimeToSystemTime(&now, &fromFileTime);
    EXPECT_EQ(utc.wHour, fromFileTime.wHour);

    SYSTEMTIME host;
    // Without a clock in the profile the time is the host's again.
    Use(L"");
    GetLocalTime(&local);
    ::GetLocalTime(&host);
    EXPECT_EQ(host.wYear, local.wYear);
    EXPECT_EQ(host.wDay, local.wDay);
}

// Counts at file level because a window procedure receives no pointer to the test.
int received = 0;

LRESULT CALLBACK HibernateProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_HIBERNATE)
        ++received;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

TEST_F(DeviceAnswers, HibernateReachesTheProcessWindows)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = HibernateProbeProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"HibernateProbe";
    ASSERT_NE(0, RegisterClassW(&wc));
    // The window is never made visible, so the message must reach hidden top-level windows too.
    HWND hwnd = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, hwnd) << GetLastError();
    received = 0;
    // At least one, because the process may own other windows. The probe's own count must be
    // exactly 1, and no message loop runs in between, so the message has to be delivered before
    // the call returns.
    EXPECT_GE(SendHibernate(), 1);
    EXPECT_EQ(1, received);
    DestroyWindow(hwnd);
}

} // namespace

namespace {

TEST_F(DeviceAnswers, OddHandleBringsTheTopmostOwnedWindowForward)
{
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    HWND popup = CreateWindowExW(0, L"STATIC", L"popup", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50,
                                 owner, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner && popup);
    ASSERT_TRUE(::SetForegroundWindow(owner));
    // Puts the popup on top of the owner's group before the call under test.
    ASSERT_TRUE(::SetActiveWindow(popup));
    // The lowest bit set on the owner's handle asks for the topmost window it owns, so the popup
    // comes forward and not the owner itself.
    EXPECT_TRUE(SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(owner) | 1)));
    EXPECT_EQ(popup, GetForegroundWindow());
    // The popup goes first, because destroying an owner destroys the windows it owns as well.
    DestroyWindow(popup);
    DestroyWindow(owner);
    // With the bit removed, the handle no longer names a window, so the call fails.
    EXPECT_FALSE(
        SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<UINT_PTR>(owner) | 1)));
}

} // namespace
