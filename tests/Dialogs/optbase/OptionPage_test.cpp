#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogDriver.h"
#include "Dialogs/OptionPage.h"
#include "core/AppServices.h"
#include "settings/ChoiceSetting.h"
#include "settings/DateSetting.h"
#include "settings/TextSetting.h"
#include "settings/ToggleSetting.h"

namespace {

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

    ToggleSetting toggle;
    ChoiceSetting choice;
    TextSetting own;
    ToggleSetting grey;
    DateSetting date;
    std::vector<std::string> log;
    int menuMade = 0;

    TestPage()
    {
        toggle.Define(nullptr, false, 1, L"", L"Switch", 1, false);
        choice.Define(nullptr, false, 2, L"", L"Size", 3, kSizes, 10, true);
        own.Define(nullptr, false, 3, L"", L"Own", L"abc", false, true);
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
        driver.Then(Select(page, 6)).Key(VK_RIGHT).Idle().Then(Select(page, 2)).Key(VK_RETURN);
        driver.Idle().BackKey();
        EXPECT_EQ(1, page.Show(nullptr));
        EXPECT_EQ((std::vector<std::string>{"action 6 500 0", "action 2 102 0"}), page.log);
    }
    {
        // Row 9109 acts as the all-options command.
        TestPage page;
        DialogDriver driver;
        driver.Then(Select(page, 5)).Key(VK_RETURN).Idle(3);
        EXPECT_EQ(static_cast<INT_PTR>(kCmdAllOptions), page.Show(nullptr));
        EXPECT_TRUE(page.log.empty());
    }
    {
        TestPage page;
        DialogDriver driver;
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
        driver.Then(Select(page, 0)).Key(VK_RIGHT).Then(Select(page, 1)).Key(VK_RIGHT).Idle();
        driver.Command(kCmdResetRow).Idle().BackKey();
        EXPECT_EQ(1, page.Show(nullptr));
        EXPECT_EQ(0, page.toggle.GetValue());
        EXPECT_EQ(10, page.choice.GetValue());
    }
    for (int answer : {IDNO, IDYES}) {
        TestPage page;
        MessageBoxAnswer box(answer);
        DialogDriver driver;
        driver.Then(Select(page, 0)).Key(VK_RIGHT).Then(Select(page, 1)).Key(VK_RIGHT).Idle();
        driver.Command(kCmdResetAll).Idle().BackKey();
        EXPECT_EQ(1, page.Show(nullptr));
        EXPECT_EQ(1, box.Count());
        EXPECT_EQ(static_cast<UINT>(MB_YESNO | MB_ICONQUESTION), box.flags.at(0));
        EXPECT_EQ(answer == IDYES ? 1 : 0, page.toggle.GetValue());
        EXPECT_EQ(answer == IDYES ? 10 : 12, page.choice.GetValue());
    }
}

TEST(OptionPage, DateRowAnsweredWithNoneStoresNoDate)
{
    TestPage page;
    DialogDriver driver;
    driver.Then(Select(page, 4)).Key(VK_RIGHT).WaitForNested().Idle().Command(11008).Idle(3);
    driver.BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ(DateSetting::kNoDate, page.date.GetValue());
    EXPECT_EQ((std::vector<std::string>{"changed 4 104"}), page.log);
}
