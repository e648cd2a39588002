/*
 * Tests the date grid's calculations and layout as plain functions, then the whole date dialog.
 * ShowDatePicker returns only after its modal loop has ended, so Run hands a script to a
 * DialogDriver beforehand. The script sends keys, taps or commands from inside that loop and has
 * to end the dialog itself. The answer is 0 for a chosen date, 1 for none and -1 for a cancel or a
 * dialog that could not be made, and the caller's record changes only with 0. Scripts find the
 * open dialog's windows through the state that DatePicker() returns.
 */
#include <gtest/gtest.h>

#include <devicecompat.h>

#include <functional>

#include "controls/DateGrid.h"
#include "controls/DatePicker.h"
#include "controls/DatePickerState.h"
#include "controls/MonthSel.h"
#include "controls/SelectorMessages.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "tests/controls/ControlTestHost.h"
#include "tests/support/DialogDriver.h"

using namespace tarvel::test;

namespace {

SYSTEMTIME Day(int year, int month, int day, int hour = 0, int minute = 0)
{
    SYSTEMTIME time = {};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    // The weekday is worked out from the date, so that SameDate can also catch a date that was
    // moved without its weekday.
    double date = SystemTimeToDate(time);
    time.wDayOfWeek = static_cast<WORD>(Weekday(date));
    return time;
}

::testing::AssertionResult SameDate(const SYSTEMTIME& expected, const SYSTEMTIME& actual)
{
    // Seconds and milliseconds are not compared.
    if (expected.wYear == actual.wYear && expected.wMonth == actual.wMonth &&
        expected.wDay == actual.wDay && expected.wHour == actual.wHour &&
        expected.wMinute == actual.wMinute && expected.wDayOfWeek == actual.wDayOfWeek)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.wYear << "-" << actual.wMonth << "-" << actual.wDay << " " << actual.wHour
           << ":" << actual.wMinute << " (weekday " << actual.wDayOfWeek << "), expected "
           << expected.wYear << "-" << expected.wMonth << "-" << expected.wDay << " "
           << expected.wHour << ":" << expected.wMinute;
}

TEST(DateGrid, StartsOnTheFirstWeekdayOnOrBeforeTheFirst)
{
    struct Case {
        int year, month, firstWeekday;
        SYSTEMTIME first;
    };
    // Weekdays count from 0 for Sunday, as in SYSTEMTIME. June 2008 begins on a Sunday, so weeks
    // from Monday start six days earlier, on 26 May, and weeks from Saturday one day earlier, on
    // 31 May.
    const Case cases[] = {
        {2008, 9, 1, Day(2008, 9, 1)},  // begins on a Monday
        {2008, 6, 1, Day(2008, 5, 26)}, // begins on a Sunday: six days earlier
        {2008, 6, 0, Day(2008, 6, 1)},  // weeks from Sunday
        {2008, 6, 6, Day(2008, 5, 31)}, // weeks from Saturday
        {2008, 3, 6, Day(2008, 3, 1)},
    };
    for (const Case& c : cases) {
        SYSTEMTIME cells[kDateGridCells];
        // The 20th at 9:30 goes in, but the expected cells are at midnight: only the year and the
        // month of the argument count.
        FillDateGridDates(Day(c.year, c.month, 20, 9, 30), c.firstWeekday, cells);
        EXPECT_TRUE(SameDate(c.first, cells[0])) << c.year << "-" << c.month;
        SYSTEMTIME last = c.first;
        MoveDateByDays(last, 41);
        EXPECT_TRUE(SameDate(last, cells[41]));
        // Each row's Monday sits where the week numbers are read from.
        EXPECT_EQ(1, cells[DateGridMondayColumn(c.firstWeekday)].wDayOfWeek);
    }
    // A first weekday of 3 is answered with Monday, while 6 is kept.
    EXPECT_EQ(1, ResolveFirstWeekday(3));
    EXPECT_EQ(6, ResolveFirstWeekday(6));
    EXPECT_EQ(2, ResolveWeekRule(2));
    EXPECT_EQ(0, ResolveWeekRule(-1)); // en-US: weeks from 1 January
}

TEST(DateGrid, MonthAndYearKeepTheDayWithinTheMonth)
{
    struct Case {
        SYSTEMTIME from;
        int month, year;
        SYSTEMTIME to;
    };
    // The day is cut to the length of the new month, so 31 January becomes 29 February in 2008 and
    // 28 in 2009. A month of 13 and the years 1899 and 3000 are refused and leave the date as it
    // was, while 2999 is still taken.
    const Case cases[] = {
        {Day(2008, 1, 31, 14, 5), 3, 0, Day(2008, 3, 31, 14, 5)},
        {Day(2008, 1, 31, 14, 5), 2, 0, Day(2008, 2, 29, 14, 5)},
        {Day(2009, 1, 31), 2, 0, Day(2009, 2, 28)},
        {Day(2008, 2, 29), 0, 2009, Day(2009, 2, 28)},
        {Day(2008, 5, 5), 13, 0, Day(2008, 5, 5)},
        {Day(2008, 5, 5), 0, 1899, Day(2008, 5, 5)},
        {Day(2008, 5, 5), 0, 3000, Day(2008, 5, 5)},
        {Day(2008, 5, 5), 0, 2999, Day(2999, 5, 5)},
    };
    for (const Case& c : cases) {
        SYSTEMTIME date = c.from;
        // Zero means that this call is left out, so a row tries one of the two functions.
        if (c.month)
            SetDateMonth(date, c.month);
        if (c.year)
            SetDateYear(date, c.year);
        EXPECT_TRUE(SameDate(c.to, date));
    }
    SYSTEMTIME date = Day(2008, 12, 31, 23, 59);
    MoveDateByDays(date, 1);
    EXPECT_TRUE(SameDate(Day(2009, 1, 1, 23, 59), date));
}

TEST(DateGrid, CellsFillTheGridInSevenColumnsAndSixRows)
{
    DateGridLayout layout;
    LayoutDateGrid(230, 200, SIZE{21, 13}, 1, layout);
    EXPECT_LT(layout.header[0].bottom, layout.day[0].top);
    EXPECT_LT(layout.week[0].right, layout.day[0].left);
    EXPECT_LE(layout.day[41].right, 229);
    EXPECT_LE(layout.day[41].bottom, 199);
    for (int i = 1; i < kDateGridCells; ++i) {
        const RECT& a = layout.day[i - 1];
        const RECT& b = layout.day[i];
        EXPECT_EQ(a.right - a.left, b.right - b.left);
        // Neighbours in a row must not touch, and at each multiple of 7 a new row must begin below
        // the last one.
        if (i % 7)
            EXPECT_LT(a.right, b.left);
        else
            EXPECT_LT(a.bottom, b.top);
    }
    // The bottom line still belongs to the cell, unlike in PtInRect, which leaves out the right
    // and bottom edges. Cell 9 is the third in the second row.
    const POINT inside = {layout.day[9].left + 1, layout.day[9].bottom};
    EXPECT_EQ(9, DateGridCellAt(layout, inside));
    EXPECT_EQ(-1, DateGridCellAt(layout, POINT{1, 1}));
}

// Runs the date dialog with a script played inside its modal loop.
class DatePickerTest : public testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguageModuleHandle(LoadLanguageModule(0x409)); }

    int Run(SYSTEMTIME* date, std::function<void()> script, BOOL allowNone = FALSE,
            BOOL focusGrid = TRUE)
    {
        // The driver has to exist before ShowDatePicker is called, because that call blocks until
        // the dialog is closed.
        DialogDriver driver;
        driver.Check([script](HWND dialog) {
            // Another program's window may have taken the activation
            // meanwhile; the dialog gives the focus back to the control that
            // had it.
            SetForegroundWindow(dialog);
            script();
        });
        HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        const int result = ShowDatePicker(m_host.Window(), GetModuleHandleW(nullptr), 350, L"Pick",
                                          date, 0, allowNone, focusGrid, -1, 1, font, font);
        // A cancel and a dialog that never ran its script both answer -1:
        // tell them apart, so that a failure says which one it was.
        EXPECT_EQ(1, driver.OpenedCount())
            << "the dialog was not made (host window " << m_host.Window() << ")";
        EXPECT_TRUE(driver.Finished()) << "the dialog ended before its script ran";
        return result;
    }

    // The handles are read at the time of the call, as they belong to the dialog that is open just
    // then.
    static HWND Grid() { return DatePicker().grid; }
    static HWND MonthSel() { return DatePicker().monthSel; }
    // Posted, not sent, so that the script can return to the modal loop before the dialog acts on
    // the command and closes.
    static void Command(UINT id) { PostMessageW(DatePicker().dialog, WM_COMMAND, id, 0); }
    static void Back()
    {
        // The back key arrives as a hot key, once for the press and once for the release. Both are
        // sent, so they have been handled when Back returns.
        SendMessageW(DatePicker().dialog, WM_HOTKEY, 0, MAKELPARAM(0, VK_ESCAPE));
        SendMessageW(DatePicker().dialog, WM_HOTKEY, 0, MAKELPARAM(MOD_KEYUP, VK_ESCAPE));
    }

    ScopedSelectorDevice m_device;
    ControlTestHost m_host;
};

TEST_F(DatePickerTest, OkCopiesTheChosenDateBackWithItsTime)
{
    SYSTEMTIME date = Day(2008, 3, 10, 14, 30);
    EXPECT_EQ(0, Run(&date, [] {
                  EXPECT_EQ(Grid(), GetFocus());
                  // The days chosen from the 10th are 11, 18, 11, 10, 11 and 12.
                  SendKey(Grid(), VK_RIGHT);
                  SendKey(Grid(), VK_DOWN);
                  SendKey(Grid(), VK_UP); // the 18th: a week back
                  SendKey(Grid(), VK_LEFT);
                  SendKey(Grid(), VK_RIGHT);
                  SendKey(Grid(), VK_RIGHT);
                  Command(kDatePickerOk);
              }));
    EXPECT_TRUE(SameDate(Day(2008, 3, 12, 14, 30), date));

    // Return on the grid ends the dialog by itself with the same answer as OK, so the script posts
    // no command.
    EXPECT_EQ(0, Run(&date, [] { SendKey(Grid(), VK_RETURN); }));
    EXPECT_TRUE(SameDate(Day(2008, 3, 12, 14, 30), date));
}

TEST_F(DatePickerTest, CancelAndNoneLeaveTheDate)
{
    const SYSTEMTIME start = Day(2010, 6, 15, 8, 0);
    SYSTEMTIME date = start;
    // The selection is moved first, so that an unchanged date proves that the dialog worked on a
    // copy.
    EXPECT_EQ(-1, Run(&date, [] {
        SendKey(Grid(), VK_RIGHT);
        Command(kDatePickerCancel);
    }));
    EXPECT_TRUE(SameDate(start, date));

    EXPECT_EQ(1, Run(
                     &date,
                     [] {
                         SendKey(Grid(), VK_RIGHT);
                         Command(kDatePickerNone);
                     },
                     TRUE));
    EXPECT_TRUE(SameDate(start, date));

    EXPECT_EQ(-1, Run(&date, [] {
        SendKey(Grid(), VK_RIGHT);
        Back(); // on the grid: cancels
    }));
    EXPECT_TRUE(SameDate(start, date));

    // Without a record nothing runs, and nothing was chosen.
    EXPECT_EQ(-1, ShowDatePicker(m_host.Window(), GetModuleHandleW(nullptr), 350, nullptr, nullptr,
                                 0, FALSE, TRUE, -1, 1, nullptr, nullptr));
    // Nor without the template.
    EXPECT_EQ(-1, ShowDatePicker(m_host.Window(), GetModuleHandleW(nullptr), 9999, nullptr, &date,
                                 0, FALSE, TRUE, -1, 1, nullptr, nullptr));
    EXPECT_TRUE(SameDate(start, date));

    // Both window classes must be gone after the dialogs, or these lookups would find them.
    WNDCLASSW wc;
    EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(nullptr), GetDateGridClassName(), &wc));
    EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(nullptr), GetMonthSelClassName(), &wc));
}

TEST_F(DatePickerTest, TheMonthSelectorMovesTheDateWithinItsMonth)
{
    // The last argument of this Run is FALSE, so the month selector has the focus at the start
    // instead of the grid.
    SYSTEMTIME date = Day(2008, 1, 31, 7, 45);
    EXPECT_EQ(0, Run(
                     &date,
                     [] {
                         EXPECT_EQ(MonthSel(), GetFocus());
                         SendKey(MonthSel(), VK_UP); // February of a leap year
                         Command(IDOK);
                     },
                     FALSE, FALSE));
    EXPECT_TRUE(SameDate(Day(2008, 2, 29, 7, 45), date));

    date = Day(2007, 3, 31);
    EXPECT_EQ(0, Run(&date, [] {
                  SetFocus(MonthSel());
                  // This moves from the month to the year, so the step up leads from March 2007 to
                  // March 2008.
                  SendKey(MonthSel(), VK_RIGHT);
                  SendKey(MonthSel(), VK_UP); // the next year
                  Back();                     // not on the grid: no cancel
                  Command(kDatePickerOk);
              }));
    EXPECT_TRUE(SameDate(Day(2008, 3, 31), date));
}

TEST_F(DatePickerTest, UpInTheFirstWeekGoesToTheMonthSelector)
{
    // A week back from 5 April would be 29 March, in another month, so the date stays and the
    // focus moves up. The 5th stands in the second row of a grid that starts on Monday, 28 March,
    // so being in the top row is not the condition.
    SYSTEMTIME date = Day(2011, 4, 5);
    EXPECT_EQ(0, Run(&date, [] {
                  SendKey(Grid(), VK_UP);
                  EXPECT_EQ(MonthSel(), GetFocus());
                  Command(kDatePickerOk);
              }));
    EXPECT_TRUE(SameDate(Day(2011, 4, 5), date));
}

TEST_F(DatePickerTest, TodayFromTheGridAndTheMonthSelector)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The expected date is today with the record's own 6:15, since choosing today must not bring
    // in the current time.
    const SYSTEMTIME today = Day(now.wYear, now.wMonth, now.wDay, 6, 15);
    SYSTEMTIME date = Day(1990, 5, 5, 6, 15);
    EXPECT_EQ(0, Run(&date, [] {
                  SendKey(Grid(), VK_STAR);
                  Command(kDatePickerOk);
              }));
    EXPECT_TRUE(SameDate(today, date));

    date = Day(1990, 5, 5, 6, 15);
    EXPECT_EQ(0, Run(
                     &date,
                     [] {
                         // From the month selector the same key also moves the focus to the grid.
                         SendKey(MonthSel(), VK_STAR);
                         EXPECT_EQ(Grid(), GetFocus());
                         Command(kDatePickerOk);
                     },
                     FALSE, FALSE));
    EXPECT_TRUE(SameDate(today, date));
}

TEST_F(DatePickerTest, ATapOnADayOfTheNextMonthChoosesIt)
{
    SYSTEMTIME date = Day(2008, 2, 10, 12, 0); // the grid ends on 9 March
    EXPECT_EQ(0, Run(&date, [] {
                  const DatePickerState& s = DatePicker();
                  // The grid for February 2008 starts on Monday, 28 January, and cell 41 is 41
                  // days later, 9 March. The tap both chooses the day and ends the dialog, so no
                  // command follows.
                  const RECT& cell = s.layout.day[41];
                  ASSERT_GT(cell.right, cell.left);
                  Tap(Grid(), (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
              }));
    EXPECT_TRUE(SameDate(Day(2008, 3, 9, 12, 0), date));
}

} // namespace
