/*
 * Runs the appointment and task template editors in a temporary program folder and checks what
 * ends up in the files. Steps given to a DialogDriver select rows, type letters or post commands
 * while ShowNew or ShowFile is running, and afterwards the saved file is loaded into a fresh
 * ItemTemplate and compared. Some runs pass through a second dialog, and the steps meant for it
 * first check its class with DialogObject. The rules that tie a task's dates, duration and
 * reminder together are tested on ApplyRowChange alone, without a window.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "Dialogs/templates/AppointmentTemplateEditor.h"
#include "Dialogs/templates/QuickTextDialog.h"
#include "Dialogs/templates/TaskTemplateEditor.h"
#include "Dialogs/templates/TemplateChooser.h"
#include "Dialogs/optbase/TextEditorDialog.h"
#include "pim/ItemTemplate.h"
#include "settings/SettingItem.h"
#include "tests/Dialogs/templates/TemplatesSupport.h"

using namespace tarvel::test;

namespace {

constexpr UINT kCmdOk = 11004;

// Serves both editors through their common base. It is null for a dialog of another class, which
// the helpers below do not check for.
ItemTemplateEditor* Editor(HWND dialog)
{
    return DialogObject<ItemTemplateEditor>(dialog);
}

HWND RowList(HWND dialog)
{
    return Editor(dialog)->GetList().GetWindow();
}

// A row without a setting counts as not greyed, so a wrong index shows up only where true is
// expected.
bool RowGreyed(HWND dialog, int index)
{
    SettingItem* setting = Editor(dialog)->GetList().GetSettingAt(index);
    return setting && setting->IsShownDisabled();
}

// Selects the row and steps its value once with the Right key.
std::vector<DialogDriver::Step> StepRow(int index)
{
    // Comes as a list of one step, so that a test can start its own list with it and append more.
    // The row is selected and focused first because the key goes to the list and acts on the
    // current row.
    return {[index](HWND dialog) {
                Editor(dialog)->GetList().SelectRowAndFocus(index);
                PostKey(RowList(dialog), VK_RIGHT);
                return true;
            }};
}

DialogDriver::Step Command(UINT id)
{
    return [id](HWND dialog) {
        PostCommand(dialog, id);
        return true;
    };
}

// The templates of the folder, loaded.
std::vector<std::wstring> TemplateFiles(const ProgramFolder& folder)
{
    // Holds full paths of files that are listed but not opened, in whatever order the file system
    // gives them. The tests that look at a name therefore check first that there is exactly one.
    std::vector<std::wstring> files;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder.Templates() + L"*").c_str(), &found);
    // Returns before FindClose, which must only be given a valid search handle.
    if (search == INVALID_HANDLE_VALUE)
        return files;
    // FindFirstFileW has already filled in the first entry, so the loop handles an entry before it
    // asks for the next.
    do {
        // The pattern also finds the folder's own . and .. entries, which drop out here with the
        // subfolders.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back(folder.Templates() + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return files;
}

} // namespace

TEST(TemplateEditors, NewAppointmentTemplateIsSavedWithItsDefaults)
{
    ProgramFolder folder;
    DialogDriver driver({Command(kCmdOk)});
    // 1 means that a template was saved, while a cancelled editor returns 0.
    EXPECT_EQ(1, AppointmentTemplateEditor::ShowNew(nullptr));
    std::vector<std::wstring> files = TemplateFiles(folder);
    ASSERT_EQ(1u, files.size());
    // In an empty folder the numbering starts at 000, with the extension for the kind.
    EXPECT_EQ(folder.Templates() + L"000.ati", files[0]);
    ItemTemplate saved;
    ASSERT_TRUE(saved.Load(files[0].c_str()));
    EXPECT_EQ(ItemTemplate::kKindAppointment, saved.Kind);
    EXPECT_EQ(720, saved.Start);
    EXPECT_EQ(60, saved.Duration);
    EXPECT_EQ(1, saved.Reminder);
    EXPECT_EQ(30, saved.ReminderMin);
    EXPECT_EQ(2, saved.Status);
    EXPECT_EQ(0, saved.Sensitivity);
    EXPECT_EQ(0, saved.AllDay);
}

TEST(TemplateEditors, AllDayGreysStartAndDurationUntilItIsTurnedOff)
{
    ProgramFolder folder;
    std::vector<bool> greyed;
    auto record = [&](HWND dialog) {
        // Gives true only when both the start row and the duration row are greyed.
        greyed.push_back(RowGreyed(dialog, 2) && RowGreyed(dialog, 3));
        return true;
    };
    // The steps are record, Right, record, Right, record, so greyed gets one entry before and one
    // after each change of the all day row.
    std::vector<DialogDriver::Step> steps = {record};
    for (int i = 0; i < 2; ++i) {
        // The temporary list lives as long as the loop, and its step is copied into steps.
        for (auto& step : StepRow(4))
            steps.push_back(step);
        steps.push_back(record);
    }
    steps.push_back(Command(IDCANCEL));
    DialogDriver driver(steps);
    EXPECT_EQ(0, AppointmentTemplateEditor::ShowNew(nullptr));
    EXPECT_EQ((std::vector<bool>{false, true, false}), greyed);
    // Cancelling must not leave a file behind, although the values were changed.
    EXPECT_TRUE(TemplateFiles(folder).empty());
}

TEST(TemplateEditors, NewTaskTemplateUsesBothDatesAndADueDateReminder)
{
    ProgramFolder folder;
    // IDOK has to save just as kCmdOk does in the appointment test.
    DialogDriver driver({Command(IDOK)});
    EXPECT_EQ(1, TaskTemplateEditor::ShowNew(nullptr));
    std::vector<std::wstring> files = TemplateFiles(folder);
    ASSERT_EQ(1u, files.size());
    EXPECT_EQ(folder.Templates() + L"000.tti", files[0]);
    ItemTemplate saved;
    ASSERT_TRUE(saved.Load(files[0].c_str()));
    EXPECT_EQ(ItemTemplate::kKindTask, saved.Kind);
    EXPECT_EQ(1, saved.Priority);
    EXPECT_EQ(1, saved.UseStartDate);
    EXPECT_EQ(1, saved.UseDueDate);
    EXPECT_EQ(1, saved.Duration);
    EXPECT_EQ(1, saved.Reminder);
    EXPECT_EQ(480, saved.ReminderMin);
}

TEST(TemplateEditors, TurningOffTheDueDateClearsTheDatesAndGreysTheirRows)
{
    ProgramFolder folder;
    ItemTemplate original;
    original.MakeTask();
    original.SetSubject(L"Weekly report");
    // These three values differ both from a new task's defaults and from the cleared state, so
    // each reset shows: the reminder goes from 2 to 0, its time from 540 to 480 and the duration
    // from 3 to 0.
    original.Reminder = 2;
    original.ReminderMin = 540;
    original.Duration = 3;
    const std::wstring path = folder.Templates() + L"report.tti";
    ASSERT_TRUE(original.Save(path.c_str(), folder.Templates().c_str()));

    std::vector<bool> rowsGreyed;
    // Row 4 holds the due date, which is on after MakeTask, so one step to the right turns it off.
    std::vector<DialogDriver::Step> steps = StepRow(4);
    steps.push_back([&](HWND dialog) {
        // The rows are read before the OK command is posted, while the editor is still open.
        for (int row : {5, 6, 7})
            rowsGreyed.push_back(RowGreyed(dialog, row));
        PostCommand(dialog, kCmdOk);
        return true;
    });
    DialogDriver driver(steps);
    EXPECT_EQ(1, TaskTemplateEditor::ShowFile(nullptr, path.c_str()));
    EXPECT_EQ((std::vector<bool>{true, true, true}), rowsGreyed);
    // Saved over the file it came from.
    ASSERT_EQ(1u, TemplateFiles(folder).size());
    ItemTemplate saved;
    ASSERT_TRUE(saved.Load(path.c_str()));
    EXPECT_STREQ(L"Weekly report", saved.GetSubject());
    EXPECT_EQ(0, saved.UseDueDate);
    EXPECT_EQ(0, saved.UseStartDate);
    EXPECT_EQ(0, saved.Reminder);
    // The reminder time goes back to its default of 480 and not to 0.
    EXPECT_EQ(480, saved.ReminderMin);
    EXPECT_EQ(0, saved.Duration);
}

TEST(TemplateEditors, TaskRowRules)
{
    using E = TaskTemplateEditor;
    // The fields a row change can affect together. As the cases show, reminder is 0 for none, 1
    // for one tied to the due date and 2 for one tied to the start date.
    struct State {
        int useStart, useDue, duration, reminder, reminderMin;
    };
    // Clearing means both dates off, duration and reminder 0, and the reminder time back at 480.
    // Turning the start off in {1, 1, 0, 2, 600} does not clear, because the due date remains: the
    // duration is raised from 0 to 1, and reminder 2 becomes 1 since its start date is gone. A
    // reminder that asks for a missing date takes the other one, or becomes 0 if there is none,
    // and its time stays.
    struct Case {
        const char* name;
        State before;
        DWORD row;
        int value;
        State after;
    } cases[] = {
        {"start on turns due on", {0, 0, 0, 0, 480}, E::kRowUseStartDate, 1, {1, 1, 1, 0, 480}},
        {"start off without due clears", {1, 0, 5, 2, 600}, E::kRowUseStartDate, 0,
         {0, 0, 0, 0, 480}},
        {"start off keeps due, start reminder moves to due", {1, 1, 0, 2, 600},
         E::kRowUseStartDate, 0, {0, 1, 1, 1, 600}},
        {"due off clears", {1, 1, 4, 1, 600}, E::kRowUseDueDate, 0, {0, 0, 0, 0, 480}},
        {"due on gives a day", {0, 0, 0, 0, 480}, E::kRowUseDueDate, 1, {0, 1, 1, 0, 480}},
        {"no days clears", {1, 1, 4, 1, 600}, E::kRowDuration, 0, {0, 0, 0, 0, 480}},
        {"days kept", {1, 1, 4, 1, 600}, E::kRowDuration, 9, {1, 1, 9, 1, 600}},
        {"due reminder without due date falls to start", {1, 0, 1, 0, 600}, E::kRowReminder, 1,
         {1, 0, 1, 2, 600}},
        {"start reminder without start date falls to due", {0, 1, 1, 0, 600}, E::kRowReminder,
         2, {0, 1, 1, 1, 600}},
        {"reminder without dates is none", {0, 0, 0, 0, 600}, E::kRowReminder, 2,
         {0, 0, 0, 0, 600}},
        {"reminder time", {1, 1, 1, 1, 600}, E::kRowReminderTime, 75, {1, 1, 1, 1, 75}},
    };
    for (const Case& c : cases) {
        // A new template for each case keeps one case's changes out of the next.
        ItemTemplate t;
        t.MakeTask();
        // The fields are set directly, so the state before the change is exactly the one in the
        // table and no rule has touched it yet.
        t.UseStartDate = c.before.useStart;
        t.UseDueDate = c.before.useDue;
        t.Duration = c.before.duration;
        t.Reminder = c.before.reminder;
        t.ReminderMin = c.before.reminderMin;
        E::ApplyRowChange(t, c.row, c.value);
        EXPECT_EQ(c.after.useStart, t.UseStartDate) << c.name;
        EXPECT_EQ(c.after.useDue, t.UseDueDate) << c.name;
        EXPECT_EQ(c.after.duration, t.Duration) << c.name;
        EXPECT_EQ(c.after.reminder, t.Reminder) << c.name;
        EXPECT_EQ(c.after.reminderMin, t.ReminderMin) << c.name;
    }
}

TEST(TemplateEditors, TypingOnTheSubjectRowOpensTheQuickTextsWithTheLetterAppended)
{
    ProgramFolder folder;
    ItemTemplate original;
    original.MakeAppointment();
    original.SetSubject(L"Call");
    const std::wstring path = folder.Templates() + L"call.ati";
    ASSERT_TRUE(original.Save(path.c_str(), folder.Templates().c_str()));

    std::wstring field;
    DialogDriver driver({[](HWND dialog) {
                             // Row 0 is the subject.
                             Editor(dialog)->GetList().SelectRowAndFocus(0);
                             // Posting the character itself rather than a key fixes its case,
                             // whatever the state of Shift or Caps Lock.
                             PostMessageW(RowList(dialog), WM_CHAR, L'm', 1);
                             return true;
                         },
                         [&](HWND dialog) {
                             auto* quick = DialogObject<QuickTextDialog>(dialog);
                             // Another dialog, or one without its edit window yet, is not what
                             // this step is for.
                             if (!quick || !quick->GetEditWindow())
                                 return false;
                             wchar_t text[64] = {};
                             GetWindowTextW(quick->GetEditWindow(), text, 64);
                             field = text;
                             SetWindowTextW(quick->GetEditWindow(), L"Call mum");
                             // This OK only takes over the quick text. The OK of the last step
                             // goes to the editor and saves the file.
                             PostCommand(dialog, kCmdOk);
                             return true;
                         },
                         Command(kCmdOk)});
    EXPECT_EQ(1, AppointmentTemplateEditor::ShowFile(nullptr, path.c_str()));
    // The typed letter is added to the subject already there: Call and m give Call m.
    EXPECT_EQ(L"Call m", field);
    ItemTemplate saved;
    ASSERT_TRUE(saved.Load(path.c_str()));
    EXPECT_STREQ(L"Call mum", saved.GetSubject());
}

TEST(TemplateEditors, BackSavesAndAnUnreadableFileOpensANewTemplate)
{
    ProgramFolder folder;
    const std::wstring broken = folder.Templates() + L"broken.tti";
    ASSERT_TRUE(WriteBytes(broken, "xx"));
    DialogDriver driver({[](HWND dialog) {
        // WM_HOTKEY carries the modifiers in the low word of lParam and the key in the high word.
        // This one reports the release of Escape, the Back key, which must save like OK.
        PostMessageW(dialog, WM_HOTKEY, 0, MAKELPARAM(MOD_KEYUP, VK_ESCAPE));
        return true;
    }});
    EXPECT_EQ(1, TaskTemplateEditor::ShowFile(nullptr, broken.c_str()));
    // The new template gets a file name of its own, so the file that could not be read keeps its
    // bytes.
    EXPECT_EQ("xx", ReadBytes(broken));
    ItemTemplate saved;
    ASSERT_TRUE(saved.Load((folder.Templates() + L"000.tti").c_str()));
    EXPECT_EQ(480, saved.ReminderMin);
}

TEST(TemplateEditors, ManagedTemplatesAreCreatedAndEditedFromTheChooser)
{
    ProgramFolder folder;
    std::vector<std::wstring> afterNew;
    DialogDriver driver({
        Command(18001),
        // The editor is up: give the template a subject through its row.
        [](HWND dialog) {
            // The command of the first step opens a new appointment, so the editor has to be in
            // front before its template can be changed.
            if (!DialogObject<AppointmentTemplateEditor>(dialog))
                return false;
            // The subject is set on the template object itself, with no typing and no quick texts.
            Editor(dialog)->GetTemplate().SetSubject(L"Standup");
            PostCommand(dialog, kCmdOk);
            return true;
        },
        [&](HWND dialog) {
            auto* chooser = DialogObject<TemplateChooser>(dialog);
            if (!chooser)
                return false;
            afterNew = ListRows(chooser->GetListWindow());
            // The chooser can be back in front before its list has been filled again.
            if (afterNew.empty())
                return false;
            // Opens the template just created for editing, as the next step relies on.
            PostCommand(dialog, 11009);
            return true;
        },
        [](HWND dialog) {
            auto* editor = DialogObject<AppointmentTemplateEditor>(dialog);
            if (!editor)
                return false;
            editor->GetTemplate().SetSubject(L"Daily standup");
            PostCommand(dialog, kCmdOk);
            return true;
        },
        [](HWND dialog) {
            auto* chooser = DialogObject<TemplateChooser>(dialog);
            // The old subject may still be listed at first, so the step goes on only when the one
            // row shows the new text.
            if (!chooser || ListRows(chooser->GetListWindow()) != std::vector<std::wstring>{L"Daily standup"})
                return false;
            PostCommand(dialog, kCmdOk);
            return true;
        },
    });
    TemplateChooser::Show(nullptr, TemplateChooser::kModeManage, nullptr, 0);
    EXPECT_EQ(5u, driver.StepsRun());
    EXPECT_EQ((std::vector<std::wstring>{L"Standup"}), afterNew);
    // Editing wrote over the file of the new template and did not add a second one.
    EXPECT_EQ(1u, TemplateFiles(folder).size());
}

TEST(TemplateEditors, NotesAreWrittenInTheTextEditorStartingWithTheTypedLetter)
{
    ProgramFolder folder;
    std::wstring started;
    DialogDriver driver({[](HWND dialog) {
                             // Row 10 holds the notes.
                             Editor(dialog)->GetList().SelectRowAndFocus(10);
                             PostMessageW(RowList(dialog), WM_CHAR, L'P', 1);
                             return true;
                         },
                         [&](HWND dialog) {
                             auto* notes = DialogObject<TextEditorDialog>(dialog);
                             if (!notes || !notes->GetEdit())
                                 return false;
                             wchar_t text[64] = {};
                             GetWindowTextW(notes->GetEdit(), text, 64);
                             started = text;
                             // The line break must come through saving and loading unchanged.
                             SetWindowTextW(notes->GetEdit(), L"Points\r\nActions");
                             PostCommand(dialog, kCmdOk);
                             return true;
                         },
                         [](HWND dialog) {
                             // Both dialogs use the same OK command, so the class is checked to be
                             // sure the notes editor has closed before it is posted again.
                             if (!DialogObject<TaskTemplateEditor>(dialog))
                                 return false;
                             PostCommand(dialog, kCmdOk);
                             return true;
                         }});
    EXPECT_EQ(1, TaskTemplateEditor::ShowNew(nullptr));
    // A new template has no notes, so the field holds nothing but the typed letter.
    EXPECT_EQ(L"P", started);
    ItemTemplate saved;
    ASSERT_TRUE(saved.Load((folder.Templates() + L"000.tti").c_str()));
    EXPECT_STREQ(L"Points\r\nActions", saved.GetNotes());
}
