/*
 * Drives the task, appointment and recurrence editors through their windows and checks what they
 * leave behind. The driver's steps are queued before NewItem, EditItem or Show is called, since
 * those calls return only when the dialog has ended and the steps run while it is up. Command
 * 11004 accepts a dialog, which makes the call return 1, and 11005 cancels it, which gives 0.
 * Results are then read back from the store through the fixture's connection, or from the TaskItem
 * that was handed to the recurrence dialog.
 */
#include "Dialogs/editors/AppointmentEditor.h"
#include "Dialogs/editors/RecurrenceCodes.h"
#include "Dialogs/editors/RecurrenceDialog.h"
#include "Dialogs/editors/TaskDates.h"
#include "Dialogs/editors/TaskEditor.h"

#include "controls/NumSel.h"
#include "controls/SelectorMessages.h"
#include "app/CApplication.h"
#include "core/CommaList.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentItem.h"
#include "pim/ItemTemplate.h"
#include "pim/PimPrompt.h"
#include "pim/TaskItem.h"
#include "tests/support/DialogDriver.h"
#include "tests/pim/PimTestFixture.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <string>

using tarvel::test::DialogDriver;
using tarvel::test::ListCount;
using tarvel::test::ListSelectedIndex;
using tarvel::test::StoreWriteBlocker;

namespace {

using tarvel::test::Day;

const double D = Day(2031, 3, 10); // a Monday in the future, so reminders are kept

class EditorDialogs : public tarvel::test::PimTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, because the rest of the setup and the helpers below build
        // on it.
        PimTest::SetUp();
        // The tests compare window titles word for word, so the English texts must be loaded
        // before an editor opens.
        SetLanguageModuleHandle(LoadLanguageModule(0x409));
        // Templates are the chooser's business; none here, so no chooser opens.
        GetApp()->GetDataFolders();
    }
    void TearDown() override
    {
        // Teardown runs backwards: the application logs off and the language handle is cleared
        // while the base fixture is still in place.
        GetApp()->GetPimConnection().Logoff();
        SetLanguageModuleHandle(nullptr);
        PimTest::TearDown();
    }
    int Count(int folder)
    {
        // Starting at -1 keeps a failed query that leaves n untouched from passing for an empty
        // folder.
        int n = -1;
        connection.GetFolderInfo(folder, nullptr, &n);
        return n;
    }
    // Saves a task straight to the store, with no editor involved, and uses the one date for both
    // start and due. The id is read after Save, and a failed Save is recorded without stopping the
    // test.
    CEOID SaveTask(const wchar_t* subject, double due, bool complete)
    {
        ComPtr<ITask> t(connection.CreateTask());
        t->put_Subject(Bstr(subject));
        t->put_DueDate(due);
        t->put_StartDate(due);
        t->put_Complete(complete ? VARIANT_TRUE : VARIANT_FALSE);
        EXPECT_EQ(S_OK, t->Save());
        CEOID oid = 0;
        t->get_Oid(&oid);
        return oid;
    }
    // Opens the item afresh by its id, so the text is what the store holds and not what an editor
    // still has in memory. It is copied into a wstring before the Bstr goes out of scope.
    template <class T> std::wstring Subject(CEOID oid, REFIID iid)
    {
        auto item = Open<T>(oid, iid);
        Bstr subject;
        if (item)
            item->get_Subject(subject.Out());
        return subject.Text();
    }
    std::wstring TaskSubject(CEOID oid) { return Subject<ITask>(oid, IID_ITask); }
    std::wstring AppointmentSubject(CEOID oid) { return Subject<IAppointment>(oid, IID_IAppointment); }
};

// A new pattern chosen on the list, reported to the page as the list does.
DialogDriver::Step ChoosePattern(RecurrenceDialog& dialog, int code)
{
    // The step keeps a reference to the dialog, so the dialog has to outlive the driver's run.
    // Setting the value alone does not tell the page. The message that does is posted, not sent,
    // so it is handled after this step returns, which is why callers put Idle(2) before they look
    // at the result.
    return [&dialog, code](HWND window) {
        dialog.GetModel().pattern.SetValue(code);
        PostMessageW(window, WM_OPTION_CHANGED, kRecurRowPattern, 0);
        return true;
    };
}

} // namespace

// The first editor is accepted and the second cancelled against the same folder, so the count must
// go to 1 and stay there.
TEST_F(EditorDialogs, NewTaskSavedOnOkAndNotOnCancel)
{
    CommaList512 categories;
    categories.Parse(L"Work");
    {
        TaskEditor editor;
        DialogDriver driver;
        driver.Check([&](HWND) {
                  EXPECT_EQ(11, ListCount(editor.GetList().GetWindow()));
                  EXPECT_EQ(0, ListSelectedIndex(editor.GetList().GetWindow()));
              })
            .Command(11004);
        EXPECT_EQ(1, editor.NewItem(nullptr, L"Call Ann", kNoDate, D, &categories));
        EXPECT_FALSE(driver.TimedOut());
    }
    // Item(1) below is taken to be the new task, which holds only if the folder has exactly one.
    ASSERT_EQ(1, Count(kFolderTasks));
    {
        TaskEditor editor;
        DialogDriver driver;
        driver.Command(11005);
        EXPECT_EQ(0, editor.NewItem(nullptr, L"Never", kNoDate, D, nullptr));
    }
    EXPECT_EQ(1, Count(kFolderTasks)) << "Cancel saves nothing";

    ComPtr<IPOutlookItemCollection> items;
    connection.GetTasksFolder()->get_Items(items.Out());
    ComPtr<IDispatch> first;
    // Collections of the Outlook object model count from 1.
    items->Item(1, first.Out());
    auto task = first.As<ITask>(IID_ITask);
    Bstr subject, cats;
    task->get_Subject(subject.Out());
    task->get_Categories(cats.Out());
    DATE due = 0;
    task->get_DueDate(&due);
    EXPECT_STREQ(L"Call Ann", subject.Text());
    EXPECT_STREQ(L"Work", cats.Text());
    // D was passed as the second date, with kNoDate as the first, and it becomes the due date. It
    // is a whole day, so an exact comparison works.
    EXPECT_EQ(D, due);
}

// One stored task goes through all the blocks in order, and each block relies on the one before.
// Its subject goes from Report to Report v2 to Kept, while Report v3 must land only on the copy.
TEST_F(EditorDialogs, EditedTaskSavedAndCopied)
{
    // Saved as complete so that the copy block can show the mark being dropped on the copy and
    // kept on the original.
    const CEOID oid = SaveTask(L"Report", D, true);
    {
        TaskEditor editor;
        DialogDriver driver;
        driver.Check([&](HWND) { editor.GetModel().SetSubject(L"Report v2"); }).Command(11004);
        // The last argument chooses between editing the item itself (false) and opening a copy of
        // it (true).
        EXPECT_EQ(1, editor.EditItem(nullptr, oid, kNoDate, false));
    }
    EXPECT_EQ(L"Report v2", TaskSubject(oid));

    {
        TaskEditor editor;
        DialogDriver driver;
        driver
            .Check([&](HWND) {
                wchar_t title[128] = L"";
                GetWindowTextW(editor.GetHeaderWindow(), title, 128);
                EXPECT_STREQ(L"Edit Task (Copy)", title);
                EXPECT_EQ(3, ListSelectedIndex(editor.GetList().GetWindow()))
                    << "a copy starts on its start date";
                EXPECT_FALSE(editor.GetItem()->IsComplete());
                editor.GetModel().SetSubject(L"Report v3");
            })
            .Command(11004);
        EXPECT_EQ(1, editor.EditItem(nullptr, oid, kNoDate, true));
    }
    EXPECT_EQ(2, Count(kFolderTasks)) << "saved as a new task";
    EXPECT_EQ(L"Report v2", TaskSubject(oid)) << "the original stays";
    // Opened again from the store, so the check sees the saved state and not the editor's item.
    auto original = Open<ITask>(oid, IID_ITask);
    VARIANT_BOOL complete = VARIANT_FALSE;
    original->get_Complete(&complete);
    EXPECT_TRUE(complete);

    // The Back key saves as OK does.
    {
        TaskEditor editor;
        DialogDriver driver;
        driver.Check([&](HWND) { editor.GetModel().SetSubject(L"Kept"); }).BackKey();
        EXPECT_EQ(1, editor.EditItem(nullptr, oid, kNoDate, false));
    }
    EXPECT_EQ(L"Kept", TaskSubject(oid));
    // A save the store refuses is shown, and the editor stays open with the
    // edits: neither key ends it as accepted.
    {
        // The blocker lives to the end of this block, so the subject check after it reads the
        // store with writes no longer held back.
        StoreWriteBlocker blocker(m_device.Path());
        ASSERT_TRUE(blocker.Blocked());
        // The hook is a lambda without captures, and it can still reach a static local. The static
        // keeps its value if the test runs again in the same process, so it is reset by hand.
        static int errorsShown;
        errorsShown = 0;
        // Answers the error message at once, so no real box comes up and holds the run.
        SetPimMessageBoxHook([](HWND, const wchar_t*, const wchar_t*, UINT) {
            ++errorsShown;
            return IDOK;
        });
        TaskEditor editor;
        DialogDriver driver;
        // Back is refused first and OK second, each adding one message, so the count is 2 only if
        // the editor was still open for the second key. Cancel then ends it, which is why EditItem
        // returns 0.
        driver.Check([&](HWND) { editor.GetModel().SetSubject(L"Refused"); })
            .BackKey()
            .Idle(2)
            .Command(11004)
            .Idle(2)
            .Check([&](HWND) { EXPECT_EQ(2, errorsShown); })
            .Command(11005);
        EXPECT_EQ(0, editor.EditItem(nullptr, oid, kNoDate, false));
        EXPECT_FALSE(driver.TimedOut());
        // The hook outlasts this block unless it is cleared, and would go on answering messages in
        // later tests.
        SetPimMessageBoxHook(nullptr);
    }
    EXPECT_EQ(L"Kept", TaskSubject(oid));

    // No driver is set up here: an id that cannot be opened must make EditItem return 0 without
    // showing a dialog that somebody would have to close.
    TaskEditor missing;
    EXPECT_EQ(0, missing.EditItem(nullptr, oid + 4096, kNoDate, false));
}

// The appointment is created at 9:00, turned into an all-day one, copied, and finally edited with
// Cancel. The later blocks use the id read after the first.
TEST_F(EditorDialogs, AppointmentNewEditCopyAndCancel)
{
    {
        AppointmentEditor editor;
        DialogDriver driver;
        driver.Check([&](HWND) { EXPECT_EQ(14, ListCount(editor.GetList().GetWindow())); })
            .Command(11004);
        // Dates are days with the time as a fraction, so D + 9.0 / 24 is 9:00 on day D.
        EXPECT_EQ(1, editor.NewItem(nullptr, L"Dentist", D + 9.0 / 24, kNoDate, nullptr, 0));
    }
    ASSERT_EQ(1, Count(kFolderCalendar));
    ComPtr<IPOutlookItemCollection> items;
    connection.GetCalendarFolder()->get_Items(items.Out());
    ComPtr<IDispatch> first;
    items->Item(1, first.Out());
    auto saved = first.As<IAppointment>(IID_IAppointment);
    CEOID oid = 0;
    saved->get_Oid(&oid);
    DATE start = 0, end = 0;
    saved->get_Start(&start);
    saved->get_End(&end);
    // A tolerance of 1e-6 days is under a tenth of a second, enough for rounding when times pass
    // through the store.
    EXPECT_NEAR(D + 9.0 / 24, start, 1e-6);
    // The expected length is read from the options in minutes, so the check follows the configured
    // value. With 60 the end would be 10:00.
    EXPECT_NEAR(D + 9.0 / 24 + GetOptions()->App.DefApptReminder.GetValue() * kOneMinute, end,
                1e-6)
        << "the default length";

    {
        AppointmentEditor editor;
        DialogDriver driver;
        driver
            .Check([&](HWND) {
                editor.GetModel().allDay.SetValue(1);
                // The value was set directly on the model, without a notice from the list, so the
                // model's reaction to the changed row is called by hand.
                editor.GetModel().OnRowChanged(kApptRowAllDay);
                editor.GetModel().SetSubject(L"Dentist (all day)");
            })
            .Command(11004);
        EXPECT_EQ(1, editor.EditItem(nullptr, oid, kNoDate, false));
    }
    EXPECT_EQ(L"Dentist (all day)", AppointmentSubject(oid));
    auto edited = Open<IAppointment>(oid, IID_IAppointment);
    edited->get_Start(&start);
    edited->get_End(&end);
    // All day drops the 9:00 and runs from midnight of D to midnight of the next day. Both are
    // whole numbers, so they compare exactly.
    EXPECT_EQ(D, start);
    EXPECT_EQ(D + 1, end);

    {
        AppointmentEditor editor;
        DialogDriver driver;
        driver
            .Check([&](HWND) {
                wchar_t title[128] = L"";
                GetWindowTextW(editor.GetHeaderWindow(), title, 128);
                EXPECT_STREQ(L"Edit Appointment (Copy)", title);
                EXPECT_EQ(2, ListSelectedIndex(editor.GetList().GetWindow()));
            })
            .Command(11004);
        EXPECT_EQ(1, editor.EditItem(nullptr, oid, kNoDate, true));
    }
    EXPECT_EQ(2, Count(kFolderCalendar));

    {
        AppointmentEditor editor;
        DialogDriver driver;
        driver.Check([&](HWND) { editor.GetModel().SetSubject(L"Cancelled"); }).Command(11005);
        EXPECT_EQ(0, editor.EditItem(nullptr, oid, kNoDate, false));
    }
    EXPECT_EQ(L"Dentist (all day)", AppointmentSubject(oid));
}

// The same in-memory task is passed to every run and nothing is saved to the store. It becomes
// daily, then loses its recurrence, and then must stay without one after a cancelled choice.
TEST_F(EditorDialogs, RecurrenceDialogThroughTheList)
{
    TaskItem task;
    TaskSetDueDate(&task, D);
    TaskSetStartDate(&task, D);
    {
        RecurrenceDialog dialog;
        DialogDriver driver;
        driver.Then(ChoosePattern(dialog, kRecurEveryDay))
            .Idle(2)
            .Check([&](HWND) {
                EXPECT_EQ(2, ListCount(dialog.GetList().GetWindow())) << "the range row shows";
                EXPECT_EQ(2, dialog.GetRows()->GetCount());
            })
            .Command(11004);
        EXPECT_EQ(1, dialog.Show(nullptr, RecurrenceTarget{kKindTask, nullptr, &task}));
    }
    EXPECT_TRUE(task.HasFlag(kItemRecurring));
    // 127 is 1 + 2 + 4 + 8 + 16 + 32 + 64, one bit for each day of the week.
    EXPECT_EQ(127u, task.Recurrence().dayOfWeekMask);

    {
        RecurrenceDialog dialog;
        DialogDriver driver;
        driver.Then(ChoosePattern(dialog, kRecurNone)).Idle(2).BackKey();
        EXPECT_EQ(1, dialog.Show(nullptr, RecurrenceTarget{kKindTask, nullptr, &task}))
            << "the Back key accepts";
    }
    EXPECT_FALSE(task.HasFlag(kItemRecurring)) << "back to no recurrence";

    {
        RecurrenceDialog dialog;
        DialogDriver driver;
        driver.Then(ChoosePattern(dialog, kRecurWeekly)).Idle(2).Command(11005);
        EXPECT_EQ(0, dialog.Show(nullptr, RecurrenceTarget{kKindTask, nullptr, &task}));
    }
    EXPECT_FALSE(task.HasFlag(kItemRecurring)) << "Cancel leaves the item";

    RecurrenceDialog none;
    // The kind says appointment, but only the task pointer is filled in, so Show has nothing to
    // edit and returns 0 without opening.
    EXPECT_EQ(0, none.Show(nullptr, RecurrenceTarget{kKindAppointment, nullptr, &task}));
}

// Passing a contact's id to NewItem brings up the address chooser, which is answered by a script
// in an environment variable. One pass picks the contact and must give one attendee, the other
// cancels and must give none.
TEST_F(EditorDialogs, NewAppointmentWithAContactsAddress)
{
    ComPtr<IContact> contact(connection.CreateContact());
    contact->put_FileAs(Bstr(L"Ames, Ann"));
    auto props = contact.As<IItem>(IID_IItem);
    CEPROPVAL email{};
    email.propid = PIMPR_EMAIL1_ADDRESS;
    // The union member is a non-const pointer, hence the cast. The property has to be set before
    // Save to be stored with the contact.
    email.val.lpwstr = const_cast<wchar_t*>(L"ann@example.com");
    ASSERT_EQ(S_OK, props->SetProps(0, 1, &email));
    ASSERT_EQ(S_OK, contact->Save());
    CEOID contactOid = 0;
    contact->get_Oid(&contactOid);

    struct Case {
        const wchar_t* script;
        int attendees;
    } cases[] = {{L"contact:%lu", 1}, {L"cancel", 0}};
    for (const Case& c : cases) {
        wchar_t script[64];
        // The script "cancel" has no conversion in it, so the extra argument is simply ignored.
        swprintf(script, 64, c.script, static_cast<unsigned long>(contactOid));
        SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", script);
        AppointmentEditor editor;
        // If the check step never ran, -1 would match neither expected count.
        int count = -1;
        std::wstring shown;
        DialogDriver driver;
        driver
            .Check([&](HWND) {
                // Read while the editor is open, because both passes end with Cancel and leave
                // nothing in the store to look at.
                editor.GetItem()->Attendees().GetEntries(&count);
                shown = editor.GetModel().attendees.GetText();
            })
            .Command(11005);
        EXPECT_EQ(0, editor.NewItem(nullptr, L"Meet Ann", D + 0.5, kNoDate, nullptr, contactOid));
        SetEnvironmentVariableW(L"TARVEL_PIM_DIALOGS", nullptr);
        EXPECT_EQ(c.attendees, count) << script;
        if (c.attendees) {
            // The name comes from the contact cache, the address from the chooser.
            EXPECT_TRUE(shown == L"Ames, Ann" || shown == L"ann@example.com") << shown.c_str();
        }
    }
    EXPECT_EQ(0, Count(kFolderCalendar));
}

// A character typed on the notes row opens the text editor on top of the task editor. Its text has
// to travel back to the row first, and from there to the store when the task editor is accepted.
TEST_F(EditorDialogs, TypedCharacterStartsTheNotes)
{
    const CEOID oid = SaveTask(L"Plan", D, false);
    {
        TaskEditor editor;
        DialogDriver driver;
        // The typed character travels in the high word of the message's lParam.
        driver.Message(WM_OPTION_CHAR, kTaskRowNotes, MAKELPARAM(10, L'N'))
            .WaitForNested()
            .Then([](HWND textEditor) {
                HWND edit = FindWindowExW(textEditor, nullptr, L"CAPEDIT", nullptr);
                wchar_t start[32] = L"";
                GetWindowTextW(edit, start, 32);
                EXPECT_STREQ(L"N", start) << "the typed character, no placeholder";
                SetWindowTextW(edit, L"Notes");
                // This accepts the nested text editor only. It is posted so that the step can
                // return before its window goes away.
                PostMessageW(textEditor, WM_COMMAND, 11004, 0);
                return true;
            })
            .Idle(2)
            .Check([&](HWND) { EXPECT_STREQ(L"Notes", editor.GetModel().notes.GetText()); })
            .Command(11004);
        EXPECT_EQ(1, editor.EditItem(nullptr, oid, kNoDate, false));
        EXPECT_FALSE(driver.TimedOut());
    }
    auto task = Open<ITask>(oid, IID_ITask);
    Bstr body;
    task->get_Body(body.Out());
    EXPECT_STREQ(L"Notes", body.Text());
}

// Starts from a weekly series of four and lowers the count to 1 through the number dialog.
// Accepting that must clear the recurring flag, since a single occurrence is no series.
TEST_F(EditorDialogs, CountOfOneEndsTheRepetition)
{
    TaskItem task;
    TaskSetDueDate(&task, D);
    SYSTEMTIME monday{};
    DateToSystemTime(D, monday);
    ApplyRecurrenceCode(kRecurWeekly, &monday, &task.Recurrence());
    task.Recurrence().noEndDate = 0;
    task.Recurrence().occurrences = 4;
    task.SetFlags(kItemRecurring, true);

    RecurrenceDialog dialog;
    DialogDriver driver;
    driver
        .Then([&](HWND window) {
            // Choosing the count range comes first, since the count row activated below belongs to
            // it.
            dialog.GetModel().range.SetValue(kRangeCount);
            PostMessageW(window, WM_OPTION_CHANGED, kRecurRowRange, 1);
            return true;
        })
        .Idle(2)
        .Message(WM_OPTION_ACTIVATE, kRecurRowCount, 2)
        .WaitForNested()
        .Then([](HWND number) {
            HWND selector = FindWindowExW(number, nullptr, GetNumSelClassName(), nullptr);
            // Sent, so the selector already holds 1 when the posted OK is handled.
            SendMessageW(selector, WM_SELECTOR_SET, 1, 0);
            PostMessageW(number, WM_COMMAND, 11004, 0);
            return selector != nullptr;
        })
        .Idle(2)
        .Check([&](HWND) { EXPECT_EQ(1, dialog.GetModel().GetCount()); })
        .Command(11004);
    EXPECT_EQ(1, dialog.Show(nullptr, RecurrenceTarget{kKindTask, nullptr, &task}));
    EXPECT_FALSE(driver.TimedOut());
    EXPECT_FALSE(task.HasFlag(kItemRecurring)) << "one occurrence does not repeat";
}

// With a template on disk, NewItem shows a chooser before the editor, so the driver has two
// dialogs to get through.
TEST_F(EditorDialogs, NewTaskFromAChosenTemplate)
{
    tarvel::test::TempDir program;
    DataFolders& folders = GetApp()->GetDataFolders();
    // Points the application's data folders at a temporary directory, so the chooser finds just
    // the template saved here.
    folders.Build((program.Path() + L"\\").c_str());
    folders.CreateFolders();
    ItemTemplate weekly;
    weekly.MakeTask();
    weekly.SetSubject(L"Report");
    weekly.Duration = 3;
    weekly.Reminder = 2;
    weekly.ReminderMin = 600;
    const std::wstring path = std::wstring(folders.GetFolder(kTemplatesFolder)) + L"weekly.tti";
    ASSERT_TRUE(weekly.Save(path.c_str()));

    HWND chooser = nullptr;
    TaskEditor editor;
    DialogDriver driver;
    driver
        .Then([&](HWND top) {
            // Remembered so that the next step can wait until another window is on top. Otherwise
            // the final 11004 could go to the chooser instead of the editor.
            chooser = top;
            HWND list = FindWindowExW(top, nullptr, WC_LISTVIEWW, nullptr);
            LVITEMW item{};
            item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
            // Index 1 is the second entry of the list, and the subject checked below shows that it
            // is the template.
            SendMessageW(list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&item));
            PostMessageW(top, WM_COMMAND, 11004, 0);
            return list != nullptr;
        })
        .Then([&](HWND top) { return top != chooser; })
        .Command(11004);
    EXPECT_EQ(1, editor.NewItem(nullptr, L"June", kNoDate, D, nullptr));
    EXPECT_FALSE(driver.TimedOut());

    ComPtr<IPOutlookItemCollection> items;
    connection.GetTasksFolder()->get_Items(items.Out());
    ComPtr<IDispatch> first;
    ASSERT_EQ(S_OK, items->Item(1, first.Out()));
    auto task = first.As<ITask>(IID_ITask);
    Bstr subject;
    task->get_Subject(subject.Out());
    DATE start = 0, due = 0, reminder = 0;
    task->get_StartDate(&start);
    task->get_DueDate(&due);
    task->get_ReminderTime(&reminder);
    EXPECT_STREQ(L"Report - June", subject.Text());
    EXPECT_EQ(D, start);
    // A duration of 3 counts the start day, so the task covers D, D + 1 and D + 2.
    EXPECT_EQ(D + 2, due);
    // The reminder falls 2 days before the due date, D + 2 - 2 = D, and 600 minutes after midnight
    // is 10:00.
    EXPECT_NEAR(D + 10.0 / 24, reminder, 1e-6);
}

namespace {

// The hook takes a plain function, so the test hands it the answer through this variable.
int g_occurrenceAnswer = IDCANCEL;
int AnswerOccurrenceQuestion(HWND, const wchar_t*, const wchar_t*, UINT)
{
    return g_occurrenceAnswer;
}

} // namespace

TEST_F(EditorDialogs, OneOccurrenceOfASeries)
{
    // A quarter hour every week from Monday D at 9:00, which makes D + 7 the second occurrence.
    const CEOID oid = SaveWeekly(L"Standup", D + 9.0 / 24, D + 9.25 / 24, 10);
    SetPimMessageBoxHook(AnswerOccurrenceQuestion);

    // Cancelling the question ends EditItem before an editor opens, so this call needs no driver.
    g_occurrenceAnswer = IDCANCEL;
    AppointmentEditor cancelled;
    EXPECT_EQ(0, cancelled.EditItem(nullptr, oid, D + 7, false)) << "no dialog";

    // Yes picks the single occurrence: rows that belong to the whole series are greyed, while the
    // dates stay open to change.
    g_occurrenceAnswer = IDYES;
    AppointmentEditor editor;
    // Both start as false, so the expectations at the end also fail if the check step never ran.
    bool seriesRowsGreyed = false, datesFree = false;
    DialogDriver driver;
    driver
        .Check([&](HWND) {
            AppointmentEditorRows& rows = editor.GetModel();
            seriesRowsGreyed = rows.recurrence.IsShownDisabled() &&
                               rows.categories.IsShownDisabled() &&
                               rows.attendees.IsShownDisabled() &&
                               rows.sensitivity.IsShownDisabled();
            datesFree = !rows.startDate.IsShownDisabled();
            EXPECT_EQ(D + 7, rows.startDate.GetValue()) << "the occurrence's own day";
        })
        .Command(11005);
    EXPECT_EQ(0, editor.EditItem(nullptr, oid, D + 7, false));
    SetPimMessageBoxHook(nullptr);
    EXPECT_TRUE(seriesRowsGreyed);
    EXPECT_TRUE(datesFree);
}
