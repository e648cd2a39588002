/*
 * Drives the number selector as a real child window, by its WM_SELECTOR messages, by keys and by
 * pen taps. The window class is registered once for the suite, because SetUp needs it to create a
 * new control for each test. A test sets a start value, sends input and reads the number back with
 * Get. Confirmations go to the host window, which is pumped before its list of commands is read.
 */
#include <gtest/gtest.h>

#include "controls/NumSel.h"
#include "controls/SelectorMessages.h"
#include "tests/controls/ControlTestHost.h"

using namespace tarvel::test;

namespace {

class NumSelTest : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterNumSelClass(true, GetModuleHandleW(nullptr)); }
    static void TearDownTestSuite() { RegisterNumSelClass(false, GetModuleHandleW(nullptr)); }

    void SetUp() override
    {
        m_control = m_host.CreateChild(GetNumSelClassName(), 10, 10, 100, 60);
        ASSERT_NE(nullptr, m_control);
        SendMessageW(m_control, WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    }

    void Set(int value) { SendMessageW(m_control, WM_SELECTOR_SET, value, 0); }
    void SetMax(int maximum) { SendMessageW(m_control, WM_SELECTOR_SETMAX, maximum, 0); }
    int Get()
    {
        int value = -1;
        EXPECT_EQ(1, SendMessageW(m_control, WM_SELECTOR_GET, reinterpret_cast<WPARAM>(&value), 0));
        return value;
    }
    // The action key changes the Return that follows it from confirming to stepping, so the two
    // keys must go in this order.
    void Action()
    {
        SendKey(m_control, VK_ACTION);
        SendKey(m_control, VK_RETURN);
    }

    ScopedSelectorDevice m_device;
    ControlTestHost m_host;
    HWND m_control = nullptr;
};

TEST_F(NumSelTest, StartsAtFiveWithMaximum999)
{
    EXPECT_EQ(5, Get());
    Set(999);
    SendKey(m_control, VK_UP);
    EXPECT_EQ(1, Get());
}

TEST_F(NumSelTest, StepsWrapAtTheMaximum)
{
    SetMax(99);
    struct Case {
        int from;
        UINT key;
        int to;
    };
    for (Case c : {Case{98, VK_UP, 99}, Case{99, VK_UP, 1}, Case{1, VK_DOWN, 99}}) {
        Set(c.from);
        SendKey(m_control, c.key);
        EXPECT_EQ(c.to, Get()) << c.from;
    }
}

TEST_F(NumSelTest, ActionKeyGoesToTheNextMultipleOfFive)
{
    SetMax(99);
    struct Case {
        int from, to;
    };
    // From 90 the next multiple is 95. From 97 and 95 it would be 100, past the maximum of 99, so
    // the number goes on at 1.
    for (Case c : {Case{97, 1}, Case{95, 1}, Case{90, 95}, Case{3, 5}}) {
        Set(c.from);
        Action();
        EXPECT_EQ(c.to, Get()) << c.from;
    }
    // Pumping first lets a posted confirmation arrive, so an empty list proves that no Return of
    // the loop confirmed.
    ControlTestHost::Pump();
    EXPECT_TRUE(m_host.Commands().empty());

    SendKey(m_control, VK_RETURN); // without the action key: confirms
    ControlTestHost::Pump();
    ASSERT_EQ(1u, m_host.Commands().size());
    EXPECT_EQ(static_cast<WPARAM>(IDOK), m_host.Commands()[0].wParam);
    EXPECT_EQ(5, Get());
}

TEST_F(NumSelTest, TypedDigitsStayWithinTheMaximum)
{
    SetMax(99);
    // After 12 the digit 3 would make 123, above 99, so the 3 begins a new number and the 4 makes
    // it 34.
    const struct {
        char key;
        int value;
    } steps[] = {{'1', 1}, {'2', 12}, {'3', 3}, {'4', 34}};
    for (const auto& step : steps) {
        SendKey(m_control, static_cast<UINT>(step.key));
        EXPECT_EQ(step.value, Get()) << step.key;
    }
    SendKey(m_control, VK_RIGHT); // ends the entry, changes nothing else
    EXPECT_EQ(34, Get());
    // Typing can give 0, although a step up from the maximum lands on 1.
    SendKey(m_control, '0');
    EXPECT_EQ(0, Get());
    SendChar(m_control, L'7'); // from the input panel
    EXPECT_EQ(7, Get());
}

TEST_F(NumSelTest, MaximumSetsTheWidthAndPenSteps)
{
    SetMax(9);
    const int narrow = LOWORD(SendMessageW(m_control, WM_SELECTOR_GETSIZE, 0, 0));
    SetMax(99999);
    const LRESULT size = SendMessageW(m_control, WM_SELECTOR_GETSIZE, 0, 0);
    EXPECT_GT(LOWORD(size), narrow);
    MoveWindow(m_control, 10, 10, LOWORD(size), HIWORD(size), TRUE);
    Set(40);
    Tap(m_control, 2, 1);
    EXPECT_EQ(41, Get());
    // One step down for each tap at the bottom edge: 41 to 40, then to 39.
    Tap(m_control, 2, HIWORD(size) - 1);
    Tap(m_control, 2, HIWORD(size) - 1);
    EXPECT_EQ(39, Get());
    Tap(m_control, 2, HIWORD(size) / 2); // on the field: nothing
    EXPECT_EQ(39, Get());
}

} // namespace
