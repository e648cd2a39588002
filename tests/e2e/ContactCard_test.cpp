/*
 * Follows one contact from the list to his card, on to the edit form and back again, on two device
 * editions. StartOnJohnSmith narrows the list to a single row, and the test then posts each key to
 * the window that should handle it: the list, the card's body or the form's first field. After
 * each key it waits for a window to appear or vanish, since posted keys are handled later. The
 * windows close in the reverse of the order they opened, the form before the card that owns it.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;

namespace tarvel::test {
namespace {

// Gives screen coordinates, so rectangles of different windows can be compared directly. If the
// window is gone, the result is all zeros.
RECT WindowRect(HWND window)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

void Press(HWND window, UINT key)
{
    PostMessageW(window, WM_KEYDOWN, key, 0);
    // The value describes a real release: a repeat count of 1, with the two top bits saying that
    // the key was down and is now going up.
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

class ContactCardE2E : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void TearDown() override
    {
        if (tarvel.IsRunning())
            tarvel.Stop();
    }
    // Searches within the parameter rather than comparing it, because the Smartphone value carries
    // its screen size as well.
    std::wstring Name() const
    {
        return std::wstring(GetParam()).find(L"Smartphone") != std::wstring::npos ? L"smartphone"
                                                                                  : L"pocketpc";
    }
    // Contacts narrowed by the keys of "Smi" to the sample's John Smith.
    bool StartOnJohnSmith()
    {
        if (!WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                        OptionsFileBytes(L"App.SplashDelay=0\r\nApp.UserTips=2\r\n"
                                         L"App.PPCKeyMap=1\r\n")) ||
            !tarvel.Start(L"goto contacts"))
            return false;
        PostMessageW(tarvel.MainWindow(), WM_KEYUP, VK_DOWN, 0);
        HWND view = nullptr;
        if (!WaitFor(
                [&] {
                    view = FindWindowExW(tarvel.MainWindow(), nullptr, L"Tvl:Contacts", nullptr);
                    list = view ? FindWindowExW(view, nullptr, L"SysListView32", L"ContactList")
                                : nullptr;
                    // The list window exists before its rows do, so ten rows are the sign that the
                    // sample contacts are coming in.
                    return list && SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) >= 10;
                },
                20000))
            return false;
        // Keys typed while the contacts still load are lost with the reload.
        WaitForStillView(view);
        // The virtual-key codes of the letters equal their capital characters, so 'S' can be sent
        // as a key.
        for (UINT key : {'S', 'M', 'I'})
            Press(list, key);
        // Exactly one row must remain, so that the Enter that follows cannot open somebody else's
        // card.
        return WaitFor([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1; }, kStateWaitMs);
    }

    TarvelHarness tarvel;
    HWND list = nullptr;
};

// Enter on John Smith opens his card in the work area above its soft keys,
// with every field he has; the left soft key opens his edit form, Back
// closes the card.
TEST_P(ContactCardE2E, TheCardShowsEveryFieldAboveItsSoftKeys)
{
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", L"--sample --profile " + std::wstring(GetParam())));
    ASSERT_TRUE(StartOnJohnSmith()) << Narrow(tarvel.Error());

    SetForegroundWindow(tarvel.MainWindow());
    Press(list, VK_RETURN);
    HWND card = nullptr, body = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            // #32770 is Windows' class for dialogs. The dialog can be found before its body
            // exists, so both are looked up again on each try.
            card = FindShownOwned(tarvel.MainWindow(), L"#32770");
            body = card ? FindWindowExW(card, nullptr, L"Tarvel.ItemCard", nullptr) : nullptr;
            return body != nullptr;
        },
        kStateWaitMs));
    // The body hands out its whole content as window text, which lets the fields be checked
    // without looking at pixels.
    const std::wstring text = TarvelHarness::WindowText(body);
    for (const wchar_t* shown :
         {L"John Smith", L"Mobile: (555) 010-1063", L"E-mail: John.Smith@example.com",
          L"Birthday: 10/18/1969", L"Categories: Work"})
        EXPECT_NE(text.find(shown), std::wstring::npos) << Narrow(shown) << "\n" << Narrow(text);

    HWND bar = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (bar = FindSoftKeyBar(card)) != nullptr; }, kStateWaitMs));
    RECT main = WindowRect(tarvel.MainWindow()), cardRect = WindowRect(card),
         barRect = WindowRect(bar);
    // A rectangle's bottom lies just past its last row, so equal values mean that the two windows
    // touch with neither gap nor overlap.
    EXPECT_EQ(cardRect.bottom, barRect.top) << "the card ends where its soft keys begin";
    EXPECT_GE(cardRect.top, main.top);
    EXPECT_EQ(cardRect.left, barRect.left);
    EXPECT_EQ(cardRect.right, barRect.right);
    WaitForFinishedView(card);
    tarvel.Screenshot(L"contactcard-" + Name());

    // F1 is the key code of the left soft key, and F2 further down that of the right one.
    Press(body, VK_F1);
    HWND form = nullptr;
    ASSERT_TRUE(
        WaitFor([&] { return (form = FindShownOwned(card, L"#32770")) != nullptr; }, kStateWaitMs));
    HWND firstName = nullptr;
    EXPECT_TRUE(WaitFor(
        [&] {
            // The form's first Edit child is the first name. It may exist before it is filled, so
            // the wait is for the text John and not just for the window.
            firstName = FindWindowExW(form, nullptr, L"Edit", nullptr);
            wchar_t text[64] = L"";
            if (firstName)
                SendMessageW(firstName, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
            return std::wstring(text) == L"John";
        },
        kStateWaitMs));
    WaitForFinishedView(form);
    tarvel.Screenshot(L"contactcard-" + Name() + L"-edit");
    // If the field was never found, the key goes to the form itself, so the dialog still gets a
    // chance to close.
    Press(firstName ? firstName : form, VK_F2);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(form); }, kStateWaitMs)) << "Cancel closes the form";

    Press(body, VK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(card); }, kStateWaitMs)) << "Back closes the card";
}

// The test puts one --profile before the parameter. The second value adds two more inside its
// string, which makes three profile settings: the edition, a width of 176 and a height of 220.
INSTANTIATE_TEST_SUITE_P(Profiles, ContactCardE2E,
                         ::testing::Values(L"Device.Edition=PocketPC",
                                           L"Device.Edition=Smartphone --profile "
                                           L"Device.ScreenWidth=176 --profile "
                                           L"Device.ScreenHeight=220"));

} // namespace
} // namespace tarvel::test
