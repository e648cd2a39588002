/*
 * Checks the rules that tie a task's start, due date and reminder together, first in the plain
 * date setters and then through the editor's rows. In the row tests a task is loaded, a row is
 * changed and its handler called, after which both the task and the rows are compared, since the
 * two must agree. Further tests cover how repetition greys rows and how a moved start shifts the
 * pattern. The last one covers tasks made from a template, from given dates and by copying.
 */
#include "Dialogs/editors/TaskEditorRows.h"

#include "Dialogs/editors/RecurrenceCodes.h"
#include "Dialogs/editors/TaskDates.h"
#include "core/CommaList.h"
#include "core/DateTime.h"
#include "pim/ItemTemplate.h"
#include "pim/TaskItem.h"
#include "settings/COptions.h"
#include "tests/pim/PimTestFixture.h"

#include <gtest/gtest.h>

namespace {

using tarvel::test::Day;

// Dates are doubles that count days, with the time of day as the fraction, so D + 0.75 is 18:00. D
// itself is midnight on a Wednesday.
const double D = Day(2026, 6, 10);

// The reminder options with the task reminder on at 8:00.
class Reminders {
public:
    // Times are minutes from midnight. The default of Rmd.Task stays 480 whatever taskMinutes is,
    // so a none state over 510 minutes can be told apart from a plain value.
    Reminders(bool taskOn = true, DWORD taskMinutes = 480, bool none = false)
    {
        rmd.TaskOn.Define(nullptr, false, 1, L"Rmd.TaskOn", L"", taskOn ? 1 : 0, false);
        rmd.Task.Define(nullptr, false, 2, L"Rmd.Task", L"", 480, nullptr, true, nullptr);
        rmd.Task.SetValue(taskMinutes);
        rmd.Task.SetNone(none);
    }
    RmdOptions rmd;
};

// The due date goes first because clearing it also clears the start and the reminder; set last, a
// kNoDate would wipe what was just stored.
void MakeTask(TaskItem& task, double start, double due, double reminder)
{
    TaskSetDueDate(&task, due);
    TaskSetStartDate(&task, start);
    TaskSetReminderTime(&task, reminder);
}

} // namespace

TEST(TaskDates, SettersKeepTheTaskConsistent)
{
    TaskItem task;
    TaskSetStartDate(&task, D + 0.75);
    EXPECT_EQ(D, task.start) << "time of day cleared";
    TaskSetDueDate(&task, D + 2.5);
    TaskSetReminderTime(&task, D + 1 + 9.0 / 24);
    EXPECT_TRUE(TaskHasReminder(&task));

    // Changing the day keeps 9:00 and changing the time keeps 20 June, so each setter replaces
    // only its own part of the double.
    TaskSetReminderDate(&task, 2026, 6, 20);
    EXPECT_DOUBLE_EQ(Day(2026, 6, 20, 9, 0), task.reminder) << "time of day kept";
    TaskSetReminderTimeOfDay(&task, 17, 45);
    EXPECT_DOUBLE_EQ(Day(2026, 6, 20, 17, 45), task.reminder) << "day kept";

    // A start or a reminder cannot stand without a due date, so both go with it.
    TaskSetDueDate(&task, kNoDate);
    EXPECT_FALSE(task.HasStartDate());
    EXPECT_FALSE(TaskHasReminder(&task));
    EXPECT_EQ(kNoDate, task.reminder);

    TaskSetCompleteFlag(&task, true);
    // The completion date is stored directly here to show that taking the flag away clears it too.
    task.completed = D;
    TaskSetCompleteFlag(&task, false);
    EXPECT_FALSE(task.IsComplete());
    EXPECT_EQ(kNoDate, task.completed);
}

TEST(TaskEditorRows, DateRowsStayConsistent)
{
    const double at9 = 9.0 / 24, at830 = 8.5 / 24;
    // Each case gives the dates before, the one row that changes, and the dates after. Moving the
    // start from D to D + 2, for instance, shifts everything by two days: the due date goes from D
    // + 4 to D + 6 and the reminder from D + 1 to D + 3, still at 9:00.
    struct Case {
        const char* name;
        double start, due, reminder;
        DWORD row;
        double value;
        double expectStart, expectDue, expectReminder;
    } cases[] = {
        {"clearing the due date clears start and reminder", D, D + 2, D + 1 + at9,
         kTaskRowDue, kNoDate, kNoDate, kNoDate, kNoDate},
        {"a first start after the due date moves the due date", kNoDate, D, kNoDate,
         kTaskRowStart, D + 3, D + 3, D + 3, kNoDate},
        {"moving the start moves due date and reminder", D, D + 4, D + 1 + at9, kTaskRowStart,
         D + 2, D + 2, D + 6, D + 3 + at9},
        {"a due date before the start moves the start", D, D + 4, kNoDate, kTaskRowDue, D - 1,
         D - 1, D - 1, kNoDate},
        {"without a start the reminder follows the due date", kNoDate, D, D - 1 + at830,
         kTaskRowDue, D + 1, kNoDate, D + 1, D + at830},
        {"a later due date keeps the start", D, D + 2, D + at9, kTaskRowDue, D + 5, D, D + 5,
         D + at9},
        {"clearing the start keeps the due date", D, D + 2, kNoDate, kTaskRowStart, kNoDate,
         kNoDate, D + 2, kNoDate},
    };
    Reminders reminders;
    for (const Case& c : cases) {
        TaskItem task;
        MakeTask(task, c.start, c.due, c.reminder);
        TaskEditorRows rows;
        rows.Load(&task, &reminders.rmd);
        // Only the start and due rows are edited by the table, so any row other than the start
        // means the due date.
        DateSetting* row = c.row == kTaskRowStart ? &rows.startDate : &rows.dueDate;
        row->SetValue(c.value);
        rows.OnRowChanged(c.row);

        // An unset date is turned into kNoDate first, so one comparison serves both set and
        // cleared dates.
        EXPECT_EQ(c.expectStart, task.HasStartDate() ? task.start : kNoDate) << c.name;
        EXPECT_EQ(c.expectDue, task.HasNoDueDate() ? kNoDate : task.due) << c.name;
        // Moving a fractional date can round its last digits; 1e-6 of a day is under a tenth of a
        // second.
        EXPECT_NEAR(c.expectReminder, TaskHasReminder(&task) ? task.reminder : kNoDate, 1e-6)
            << c.name;
        EXPECT_EQ(c.expectStart, rows.startDate.GetValue()) << c.name;
        EXPECT_EQ(c.expectDue, rows.dueDate.GetValue()) << c.name;
        // The reminder is split over two rows, and the date row holds its whole day only.
        EXPECT_EQ(c.expectReminder == kNoDate ? kNoDate : WholeDay(c.expectReminder),
                  rows.reminderDate.GetValue())
            << c.name;
        EXPECT_EQ(c.expectReminder == kNoDate, rows.reminderTime.IsShownDisabled()) << c.name;
    }
}

TEST(TaskEditorRows, ReminderDateProposesTheDefaultTime)
{
    // 450 minutes is 7:30, chosen to differ from the 480 default.
    Reminders reminders(true, 450);
    TaskItem task;
    MakeTask(task, kNoDate, D, kNoDate);
    TaskEditorRows rows;
    rows.Load(&task, &reminders.rmd);
    EXPECT_TRUE(rows.reminderTime.IsNone());
    EXPECT_EQ(D, rows.PickerStartDate(kTaskRowReminderDate)) << "the due date when none is set";

    EXPECT_FALSE(rows.OnDatePicked(kTaskRowReminderDate, 1, 0)) << "none on none is no change";
    // The fraction of the picked date, 0.3 or 7:12, is dropped and the default of 7:30 takes its
    // place.
    ASSERT_TRUE(rows.OnDatePicked(kTaskRowReminderDate, 0, D - 1 + 0.3));
    EXPECT_FALSE(rows.reminderTime.IsNone());
    EXPECT_FALSE(rows.reminderTime.IsShownDisabled());
    EXPECT_EQ(450u, rows.reminderTime.GetValue());
    EXPECT_DOUBLE_EQ(Day(2026, 6, 9, 7, 30), task.reminder);

    // 1200 minutes is 20:00; the day picked before stays.
    rows.reminderTime.SetValue(1200);
    rows.OnRowChanged(kTaskRowReminderTime);
    EXPECT_DOUBLE_EQ(Day(2026, 6, 9, 20, 0), task.reminder);

    ASSERT_TRUE(rows.OnDatePicked(kTaskRowReminderDate, 1, 0));
    EXPECT_FALSE(TaskHasReminder(&task));
    EXPECT_TRUE(rows.reminderTime.IsNone());
    EXPECT_TRUE(rows.reminderTime.IsShownDisabled());
}

TEST(TaskEditorRows, RepeatingTasksGreyTheirRows)
{
    Reminders reminders;
    TaskItem task;
    TaskSetCompleteFlag(&task, true);
    TaskEditorRows rows;
    rows.Load(&task, &reminders.rmd);
    EXPECT_EQ(1, rows.status.GetValue());

    // Made to repeat while it has no dates: both become today.
    const SYSTEMTIME today = [] {
        SYSTEMTIME st{};
        GetLocalTime(&st);
        return st;
    }();
    // Pattern and flag are both in the task before OnRecurrenceAccepted runs, which fills the
    // missing dates and greys the status.
    ApplyRecurrenceCode(kRecurWeekly, &today, &task.Recurrence());
    task.SetFlags(kItemRecurring, true);
    rows.OnRecurrenceAccepted();
    EXPECT_EQ(DateToday(), rows.startDate.GetValue());
    EXPECT_EQ(DateToday(), task.due);
    EXPECT_TRUE(rows.status.IsShownDisabled());
    EXPECT_EQ(0, rows.status.GetValue()) << "shown as not complete";
    EXPECT_FALSE(rows.startDate.IsShownDisabled());

    task.Recurrence().type = olRecursDaily;
    rows.ApplyRecurrenceGreying();
    EXPECT_TRUE(rows.startDate.IsShownDisabled()) << "a custom pattern keeps its dates";
    EXPECT_TRUE(rows.dueDate.IsShownDisabled());
    EXPECT_TRUE(rows.reminderDate.IsShownDisabled());

    // The pattern is left daily on purpose: the flag alone has to lift the greying.
    task.SetFlags(kItemRecurring, false);
    rows.ApplyRecurrenceGreying();
    EXPECT_FALSE(rows.status.IsShownDisabled());
    EXPECT_FALSE(rows.dueDate.IsShownDisabled());
}

TEST(TaskEditorRows, PatternFollowsAMovedStart)
{
    Reminders reminders;
    TaskItem task;
    MakeTask(task, D, D + 1, kNoDate); // Wednesday
    SYSTEMTIME wednesday{};
    DateToSystemTime(D, wednesday);
    ApplyRecurrenceCode(kRecurWeekly, &wednesday, &task.Recurrence());
    task.SetFlags(kItemRecurring, true);
    TaskEditorRows rows;
    rows.Load(&task, &reminders.rmd);
    rows.startDate.SetValue(D + 1);
    rows.OnRowChanged(kTaskRowStart);
    // Bits count from Sunday as 0, so Wednesday's bit 3 gives way to bit 4 when the start moves
    // from 10 to 11 June.
    EXPECT_EQ(1u << 4, task.Recurrence().dayOfWeekMask) << "Thursday";
    EXPECT_EQ(11, task.Recurrence().patternStart.wDay);
}

TEST(TaskEditorSetup, TemplatesNewTasksAndCopies)
{
    ItemTemplate t;
    t.MakeTask();
    t.SetSubject(L"Report");
    t.UseStartDate = 1;
    t.UseDueDate = 1;
    // The duration counts both ends: three days from 10 June end on 12 June, D + 2.
    t.Duration = 3;
    t.Reminder = 2;
    t.ReminderMin = 600;
    t.Priority = 2;
    TaskItem task;
    // The time in D + 0.4 must not reach the start date. The extra text is joined to the subject
    // with a dash.
    ApplyTaskTemplate(&task, &t, L"June", D + 0.4);
    EXPECT_STREQ(L"Report - June", task.GetSubject());
    EXPECT_EQ(D, task.start);
    EXPECT_EQ(D + 2, task.due);
    EXPECT_DOUBLE_EQ(Day(2026, 6, 10, 10, 0), task.reminder);
    EXPECT_EQ(2, task.importance);

    t.Reminder = 1;
    t.UseStartDate = 0;
    // The same task is filled again, so the start left by the first call has to be cleared, and a
    // null text adds no dash.
    ApplyTaskTemplate(&task, &t, nullptr, D);
    EXPECT_STREQ(L"Report", task.GetSubject());
    EXPECT_FALSE(task.HasStartDate());
    EXPECT_DOUBLE_EQ(Day(2026, 6, 10, 10, 0), task.reminder);

    t.Completed = 1;
    ApplyTaskTemplate(&task, &t, nullptr, D);
    EXPECT_TRUE(task.IsComplete());
    EXPECT_FALSE(TaskHasReminder(&task)) << "a completed task needs no reminder";

    Reminders reminders(true, 510);
    CommaList6 categories;
    categories.Parse(L"Work");
    TaskItem fresh;
    // The reminder falls on the start day, 9 June, at the option's 510 minutes, which is 8:30.
    InitNewTask(&fresh, &reminders.rmd, false, L"Call", D - 1, D, &categories);
    EXPECT_EQ(D - 1, fresh.start);
    EXPECT_DOUBLE_EQ(Day(2026, 6, 9, 8, 30), fresh.reminder);
    EXPECT_STREQ(L"Work", fresh.Categories().GetItem(0));

    TaskItem undated;
    // The true argument outweighs the dates passed along with it, and without a due date there is
    // no reminder either.
    InitNewTask(&undated, &reminders.rmd, true, nullptr, D, D, nullptr);
    EXPECT_TRUE(undated.HasNoDueDate());
    EXPECT_FALSE(TaskHasReminder(&undated));

    // The stored 510 minutes would give 8:30; being in the none state, the option yields 480 and
    // so 8:00.
    Reminders noneState(true, 510, true);
    TaskItem copy;
    MakeTask(copy, kNoDate, D, kNoDate);
    TaskSetCompleteFlag(&copy, true);
    PrepareTaskCopy(&copy, &noneState.rmd);
    EXPECT_FALSE(copy.IsComplete());
    EXPECT_DOUBLE_EQ(Day(2026, 6, 10, 8, 0), copy.reminder) << "Rmd.Task's default in none";
}
