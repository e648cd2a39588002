/*
 * Opens the dialogs that edit a choice, a number, a reminder or a time of day, first on their own
 * and then from the rows of an option page. A driver plays the queued steps inside the blocking
 * Run or Show, and results are checked once that returns. On their own the dialogs return 0 for
 * cancel and 1 for OK, but leaving by the back key also gives 1, with the starting value instead
 * of the one being edited. Opened from a page, they write to the page's settings and the page is
 * told about the row.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "tests/support/DialogDriver.h"
#include "Dialogs/optbase/COptionValueDialog.h"
#include "Dialogs/optbase/OptionPage.h"
#include "Dialogs/optbase/SelectorDialogs.h"
#include "controls/DlgBar.h"
#include "controls/NumPad.h"
#include "controls/SelectorMessages.h"
#include "core/AppServices.h"
#include "app/CApplication.h"
#include "core/DeviceTraits.h"
#include "settings/ChoiceSetting.h"
#include "settings/ReminderSetting.h"
#include "settings/TimeOfDaySetting.h"
#include "settings/ToggleSetting.h"

using tarvel::test::DialogDriver;
using tarvel::test::ListCount;
using tarvel::test::ListSelectedIndex;
using tarvel::test::PostKey;

namespace {

// The values run from 1 while the row indexes run from 0, so mixing up the two shows in the
// results.
constexpr ChoiceEntry kDays[] = {{1, 0, L"One"}, {2, 0, L"Two"}, {3, 0, L"Three"}};

// The list of choices and the number, reminder and time selectors share this id.
HWND ControlOf(HWND dialog)
{
    return GetDlgItem(dialog, 2000);
}

// The meaning of the value depends on the selector: a number, minutes, or for a time the address
// of a SYSTEMTIME. Such a structure has to stay alive until the step has run.
DialogDriver::Step SetSelector(WPARAM value)
{
    return [value](HWND dialog) {
        SendMessageW(ControlOf(dialog), WM_SELECTOR_SET, value, 0);
        return true;
    };
}

// Gives each case its own setting, because the dialog writes the chosen value into it.
struct Choices {
    ChoiceSetting days;
    explicit Choices(int value)
    {
        days.Define(nullptr, false, 1, L"", L"Days", 3, kDays, value, true);
    }
};

} // namespace

TEST(COptionValueDialog, NoOptionShowsNothing)
{
    // Without an option Run returns before any window is opened, so the driver needs no steps.
    COptionValueDialog dialog;
    DialogDriver driver;
    EXPECT_EQ(0, dialog.Run(nullptr, nullptr));
    EXPECT_EQ(0, driver.OpenedCount());
}

TEST(COptionValueDialog, OpensOnTheCurrentChoiceAndTakesTheSelectedOne)
{
    Choices c(3);
    COptionValueDialog dialog;
    DialogDriver driver;
    int opened = -1, rows = 0;
    driver.Idle(2).Check([&](HWND d) {
        // Value 3 is the third entry, so the list opens on index 2.
        opened = ListSelectedIndex(ControlOf(d));
        rows = ListCount(ControlOf(d));
    });
    driver.Key(VK_DOWN).Idle().Command(kCmdDialogOk);
    EXPECT_EQ(1, dialog.Run(nullptr, &c.days));
    EXPECT_EQ(2, opened);
    EXPECT_EQ(3, rows);
    // Down on the last row wraps to the first.
    EXPECT_EQ(1, c.days.GetValue());
}

TEST(COptionValueDialog, ActivatingARowTakesIt)
{
    Choices c(1);
    COptionValueDialog dialog;
    DialogDriver driver;
    // The keys go to the list itself, which another program's window may
    // have robbed of the focus.
    driver.Idle(2)
        .Check([](HWND d) { PostKey(ControlOf(d), VK_DOWN); })
        .Check([](HWND d) { PostKey(ControlOf(d), VK_RETURN); });
    // Down moves from value 1 to 2, and Return on the row takes it without an OK command.
    EXPECT_EQ(1, dialog.Run(nullptr, &c.days));
    EXPECT_EQ(2, c.days.GetValue());
}

TEST(COptionValueDialog, CancelBackAndOkWithoutSelection)
{
    {
        Choices c(2);
        COptionValueDialog dialog;
        DialogDriver driver;
        driver.Idle(2).Key(VK_DOWN).Command(kCmdDialogCancel);
        EXPECT_EQ(0, dialog.Run(nullptr, &c.days));
        EXPECT_EQ(2, c.days.GetValue());
    }
    {
        Choices c(2);
        COptionValueDialog dialog;
        DialogDriver driver;
        // The selection has moved, yet back does not take it: the result is 1 and the value is
        // still 2.
        driver.Idle(2).Key(VK_DOWN).BackKey();
        EXPECT_EQ(1, dialog.Run(nullptr, &c.days));
        EXPECT_EQ(2, c.days.GetValue());
    }
    {
        Choices c(2);
        COptionValueDialog dialog;
        DialogDriver driver;
        bool stillOpen = false;
        driver.Idle(2).Check([](HWND d) {
            // Index -1 addresses all rows, which leaves none selected. OK then has nothing to take
            // and the dialog stays open until the cancel.
            ListView_SetItemState(ControlOf(d), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        });
        driver.Command(kCmdDialogOk).Idle().Check([&](HWND d) { stillOpen = IsWindow(d); });
        driver.Command(kCmdDialogCancel);
        EXPECT_EQ(0, dialog.Run(nullptr, &c.days));
        EXPECT_TRUE(stillOpen);
    }
}

TEST(SelectorDialogs, LayoutRule)
{
    SelectorLayoutInput in = {};
    in.client = {0, 0, 240, 268};
    in.headerHeight = 24;
    in.selector = {100, 40};
    in.centreWidth = 240;
    in.dpiY = 96;
    SelectorLayout out = ComputeSelectorLayout(in);
    // The selector is centred, (240 - 100) / 2 = 70, and starts 8 below the header, 24 + 8 = 32.
    EXPECT_EQ(70, out.selector.left);
    EXPECT_EQ(32, out.selector.top);
    EXPECT_EQ(170, out.selector.right);
    EXPECT_EQ(72, out.selector.bottom);
    EXPECT_EQ(240, out.keypadOffer.cx);
    // The keypad is offered the height left after header, selector and a spare 10, which is 194.
    EXPECT_EQ(268 - 24 - 10 - 40, out.keypadOffer.cy);

    // In landscape the offered width is the client height, 268, not its width. The distance of 8
    // below the header scales with the resolution and becomes 16 at 192; the header height is
    // taken as given.
    in.landscape = true;
    in.dpiY = 192;
    out = ComputeSelectorLayout(in);
    EXPECT_EQ(268, out.keypadOffer.cx);
    EXPECT_EQ(24 + 16, out.selector.top);

    // The keypad is centred and sits on the bottom edge: (240 - 200) / 2 = 20 and 268 - 100 = 168.
    RECT pad = PlaceKeypad({0, 0, 240, 268}, {200, 100});
    EXPECT_EQ(20, pad.left);
    EXPECT_EQ(168, pad.top);
    EXPECT_EQ(268, pad.bottom);
}

TEST(CNumberDialog, OkCancelAndBack)
{
    {
        CNumberDialog dialog;
        DialogDriver driver;
        RECT selector = {}, keypad = {}, client = {};
        bool hasKeypad = false;
        driver.Idle(2).Check([&](HWND d) {
            GetClientRect(d, &client);
            GetWindowRect(ControlOf(d), &selector);
            // Window rectangles are in screen coordinates. Both corners are converted to the
            // dialog's own, so they can be compared with its client area.
            MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&selector), 2);
            hasKeypad = dialog.GetKeypad() != nullptr;
            if (hasKeypad) {
                GetWindowRect(dialog.GetKeypad(), &keypad);
                MapWindowPoints(nullptr, d, reinterpret_cast<POINT*>(&keypad), 2);
            }
        });
        driver.Then(SetSelector(42)).Command(kCmdDialogOk);
        int value = -1;
        EXPECT_EQ(1, dialog.Run(nullptr, 5, L"Count", &value, 999, 1, 235));
        EXPECT_EQ(42, value);
        EXPECT_EQ(GetDlgBarHeight() + 8, selector.top);
        // One pixel of tolerance covers the halving of an odd remainder.
        EXPECT_NEAR((client.right - (selector.right - selector.left)) / 2, selector.left, 1);
        ASSERT_TRUE(hasKeypad);
        EXPECT_EQ(client.bottom, keypad.bottom);
    }
    {
        CNumberDialog dialog;
        DialogDriver driver;
        driver.Idle(2).Then(SetSelector(42)).Command(kCmdDialogCancel);
        int value = -1;
        EXPECT_EQ(0, dialog.Run(nullptr, 5, L"Count", &value, 999, 1, 235));
        // Cancel leaves the caller's variable untouched, as the preset -1 shows.
        EXPECT_EQ(-1, value);
    }
    {
        CNumberDialog dialog;
        DialogDriver driver;
        driver.Idle(2).Then(SetSelector(42)).BackKey();
        int value = -1;
        EXPECT_EQ(1, dialog.Run(nullptr, 5, L"Count", &value, 999, 1, 235));
        // Back hands out the number the dialog was opened with, not the 42 set in between.
        EXPECT_EQ(5, value);
    }
}

TEST(CReminderDialog, OkAndNone)
{
    {
        CReminderDialog dialog;
        DialogDriver driver;
        driver.Idle(2).Then(SetSelector(90)).Command(kCmdDialogOk);
        DWORD minutes = 0;
        // Preset to the opposite of the expected answer, so OK has to clear it. The next case does
        // the same the other way round.
        BOOL none = TRUE;
        EXPECT_EQ(1, dialog.Run(nullptr, 15, L"Reminder", &minutes, TRUE, &none));
        EXPECT_EQ(90u, minutes);
        EXPECT_FALSE(none);
    }
    {
        CReminderDialog dialog;
        DialogDriver driver;
        driver.Idle(2).Then(SetSelector(90)).Command(kCmdValueNone);
        DWORD minutes = 0;
        BOOL none = FALSE;
        EXPECT_EQ(1, dialog.Run(nullptr, 15, L"Reminder", &minutes, TRUE, &none));
        // None discards the 90 and reports the starting 15 together with the flag.
        EXPECT_EQ(15u, minutes);
        EXPECT_TRUE(none);
    }
}

TEST(TimeOfDayDialog, MinutesRoundTrip)
{
    // The first and the last minute of the day and one between: 0 is 0:00, 1439 is 23:59 and 754
    // is 12:34.
    for (DWORD start : {0u, 1439u, 754u}) {
        TimeOfDayDialog dialog;
        DialogDriver driver;
        SYSTEMTIME shown = {};
        driver.Idle(2).Check([&](HWND d) {
            // The selector fills the structure whose address is passed.
            SendMessageW(ControlOf(d), WM_SELECTOR_GET, reinterpret_cast<WPARAM>(&shown), 0);
        });
        driver.Command(kCmdDialogOk);
        DWORD minutes = 9999;
        EXPECT_EQ(1, dialog.Run(nullptr, start, L"Time", &minutes, FALSE, FALSE, nullptr));
        EXPECT_EQ(start, minutes);
        EXPECT_EQ(start / 60, shown.wHour);
        EXPECT_EQ(start % 60, shown.wMinute);
    }
}

TEST(TimeOfDayDialog, HideNumPadLeavesTheKeypadOut)
{
    // A reference to the program's own option, so the test has to put the old value back at the
    // end. The checks in between do not leave the test when they fail.
    ToggleSetting& hide = GetOptions()->App.HideNumPad;
    int before = hide.GetValue();
    for (int on : {0, 1}) {
        hide.SetValue(on);
        TimeOfDayDialog dialog;
        DialogDriver driver;
        bool keypad = true;
        driver.Idle(2).Check([&](HWND) { keypad = dialog.GetKeypad() != nullptr; });
        driver.Command(kCmdDialogCancel);
        DWORD minutes = 0;
        EXPECT_EQ(0, dialog.Run(nullptr, 60, L"Time", &minutes, FALSE, FALSE, nullptr));
        EXPECT_EQ(on == 0, keypad) << on;
    }
    hide.SetValue(before);
}

namespace {

// A page with a choice, a reminder and a time row.
class ValuePage : public OptionPage {
public:
    ChoiceSetting days;
    ReminderSetting reminder;
    TimeOfDaySetting time;
    // Each entry holds the row index and the row id, in the order in which the page was told.
    std::vector<std::string> log;

    ValuePage()
    {
        // The long label is what keeps the choice from fitting in place, so that the row opens a
        // dialog.
        days.Define(nullptr, false, 1, L"", L"A long label that leaves no room for the choices", 3,
                    kDays, 1, true);
        // Starts at 30 minutes with a maximum of 100; the time below starts at 480, which is 8:00.
        reminder.Define(nullptr, false, 2, L"", 0, 30, L"None", true, L"Remind", 100);
        time.Define(nullptr, false, 3, L"", L"Time", 480, L"None", true, L"At");
    }
    INT_PTR Show(HWND owner) override
    {
        return DoModal(owner, GetModuleHandleW(nullptr), kDialogTemplateCaptioned, L"Values", TRUE,
                       0);
    }
    int AddRows(HWND, WPARAM, LPARAM) override
    {
        // The row ids 10 to 12 differ from the setting ids 1 to 3, so the log shows which of the
        // two is reported.
        AddOptionRow(m_rows, kRowOption, &days, 10, nullptr, nullptr, FALSE, FALSE);
        AddOptionRow(m_rows, kRowOption, &reminder, 11, nullptr, nullptr, FALSE, FALSE);
        AddOptionRow(m_rows, kRowOption, &time, 12, nullptr, nullptr, FALSE, FALSE);
        FillOptionList(&m_list, m_rows);
        return 1;
    }
    void OnRowChanged(int index, DWORD id) override
    {
        log.push_back(std::to_string(index) + " " + std::to_string(id));
    }
};

// Keeps a reference to the page, which has to outlive the script. The list is looked up only when
// the step runs, after the page has been built.
DialogDriver::Step SelectRow(ValuePage& page, int index)
{
    return [&page, index](HWND) {
        page.GetList().SelectRowAndFocus(index);
        return true;
    };
}

} // namespace

TEST(OptionRowMessage, ChoiceRowOpensTheValueDialog)
{
    ValuePage page;
    DialogDriver driver;
    BOOL inPlace = TRUE;
    driver.Idle(2).Check([&](HWND) { inPlace = page.GetList().GetRowAt(0)->inPlace; });
    // Right opens the dialog because the value is not in place; in place it would step to the next
    // choice instead. Down then moves from 1 to 2.
    driver.Then(SelectRow(page, 0)).Key(VK_RIGHT).WaitForNested().Idle(2).Key(VK_DOWN);
    driver.Command(kCmdDialogOk).Idle(2);
    // Cancelled, the page still hears of the row.
    driver.Key(VK_RETURN).WaitForNested().Idle().Command(kCmdDialogCancel).Idle(2).BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_FALSE(inPlace);
    EXPECT_EQ(2, page.days.GetValue());
    EXPECT_EQ((std::vector<std::string>{"0 10", "0 10"}), page.log);
}

TEST(OptionRowMessage, ReminderIsKeptToItsMaximumAndNoneReverts)
{
    ValuePage page;
    DialogDriver driver;
    // The dialog accepts 500, and the setting keeps it to its maximum of 100.
    driver.Then(SelectRow(page, 1)).Key(VK_RETURN).WaitForNested().Then(SetSelector(500));
    driver.Command(kCmdDialogOk).Idle(2);
    DWORD afterOk = 0;
    // Read between the two dialogs, because none puts the value back to 30 and the 100 would be
    // lost by the end.
    driver.Check([&](HWND) { afterOk = page.reminder.GetValue(); });
    driver.Key(VK_RETURN).WaitForNested().Command(kCmdValueNone).Idle(2).BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ(100u, afterOk);
    EXPECT_TRUE(page.reminder.IsNone());
    EXPECT_EQ(30u, page.reminder.GetValue());
    EXPECT_EQ((std::vector<std::string>{"1 11", "1 11"}), page.log);
}

TEST(OptionRowMessage, TimeRowTakesTheMinutesAndNone)
{
    ValuePage page;
    DialogDriver driver;
    // Declared in the test itself, since the step passes its address and runs only inside Show.
    SYSTEMTIME quarterPastTen = {};
    quarterPastTen.wHour = 10;
    quarterPastTen.wMinute = 15;
    driver.Then(SelectRow(page, 2)).Key(VK_RETURN).WaitForNested();
    driver.Then(SetSelector(reinterpret_cast<WPARAM>(&quarterPastTen)));
    driver.Command(kCmdDialogOk).Idle(2);
    DWORD afterOk = 0;
    driver.Check([&](HWND) { afterOk = page.time.GetValue(); });
    driver.Key(VK_RETURN).WaitForNested().Command(kCmdValueNone).Idle(2).BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    // 10 * 60 + 15 = 615. None then brings back the starting 480.
    EXPECT_EQ(615u, afterOk);
    EXPECT_TRUE(page.time.IsNone());
    EXPECT_EQ(480u, page.time.GetValue());
}

TEST(CReminderDialog, TheRightSoftKeyIsNoneOnlyWhenNoneIsAllowed)
{
    for (BOOL allowed : {TRUE, FALSE}) {
        CReminderDialog dialog;
        DialogDriver driver;
        bool stillOpen = false;
        // F2 is the right soft key. If it closes the dialog, the steps behind it find nothing to
        // act on, so the flag stays false.
        driver.Idle(2).Key(VK_F2).Idle(3).Check([&](HWND) { stillOpen = true; });
        DWORD minutes = 0;
        BOOL none = FALSE;
        int result = dialog.Run(nullptr, 15, L"Reminder", &minutes, allowed, &none);
        // With none allowed the key gives 1 and sets the flag; otherwise it acts as cancel and the
        // flag keeps its preset FALSE.
        EXPECT_EQ(allowed ? 1 : 0, result) << allowed;
        EXPECT_EQ(allowed, none) << allowed;
        // The soft key closed it, not the driver.
        EXPECT_FALSE(stillOpen) << allowed;
    }
}

TEST(CNumberDialog, NoKeypadOnASmartphone)
{
    DeviceTraits saved = GetDeviceTraits();
    DeviceTraits phone = saved;
    phone.touchScreen = false;
    // Set before the dialog opens, as the keypad is looked for once it is up, and restored before
    // the check so that later tests find the real traits.
    SetDeviceTraits(phone);
    CNumberDialog dialog;
    DialogDriver driver;
    bool keypad = true;
    driver.Idle(2).Check([&](HWND) { keypad = dialog.GetKeypad() != nullptr; });
    driver.Command(kCmdDialogCancel);
    int value = 0;
    dialog.Run(nullptr, 3, L"Count", &value, 9, 1, 235);
    SetDeviceTraits(saved);
    EXPECT_FALSE(keypad);
}
