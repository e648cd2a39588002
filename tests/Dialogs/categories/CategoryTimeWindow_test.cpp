/*
 * Drives the time window page of a category by script and checks the record it leaves behind. Each
 * DialogDriver is given its steps before Show is called, because Show returns only when the page
 * has closed; the steps select rows and send keys, then close the page. The record is compared as
 * a plain list of numbers. Other tests cover the help text, the refusal of missing arguments, the
 * hour format and the way in from the categories dialog.
 */
#include "Dialogs/categories/CategoryTimeWindowDialog.h"

#include "tests/Dialogs/categories/CategoriesTestSupport.h"

#include "Dialogs/categories/CCategoriesDialog.h"
#include "core/DeviceTraits.h"

namespace tarvel::test {
namespace {

using TimeWindowTest = CategoriesDialogTest;

// Uses the order of the record's braced initializers, so the before and after values of a case
// read alike.
std::vector<int> Values(const CategoryTimeWindow& w)
{
    return {w.active,  w.weekdayOn,    w.weekdayStart, w.weekdayEnd,
            w.weekendOn, w.weekendStart, w.weekendEnd};
}

// Presses a key on a row of the page's settings list.
void PressOnRow(HWND dialog, int row, UINT key, int times = 1)
{
    HWND list = ListOf(dialog);
    SelectRow(list, row);
    // Sent, not posted: each press is finished before the next one starts from its result.
    for (int i = 0; i < times; ++i)
        SendMessageW(list, WM_KEYDOWN, key, 1);
}

TEST_F(TimeWindowTest, RowsEditTheRecordAndItIsWrittenBackOnClosing)
{
    // Times are minutes after midnight and a press moves them by 60. In the second case nine
    // presses take the begin from 540 to 1080, past the end at 1020, so the end becomes 1080; ten
    // presses back take the end to 480 and pull the begin along. The day's last end is 1380 + 60 =
    // 1440. A window that is off is written back as zeros, and so is everything if the windows are
    // not in use.
    struct Case {
        const char* name;
        CategoryTimeWindow before;
        std::vector<DialogDriver::Action> steps;
        std::vector<int> after;
    } cases[] = {
        {"windows not in use: the greyed rows don't change, all is zero",
         {0, 1, 540, 1020, 1, 600, 660},
         {[](HWND d) { PressOnRow(d, 2, VK_RIGHT, 3); },
          [](HWND d) { PostCommand(d, kCmdDialogOk); }},
         {0, 0, 0, 0, 0, 0, 0}},
        {"a later begin moves the end, an earlier end the begin",
         {1, 1, 540, 1020, 0, 0, 0},
         {[](HWND d) { PressOnRow(d, 2, VK_RIGHT, 9); },
          [](HWND d) { PressOnRow(d, 3, VK_LEFT, 10); },
          [](HWND d) { BackKey(d); }},
         {1, 1, 480, 480, 0, 0, 0}},
        {"the last hour ends the day",
         {1, 0, 0, 0, 1, 0, 1380},
         {[](HWND d) { PressOnRow(d, 6, VK_RIGHT); }, [](HWND d) { PostCommand(d, kCmdDialogOk); }},
         {1, 0, 0, 0, 1, 0, 1440}},
        {"the weekday window off keeps the weekend's",
         {1, 1, 540, 1020, 1, 600, 660},
         {[](HWND d) { PressOnRow(d, 1, VK_LEFT); }, [](HWND d) { PostCommand(d, kCmdDialogOk); }},
         {1, 0, 0, 0, 1, 600, 660}},
        {"reset all, after the question",
         {1, 1, 540, 1020, 1, 600, 660},
         {[](HWND d) { PostCommand(d, kCmdResetAll); },
          [](HWND d) { PostCommand(d, kCmdDialogOk); }},
         {0, 0, 0, 0, 0, 0, 0}},
    };
    // Answers the question of the reset case; the hook returns it without showing a box.
    s_answer = IDYES;
    for (Case& c : cases) {
        CategoryTimeWindow window = c.before;
        DialogDriver script(DialogDriver::Actions(c.steps));
        // The result is 1 for the Back key as well: it closes the page and keeps the changes.
        EXPECT_EQ(1, CategoryTimeWindowDialog::Show(nullptr, L"Work", &window)) << c.name;
        EXPECT_EQ(c.after, Values(window)) << c.name;
    }
}

TEST_F(TimeWindowTest, HelpShowsItsTextsInTheEditionsWay)
{
    // The help is one text of four strings with a blank line between them.
    std::wstring expected = GetResString(17600);
    for (UINT id : {17601u, 17602u, 17603u})
        expected += std::wstring(L"\r\n\r\n") + GetResString(id);
    CategoryTimeWindow window = {};

    // Pocket PC: the text view.
    std::wstring shown;
    DialogDriver view(DialogDriver::Actions({
        [](HWND d) { PressOnRow(d, 7, VK_RETURN); },
        [&](HWND text) {
            // The second step runs with the text view's window, whose text is in a CAPEDIT child;
            // it must be read before the view closes.
            wchar_t buffer[2048] = {};
            GetWindowTextW(FindWindowExW(text, nullptr, L"CAPEDIT", nullptr), buffer, 2048);
            shown = buffer;
            PostCommand(text, kCmdDialogOk);
        },
        [](HWND d) { PostCommand(d, kCmdDialogOk); },
    }));
    CategoryTimeWindowDialog::Show(nullptr, L"Work", &window);
    EXPECT_EQ(expected, shown);
    EXPECT_TRUE(s_boxes.empty());

    // Smartphone: a message box.
    DeviceTraits smartphone;
    smartphone.touchScreen = false;
    SetDeviceTraits(smartphone);
    // One step fewer than above, as the message box is recorded by the hook and opens no window to
    // be driven.
    DialogDriver box(DialogDriver::Actions({
        [](HWND d) { PressOnRow(d, 7, VK_RETURN); },
        [](HWND d) { PostCommand(d, kCmdDialogOk); },
    }));
    CategoryTimeWindowDialog::Show(nullptr, L"Work", &window);
    // The traits are global, so the defaults are restored before an assertion can leave the test.
    SetDeviceTraits(DeviceTraits{});
    ASSERT_EQ(1u, s_boxes.size());
    EXPECT_EQ(expected, s_boxes[0].text);
    EXPECT_EQ(GetResString(4303), s_boxes[0].caption);
}

TEST_F(TimeWindowTest, NoNameOrRecordShowsNothing)
{
    CategoryTimeWindow window = {1, 1, 540, 1020, 0, 0, 0};
    // No script is prepared: the call has to return 0 without opening a page that nobody would
    // close.
    EXPECT_EQ(0, CategoryTimeWindowDialog::Show(nullptr, L"", &window));
    EXPECT_EQ(0, CategoryTimeWindowDialog::Show(nullptr, nullptr, &window));
    EXPECT_EQ(0, CategoryTimeWindowDialog::Show(nullptr, L"Work", nullptr));
    EXPECT_EQ((std::vector<int>{1, 1, 540, 1020, 0, 0, 0}), Values(window));
}

TEST_F(TimeWindowTest, HoursShowTheLocaleTimeAndTheDayEndsAt2359)
{
    wchar_t text[32];
    FormatWindowHour(9, text, 32);
    EXPECT_STREQ(L"9:00 AM", text);
    // The hour 24 is a valid end but has no clock time of its own, so it shows as the last minute
    // of the day, not as midnight.
    FormatWindowHour(24, text, 32);
    EXPECT_STREQ(L"11:59 PM", text);
}

TEST_F(TimeWindowTest, TheCategoriesDialogEditsTheCategorysWindows)
{
    SaveWithCategories(L"Work");
    LoadTable();
    DialogDriver script(DialogDriver::Actions({
        [](HWND d) {
            // Row 2 is the first one after the two special rows and belongs to entry 0 of the
            // table. The command posted next opens the page that the following two steps drive.
            SelectRow(ListOf(d), 2);
            PostCommand(d, 12104);
        },
        [](HWND page) { PressOnRow(page, 0, VK_RIGHT); },
        [](HWND page) { PostCommand(page, kCmdDialogOk); },
        [](HWND d) { PostCommand(d, kCmdDialogOk); },
    }));
    CCategoriesDialog::Show(nullptr, CCategoriesDialog::kEdit, &table, nullptr, nullptr);
    // Only the first row was switched on. That is enough for HasTimeWindows, even with both the
    // weekday and the weekend window off.
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0, 0, 0, 0}), Values(table.GetEntry(0)->m_window));
    EXPECT_TRUE(table.HasTimeWindows());
}

} // namespace
} // namespace tarvel::test
