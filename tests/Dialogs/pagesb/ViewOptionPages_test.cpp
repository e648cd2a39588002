/*
 * Runs the option pages of the views as dialogs, from opening to closing. The tests cover what the
 * pages have in common, such as the first and last rows and the results of Show, and then the
 * effects particular to one page: greyed rows, options that exclude each other, a message on
 * leaving, stored date formats and weekday labels. Input is queued before Show and handled while
 * it runs. The options live in the application, so they can be prepared beforehand and read after
 * the page has closed.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/support/DialogDriver.h"
#include "Dialogs/pages/AgendaOptionsPage.h"
#include "core/AppServices.h"
#include "Dialogs/pages/ContactsOptionsPage.h"
#include "Dialogs/pages/DateFormatChoice.h"
#include "Dialogs/pages/MonthOptionsPage.h"
#include "Dialogs/pages/SearchOptionsPage.h"
#include "Dialogs/pages/TasksOptionsPage.h"
#include "Dialogs/pages/TodayOptionsPage.h"
#include "Dialogs/pages/ViewOptionRules.h"
#include "Dialogs/pages/WeekOptionsPage.h"
#include "PageFixture.h"
#include "Views/agenda/CView_Agenda.h"
#include "Views/month/CView_Month.h"

using tarvel::test::DialogDriver;
using tarvel::test::ListCount;
using tarvel::test::MessageBoxAnswer;

namespace {

using ViewOptionPages = PageTest;

// Selects the row of the setting and steps it with the right key, as a user
// switches a two-state row.
DialogDriver& Switch(DialogDriver& driver, OptionPage& page, const SettingItem& setting)
{
    // The row is looked up when the step runs, so page and setting must live until Show has
    // returned.
    return driver.Then(PressOnSetting(page, setting, VK_RIGHT));
}

TEST_F(ViewOptionPages, EveryPageRunsFromAllOptionsToColourSettings)
{
    struct Run {
        const char* name;
        OptionPage* page;
        int rows;
    };
    AgendaOptionsPage agenda;
    ContactsOptionsPage contacts;
    MonthOptionsPage month;
    SearchOptionsPage search;
    TasksOptionsPage tasks;
    TodayOptionsPage today;
    WeekOptionsPage week;
    // A device with a phone has one more row on the contacts page.
    const int contactsRows = GetDeviceInfo()->HasPhone() ? 21 : 20;
    const Run runs[] = {
        {"agenda", &agenda, 25}, {"contacts", &contacts, contactsRows},
        {"month", &month, 27},   {"search", &search, 11},
        {"tasks", &tasks, 28},   {"today", &today, 18},
        {"week", &week, 24},
    };
    // Covers the whole loop: a message box brought up by a page would otherwise wait for an answer
    // and stall the run.
    MessageBoxAnswer answer(IDOK);
    for (const Run& run : runs) {
        // A new driver for each page, as the queued steps belong to a single run.
        DialogDriver driver;
        int count = 0, first = -1, last = -1, selected = -1;
        driver.Idle(2).Check([&](HWND) {
            CSettingsList& list = run.page->GetList();
            count = list.GetRowCount();
            // The ids are stored as int so that -1 can mark a check that did not run.
            first = static_cast<int>(list.GetRowAt(0)->id);
            last = static_cast<int>(list.GetRowAt(count - 1)->id);
            selected = list.GetSelectedIndex();
        });
        driver.BackKey();
        EXPECT_EQ(1, run.page->Show(nullptr)) << run.name;
        // Tells a page that closed by the back key from one the driver had to give up on.
        EXPECT_FALSE(driver.TimedOut()) << run.name;
        EXPECT_EQ(run.rows, count) << run.name;
        EXPECT_EQ(static_cast<int>(kRowAllOptions), first) << run.name;
        EXPECT_EQ(static_cast<int>(kRowColorSettings), last) << run.name;
        EXPECT_EQ(0, selected) << run.name;
    }
}

TEST_F(ViewOptionPages, FirstRowAndMenuItemBothAskForAllOptions)
{
    {
        TodayOptionsPage page;
        DialogDriver driver;
        driver.Idle(2).Then(PressOnRow(page, kRowAllOptions, VK_RIGHT));
        // The row closes the page with the same result as the menu command in the next block;
        // leaving by the back key gives 1 instead.
        EXPECT_EQ(9600, page.Show(nullptr));
    }
    {
        SearchOptionsPage page;
        DialogDriver driver;
        driver.Idle(2).Command(kCmdAllOptions);
        EXPECT_EQ(9600, page.Show(nullptr));
    }
    // A view's options operation hands the answer on to the options command.
    CView_Agenda agenda;
    DialogDriver driver;
    // The steps are queued before ShowOptions, which does not return until its page has closed.
    driver.Idle(2).Command(kCmdAllOptions);
    EXPECT_EQ(kShowAllOptions, agenda.ShowOptions(nullptr));
    CView_Month month;
    DialogDriver back;
    back.Idle(2).BackKey();
    EXPECT_EQ(1, month.ShowOptions(nullptr));
}

TEST_F(ViewOptionPages, LastRowOpensEveryColour)
{
    SearchOptionsPage page;
    DialogDriver driver;
    int colours = 0;
    driver.Idle(2).Then(PressOnRow(page, kRowColorSettings, VK_RIGHT));
    driver.WaitForNested().Idle(1).Check(
        [&](HWND nested) { colours = ListCount(GetDlgItem(nested, kSettingsListId)); });
    // OK closes the colour list and the back key then closes the page beneath it, so Show still
    // returns 1.
    driver.Command(kCmdDialogOk).Idle(2).BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ(2, driver.OpenedCount());
    // Compared with the scheme's own count, so a colour without a row would be noticed.
    EXPECT_EQ(CColorScheme::kColorCount, colours);
}

TEST_F(ViewOptionPages, TasksSwitchGreysFourRowsAndKeepsTheirValues)
{
    AgendaOptions& o = options().Agenda;
    // Overdue tasks are set to 0 while completed tasks stay at 1, so the final checks show that
    // both kinds of value survive the greying.
    o.OverdueTasks.SetValue(0);
    AgendaOptionsPage page;
    DialogDriver driver;
    // Each array starts as the opposite of what its check should find.
    bool greyedAfterOff[4] = {}, greyedAfterOn[4] = {true, true, true, true};
    SettingItem* rows[4] = {&o.CompletedTasks, &o.OverdueTasks, &o.UndatedTasks, &o.WrapTasks};
    driver.Idle(2);
    // Tasks start at 1, so the first press switches them off and greys the rows, and the second
    // brings both back.
    Switch(driver, page, o.Tasks).Idle(1).Check([&](HWND) {
        for (int i = 0; i < 4; ++i)
            greyedAfterOff[i] = rows[i]->IsShownDisabled();
    });
    Switch(driver, page, o.Tasks).Idle(1).Check([&](HWND) {
        for (int i = 0; i < 4; ++i)
            greyedAfterOn[i] = rows[i]->IsShownDisabled();
    });
    driver.BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(greyedAfterOff[i]) << rows[i]->GetKey();
        EXPECT_FALSE(greyedAfterOn[i]) << rows[i]->GetKey();
    }
    EXPECT_EQ(1, o.Tasks.GetValue());
    EXPECT_EQ(0, o.OverdueTasks.GetValue());
    EXPECT_EQ(1, o.CompletedTasks.GetValue());
}

TEST_F(ViewOptionPages, WeekAndTodayGreyTheirTaskRowsOnOpening)
{
    options().Week.Tasks.SetValue(0);
    options().Today.Tasks.SetValue(1);
    // Greyed by hand although tasks are on: opening the page has to clear such a leftover, not
    // just add greying.
    options().Today.WrapTasks.SetShownDisabled(true);
    WeekOptionsPage week;
    DialogDriver driver;
    driver.Idle(2).BackKey();
    week.Show(nullptr);
    // The greyed state is kept in the option itself, which is why it can be read after the page
    // has closed.
    EXPECT_TRUE(options().Week.UndatedTasks.IsShownDisabled());
    TodayOptionsPage today;
    DialogDriver again;
    again.Idle(2).BackKey();
    today.Show(nullptr);
    EXPECT_FALSE(options().Today.WrapTasks.IsShownDisabled());
}

TEST_F(ViewOptionPages, TasksPageOpensWithWrappingOnlyAndSwitchesExclude)
{
    TasksOptions& o = options().Tasks;
    // Both on is a state the page does not keep. Opening it resolves the pair in favour of
    // wrapping, so compressed becomes 0.
    o.Wrap.SetValue(1);
    o.Compressed.SetValue(1);
    TasksOptionsPage page;
    DialogDriver driver;
    int compressedOnOpen = -1, wrapAfter = -1;
    driver.Idle(2).Check([&](HWND) { compressedOnOpen = o.Compressed.GetValue(); });
    // Compressed goes from 0 back to 1 here, and as the row just changed it now wins and switches
    // wrapping off.
    Switch(driver, page, o.Compressed).Idle(1).Check([&](HWND) { wrapAfter = o.Wrap.GetValue(); });
    driver.BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ(0, compressedOnOpen);
    EXPECT_EQ(0, wrapAfter);
    EXPECT_EQ(1, o.Compressed.GetValue());
}

TEST_F(ViewOptionPages, ContactsPageTellsOnlyOfChangesThatNeedIt)
{
    ContactsOptions& o = options().Contacts;
    o.SmartSearch.SetValue(1);
    {
        // Each block has its own answer object, so the message counts stay separate.
        MessageBoxAnswer answer(IDOK);
        ContactsOptionsPage page;
        DialogDriver driver;
        bool greyed = false;
        driver.Idle(2);
        Switch(driver, page, o.SmartSearch).Idle(1).Check([&](HWND) {
            greyed = o.ExSrch2.IsShownDisabled();
        });
        driver.BackKey();
        page.Show(nullptr);
        EXPECT_TRUE(greyed);
        EXPECT_EQ(0, o.SmartSearch.GetValue());
        // Switching smart search off greys its fields but needs no message.
        EXPECT_EQ(0, answer.Count());
    }
    {
        MessageBoxAnswer answer(IDOK);
        ContactsOptionsPage page;
        DialogDriver driver;
        driver.Idle(2);
        // Relies on the block before, which left smart search at 0: this press switches it on, and
        // that does call for the message.
        Switch(driver, page, o.SmartSearch).BackKey();
        page.Show(nullptr);
        EXPECT_EQ(1, o.SmartSearch.GetValue());
        ASSERT_EQ(1, answer.Count());
        // The mask picks the icon out of the flags, so the choice of buttons does not affect the
        // comparison.
        EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION), answer.flags[0] & MB_ICONMASK);
    }
}

TEST_F(ViewOptionPages, DateFormatsAreStoredAsTheirPictures)
{
    wchar_t picture[64];
    // Starts the agenda on entry 5, so that a single step has to end on entry 6.
    BuildDatePicture(kDayDateFormatTypes[5], picture, 64);
    options().Agenda.Date.SetText(picture);
    options().Week.BoxDate.SetText(L"'no such' yyyy");
    AgendaOptionsPage agenda;
    DialogDriver driver;
    driver.Idle(2).Then([&](HWND) {
        // The date-format row is the sixth option row after the first command.
        SettingItem* format = agenda.GetList().GetSettingAt(6);
        // Without a setting in that row the step does nothing, and the comparison below fails
        // instead of the test crashing.
        if (format)
            format->SelectNextChoice();
        return true;
    });
    driver.BackKey();
    agenda.Show(nullptr);
    BuildDatePicture(kDayDateFormatTypes[6], picture, 64);
    EXPECT_STREQ(picture, options().Agenda.Date.GetText());

    WeekOptionsPage week;
    DialogDriver again;
    again.Idle(2).BackKey();
    week.Show(nullptr);
    // The week page is opened and closed without a change, yet the unmatched picture is replaced
    // by that of the first type, the entry the list falls back to.
    BuildDatePicture(kDayDateFormatTypes[0], picture, 64);
    EXPECT_STREQ(picture, options().Week.BoxDate.GetText());
}

TEST_F(ViewOptionPages, MonthWeekendColoursNameTheirDays)
{
    MonthOptionsPage page;
    DialogDriver driver;
    driver.Idle(2).BackKey();
    page.Show(nullptr);
    // The labels are read after Show because opening the page is what puts the day names into
    // them.
    MonthColors& colors = GetApp()->GetColors().Month;
    EXPECT_NE(nullptr, wcsstr(colors.DateSat.GetShortLabel(), L"(Saturday)"));
    EXPECT_NE(nullptr, wcsstr(colors.HeaderSun.GetShortLabel(), L"(Sunday)"));
    // The full label also carries a colon and a space, a part the short label checks above do not
    // look for.
    EXPECT_NE(nullptr, wcsstr(colors.HeaderSun.GetLabel(), L": "));
}

} // namespace
