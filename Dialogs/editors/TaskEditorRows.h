#pragma once

#include <windows.h>

#include "settings/ChoiceSetting.h"
#include "settings/DateSetting.h"
#include "settings/TextSetting.h"
#include "settings/TimeOfDaySetting.h"

class CommaList;
class ItemTemplate;
class TaskItem;
struct RmdOptions;

// Row ids of the task editor.
enum TaskRowId : DWORD {
    kTaskRowSubject = 100,
    kTaskRowImportance = 101,
    kTaskRowStatus = 102,
    kTaskRowStart = 103,
    kTaskRowDue = 104,
    kTaskRowRecurrence = 105,
    kTaskRowReminderDate = 106,
    kTaskRowReminderTime = 107,
    kTaskRowCategories = 108,
    kTaskRowSensitivity = 109,
    kTaskRowNotes = 110,
};

// The rows of the task editor and the rules that keep them and the task in
// step: start, due date and reminder stay consistent while the user edits,
// and a repeating task's pattern follows its dates. No window: the editor
// page shows these settings and calls in here.
class TaskEditorRows {
public:
    TaskEditorRows() = default;
    TaskEditorRows(const TaskEditorRows&) = delete;
    TaskEditorRows& operator=(const TaskEditorRows&) = delete;

    // Defines the settings and fills them from the task. The reminder
    // options give the proposed time of day of a new reminder.
    void Load(TaskItem* task, const RmdOptions* reminders);
    TaskItem* GetTask() const { return m_task; }

    // A row's value changed (the task follows).
    void OnRowChanged(DWORD id);
    // The date the picker of a date row starts on (time of day cleared).
    double PickerStartDate(DWORD id) const;
    // The picker's answer for a date row: 0 a date, 1 none, -1 cancelled.
    // False when nothing changed.
    bool OnDatePicked(DWORD id, int answer, double date);
    // After the recurrence dialog accepted: a repeating task without dates
    // gets today as start and due date; then the greying.
    void OnRecurrenceAccepted();
    // Greys the rows a repeating task cannot use.
    void ApplyRecurrenceGreying();
    // The pattern follows the task's start (else due date, else today).
    void RederivePattern();

    // Texts edited by the page's own dialogs.
    void SetSubject(const wchar_t* text);
    void SetNotes(const wchar_t* text);
    void SetCategories(const CommaList* categories);

    // The time of day a new reminder proposes: Rmd.Task, its default while
    // it is in its none state, noon past the day.
    DWORD ProposedReminderMinutes() const;

    SettingItem* GetSetting(DWORD id);

    TextSetting subject;
    ChoiceSetting importance;
    ChoiceSetting status;
    DateSetting startDate;
    DateSetting dueDate;
    TextSetting recurrence;
    DateSetting reminderDate;
    TimeOfDaySetting reminderTime;
    TextSetting categories;
    ChoiceSetting sensitivity;
    TextSetting notes;

private:
    void Define();
    void OnStartChanged();
    void OnDueChanged();
    void OnReminderDateChanged();
    // The reminder rows show the task's reminder.
    void ShowReminder();

    TaskItem* m_task = nullptr;
    const RmdOptions* m_reminders = nullptr;
};

// A new task as the editor starts it without a template: the given dates
// (ignored when App.NewTasksUndated is set) with the default reminder,
// the subject and the categories.
void InitNewTask(TaskItem* task, const RmdOptions* reminders, bool undated,
                 const wchar_t* subject, double start, double due, const CommaList* categories);
// A new task from a template, for the given subject and due date.
void ApplyTaskTemplate(TaskItem* task, const ItemTemplate* itemTemplate, const wchar_t* subject,
                       double due);
// A task edited as a copy: not complete, and the default reminder when it
// has none and a due date.
void PrepareTaskCopy(TaskItem* task, const RmdOptions* reminders);
