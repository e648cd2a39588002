/*
 * Checks a month and year control purely through its window messages, keys and pen taps. Dates go
 * in as whole day numbers and come back as the first day of the month shown, so tests compare
 * against DayOf(year, month, 1). The window class is registered once for the suite, before any
 * fixture creates a control. Notifications are counted from the host's command list, which is
 * emptied after set-up and after each Show.
 */
#include <gtest/gtest.h>

#include <devicecompat.h>

#include "controls/MonthSel.h"
#include "controls/SelectorMessages.h"
#include "core/DateTime.h"
#include "tests/controls/ControlTestHost.h"

using namespace tarvel::test;

namespace {

// Builds the day number with the program's own date conversion, so expected and actual values
// share one scale.
int DayOf(int year, int month, int day)
{
    SYSTEMTIME time = {};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    return WholeDay(SystemTimeToDate(time));
}

class MonthSelTest : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterMonthSelClass(true, GetModuleHandleW(nullptr)); }
    static void TearDownTestSuite() { RegisterMonthSelClass(false, GetModuleHandleW(nullptr)); }

    void SetUp() override
    {
        m_control = m_host.CreateChild(GetMonthSelClassName(), 10, 10, 200, 60, kId);
        ASSERT_NE(nullptr, m_control);
        SendMessageW(m_control, WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
        // Drops whatever the creation and font messages caused, so tests count only their own
        // notifications.
        m_host.Commands().clear();
    }

    // The default day lies in mid-month, so reading back the 1st shows that the day itself is
    // dropped. The list is cleared last, which keeps the setting of the date out of later counts.
    void Show(int year, int month, int day = 15)
    {
        SendMessageW(m_control, WM_MONTHSEL_SETDATE, DayOf(year, month, day), 0);
        m_host.Commands().clear();
    }
    int Shown()
    {
        // Stays -1 if the control never writes through the pointer, which no expected date equals.
        int day = -1;
        SendMessageW(m_control, WM_MONTHSEL_GETDATE, reinterpret_cast<WPARAM>(&day), 0);
        return day;
    }
    int Notifications(WORD code)
    {
        int n = 0;
        for (const auto& command : m_host.Commands()) {
            EXPECT_EQ(kId, LOWORD(command.wParam));
            EXPECT_EQ(reinterpret_cast<LPARAM>(m_control), command.lParam);
            n += HIWORD(command.wParam) == code;
        }
        return n;
    }

    static constexpr int kId = 1001;
    ScopedSelectorDevice m_device;
    ControlTestHost m_host;
    HWND m_control = nullptr;
};

TEST_F(MonthSelTest, ShowsTheMonthOfTheDateGiven)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(DayOf(now.wYear, now.wMonth, 1), Shown()); // a new control shows today's month

    Show(2008, 3, 17);
    EXPECT_EQ(DayOf(2008, 3, 1), Shown());
    // With a null pointer there is nowhere to write the day, and the message answers 0.
    EXPECT_EQ(0, SendMessageW(m_control, WM_MONTHSEL_GETDATE, 0, 0));
}

TEST_F(MonthSelTest, StepsAndWrapsWithOneNotificationEach)
{
    struct Case {
        int year, month;
        UINT key;
        bool onYear;
        int toYear, toMonth;
    };
    // Years run from 1900 to 2999. The month field carries into the year, so down from January
    // 2008 gives December 2007 and down from January 1900 wraps to December 2999. The year field
    // wraps on its own and keeps the month: April 2999 goes up to April 1900.
    const Case cases[] = {
        {1900, 1, VK_DOWN, false, 2999, 12}, {2999, 12, VK_UP, false, 1900, 1},
        {2008, 5, VK_UP, false, 2008, 6},    {2008, 1, VK_DOWN, false, 2007, 12},
        {2999, 4, VK_UP, true, 1900, 4},     {1900, 4, VK_DOWN, true, 2999, 4},
    };
    for (const Case& c : cases) {
        // Leaving and regaining the focus puts the control back on its month field, since the case
        // before may have ended on the year.
        SetFocus(GetParent(m_control));
        SetFocus(m_control); // the month field
        if (c.onYear)
            SendKey(m_control, VK_RIGHT);
        Show(c.year, c.month);
        SendKey(m_control, c.key);
        EXPECT_EQ(DayOf(c.toYear, c.toMonth, 1), Shown()) << c.year << "-" << c.month;
        EXPECT_EQ(1, Notifications(MONTHSEL_CHANGED));
        // Together with the line above, this rules out a command with any other code.
        EXPECT_EQ(1u, m_host.Commands().size());
    }
}

TEST_F(MonthSelTest, StarKeyShowsTodaysMonth)
{
    // A month far in the past, so only the star key can explain today's month afterwards.
    Show(1950, 6);
    SendKey(m_control, VK_STAR);
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(DayOf(now.wYear, now.wMonth, 1), Shown());
    EXPECT_EQ(1, Notifications(MONTHSEL_TODAY));
    EXPECT_EQ(0, Notifications(MONTHSEL_CHANGED));
    SendChar(m_control, L'5'); // characters do nothing
    EXPECT_EQ(DayOf(now.wYear, now.wMonth, 1), Shown());
}

TEST_F(MonthSelTest, LeftAndRightMoveBetweenFieldsAndTabStops)
{
    Show(2010, 7);
    // The step up that follows changes 2010 to 2011, which shows that the year field is now
    // active.
    SendKey(m_control, VK_LEFT); // no other tab stop: to the year
    SendKey(m_control, VK_UP);
    EXPECT_EQ(DayOf(2011, 7, 1), Shown());
    SendKey(m_control, VK_RIGHT); // from the year: wraps to the month
    SendKey(m_control, VK_UP);
    EXPECT_EQ(DayOf(2011, 8, 1), Shown());

    HWND other = m_host.AddTabStop();
    // With a second tab stop present, right still visits the year first and only then leaves the
    // control.
    SendKey(m_control, VK_RIGHT); // to the year
    EXPECT_EQ(m_control, GetFocus());
    SendKey(m_control, VK_RIGHT);
    EXPECT_EQ(other, GetFocus());
    // Focus comes back to the month, not to the year it left from; otherwise left would move to
    // the month and the focus would stay.
    SetFocus(m_control);
    SendKey(m_control, VK_LEFT); // from the month: the tab stop before it
    EXPECT_EQ(other, GetFocus());
}

TEST_F(MonthSelTest, PenSelectsAndSteps)
{
    const LRESULT size = SendMessageW(m_control, WM_MONTHSEL_GETSIZE, 0, 0);
    const int width = LOWORD(size), height = HIWORD(size);
    // Gives the control the size it asked for, so that taps placed near its edges land on the
    // intended parts.
    MoveWindow(m_control, 10, 10, width, height, TRUE);
    Show(2012, 2);
    // Near the top of the month field, which steps it up from February to March.
    Tap(m_control, 3, 1);
    EXPECT_EQ(DayOf(2012, 3, 1), Shown());
    // A tap at mid-height only selects the year; the next one, at the bottom edge, steps it down
    // to 2011. That is why two changes are counted, not three.
    Tap(m_control, width - 3, height / 2); // the year
    Tap(m_control, width - 3, height - 1);
    EXPECT_EQ(DayOf(2011, 3, 1), Shown());
    EXPECT_EQ(2, Notifications(MONTHSEL_CHANGED));
}

} // namespace
