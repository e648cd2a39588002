#pragma once

#include <windows.h>

class TaskItem;

// The only ways the task editor changes a task's dates, so that a task never
// has a start or a reminder without a due date. Dates are OLE dates; kNoDate
// (949998.0) is none.

// The start date, its time of day cleared.
void TaskSetStartDate(TaskItem* task, double date);
// The due date, its time of day cleared; none also clears the start date
// and the reminder.
void TaskSetDueDate(TaskItem* task, double date);
// The reminder at that date and time, turned on; none turns it off.
void TaskSetReminderTime(TaskItem* task, double dateTime);
// The reminder's day or its time of day, the other part kept; both turn the
// reminder on.
void TaskSetReminderDate(TaskItem* task, int year, int month, int day);
void TaskSetReminderTimeOfDay(TaskItem* task, int hour, int minute);

// Whether the task's reminder is on and has a date.
bool TaskHasReminder(const TaskItem* task);
// The completion: on sets the complete flag, off also forgets the completion
// date. Only the task in memory changes.
void TaskSetCompleteFlag(TaskItem* task, bool on);
