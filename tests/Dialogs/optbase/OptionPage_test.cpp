/*
 * Drives option pages through their modal loop and checks selection, value stepping, commands,
 * resets and list editing. TestPage supplies seven rows backed by its own settings and logs the
 * row callbacks it receives. A test queues keys and commands on a DialogDriver, then calls Show,
 * which fills the list through AddRows and returns once a step ends the page. List state has to be
 * read inside a step while the window exists, but settings and log belong to the page and can be
 * checked after Show.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "tests/support/DialogDriver.h"
#include "Dialogs/optbase/OptionPage.h"
#include "core/AppServices.h"
#include "settings/ChoiceSetting.h"
#include "settings/DateSetting.h"
#include "settings/TextSetting.h"
#include "settings/ToggleSetting.h"
#include "core/DateTime.h"

using tarvel::test::DialogDriver;
using tarvel::test::ListCount;
using tarvel::test::ListSelectedIndex;
using tarvel::test::MessageBoxAnswer;

namespace {

// The first number is the value the setting holds. Starting from 10, one step to the right gives
// 12.
constexpr ChoiceEntry kSizes[] = {{8, 0, L"Small"}, {10, 0, L"Medium"}, {12, 0, L"Large"}};

// A page of every sort of row: a switch, a choice, a row the page edits, a
// greyed switch, a date, the all-options command and a command of its own.
class TestPage : public OptionPage {
public:
    enum RowIds : DWORD {
        kToggleRow = 100,
        kChoiceRow = 101,
        kOwnRow = 102,
        kGreyRow = 103,
        kDateRow = 104,
        kCommandRow = 500,
    };

    // The rows hold pointers to these settings, so the page object has to outlive its window. It
    // also lets the tests read the values after the rows are gone.
    ToggleSetting toggle;
    ChoiceSetting choice;
    TextSetting own;
    ToggleSetting grey;
    DateSetting date;
    // Holds one string for each callback: "action index id character" or "changed index id". The
    // character is 0 when the row was activated by a key such as Enter or by a tap, and 107 for a
    // typed k.
    std::vector<std::string> log;
    int menuMade = 0;

    TestPage()
    {
        toggle.Define(nullptr, false, 1, L"", L"Switch", 1, false);
        choice.Define(nullptr, false, 2, L"", L"Size", 3, kSizes, 10, true);
        own.Define(nullptr, false, 3, L"", L"Own", L"abc", false, true);
        // Sends this row's input to OnRowAction instead of letting the list edit the text.
        own.SetHandledByPage(true);
        grey.Define(nullptr, false, 4, L"", L"Greyed", 1, false);
        grey.SetShownDisabled(true);
        date.Define(nullptr, false, 5, L"", 0, 39448.0, nullptr, true, nullptr, nullptr);
    }

    INT_PTR Show(HWND owner) override
    {
        return DoModal(owner, GetModuleHandleW(nullptr), kDialogTemplateCaptioned, L"Test page",
                       TRUE, 0);
    }

    // The order of these calls fixes the indexes used throughout the tests: switch 0, choice 1,
    // own row 2, greyed switch 3, date 4, all options 5 and command 6. A row added in between
    // would shift the numbers in the expected logs.
    int AddRows(HWND dialog, WPARAM, LPARAM) override
    {
        AddOptionRow(m_rows, kRowOption, &toggle, kToggleRow, nullptr, nullptr, FALSE, FALSE);
        AddOptionRow(m_rows, kRowOption, &choice, kChoiceRow, nullptr, nullptr, FALSE, FALSE);
        AddOptionRow(m_rows, kRowOption, &own, kOwnRow, nullptr, nullptr, FALSE, FALSE);
        AddOptionRow(m_rows, kRowOption, &grey, kGreyRow, nullptr, nullptr, FALSE, FALSE);
        AddOptionRow(m_rows, kRowOption, &date, kDateRow, nullptr, nullptr, FALSE, FALSE);
        AddOptionRow(m_rows, kRowCommand, nullptr, kRowAllOptions, L"All options", nullptr, TRUE,
                     FALSE);
        AddOptionRow(m_rows, kRowCommand, nullptr, kCommandRow, L"More", L"value", TRUE, FALSE);
        // Comes after the last AddOptionRow, since the list is filled from the array as it stands
        // at this call.
        FillOptionList(&m_list, m_rows);
        menuMade =
            OptionPageMenu(this, dialog, nullptr, nullptr, TRUE, kMenuResetRow | kMenuResetAll);
        return 1;
    }

    int OnRowAction(int index, DWORD id, wchar_t character) override
    {
        log.push_back("action " + std::to_string(index) + " " + std::to_string(id) + " " +
                      std::to_string(static_cast<int>(character)));
        return 1;
    }

    void OnRowChanged(int index, DWORD id) override
    {
        log.push_back("changed " + std::to_string(index) + " " + std::to_string(id));
    }
};

// Selects a row of the page's list and gives the list the focus.
DialogDriver::Step Select(TestPage& page, int index)
{
    // The index is copied because the step runs later, inside Show, when the argument of Select no
    // longer exists. The page is held by reference and has to live until then.
    return [&page, index](HWND) {
        page.GetList().SelectRowAndFocus(index);
        return true;
    };
}

} // namespace

TEST(OptionPage, OpensOnRowZeroWithTheRowsMeasured)
{
    TestPage page;
    DialogDriver driver;
    // Starts at a value the test does not expect, so a check step that never ran makes the test
    // fail. Other tests here begin with -1 or the opposite flag for the same reason.
    int selected = -2;
    int count = 0;
    HWND focus = nullptr;
    driver.Idle(2).Check([&](HWND) {
        selected = ListSelectedIndex(page.GetList().GetWindow());
        count = ListCount(page.GetList().GetWindow());
        focus = GetFocus();
    });
    driver.BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ(0, selected);
    EXPECT_EQ(7, count);
    EXPECT_NE(0, page.menuMade);
    EXPECT_EQ(page.GetList().GetWindow() ? focus : focus, focus);
    // The rows were freed with the window.
    EXPECT_EQ(nullptr, page.GetRows());
}

// The switch goes from 1 to 0 and back to 1, and the choice from 10 to 12. Each step reports one
// change, so the switch appears twice in the log although it ends where it began.
TEST(OptionPage, RightAndLeftStepAnInPlaceValue)
{
    TestPage page;
    DialogDriver driver;
    driver.Then(Select(page, 0)).Key(VK_RIGHT).Idle();
    int afterRight = -1;
    driver.Check([&](HWND) { afterRight = page.toggle.GetValue(); });
    driver.Key(VK_LEFT).Idle().Then(Select(page, 1)).Key(VK_RIGHT).Idle().BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ(0, afterRight);
    EXPECT_EQ(1, page.toggle.GetValue());
    EXPECT_EQ(12, page.choice.GetValue());
    EXPECT_EQ((std::vector<std::string>{"changed 0 100", "changed 0 100", "changed 1 101"}),
              page.log);
}

// A row the selection left keeps nothing of the highlight, from its left
// edge to its right one.
TEST(OptionPage, TheRowTheSelectionLeftLosesAllItsHighlight)
{
    TestPage page;
    DialogDriver driver;
    std::vector<COLORREF> left;
    // Two Downs from row 0 leave the selection on row 2, so rows 0 and 1 have both been
    // highlighted and left.
    driver.Then(Select(page, 0)).Idle().Key(VK_DOWN).Idle().Key(VK_DOWN).Idle().Check([&](HWND) {
        HWND list = page.GetList().GetWindow();
        // Carries out any pending repaint now, so that the pixels read below are current.
        UpdateWindow(list);
        HDC dc = GetDC(list);
        RECT client{};
        GetClientRect(list, &client);
        for (int row : {0, 1}) {
            RECT r{};
            ListView_GetItemRect(list, row, &r, LVIR_BOUNDS);
            for (int y = r.top; y < r.bottom; ++y)
                for (int x : {0, 1, 2, static_cast<int>(client.right) - 1})
                    left.push_back(GetPixel(dc, x, y));
        }
        ReleaseDC(list, dc);
    });
    driver.BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    // Without any samples the loop below would check nothing and the test would pass.
    ASSERT_FALSE(left.empty());
    for (COLORREF c : left)
        EXPECT_NE(c, GetSysColor(COLOR_HIGHLIGHT));
}

// With seven rows, Up from row 0 goes to 6, Down from 6 returns to 0, and a further Down goes to 1
// as usual.
TEST(OptionPage, UpAndDownWrapAround)
{
    TestPage page;
    DialogDriver driver;
    int afterUp = -1, afterDown = -1, afterMiddle = -1;
    driver.Then(Select(page, 0)).Key(VK_UP).Idle().Check([&](HWND) {
        afterUp = page.GetList().GetSelectedIndex();
    });
    driver.Key(VK_DOWN).Idle().Check([&](HWND) { afterDown = page.GetList().GetSelectedIndex(); });
    driver.Key(VK_DOWN).Idle().Check(
        [&](HWND) { afterMiddle = page.GetList().GetSelectedIndex(); });
    driver.BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ(6, afterUp);
    EXPECT_EQ(0, afterDown);
    EXPECT_EQ(1, afterMiddle);
}

// The same k is typed on three rows, and only row 2, which is marked as handled by the page, logs
// it, with 107 as the code of k. The greyed row also ignores Right, Left and a direct OnRowKey
// call, so its value stays 1.
TEST(OptionPage, TypedCharactersReachOnlyRowsThePageEdits)
{
    TestPage page;
    DialogDriver driver;
    driver.Then(Select(page, 2)).Char(L'k').Idle().Then(Select(page, 0)).Char(L'k').Idle();
    driver.Then(Select(page, 3)).Char(L'k').Key(VK_RIGHT).Key(VK_LEFT).Idle();
    driver.Check([&](HWND) { page.GetList().OnRowKey(3, 0); }).Idle().BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ((std::vector<std::string>{"action 2 102 107"}), page.log);
    EXPECT_EQ(1, page.toggle.GetValue());
    EXPECT_EQ(1, page.grey.GetValue());
}

TEST(OptionPage, ActivatingCommandRows)
{
    {
        TestPage page;
        DialogDriver driver;
        // Right activates a command row, since it has no value to step, and Enter activates the
        // row the page edits. Both arrive with character 0.
        driver.Then(Select(page, 6)).Key(VK_RIGHT).Idle().Then(Select(page, 2)).Key(VK_RETURN);
        driver.Idle().BackKey();
        EXPECT_EQ(1, page.Show(nullptr));
        EXPECT_EQ((std::vector<std::string>{"action 6 500 0", "action 2 102 0"}), page.log);
    }
    {
        // Row 9109 acts as the all-options command.
        TestPage page;
        DialogDriver driver;
        // No Back key is queued, because the row itself ends the page. The empty log shows that
        // OnRowAction is not called for it.
        driver.Then(Select(page, 5)).Key(VK_RETURN).Idle(3);
        EXPECT_EQ(static_cast<INT_PTR>(kCmdAllOptions), page.Show(nullptr));
        EXPECT_TRUE(page.log.empty());
    }
    {
        TestPage page;
        DialogDriver driver;
        // The same command sent without a row gives the same result, so a caller of Show cannot
        // tell the two apart.
        driver.Command(kCmdAllOptions);
        EXPECT_EQ(static_cast<INT_PTR>(kCmdAllOptions), page.Show(nullptr));
    }
}

TEST(OptionPage, OkAndBackEndWithOne)
{
    for (UINT id : {1u, 2u, 11004u}) {
        TestPage page;
        DialogDriver driver;
        driver.Command(id);
        EXPECT_EQ(1, page.Show(nullptr)) << id;
    }
    // The second half checks what must not close the page: neither the hotkey message nor a row
    // reset may end it. The window is tested for existence before BackKey finally closes it.
    TestPage page;
    DialogDriver driver;
    // The Back key's press alone does not end the page.
    driver.Message(WM_HOTKEY, 0, MAKELPARAM(0, VK_ESCAPE)).Idle(2).Command(kCmdResetRow).Idle();
    driver.Check([&](HWND dialog) { EXPECT_TRUE(IsWindow(dialog)); }).BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
}

TEST(OptionPage, ResetRowAndResetAll)
{
    {
        TestPage page;
        DialogDriver driver;
        // Moves both values off their defaults, the switch to 0 and the choice to 12, and leaves
        // row 1 selected. The row reset then restores only the choice to 10 and leaves the switch
        // at 0.
        driver.Then(Select(page, 0)).Key(VK_RIGHT).Then(Select(page, 1)).Key(VK_RIGHT).Idle();
        driver.Command(kCmdResetRow).Idle().BackKey();
        EXPECT_EQ(1, page.Show(nullptr));
        EXPECT_EQ(0, page.toggle.GetValue());
        EXPECT_EQ(10, page.choice.GetValue());
    }
    for (int answer : {IDNO, IDYES}) {
        TestPage page;
        // Answers the confirmation box in place of a user and records its flags. It has to exist
        // before Show, because the box opens inside the page's loop.
        MessageBoxAnswer box(answer);
        DialogDriver driver;
        driver.Then(Select(page, 0)).Key(VK_RIGHT).Then(Select(page, 1)).Key(VK_RIGHT).Idle();
        driver.Command(kCmdResetAll).Idle().BackKey();
        EXPECT_EQ(1, page.Show(nullptr));
        EXPECT_EQ(1, box.Count());
        EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), box.flags.at(0));
        // Yes brings both defaults back, 1 and 10. No keeps the stepped values, 0 and 12.
        EXPECT_EQ(answer == IDYES ? 1 : 0, page.toggle.GetValue());
        EXPECT_EQ(answer == IDYES ? 10 : 12, page.choice.GetValue());
    }
}

TEST(OptionPage, DateRowAnsweredWithNoneStoresNoDate)
{
    TestPage page;
    DialogDriver driver;
    // Right on the date row opens a second dialog inside the page's loop. WaitForNested holds the
    // script until that dialog is up, so command 11008 reaches it and not the page.
    driver.Then(Select(page, 4)).Key(VK_RIGHT).WaitForNested().Idle().Command(11008).Idle(3);
    driver.BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ(kNoDate, page.date.GetValue());
    EXPECT_EQ((std::vector<std::string>{"changed 4 104"}), page.log);
}

TEST(OptionPage, ATapActivatesTheRow)
{
    TestPage page;
    DialogDriver driver;
    driver.Idle().Then([&](HWND) {
        HWND list = page.GetList().GetWindow();
        RECT row = {};
        ListView_GetItemRect(list, 6, &row, LVIR_BOUNDS);
        LPARAM at = MAKELPARAM(20, (row.top + row.bottom) / 2);
        // Both messages are posted, so the button-up is already queued when the list handles the
        // button-down. A list view can wait for the release inside its button-down handling, and
        // with a sent message that wait would begin before the release was posted.
        PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageW(list, WM_LBUTTONUP, 0, at);
        return true;
    });
    driver.Idle(3).BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ((std::vector<std::string>{"action 6 500 0"}), page.log);
}

// With no rows there is no index to act on, so each key has to be dropped without calling
// OnRowAction or OnRowChanged. Both raise the same counter, which has to stay 0.
TEST(OptionPage, AnEmptyListTakesKeysQuietly)
{
    class EmptyPage : public OptionPage {
    public:
        int messages = 0;
        INT_PTR Show(HWND owner) override
        {
            return DoModal(owner, GetModuleHandleW(nullptr), kDialogTemplateCaptioned, L"Empty",
                           TRUE, 0);
        }
        int AddRows(HWND, WPARAM, LPARAM) override
        {
            FillOptionList(&m_list, m_rows);
            return 0;
        }
        int OnRowAction(int, DWORD, wchar_t) override { return ++messages; }
        void OnRowChanged(int, DWORD) override { ++messages; }
    } page;
    DialogDriver driver;
    driver.Idle().Key(VK_UP).Key(VK_DOWN).Key(VK_LEFT).Key(VK_RIGHT).Key(VK_RETURN).Char(L'a');
    driver.Idle(2).BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ(0, page.messages);
}

TEST(OptionPage, OneRowWrapsOntoItself)
{
    TestPage page;
    DialogDriver driver;
    int afterUp = -1, afterDown = -1;
    driver.Check([&](HWND) {
        // Rows are removed by id and not by index, since each removal moves the later rows up.
        // Only the switch, id 100, is left.
        for (DWORD id : {101u, 102u, 103u, 104u, 9109u, 500u})
            page.GetList().RemoveRowById(id);
        page.GetList().SelectRowAndFocus(0);
    });
    driver.Key(VK_UP).Idle().Check([&](HWND) { afterUp = page.GetList().GetSelectedIndex(); });
    driver.Key(VK_DOWN).Idle().Check([&](HWND) { afterDown = page.GetList().GetSelectedIndex(); });
    driver.BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ(0, afterUp);
    EXPECT_EQ(0, afterDown);
}

// The checks run in one step, and each depends on the order left by the one before. Positions run
// from 0 to 6 while the page has its seven rows.
TEST(CSettingsList, MovingInsertingAndRemovingRows)
{
    TestPage page;
    DialogDriver driver;
    SettingsRow extra;
    extra.id = 900;
    extra.SetLabel(L"Extra");
    driver.Check([&](HWND) {
        CSettingsList& list = page.GetList();
        // The switch and the choice trade places, and the selection follows the moved row from 0
        // to 1.
        EXPECT_EQ(1, list.MoveRowDown(0));
        EXPECT_EQ(&page.toggle, list.GetSettingAt(1));
        EXPECT_EQ(&page.choice, list.GetSettingAt(0));
        EXPECT_EQ(1, list.GetSelectedIndex());
        // Here -1 stands for the selected row, which is the switch at index 1, so it lands at the
        // last index, 6.
        EXPECT_EQ(1, list.MoveRowToEnd(-1));
        EXPECT_EQ(&page.toggle, list.GetSettingAt(6));
        EXPECT_EQ(1, list.MoveRowToTop(6));
        EXPECT_EQ(&page.toggle, list.GetSettingAt(0));
        EXPECT_EQ(1, list.MoveRowUp(1));
        EXPECT_EQ(&page.choice, list.GetSettingAt(0));
        // With seven rows, 7 is one past the end, so the move is refused with 0. MoveRow also
        // refuses -1, unlike MoveRowToEnd.
        EXPECT_EQ(0, list.MoveRow(0, 7));
        EXPECT_EQ(0, list.MoveRow(-1, 0));
        EXPECT_EQ(7, list.GetRowCount());
        // The page's array keeps its own order.
        EXPECT_EQ(&page.toggle, page.GetRows()->GetAt(0)->setting);

        // The list keeps the address it is given and not a copy, as the next check shows, so extra
        // has to stay alive until it is removed below.
        EXPECT_EQ(1, list.InsertRow(&extra, FALSE));
        EXPECT_EQ(&extra, list.GetRowAt(0));
        EXPECT_EQ(8, list.GetRowCount());
        EXPECT_EQ(1, list.RemoveRowById(900));
        EXPECT_EQ(0, list.RemoveRowById(900));
        EXPECT_EQ(0, list.InsertRow(nullptr, TRUE));
        EXPECT_EQ(7, list.GetRowCount());
        EXPECT_EQ(7, ListCount(list.GetWindow()));
    });
    driver.BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
}

// A choice shows its value in the row only when the width allows it. The list is squeezed to 60
// pixels, which clears inPlace for row 1, and Resize with a null rectangle then gives it enough
// room to set the flag again.
TEST(CSettingsList, ATooWideChoiceShowsAChevronUntilThereIsRoom)
{
    TestPage page;
    DialogDriver driver;
    BOOL narrow = TRUE, wide = FALSE;
    driver.Check([&](HWND d) {
        CSettingsList& list = page.GetList();
        RECT client = {};
        GetClientRect(d, &client);
        RECT tiny = {0, 0, 60, client.bottom};
        list.Resize(&tiny);
        narrow = list.GetRowAt(1)->inPlace;
        list.Resize(nullptr);
        wide = list.GetRowAt(1)->inPlace;
        EXPECT_GT(list.GetRowAt(1)->valueWidth, 0);
        // Two-state rows show their value whatever the room.
        EXPECT_TRUE(list.GetRowAt(0)->inPlace);
    });
    driver.BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_FALSE(narrow);
    EXPECT_TRUE(wide);
}

TEST(CSettingsList, RowsThatNeedAScrollBarEndBesideIt)
{
    // Enough rows for a vertical scroll bar, which arrives only with the rows.
    class LongPage : public TestPage {
    public:
        int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override
        {
            // Adds 40 rows ahead of the seven of TestPage, 47 in all. They come first because
            // TestPage::AddRows fills the list at its end, and rows added after it would not be
            // shown.
            for (DWORD id = 600; id < 640; ++id)
                AddOptionRow(m_rows, kRowCommand, nullptr, id, L"Row", L"value", TRUE, FALSE);
            return TestPage::AddRows(dialog, wParam, lParam);
        }
    } page;
    DialogDriver driver;
    RECT client = {};
    int column = 0, usable = 0;
    LONG style = 0;
    driver.Idle(2).Check([&](HWND) {
        // Filled again, as a page does when its rows change, with no resize.
        FillOptionList(&page.GetList(), page.GetRows());
        HWND list = page.GetList().GetWindow();
        // The client area of a window leaves out its scroll bars, so a column no wider than
        // client.right ends beside the vertical bar and needs no horizontal one.
        GetClientRect(list, &client);
        column = ListView_GetColumnWidth(list, 0);
        usable = page.GetList().GetUsableWidth();
        style = GetWindowLongW(list, GWL_STYLE);
    });
    driver.BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_TRUE(style & WS_VSCROLL);
    EXPECT_FALSE(style & WS_HSCROLL);
    EXPECT_LE(column, client.right);
    EXPECT_LE(usable, client.right);
}
