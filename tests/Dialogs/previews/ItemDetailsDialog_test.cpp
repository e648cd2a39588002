/*
 * Exercises the item details dialog with tasks, appointments and a contact: what the page shows,
 * which commands the menu offers, and what completing, deleting, editing or making a task does to
 * the stored items. Each test saves its item, runs Show with driver steps posting commands from
 * inside the modal loop, and then looks at the collected pages and at the store. Message boxes are
 * answered by a hook function that works through globals, so a test sets the counter, and the
 * answer where it matters, before a box can come up. Hooks and environment variables outlast a
 * dialog and are reset after Show.
 */
#include <gtest/gtest.h>

#include "Dialogs/previews/ItemDetailsDialog.h"
#include "HTML Preview Control/HtmlViewer.h"
#include "controls/DlgBar.h"
#include "core/AppServices.h"
#include "app/CApplication.h"
#include "core/DateTime.h"
#include "pim/PimPrompt.h"
#include "tests/support/DialogDriver.h"
#include "tests/HTML Preview Control/PreviewTestSupport.h"

#include <string>
#include <vector>

using tarvel::test::ControlSource;
using tarvel::test::DialogDriver;
using tarvel::test::PageShown;
using tarvel::test::PostCommand;
using tarvel::test::PreviewDevice;
using tarvel::test::TapLink;

namespace {

// Passed where no single occurrence of a series is meant; the recurring appointment test passes a
// real date instead.
constexpr double kNoOccurrence = kNoDate;

bool Contains(const std::wstring& text, const wchar_t* part)
{
    return text.find(part) != std::wstring::npos;
}

// Takes over the menu bar and destroys it, so a caller must hand in a newly built one and not use
// it again. The result is empty if the bar has no second popup.
std::vector<UINT> MenuCommands(HMENU bar)
{
    std::vector<UINT> ids;
    // The popup belongs to the bar and goes away with it, so the ids are collected before
    // DestroyMenu.
    HMENU popup = GetSubMenu(bar, 1);
    for (int i = 0; popup && i < GetMenuItemCount(popup); ++i)
        ids.push_back(GetMenuItemID(popup, i));
    DestroyMenu(bar);
    return ids;
}

class ItemDetailsDialogTest : public testing::Test {
protected:
    // A failed assertion here makes gtest skip the test body, so no test runs on a device that is
    // not ready. The fixture, and with it the device object, is made anew for every test.
    void SetUp() override { ASSERT_TRUE(device.IsReady()); }

    // Saves a task that is due tomorrow and has no start date, which the page shows as "None". The
    // id is read after saving.
    CEOID SaveTask(const wchar_t* subject, const wchar_t* note)
    {
        ComPtr<ITask> task(device.connection.CreateTask());
        task->put_Subject(Bstr(subject));
        task->put_Body(Bstr(note));
        task->put_DueDate(DateToday(1));
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(S_OK, task->Save());
        CEOID oid = 0;
        task->get_Oid(&oid);
        return oid;
    }

    // Returns an empty pointer when the item cannot be found, so the tests also use it to ask
    // whether a task still exists. Every call fetches the item again and sees its stored state.
    ComPtr<ITask> OpenTask(CEOID oid)
    {
        ComPtr<IDispatch> item;
        if (FAILED(device.connection.GetItemFromOid(oid, item.Out())) || !item)
            return ComPtr<ITask>();
        return item.As<ITask>(IID_ITask);
    }

    int CountTasks()
    {
        int count = 0;
        device.connection.GetFolderInfo(13, nullptr, &count);
        return count;
    }

    PreviewDevice device;
};

// The hook is a plain function with no context argument, so answer, count and last text are kept
// in globals. They carry over from test to test, which is why the counter is set to 0 before use.
int g_answer = IDNO;
int g_boxes = 0;
std::wstring g_lastBox;

// Answers at once without opening a window, so no box blocks the dialog's loop while the driver
// waits. The text is copied because the pointer need not outlive the call.
int AnswerBox(HWND, const wchar_t* text, const wchar_t*, UINT)
{
    ++g_boxes;
    g_lastBox = text ? text : L"";
    return g_answer;
}

} // namespace

TEST_F(ItemDetailsDialogTest, CompletingATaskReopensItWithoutTheCommand)
{
    const CEOID oid = SaveTask(L"Write report", L"ask [Lee, Ann]");
    std::wstring first, second;
    HWND firstDialog = nullptr;
    DialogDriver driver({
        [&](HWND dialog) {
            // Remembered so that the next step can tell the reopened dialog from this one.
            firstDialog = dialog;
            return PageShown(dialog, first) &&
                   PostCommand(dialog, ItemDetailsDialog::kCmdCompleteTask);
        },
        [&](HWND dialog) {
            // The complete command is only posted, so the first dialog can still be up when this
            // step is first tried. The step holds back until a different window shows its page.
            return dialog != firstDialog && PageShown(dialog, second) &&
                   PostCommand(dialog, ItemDetailsDialog::kCmdClose);
        },
    });
    // A single call covers both dialogs: completing the task ends the first and opens the second
    // before Show returns.
    EXPECT_TRUE(ItemDetailsDialog::Show(nullptr, oid, ItemDetailsDialog::kKindTask, DateToday(), 1,
                                        kNoOccurrence));
    EXPECT_TRUE(driver.Finished());
    EXPECT_EQ(2, driver.OpenedCount());
    EXPECT_TRUE(Contains(first, L"<td class=\"subject\">Write report</td>"));
    EXPECT_TRUE(Contains(first, L"<td class=\"header\">Start:</td><td>None</td>"));
    // Without this check, the "Completed:" row on the second page would not prove that the command
    // had added it.
    EXPECT_FALSE(Contains(first, L"Completed:"));
    EXPECT_TRUE(Contains(first, L"<pre>ask [<a href=\"contact:Lee, Ann\">Lee, Ann</a>]</pre>"));
    EXPECT_TRUE(Contains(second, L"<td class=\"header\">Completed:</td>"));

    VARIANT_BOOL complete = VARIANT_FALSE;
    OpenTask(oid)->get_Complete(&complete);
    EXPECT_TRUE(complete);

    // For the same first argument the flag adds 11302 and changes nothing else. With 1 in place of
    // 3, the entry before the last is 11300 instead of 11301.
    const std::vector<UINT> open = MenuCommands(ItemDetailsDialog::BuildMenu(3, true));
    const std::vector<UINT> done = MenuCommands(ItemDetailsDialog::BuildMenu(3, false));
    EXPECT_EQ((std::vector<UINT>{11009, 11302, 14010, 14060, 11301, 11005}), open);
    EXPECT_EQ((std::vector<UINT>{11009, 14010, 14060, 11301, 11005}), done);
    EXPECT_EQ((std::vector<UINT>{11009, 14010, 14060, 11300, 11005}),
              MenuCommands(ItemDetailsDialog::BuildMenu(1, false)));
}

// The page starts below the header bar: the subject, its first row, is seen.
TEST_F(ItemDetailsDialogTest, ThePageStartsBelowTheHeaderBar)
{
    const CEOID oid = SaveTask(L"Dentist", L"");
    InitDlgBar(DlgBarBaseHeight(96), nullptr);
    // Filled inside the step, because the windows no longer exist once Show has returned.
    RECT header{}, page{}, client{};
    DialogDriver driver({[&](HWND dialog) {
        std::wstring shown;
        if (!PageShown(dialog, shown))
            return false;
        GetWindowRect(FindWindowExW(dialog, nullptr, kDlgBarClassName, nullptr), &header);
        GetWindowRect(GetDlgItem(dialog, 10), &page);
        GetClientRect(dialog, &client);
        // GetClientRect measures from the dialog's own corner. Mapping both corners to the screen
        // makes the result comparable with the two window rectangles.
        MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
        return PostCommand(dialog, ItemDetailsDialog::kCmdClose);
    }});
    EXPECT_TRUE(ItemDetailsDialog::Show(nullptr, oid, ItemDetailsDialog::kKindTask, DateToday(), 1,
                                        kNoOccurrence));
    EXPECT_TRUE(driver.Finished());
    // Rules out an all-zero rectangle from a header bar that was not found, with which the next
    // comparison would mean little.
    EXPECT_LT(header.top, header.bottom);
    EXPECT_EQ(header.bottom, page.top);
    EXPECT_EQ(client.bottom, page.bottom);
}

TEST_F(ItemDetailsDialogTest, ADeclinedDeletionKeepsTheDialogOpen)
{
    const CEOID oid = SaveTask(L"Old task", L"");
    // Deleting has to ask first, or there would be no box to decline.
    GetOptions()->App.ConfirmOnDelete.SetValue(1);
    SetPimMessageBoxHook(AnswerBox);
    g_boxes = 0;
    std::wstring page;
    bool keptAfterNo = false;
    DialogDriver driver({
        [&](HWND dialog) {
            g_answer = IDNO;
            return PageShown(dialog, page) && PostCommand(dialog, ItemDetailsDialog::kCmdDelete);
        },
        [&](HWND dialog) {
            // The delete command is handled after the previous step has returned. Waiting for the
            // first box makes sure that the refusal has been given before its effect is read.
            if (g_boxes < 1)
                return false;
            // Both must have survived the No: the window and the stored task. The answer is
            // switched to Yes only afterwards, for the second attempt.
            keptAfterNo = IsWindow(dialog) && OpenTask(oid);
            g_answer = IDYES;
            return PostCommand(dialog, ItemDetailsDialog::kCmdDelete);
        },
    });
    EXPECT_TRUE(ItemDetailsDialog::Show(nullptr, oid, ItemDetailsDialog::kKindTask, DateToday(), 1,
                                        kNoOccurrence));
    SetPimMessageBoxHook(nullptr);
    EXPECT_TRUE(driver.Finished());
    EXPECT_TRUE(keptAfterNo);
    // One box answered No and one answered Yes; the task is gone only after the second.
    EXPECT_EQ(2, g_boxes);
    EXPECT_FALSE(OpenTask(oid));
}

TEST_F(ItemDetailsDialogTest, AppointmentPageLinksAndMakingATask)
{
    const CEOID lee = device.SaveContact(L"Lee, Ann");
    ComPtr<IAppointment> appointment(device.connection.CreateAppointment());
    const double today = DateToday();
    appointment->put_Subject(Bstr(L"Review"));
    appointment->put_Location(Bstr(L"Room 4"));
    // Dates count in days, so 9.0 / 24 is nine in the morning and the appointment lasts one hour.
    appointment->put_Start(today + 9.0 / 24);
    appointment->put_End(today + 10.0 / 24);
    appointment->put_BusyStatus(2);
    // The phone number becomes link 0 and the bracketed name link 1, which is the one the step
    // taps.
    appointment->put_Body(Bstr(L"call 0301234567 or [Lee, Ann]"));
    ASSERT_EQ(S_OK, appointment->Save());
    CEOID oid = 0;
    appointment->get_Oid(&oid);
    SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", L"ok");
    SetAppMessageBoxHook(AnswerBox);
    g_boxes = 0;
    // Compared as a difference, so the result does not depend on tasks that are already there.
    const int tasksBefore = CountTasks();

    std::wstring page;
    DialogDriver driver({
        [&](HWND dialog) {
            if (!PageShown(dialog, page))
                return false;
            // Comes after the page check, so failed tries do not tap. The step succeeds right
            // after it, which keeps the posted messages at one.
            TapLink(GetDlgItem(dialog, kHtmlControlId), 1);
            return PostCommand(dialog, ItemDetailsDialog::kCmdMakeTask);
        },
        [&](HWND dialog) { return g_boxes > 0 && PostCommand(dialog, IDCANCEL); },
    });
    EXPECT_TRUE(ItemDetailsDialog::Show(nullptr, oid, ItemDetailsDialog::kKindAppointment, today, 1,
                                        kNoOccurrence));
    SetAppMessageBoxHook(nullptr);
    SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", nullptr);
    EXPECT_TRUE(driver.Finished());

    EXPECT_TRUE(Contains(page, L"<td class=\"subject\">Review</td>")) << page;
    EXPECT_TRUE(Contains(page, L"<tr valign=\"top\"><td>(Room 4)</td></tr>")) << page;
    EXPECT_TRUE(Contains(page, L"<br>Today</td>")) << page;
    EXPECT_TRUE(Contains(page, L":</td><td>Busy</td></tr>")) << page;
    EXPECT_EQ(std::vector<LPARAM>{static_cast<LPARAM>(lee)}, driver.Posted(WM_PREVIEW_OPENITEM));
    EXPECT_EQ(1, g_boxes);
    // The box came from making the task; the count below shows that an item was really stored.
    EXPECT_EQ(L"The new item was created.", g_lastBox);
    EXPECT_EQ(tasksBefore + 1, CountTasks());
}

TEST_F(ItemDetailsDialogTest, AContactGoesToTheDevicesFormAndAnAcceptedEditIsKept)
{
    const CEOID oid = device.SaveContact(L"Lee, Ann");
    // The value after the equals sign is what the contact's file-as name must read at the end,
    // which shows that the accepted edit was saved.
    SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", L"ok:0080001F=Lee-Smith, Ann");
    DialogDriver driver;
    // A contact is passed on to the device's own form, so the driver has no steps and must see no
    // dialog.
    EXPECT_TRUE(ItemDetailsDialog::Show(nullptr, oid, ItemDetailsDialog::kKindContact, DateToday(),
                                        1, kNoOccurrence));
    SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", nullptr);
    EXPECT_EQ(0, driver.OpenedCount());

    ComPtr<IDispatch> item;
    ASSERT_EQ(S_OK, device.connection.GetItemFromOid(oid, item.Out()));
    BSTR fileAs = nullptr;
    // The returned string belongs to the test and is freed after the comparison.
    item.As<IContact>(IID_IContact)->get_FileAs(&fileAs);
    EXPECT_STREQ(L"Lee-Smith, Ann", fileAs);
    SysFreeString(fileAs);
}

TEST_F(ItemDetailsDialogTest, EditEndsWithTheEditorsResult)
{
    const CEOID oid = SaveTask(L"Edit me", L"");
    // Show passes the editor's outcome on: cancelling with 11005 gives false, accepting with 11004
    // gives true. Both rounds use the same task, which must still exist afterwards.
    struct Case {
        UINT editorCommand;
        bool shown;
    } cases[] = {{11005, false}, {11004, true}};
    for (const Case& c : cases) {
        HWND details = nullptr;
        DialogDriver driver({
            [&](HWND dialog) {
                std::wstring page;
                details = dialog;
                // Before the editor replaces it, the details dialog is recorded so that the second
                // step sends its command to the editor and not to this window.
                return PageShown(dialog, page) && PostCommand(dialog, ItemDetailsDialog::kCmdEdit);
            },
            [&](HWND dialog) { return dialog != details && PostCommand(dialog, c.editorCommand); },
        });
        EXPECT_EQ(c.shown, ItemDetailsDialog::Show(nullptr, oid, ItemDetailsDialog::kKindTask,
                                                   DateToday(), 1, kNoOccurrence));
        EXPECT_TRUE(driver.Finished());
        EXPECT_EQ(2, driver.OpenedCount());
    }
    EXPECT_TRUE(OpenTask(oid));
}

TEST_F(ItemDetailsDialogTest, ARecurringAppointmentShowsItsPatternAndTheTappedOccurrence)
{
    // Two weeks ago at 14:00. Repeating every week, the series falls on day -14, day -7 and today,
    // so start + 14 names today's occurrence.
    const double start = DateToday(-14) + 14.0 / 24;
    ComPtr<IAppointment> appointment(device.connection.CreateAppointment());
    appointment->put_Subject(Bstr(L"Weekly sync"));
    appointment->put_Start(start);
    appointment->put_End(start + 1.0 / 24);
    ComPtr<IRecurrencePattern> pattern;
    ASSERT_EQ(S_OK, appointment->GetRecurrencePattern(pattern.Out()));
    pattern->put_RecurrenceType(olRecursWeekly);
    pattern->put_Interval(1);
    // The cast drops the time of day, 14.0 / 24, and leaves the whole day on which the pattern
    // begins.
    pattern->put_PatternStartDate(static_cast<int>(start));
    // Saved after the pattern has been filled in, so that the stored appointment is the recurring
    // one.
    ASSERT_EQ(S_OK, appointment->Save());
    CEOID oid = 0;
    appointment->get_Oid(&oid);

    std::wstring page;
    DialogDriver driver({
        [&](HWND dialog) { return PageShown(dialog, page) && PostCommand(dialog, IDOK); },
    });
    EXPECT_TRUE(ItemDetailsDialog::Show(nullptr, oid, ItemDetailsDialog::kKindAppointment,
                                        DateToday(), 1, start + 14));
    EXPECT_TRUE(driver.Finished());
    EXPECT_TRUE(Contains(page, L"<td class=\"header\">Occurs:</td><td>")) << page;
    // The occurrence of today, not the series' first day.
    EXPECT_TRUE(Contains(page, L"<br>Today</td>")) << page;
}
