/*
 * Writes a task's dates so that linked values move together: clearing the due date takes the start
 * date and the reminder with it, and the reminder flag follows the reminder date. The two partial
 * reminder setters change one half of the current reminder and end in TaskSetReminderTime.
 */
#include "Dialogs/editors/TaskDates.h"

#include "core/DateTime.h"
#include "pim/ListEntry.h"
#include "pim/TaskItem.h"

namespace {

// None passes through unchanged, so later comparisons with kNoDate hold; 45000.75 becomes 45000.
double DayOnly(double date)
{
    return date == kNoDate ? kNoDate : static_cast<double>(WholeDay(date));
}

} // namespace

void TaskSetStartDate(TaskItem* task, double date)
{
    if (task)
        task->SetStartDate(DayOnly(date));
}

void TaskSetDueDate(TaskItem* task, double date)
{
    if (!task)
        return;
    task->SetDueDate(DayOnly(date));
    if (date == kNoDate) {
        task->SetStartDate(kNoDate);
        TaskSetReminderTime(task, kNoDate);
    }
}

void TaskSetReminderTime(TaskItem* task, double dateTime)
{
    if (!task)
        return;
    task->SetReminderTime(dateTime);
    task->SetFlags(kItemReminder, dateTime != kNoDate);
}

void TaskSetReminderDate(TaskItem* task, int year, int month, int day)
{
    if (!task)
        return;
    SYSTEMTIME when = task->ReminderDate();
    when.wYear = static_cast<WORD>(year);
    when.wMonth = static_cast<WORD>(month);
    when.wDay = static_cast<WORD>(day);
    double date = SystemTimeToDate(when);
    // A result of 0 counts as no usable date and leaves the reminder as it was.
    if (date != 0)
        TaskSetReminderTime(task, date);
}

void TaskSetReminderTimeOfDay(TaskItem* task, int hour, int minute)
{
    if (!task)
        return;
    SYSTEMTIME when = task->ReminderDate();
    when.wHour = static_cast<WORD>(hour);
    when.wMinute = static_cast<WORD>(minute);
    // Seconds are dropped too: 9:30:42 set to 14:05 becomes 14:05:00.
    when.wSecond = 0;
    when.wMilliseconds = 0;
    double date = SystemTimeToDate(when);
    if (date != 0)
        TaskSetReminderTime(task, date);
}

bool TaskHasReminder(const TaskItem* task)
{
    return task && task->HasFlag(kItemReminder) && task->reminder != kNoDate;
}

void TaskSetCompleteFlag(TaskItem* task, bool on)
{
    SetTaskCompleteFlag(task, on);
}
