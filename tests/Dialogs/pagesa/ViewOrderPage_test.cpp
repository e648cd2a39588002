/*
 * Tests the page on which views are ordered and switched on or off, along with the function that
 * builds the stored order text. The page tests start from the fixture's order, which reads
 * 2,1,3,6,8,9,11 as ids with Today (2) first and current. A DialogDriver changes rows while Show
 * runs, and the result is then read from the view manager and, where stored text matters, from the
 * ViewOrder option.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dialogs/pages/ViewOrderPage.h"
#include "Views/base/ViewIds.h"
#include "tests/support/DialogDriver.h"
#include "tests/Dialogs/pagesa/PagesFixture.h"

using namespace tarvel::test;

namespace {

// The comma depends on the row's position, not on whether another view follows. With 1 and 2 on
// and 3 off, both write their number and a comma, and the last row adds nothing, giving "1,2,".
// With 1 and 3 on, the last row writes no comma, giving "1,3".
TEST(ViewOrderText, OnlySwitchedOnViewsAndACommaUnlessOnTheLastRow)
{
    const int ids[] = {1, 2, 3};
    struct Case {
        bool on[3];
        const wchar_t* text;
    } cases[] = {
        {{true, true, true}, L"1,2,3"}, {{true, true, false}, L"1,2,"},
        {{false, true, true}, L"2,3"},  {{true, false, true}, L"1,3"},
        {{false, false, false}, L""},
    };
    for (const Case& c : cases) {
        RefString text;
        BuildViewOrderText(ids, c.on, 3, text);
        EXPECT_STREQ(c.text, text.c_str());
    }
}

class ViewOrder : public PagesTest {
protected:
    CViewManager& Views() { return App().GetViewManager(); }
    // The order as the view manager holds it now, apart from the text stored in the options.
    std::wstring Order()
    {
        RefString text;
        Views().FormatViewOrder(text, false);
        return text.c_str();
    }
};

TEST_F(ViewOrder, MovingAViewToTheTopAndOkStoresTheNewOrder)
{
    std::vector<std::pair<UINT, bool>> menu;
    DialogDriver driver;
    driver
        .At(1,
            [](HWND dialog) {
                PageOf(dialog)->GetList().SelectRowAndFocus(RowIndex(dialog, kViewTasks));
                // The command is posted, so it runs after this step has returned; its effect is
                // checked in the next step.
                PostMessageW(dialog, WM_COMMAND, kCmdMoveViewToTop, 0);
            })
        .At(1,
            [&](HWND dialog) {
                EXPECT_EQ(0, RowIndex(dialog, kViewTasks));
                menu = PreparePopup(dialog, {kCmdMoveViewUp, kCmdMoveViewDown, kCmdMoveViewToTop,
                                             kCmdMoveViewToEnd});
            })
        .Command(1, kCmdDialogOk);
    ViewOrderPage page;
    // This page returns 0 even when closed with OK.
    EXPECT_EQ(0, page.Show(nullptr));
    EXPECT_TRUE(driver.Finished());
    // Taking 8 (Tasks) out of 2,1,3,6,8,9,11 and putting it in front gives this text. The stored
    // option and the live order must agree.
    EXPECT_STREQ(L"8,2,1,3,6,9,11", Options().App.ViewOrder.GetText());
    EXPECT_EQ(L"8,2,1,3,6,9,11", Order());
    // The moved row was selected on the first row: up and top greyed.
    EXPECT_EQ((std::vector<std::pair<UINT, bool>>{{kCmdMoveViewUp, true},
                                                  {kCmdMoveViewDown, false},
                                                  {kCmdMoveViewToTop, true},
                                                  {kCmdMoveViewToEnd, false}}),
              menu);
}

TEST_F(ViewOrder, OnTheLastRowDownAndBottomAreGreyed)
{
    std::vector<std::pair<UINT, bool>> menu;
    DialogDriver driver;
    driver
        .At(1,
            [&](HWND dialog) {
                OptionPage* page = PageOf(dialog);
                // With seven views the last index is 6. The pop-up is prepared after the
                // selection, as the greying depends on the selected row.
                page->GetList().SelectRowAndFocus(page->GetList().GetRowCount() - 1);
                menu = PreparePopup(dialog, {kCmdMoveViewUp, kCmdMoveViewDown, kCmdMoveViewToTop,
                                             kCmdMoveViewToEnd});
            })
        .Key(1, VK_ESCAPE);
    ViewOrderPage page;
    page.Show(nullptr);
    EXPECT_EQ((std::vector<std::pair<UINT, bool>>{{kCmdMoveViewUp, false},
                                                  {kCmdMoveViewDown, true},
                                                  {kCmdMoveViewToTop, false},
                                                  {kCmdMoveViewToEnd, true}}),
              menu);
}

TEST_F(ViewOrder, CancelAppliesLikeOkOnlyBackLeavesTheOrder)
{
    // Moving Agenda (1) up one row swaps it with Today (2), so an applied change starts with 1,2
    // and a dropped one with 2,1. The command field is not read when back is set.
    struct Case {
        const char* name;
        bool back;
        UINT command;
        const wchar_t* order;
    } cases[] = {
        {"Cancel", false, IDCANCEL, L"1,2,3,6,8,9,11"},
        {"Back", true, 0, L"2,1,3,6,8,9,11"},
    };
    for (const Case& c : cases) {
        // The first case leaves its changed order in the shared view manager, so each pass has to
        // start from the default again.
        ResetViewOrder();
        DialogDriver driver;
        driver.At(1, [](HWND dialog) {
            PageOf(dialog)->GetList().SelectRowAndFocus(RowIndex(dialog, kViewAgenda));
            PostMessageW(dialog, WM_COMMAND, kCmdMoveViewUp, 0);
        });
        if (c.back)
            driver.Key(1, VK_ESCAPE);
        else
            driver.Command(1, c.command);
        ViewOrderPage page;
        page.Show(nullptr);
        EXPECT_EQ(c.order, Order()) << c.name;
    }
}

TEST_F(ViewOrder, SwitchingOffTheCurrentViewMakesAnotherCurrent)
{
    ASSERT_EQ(kViewToday, Views().GetCurrentViewId());
    DialogDriver driver;
    // Stepping right on the row switches the view off. The view manager is compared after OK.
    driver.At(1, [](HWND dialog) { StepRow(dialog, kViewToday); }).Command(1, kCmdDialogOk);
    ViewOrderPage page;
    page.Show(nullptr);
    EXPECT_FALSE(Views().IsViewEnabled(kViewToday));
    // Agenda is the first view still on once Today has gone from the front of the order, and the
    // stored text loses its leading 2.
    EXPECT_EQ(kViewAgenda, Views().GetCurrentViewId());
    EXPECT_STREQ(L"1,3,6,8,9,11", Options().App.ViewOrder.GetText());
}

TEST_F(ViewOrder, WithEveryViewOffTheFirstStaysOn)
{
    DialogDriver driver;
    // Sets the toggles directly instead of through keys. The static_cast is unchecked, so it holds
    // only as long as each row of this page carries a ToggleSetting.
    driver.At(1, [](HWND dialog) {
        for (DWORD id : RowIds(dialog))
            static_cast<ToggleSetting*>(
                PageOf(dialog)->GetList().GetSettingAt(RowIndex(dialog, id)))
                ->SetValue(0);
        PostMessageW(dialog, WM_COMMAND, kCmdDialogOk, 0);
    });
    ViewOrderPage page;
    page.Show(nullptr);
    // The first row was Today, so its id 2 is what remains in both the live order and the stored
    // text; the order never becomes empty.
    EXPECT_EQ(L"2", Order());
    EXPECT_STREQ(L"2", Options().App.ViewOrder.GetText());
}

} // namespace
