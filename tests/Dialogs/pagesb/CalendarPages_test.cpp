/*
 * Runs the calendar options pages as real dialogs and checks what a user's changes do to the
 * settings. Steps are queued on a driver first and are carried out while Show runs the page, so
 * the checks copy what they see into locals that are compared once Show has returned. The settings
 * belong to the application, which is why they can be set and read from outside the page. Changes
 * to an option reach the page as WM_OPTION_CHANGED with a row id and a list index.
 */
#include <gtest/gtest.h>

#include "tests/support/DialogDriver.h"
#include "Dialogs/pages/CalendarOptionRules.h"
#include "Dialogs/pages/CalendarOptionsPage.h"
#include "Dialogs/pages/TimeStatusPage.h"
#include "PageFixture.h"

using tarvel::test::DialogDriver;
using tarvel::test::ListCount;

namespace {

using CalendarPages = PageTest;

// Sets the option as the list's left and right keys would and reports the
// change the way the list does.
DialogDriver& Change(DialogDriver& driver, OptionPage& page, ChoiceSetting& setting, int value)
{
    // The step runs after this function has returned, so the value is copied, while page and
    // setting are held by reference and must outlive Show. The message is posted, not sent:
    // callers put an Idle before the check that reads the result.
    return driver.Then([&page, &setting, value](HWND dialog) {
        setting.SetValue(value);
        const int index = SettingIndex(page, setting);
        PostMessageW(dialog, WM_OPTION_CHANGED, page.GetList().GetRowAt(index)->id, index);
        return true;
    });
}

TEST_F(CalendarPages, CommandRowsOpenTheSubPages)
{
    struct Case {
        DWORD row;
        int subRows;
    };
    const Case cases[] = {
        {CalendarOptionsPage::kRowSortPage, 6},
        {CalendarOptionsPage::kRowTimeStatusPage, 10},
        {CalendarOptionsPage::kRowIconsPage, 7},
    };
    for (const Case& c : cases) {
        CalendarOptionsPage page;
        DialogDriver driver;
        int subRows = 0;
        driver.Idle(2).Then(PressOnRow(page, c.row, VK_RIGHT));
        // The count is taken in the nested dialog's own list, as its window is gone by the time of
        // the comparison.
        driver.WaitForNested().Idle(1).Check([&](HWND nested) {
            HWND list = GetDlgItem(nested, kSettingsListId);
            subRows = ListCount(list);
        });
        // The sub-page's all-options command only closes the sub-page.
        driver.Command(kCmdAllOptions).Idle(2).BackKey();
        EXPECT_EQ(1, page.Show(nullptr)) << c.row;
        // Two dialogs in all: the options page and the one sub-page its row opened.
        EXPECT_EQ(2, driver.OpenedCount()) << c.row;
        EXPECT_EQ(c.subRows, subRows) << c.row;
    }
}

TEST_F(CalendarPages, WorkingHoursFollowTheHoursShown)
{
    CalOptions& cal = options().Cal;
    TimeStatusPage page;
    DialogDriver driver;
    // No hour is -1, so a check that did not run shows up as a failure.
    int workBegin = -1, first = -1, workEnd = -1, last = -1;
    driver.Idle(2);
    // The four changes build on one another. From 6-20 with work 8-17, a first hour of 9 pushes
    // the working begin to 9, and a working begin of 7 pulls the first hour back to 7. A last hour
    // of 16 then cuts the working end from 17 to 16, and a working end of 18 stretches the last
    // hour to 18.
    Change(driver, page, cal.HrStatBegin, 9).Idle(1).Check([&](HWND) {
        workBegin = cal.HrStatWorkBegin.GetValue();
    });
    Change(driver, page, cal.HrStatWorkBegin, 7).Idle(1).Check([&](HWND) {
        first = cal.HrStatBegin.GetValue();
    });
    Change(driver, page, cal.HrStatEnd, 16).Idle(1).Check([&](HWND) {
        workEnd = cal.HrStatWorkEnd.GetValue();
    });
    Change(driver, page, cal.HrStatWorkEnd, 18).Idle(1).Check([&](HWND) {
        last = cal.HrStatEnd.GetValue();
    });
    driver.BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ(9, workBegin);
    EXPECT_EQ(7, first);
    EXPECT_EQ(16, workEnd);
    EXPECT_EQ(18, last);
}

TEST_F(CalendarPages, PreviewSitsUnderTheListAndRepaintsForTheBarsRows)
{
    CalOptions& cal = options().Cal;
    TimeStatusPage page;
    DialogDriver driver;
    RECT preview = {}, list = {}, client = {};
    // Both start as the opposite of what is expected, so a skipped step cannot pass.
    bool dirtyAfterBorder = false, dirtyAfterMode = true;
    auto dirty = [](HWND dialog) {
        RECT update;
        return GetUpdateRect(dialog, &update, FALSE) != 0;
    };
    driver.Idle(2).Check([&](HWND dialog) {
        preview = page.GetPreviewRect();
        GetClientRect(dialog, &client);
        GetWindowRect(page.GetList().GetWindow(), &list);
        // GetWindowRect answers in screen coordinates; mapping the rectangle's two corners makes
        // it comparable with the preview's.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&list), 2);
    });
    // Changes are posted; each check runs before the dialog repaints.
    driver.Then([&](HWND dialog) {
        // Paints whatever is pending, so that an update region found afterwards comes from the
        // change alone.
        UpdateWindow(dialog);
        GetColorScheme()->TimeStat.Border.SetValue(RGB(1, 2, 3));
        int index = RowIndex(page, kRowHrStatDivisions) + 1; // the border colour's row
        // Sending runs the page's handler before the next line, while the repaint it asks for
        // still waits for the message loop.
        SendMessageW(dialog, WM_OPTION_CHANGED, kRowHrStatDivisions, index);
        dirtyAfterBorder = dirty(dialog);
        UpdateWindow(dialog);
        cal.HrStatColorMode.SetValue(2);
        SendMessageW(dialog, WM_OPTION_CHANGED, kRowHrStatColorMode,
                     SettingIndex(page, cal.HrStatColorMode));
        dirtyAfterMode = dirty(dialog);
        return true;
    });
    driver.BackKey();
    page.Show(nullptr);
    EXPECT_FALSE(IsRectEmpty(&preview));
    // A tenth of the width stays free on either side: 24 to 216 in a client area 240 wide.
    EXPECT_EQ(client.right / 10, preview.left);
    EXPECT_EQ(client.right * 9 / 10, preview.right);
    EXPECT_GT(preview.top, list.bottom);
    EXPECT_LT(preview.bottom, client.bottom);
    EXPECT_TRUE(dirtyAfterBorder);
    EXPECT_FALSE(dirtyAfterMode);
}

} // namespace
