#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;

namespace tarvel::test {
namespace {

// The Smartphone's keypad finds contacts by the letters of its keys, from the
// phone-key map the device keeps: 7 (PQRS) then 6 (MNO) finds the names with
// a word that begins so.
TEST(Keypad, ASmartphoneFindsContactsByTheLettersOfItsKeys)
{
    TarvelHarness tarvel;
    ASSERT_TRUE(tarvel.RunDeviceTool(
        L"create", L"--sample --profile Device.Edition=Smartphone --profile Device.ScreenWidth=176 "
                   L"--profile Device.ScreenHeight=220"));
    // UserTips 2: the list's one-time tip was shown, so keys search at once.
    ASSERT_TRUE(WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                           OptionsFileBytes(L"App.SplashDelay=0\r\nApp.UserTips=2\r\n")));
    ASSERT_TRUE(tarvel.Start(L"goto contacts")) << Narrow(tarvel.Error());
    HWND view = nullptr;
    HWND list = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            view = FindWindowExW(tarvel.MainWindow(), nullptr, L"Tvl:Contacts", nullptr);
            list = view ? FindWindowExW(view, nullptr, L"SysListView32", L"ContactList") : nullptr;
            return list && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) >= 10;
        },
        30000));
    // The contact loads that follow the first rows would show the whole list
    // again over the keys' matches.
    ASSERT_TRUE(WaitForIdleView(view, true));
    for (UINT key : {'7', '6'}) {
        PostMessageW(list, WM_KEYDOWN, key, 0);
        PostMessageW(list, WM_KEYUP, key, 0);
    }
    // The sample's names with a word that begins so: "Smith, John", "Rossi,
    // Laura" and "Costa, Sofia".
    int rows = 0;
    EXPECT_TRUE(WaitFor(
        [&] { return (rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0))) == 3; },
        kStateWaitMs))
        << rows;
    WaitForStillView(view);
    tarvel.Screenshot(L"keypad-smartphone-76");
    // The map the program read: the eight letter keys of the phone.
    const std::string dump = ReadBytes(tarvel.AppFile(L"keymap.txt"));
    std::wstring text;
    for (size_t i = 2; i + 1 < dump.size(); i += 2)
        text += static_cast<wchar_t>(static_cast<unsigned char>(dump[i]) |
                                     static_cast<unsigned char>(dump[i + 1]) << 8);
    EXPECT_NE(std::wstring::npos, text.find(L"ct:8/8")) << Narrow(text);
}

} // namespace
} // namespace tarvel::test
