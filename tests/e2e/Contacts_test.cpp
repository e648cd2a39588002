#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;

namespace tarvel::test {
namespace {

HWND FindContacts(HWND mainWindow)
{
    HWND view = FindWindowExW(mainWindow, nullptr, L"Tvl:Contacts", nullptr);
    return view && IsWindowVisible(view) ? view : nullptr;
}

int ListRows(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

class ContactsE2E : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void TearDown() override
    {
        if (tarvel.IsRunning())
            tarvel.Stop();
    }
    bool StartOnContacts()
    {
        // UserTips 2: the list's one-time tip was shown, so keys search at
        // once. A Smartphone's digits stand for its keys' letters by the
        // device's own map.
        if (!WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                        OptionsFileBytes(L"App.SplashDelay=0\r\nApp.UserTips=2\r\n"
                                         L"Contacts.PictureBar=1\r\n")) ||
            !tarvel.Start(L"goto contacts"))
            return false;
        PostMessageW(tarvel.MainWindow(), WM_KEYUP, VK_DOWN, 0);
        if (!WaitFor([&] { return (view = FindContacts(tarvel.MainWindow())) != nullptr; },
                     20000)) {
            ADD_FAILURE() << "no Contacts view";
            return false;
        }
        // The view's window comes first and its children a moment later.
        WaitFor(
            [&] {
                list = FindWindowExW(view, nullptr, L"SysListView32", L"ContactList");
                strip = FindWindowExW(view, nullptr, L"ContactFaces", nullptr);
                return list && strip;
            },
            kStateWaitMs);
        if (!list || !strip) {
            ADD_FAILURE() << "the view lacks its list or its picture strip";
            return false;
        }
        return true;
    }
    std::wstring Name() const
    {
        return std::wstring(GetParam()).find(L"Smartphone") != std::wstring::npos ? L"smartphone"
                                                                                  : L"pocketpc";
    }
    // The program's message loop makes the key's character, as it does for
    // a key of the keyboard.
    void Press(UINT key)
    {
        PostMessageW(list, WM_KEYDOWN, key, 0);
        PostMessageW(list, WM_KEYUP, key, 0);
    }

    TarvelHarness tarvel;
    HWND view = nullptr;
    HWND list = nullptr;
    HWND strip = nullptr;
};

// The sample contacts with their pictures; keypad keys narrow the list, Back
// widens it again, Enter opens the selected contact's card.
TEST_P(ContactsE2E, SampleContactsNarrowByKeysAndOpenTheirCard)
{
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", L"--sample --profile " + std::wstring(GetParam())));
    ASSERT_TRUE(StartOnContacts()) << Narrow(tarvel.Error());
    int all = 0;
    EXPECT_TRUE(WaitFor([&] { return (all = ListRows(list)) >= 10; }, 20000)) << all;
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(strip) != FALSE; }, 20000))
        << "sample contacts have pictures";
    EXPECT_TRUE(WaitForFinishedView(view));
    // The first rows come before the load has passed over every contact.
    all = ListRows(list);
    tarvel.Screenshot(L"contacts-" + Name() + L"-list");

    // The keys of A and then D: names with a word that begins with A (or
    // its key's B and C), then fewer that go on with D (E, F): "Adams".
    Press('A');
    int narrowed = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            narrowed = ListRows(list);
            return narrowed > 0 && narrowed < all;
        },
        kStateWaitMs))
        << narrowed;
    Press('D');
    int narrower = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            narrower = ListRows(list);
            return narrower > 0 && narrower < narrowed;
        },
        kStateWaitMs))
        << narrower;
    EXPECT_TRUE(WaitForFinishedView(view));
    tarvel.Screenshot(L"contacts-" + Name() + L"-typed");

    Press(VK_BACK);
    EXPECT_TRUE(WaitFor([&] { return ListRows(list) == narrowed; }, kStateWaitMs));

    SetForegroundWindow(tarvel.MainWindow());
    PostMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
    PostMessageW(list, WM_KEYUP, VK_RETURN, 0);
    HWND card = nullptr;
    EXPECT_TRUE(WaitFor(
        [&] { return (card = tarvel.WaitForMessageBox(L"Contacts", 0)) != nullptr; }, kStateWaitMs));
    tarvel.Screenshot(L"contacts-" + Name() + L"-card");
    if (card)
        PostMessageW(card, WM_COMMAND, IDCANCEL, 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, ContactsE2E,
                         ::testing::Values(L"Device.Edition=PocketPC",
                                           L"Device.Edition=Smartphone"));

} // namespace
} // namespace tarvel::test
