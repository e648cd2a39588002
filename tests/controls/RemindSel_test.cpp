/*
 * Drives the reminder selector, which shows a time span as a number and a unit but takes and
 * returns it in minutes. Set chooses the unit, and the tests learn which one from the size of the
 * next step. Left and right move between the two fields, and digits, steps and taps act on the
 * current one. What Return and input panel characters do depends on the device type, which
 * ScopedSelectorDevice sets for the test.
 */
#include <gtest/gtest.h>

#include "controls/RemindSel.h"
#include "controls/SelectorMessages.h"
#include "core/LanguageModule.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "tests/controls/ControlTestHost.h"

using namespace tarvel::test;

namespace {

class RemindSelTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SetLanguageModuleHandle(LoadLanguageModule(0x409));
        ASSERT_TRUE(RegisterRemindSelClass(true, GetModuleHandleW(nullptr)));
    }
    static void TearDownTestSuite() { RegisterRemindSelClass(false, GetModuleHandleW(nullptr)); }

    void SetUp() override
    {
        m_control = m_host.CreateChild(GetRemindSelClassName(), 10, 10, 200, 60);
        ASSERT_NE(nullptr, m_control);
        SendMessageW(m_control, WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    }

    void Set(int minutes) { SendMessageW(m_control, WM_SELECTOR_SET, minutes, 0); }
    int Get()
    {
        int minutes = -1;
        EXPECT_EQ(1,
                  SendMessageW(m_control, WM_SELECTOR_GET, reinterpret_cast<WPARAM>(&minutes), 0));
        return minutes;
    }
    void Type(const char* digits)
    {
        for (const char* d = digits; *d; ++d)
            SendKey(m_control, static_cast<UINT>(*d));
    }

    ScopedSelectorDevice m_device;
    ControlTestHost m_host;
    HWND m_control = nullptr;
};

TEST_F(RemindSelTest, SetPicksTheLargestWholeUnit)
{
    EXPECT_EQ(15, Get()); // a new control
    struct Case {
        int set;
        int afterUp; // one step of the number shows the unit chosen
    };
    // 1440 minutes are one day, so a step up gives two days, 2880. 90 minutes are no whole number
    // of hours and stay minutes, so the step gives 91. 120 are two hours and step to 180. Zero
    // counts as minutes.
    const Case cases[] = {
        {1440, 2 * 1440}, {90, 91}, {120, 180}, {20160, 3 * 10080}, {0, 1}, {2880, 3 * 1440},
    };
    for (const Case& c : cases) {
        Set(c.set);
        EXPECT_EQ(c.set, Get());
        SendKey(m_control, VK_UP);
        EXPECT_EQ(c.afterUp, Get()) << c.set;
    }
    EXPECT_EQ(1, SendMessageW(m_control, WM_SELECTOR_GET, 0, 0));
}

TEST_F(RemindSelTest, StepsWrapAround)
{
    // The ends of the range are not symmetric: down from 0 gives 60 minutes, while up from 998
    // gives 0, although typing can reach 999.
    Set(0);
    SendKey(m_control, VK_DOWN);
    EXPECT_EQ(60, Get());
    Set(998);
    SendKey(m_control, VK_UP);
    EXPECT_EQ(0, Get());

    // Changing the unit keeps the number, not the time span: two weeks become two minutes and then
    // two weeks again.
    Set(2 * 10080);
    SendKey(m_control, VK_RIGHT); // the unit field
    SendKey(m_control, VK_UP);
    EXPECT_EQ(2, Get()); // weeks wrap to minutes
    SendKey(m_control, VK_DOWN);
    EXPECT_EQ(2 * 10080, Get());
    SendKey(m_control, VK_LEFT); // back to the number
    SendKey(m_control, VK_UP);
    EXPECT_EQ(3 * 10080, Get());
    SendKey(m_control, VK_LEFT); // wraps to the unit field
    SendKey(m_control, VK_DOWN);
    EXPECT_EQ(3 * 1440, Get());
}

TEST_F(RemindSelTest, ActionKeyStepsToTheNextQuarterHour)
{
    struct Case {
        int from, to;
    };
    // The steps go to multiples of 15. From 990 the next would be 1005, beyond three digits, so it
    // wraps to 0.
    for (Case c : {Case{20, 30}, Case{30, 45}, Case{990, 0}, Case{0, 15}}) {
        Set(c.from);
        SendKey(m_control, VK_ACTION);
        SendKey(m_control, VK_RETURN);
        EXPECT_EQ(c.to, Get()) << c.from;
    }
    // The quarter hours apply to minutes only. In hours the same keys add one, giving 180 and not
    // 135.
    Set(120); // two hours: one more
    SendKey(m_control, VK_ACTION);
    SendKey(m_control, VK_RETURN);
    EXPECT_EQ(180, Get());
    ControlTestHost::Pump();
    EXPECT_TRUE(m_host.Commands().empty());
}

TEST_F(RemindSelTest, EnterWithoutTheActionKeyConfirmsOnAPocketPC)
{
    Set(20);
    SendKey(m_control, VK_RETURN);
    ControlTestHost::Pump();
    ASSERT_EQ(1u, m_host.Commands().size());
    EXPECT_EQ(static_cast<WPARAM>(IDOK), m_host.Commands()[0].wParam);
    EXPECT_EQ(0, m_host.Commands()[0].lParam);
    EXPECT_EQ(20, Get());

    // On a smartphone a lone Return steps from 20 to 30, and the command count stays at 1 because
    // nothing more is confirmed.
    ScopedSelectorDevice::SetSmartphone(true); // the centre key steps there
    SendKey(m_control, VK_RETURN);
    ControlTestHost::Pump();
    EXPECT_EQ(1u, m_host.Commands().size());
    EXPECT_EQ(30, Get());
}

TEST_F(RemindSelTest, TypedDigits)
{
    Set(45);
    Type("125");
    EXPECT_EQ(125, Get());
    Type("7"); // the entry ended at three digits
    EXPECT_EQ(7, Get());
    SendKey(m_control, VK_UP); // any other key ends the entry too
    Type("3");
    EXPECT_EQ(3, Get());

    // Leaving the number field and coming back ends the entry of the 3 above, so the first 9
    // starts a new number. The fourth 9 does so again, after three digits.
    Set(0);
    SendKey(m_control, VK_LEFT);
    SendKey(m_control, VK_LEFT);
    const int sequence[] = {9, 99, 999, 9};
    for (int expected : sequence) {
        Type("9");
        EXPECT_EQ(expected, Get());
    }

    Set(60);
    SendKey(m_control, VK_RIGHT); // digits go only into the number
    Type("4");
    EXPECT_EQ(60, Get());
}

TEST_F(RemindSelTest, CharactersFromTheInputPanel)
{
    Set(1);
    SendKey(m_control, VK_LEFT);
    SendKey(m_control, VK_RIGHT); // number field, entry ended
    SendChar(m_control, L'4');    // no key-down of it: typed
    EXPECT_EQ(4, Get());
    // The key-down has already typed the 2. If its character counted as well, the number would
    // become 422, which the range allows.
    SendKey(m_control, '2');
    SendChar(m_control, L'2'); // the character of the key just typed
    EXPECT_EQ(42, Get());
    SendChar(m_control, L'a');
    EXPECT_EQ(42, Get());

    // On a smartphone a character without a key-down is not typed, so the 8 changes nothing.
    ScopedSelectorDevice::SetSmartphone(true);
    SendKey(m_control, VK_LEFT);
    SendKey(m_control, VK_RIGHT);
    SendChar(m_control, L'8');
    EXPECT_EQ(42, Get());
}

TEST_F(RemindSelTest, WithRevKeyAKeyReleaseTypes)
{
    COptions options;
    SetSettingsServices(&options, nullptr);
    Set(30);
    SendKey(m_control, VK_LEFT);
    SendKey(m_control, VK_LEFT);
    // Keypads that report only the release of their keys.
    options.App.RevKey.SetValue(1);
    SendMessageW(m_control, WM_KEYUP, '4', 0xC0000001);
    SendMessageW(m_control, WM_KEYUP, '2', 0xC0000001);
    options.App.RevKey.SetValue(0);
    EXPECT_EQ(42, Get());
    SendMessageW(m_control, WM_KEYUP, '7', 0xC0000001);
    EXPECT_EQ(42, Get());
    // The services were given the address of a local object, so they are reset before options goes
    // out of scope. The checks above are EXPECT, not ASSERT, so that a failure still reaches this
    // line.
    SetSettingsServices(nullptr, nullptr);
}

TEST_F(RemindSelTest, RightOnTheUnitMovesToTheNextTabStop)
{
    // The first right goes from the number to the unit, the second leaves the control. Without
    // another tab stop, as in the tests above, it returns to the number instead.
    HWND next = m_host.AddTabStop();
    SendKey(m_control, VK_RIGHT);
    EXPECT_EQ(m_control, GetFocus());
    SendKey(m_control, VK_RIGHT);
    EXPECT_EQ(next, GetFocus());
}

TEST_F(RemindSelTest, PenSelectsAndSteps)
{
    const LRESULT size = SendMessageW(m_control, WM_SELECTOR_GETSIZE, 0, 0);
    const int width = LOWORD(size), height = HIWORD(size);
    ASSERT_GT(width, 20);
    ASSERT_GT(height, 20);
    MoveWindow(m_control, 10, 10, width, height, TRUE);
    Set(30);
    Tap(m_control, 2, 1); // above the number
    EXPECT_EQ(31, Get());
    Tap(m_control, 2, height - 1); // below it
    EXPECT_EQ(30, Get());
    // The first tap only makes the unit current. The second, at the top edge, steps it from
    // minutes to hours, so 30 becomes 1800 minutes.
    Tap(m_control, width - 4, height / 2); // the unit
    Tap(m_control, width - 4, 1);
    EXPECT_EQ(30 * 60, Get());
    Tap(m_control, 2, 1); // above the number, which is not current: nothing
    EXPECT_EQ(30 * 60, Get());
    EXPECT_EQ(m_control, GetFocus());
}

TEST(RemindSelClass, RegistersAndUnregisters)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc;
    EXPECT_TRUE(RegisterRemindSelClass(true, instance));
    EXPECT_TRUE(GetClassInfoW(instance, GetRemindSelClassName(), &wc));
    EXPECT_EQ(DLGC_WANTALLKEYS, [&] {
        HWND w = CreateWindowExW(0, GetRemindSelClassName(), L"", WS_POPUP, 0, 0, 10, 10, nullptr,
                                 nullptr, instance, nullptr);
        LRESULT code = SendMessageW(w, WM_GETDLGCODE, 0, 0);
        // Windows does not unregister a class that still has a window, so this one must be gone
        // before the call below.
        DestroyWindow(w);
        return code;
    }());
    // Unregistering answers false even when it works, so the lookup after it is what shows that
    // the class is gone.
    EXPECT_FALSE(RegisterRemindSelClass(false, instance));
    EXPECT_FALSE(GetClassInfoW(instance, GetRemindSelClassName(), &wc));
}

} // namespace
