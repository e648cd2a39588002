/*
 * Keeps the task editor's rows and one task in step. Load binds a task and fills the rows; after
 * that, each edit comes through OnDatePicked, OnRowChanged or one of the setters, which write the
 * task and correct dependent rows. The date handlers compare a row's new value with the old one
 * still in the task, so the task must be written after the differences are taken. The free
 * functions at the end prepare a task's starting values without touching rows. The task and the
 * reminder options are held as plain pointers and must outlive their use here.
 */
#include "Dialogs/editors/TaskEditorRows.h"

#include "Dialogs/editors/EditorRows.h"
#include "Dialogs/editors/RecurrenceCodes.h"
#include "Dialogs/editors/TaskDates.h"
#include "core/CommaList.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "core/RefString.h"
#include "pim/ItemTemplate.h"
#include "pim/TaskItem.h"
#include "settings/COptions.h"
#include "Dialogs/DialogIds.h"

namespace {

// Each table's length is passed to Define as a separate count (3, 2 and 4), so adding a choice
// means changing both places.
constexpr ChoiceEntry kImportanceChoices[] = {{0, 475, nullptr}, {1, 474, nullptr}, {2, 473, nullptr}};
constexpr ChoiceEntry kStatusChoices[] = {{1, 526, nullptr}, {0, 454, nullptr}};
constexpr ChoiceEntry kSensitivityChoices[] = {
    {0, 450, nullptr}, {1, 451, nullptr}, {2, 449, nullptr}, {3, 452, nullptr}};

// Falls back to noon when there are no reminder options, so callers can pass null.
DWORD ProposedMinutes(const RmdOptions* reminders)
{
    return reminders ? TimeRowMinutes(&reminders->Task) : TimeOfDaySetting::kNoon;
}

// Drops the time of day but hands kNoDate through untouched, because callers test for it with an
// exact comparison.
double DayOrNone(double date)
{
    return date == kNoDate ? kNoDate : static_cast<double>(WholeDay(date));
}

// Moves the reminder to another day. The task function takes calendar fields, so the date is
// converted first; no time of day is passed on.
void SetReminderDay(TaskItem* task, double day)
{
    SYSTEMTIME st{};
    DateToSystemTime(day, st);
    TaskSetReminderDate(task, st.wYear, st.wMonth, st.wDay);
}

} // namespace

// Rows marked as handled by the page are edited through its own dialogs or pickers; the choice
// rows and the reminder time are left unmarked.
void TaskEditorRows::Define()
{
    subject.Define(nullptr, false, kTaskRowSubject, nullptr, GetResString(711), nullptr, false,
                   true);
    subject.SetHandledByPage(true);
    importance.Define(nullptr, false, kTaskRowImportance, nullptr, GetResString(712), 3,
                      kImportanceChoices, 1, true);
    status.Define(nullptr, false, kTaskRowStatus, nullptr, GetResString(2404), 2, kStatusChoices,
                  0, true);
    RefString none = GetResString(IDS_NONE);
    startDate.Define(nullptr, false, kTaskRowStart, nullptr, 518, kNoDate, none, true, nullptr,
                     nullptr);
    startDate.SetHandledByPage(true);
    dueDate.Define(nullptr, false, kTaskRowDue, nullptr, 522, kNoDate, none, true, nullptr,
                   nullptr);
    dueDate.SetHandledByPage(true);
    recurrence.Define(nullptr, false, kTaskRowRecurrence, nullptr, GetResString(2401), nullptr,
                      false, false);
    recurrence.SetHandledByPage(true);
    reminderDate.Define(nullptr, false, kTaskRowReminderDate, nullptr, 2402, kNoDate, none, true,
                        nullptr, nullptr);
    reminderDate.SetHandledByPage(true);
    RefString timeTitle = GetResString(915);
    reminderTime.Define(nullptr, false, kTaskRowReminderTime, nullptr, L"@",
                        ProposedMinutes(m_reminders), L" ", false, timeTitle);
    categories.Define(nullptr, false, kTaskRowCategories, nullptr, GetResString(724), nullptr,
                      true, true);
    categories.SetHandledByPage(true);
    sensitivity.Define(nullptr, false, kTaskRowSensitivity, nullptr, GetResString(714), 4,
                       kSensitivityChoices, 0, true);
    notes.Define(nullptr, false, kTaskRowNotes, nullptr, GetResString(2405), nullptr, true, true);
    notes.SetHandledByPage(true);
}

// The reminder options are stored before Define runs, since Define reads them for the time row's
// proposed value. With a null task the rows are defined but not filled, and OnRowChanged then does
// nothing.
void TaskEditorRows::Load(TaskItem* task, const RmdOptions* reminders)
{
    m_task = task;
    m_reminders = reminders;
    Define();
    if (!task)
        return;
    ShowTextOrPlaceholder(&subject, task->GetSubject(), kStrEnterText);
    importance.SetValue(task->importance);
    status.SetValue(task->IsComplete() ? 1 : 0);
    const bool hasDue = !task->HasNoDueDate();
    // A start date is shown only together with a due date; a task without a due date shows none in
    // both rows.
    startDate.SetValue(hasDue && task->HasStartDate() ? WholeDay(task->start) : kNoDate);
    dueDate.SetValue(hasDue ? WholeDay(task->due) : kNoDate);
    ShowReminder();
    ShowCategories(&categories, &task->Categories());
    sensitivity.SetValue(task->sensitivity);
    ShowTextOrPlaceholder(&notes, task->GetNotesText(), kStrEnterText);
    ApplyRecurrenceGreying();
}

// Fills both reminder rows from the task, so it also serves after a task call has changed the
// reminder. Without a reminder the time row is set to none and put back to its default.
void TaskEditorRows::ShowReminder()
{
    if (TaskHasReminder(m_task)) {
        reminderDate.SetValue(WholeDay(m_task->reminder));
        reminderTime.SetNone(false);
        reminderTime.SetValue(static_cast<DWORD>(MinutesOfDay(m_task->reminder)));
    } else {
        reminderDate.SetValue(kNoDate);
        reminderTime.SetNone(true);
        reminderTime.RevertToDefault();
    }
}

DWORD TaskEditorRows::ProposedReminderMinutes() const
{
    return ProposedMinutes(m_reminders);
}

// The returned pointer refers to a member of this object, so it lives as long as the object does.
// An unknown id gives null.
SettingItem* TaskEditorRows::GetSetting(DWORD id)
{
    switch (id) {
    case kTaskRowSubject: return &subject;
    case kTaskRowImportance: return &importance;
    case kTaskRowStatus: return &status;
    case kTaskRowStart: return &startDate;
    case kTaskRowDue: return &dueDate;
    case kTaskRowRecurrence: return &recurrence;
    case kTaskRowReminderDate: return &reminderDate;
    case kTaskRowReminderTime: return &reminderTime;
    case kTaskRowCategories: return &categories;
    case kTaskRowSensitivity: return &sensitivity;
    case kTaskRowNotes: return &notes;
    default: return nullptr;
    }
}

// Copies one row's value to the task, or hands date rows to their own handlers. Subject, notes and
// categories reach the task through their setters instead, so their ids fall to the default case.
void TaskEditorRows::OnRowChanged(DWORD id)
{
    if (!m_task)
        return;
    switch (id) {
    case kTaskRowImportance:
        if (m_task->importance != importance.GetValue())
            m_task->importance = importance.GetValue();
        break;
    case kTaskRowSensitivity:
        if (m_task->sensitivity != sensitivity.GetValue())
            m_task->sensitivity = sensitivity.GetValue();
        break;
    case kTaskRowStatus:
        // The complete flag goes through a function rather than a plain assignment, so it is
        // called only when the state really differs.
        if ((status.GetValue() != 0) != m_task->IsComplete())
            TaskSetCompleteFlag(m_task, status.GetValue() != 0);
        break;
    case kTaskRowStart:
        OnStartChanged();
        break;
    case kTaskRowDue:
        OnDueChanged();
        break;
    case kTaskRowReminderDate:
        OnReminderDateChanged();
        break;
    case kTaskRowReminderTime:
        // Without a reminder day the time has nothing to belong to.
        if (reminderDate.GetValue() != kNoDate) {
            // Minutes since midnight are split for the task: 555 becomes 9 hours and 15 minutes.
            const DWORD minutes = TimeRowMinutes(&reminderTime);
            TaskSetReminderTimeOfDay(m_task, static_cast<int>(minutes / 60),
                                     static_cast<int>(minutes % 60));
        }
        break;
    default:
        break;
    }
}

// Moving the start carries the due date and reminder along, keeping the task's length. With start
// 10, due 12 and reminder 9, a new start of 13 gives a shift of 3, so due becomes 15 and reminder
// 12.
void TaskEditorRows::OnStartChanged()
{
    const double newStart = startDate.GetValue();
    // Clearing the start leaves the due date and the reminder as they are.
    if (newStart == kNoDate) {
        TaskSetStartDate(m_task, kNoDate);
        RederivePattern();
        return;
    }
    const int newDay = WholeDay(newStart);
    double due = dueDate.GetValue();
    // With no earlier start there is no distance to shift by. The due date is kept unless it is
    // missing or before the new start, in which case it becomes the start day.
    if (!m_task->HasStartDate()) {
        if (due == kNoDate || WholeDay(due) < newDay)
            due = newDay;
    } else {
        // The task still holds the old start here; after TaskSetStartDate the shift would come out
        // as zero.
        const int shift = newDay - WholeDay(m_task->start);
        if (shift == 0)
            return;
        due = due == kNoDate ? newDay : WholeDay(due) + shift;
        if (reminderDate.GetValue() != kNoDate) {
            const double reminderDay = WholeDay(reminderDate.GetValue()) + shift;
            reminderDate.SetValue(reminderDay);
            SetReminderDay(m_task, reminderDay);
        }
    }
    dueDate.SetValue(due);
    TaskSetDueDate(m_task, due);
    TaskSetStartDate(m_task, newDay);
    RederivePattern();
}

// Unlike a new start, a new due date does not move an existing start along, except to stop it from
// falling after the due date. The reminder moves only when there is no start.
void TaskEditorRows::OnDueChanged()
{
    const double newDue = DayOrNone(dueDate.GetValue());
    if (newDue == kNoDate) {
        // A start cannot stand without a due date, so both are cleared.
        startDate.SetValue(kNoDate);
    } else if (startDate.GetValue() != kNoDate) {
        // With start 10 and a new due date of 8, the start is pulled back to 8.
        if (newDue < WholeDay(startDate.GetValue()))
            startDate.SetValue(newDue);
    } else if (!m_task->HasNoDueDate() && reminderDate.GetValue() != kNoDate) {
        // Measured against the due date still in the task: going from 10 to 13 moves a reminder on
        // day 9 to day 12.
        const int shift = static_cast<int>(newDue) - WholeDay(m_task->due);
        const double reminderDay = WholeDay(reminderDate.GetValue()) + shift;
        reminderDate.SetValue(reminderDay);
        SetReminderDay(m_task, reminderDay);
    }
    TaskSetDueDate(m_task, newDue);
    TaskSetStartDate(m_task, newDue == kNoDate ? kNoDate : startDate.GetValue());
    // A task without a due date lost its reminder too.
    if (newDue == kNoDate)
        ShowReminder();
    RederivePattern();
    ApplyRecurrenceGreying();
}

// Turns the reminder on, moves it or removes it, depending on the date row. An existing reminder
// keeps its time of day on the new date; a new one takes the proposed time.
void TaskEditorRows::OnReminderDateChanged()
{
    const double day = reminderDate.GetValue();
    if (day == kNoDate) {
        reminderTime.SetNone(true);
        reminderTime.RevertToDefault();
        TaskSetReminderTime(m_task, kNoDate);
    } else {
        DWORD minutes = TaskHasReminder(m_task) ? static_cast<DWORD>(MinutesOfDay(m_task->reminder))
                                                : ProposedReminderMinutes();
        // A day has 1440 minutes, so valid values end at 1439; anything beyond becomes noon.
        if (minutes >= 1440)
            minutes = TimeOfDaySetting::kNoon;
        reminderTime.SetNone(false);
        reminderTime.SetValue(minutes);
        TaskSetReminderTime(m_task, JoinDayAndMinutes(day, minutes));
    }
    ApplyRecurrenceGreying();
}

// When the row has no date, the picker opens on the nearest related one. The start row tries due,
// then reminder; the due row tries reminder; the reminder row tries start, then due. Today is the
// last resort.
double TaskEditorRows::PickerStartDate(DWORD id) const
{
    const double start = startDate.GetValue();
    const double due = dueDate.GetValue();
    const double reminder = reminderDate.GetValue();
    const double reminderOrToday = reminder == kNoDate ? DateToday() : reminder;
    double date;
    switch (id) {
    case kTaskRowStart:
        date = start != kNoDate ? start : due != kNoDate ? due : reminderOrToday;
        break;
    case kTaskRowDue:
        date = due != kNoDate ? due : reminderOrToday;
        break;
    default:
        date = reminder != kNoDate ? reminder
               : start != kNoDate  ? start
               : due != kNoDate    ? due
                                   : DateToday();
        break;
    }
    return WholeDay(date);
}

// Applies the picker's answer to the row and then runs the same handler as any other change. Ids
// that are not date rows and answers other than 0 or 1 change nothing.
bool TaskEditorRows::OnDatePicked(DWORD id, int answer, double date)
{
    DateSetting* row = id == kTaskRowStart  ? &startDate
                       : id == kTaskRowDue ? &dueDate
                       : id == kTaskRowReminderDate ? &reminderDate
                                                    : nullptr;
    if (!row || answer < 0 || answer > 1)
        return false;
    if (answer == 0) {
        // The time row is in its none state until a reminder date exists, so it is given the
        // proposed time before the date is set.
        if (id == kTaskRowReminderDate && row->GetValue() == kNoDate) {
            reminderTime.SetNone(false);
            reminderTime.SetValue(ProposedReminderMinutes());
        }
        row->SetValue(WholeDay(date));
    } else {
        // Choosing none where there was no reminder is not a change, so the task is left alone.
        if (id == kTaskRowReminderDate && row->GetValue() == kNoDate)
            return false;
        row->SetValue(kNoDate);
    }
    OnRowChanged(id);
    return true;
}

// Both rows are set to today before either handler runs. The start handler then finds a due date
// that is not too early, and the due handler finds a start it need not move.
void TaskEditorRows::OnRecurrenceAccepted()
{
    if (m_task && m_task->HasFlag(kItemRecurring) && m_task->HasNoDueDate() &&
        !m_task->HasStartDate()) {
        const double today = DateToday();
        startDate.SetValue(today);
        dueDate.SetValue(today);
        OnRowChanged(kTaskRowStart);
        OnRowChanged(kTaskRowDue);
    }
    ApplyRecurrenceGreying();
}

// Sets the greying from the task's recurrence and the reminder row, so it has to run again after
// either changes. A custom pattern locks the date rows and the reminder time.
void TaskEditorRows::ApplyRecurrenceGreying()
{
    if (!m_task)
        return;
    const bool repeats = m_task->HasFlag(kItemRecurring);
    const int code = repeats ? ClassifyRecurrence(&m_task->Recurrence()) : kRecurNone;
    const bool custom = code == kRecurCustom;
    const bool noReminder = reminderDate.GetValue() == kNoDate;
    startDate.SetShownDisabled(custom);
    dueDate.SetShownDisabled(custom);
    reminderDate.SetShownDisabled(custom);
    // The time is also greyed when there is no reminder date for it to belong to.
    reminderTime.SetShownDisabled(custom || noReminder);
    // A repeating task is never complete as a whole.
    status.SetShownDisabled(code != kRecurNone);
    if (code != kRecurNone)
        status.SetValue(0);
}

void TaskEditorRows::RederivePattern()
{
    RederiveTaskPattern(m_task);
}

// Null or empty text shows the placeholder in the row, but the task gets the text itself, with
// null stored as an empty string.
void TaskEditorRows::SetSubject(const wchar_t* text)
{
    ShowTextOrPlaceholder(&subject, text, kStrEnterText);
    if (m_task)
        m_task->SetSubject(text ? text : L"");
}

void TaskEditorRows::SetNotes(const wchar_t* text)
{
    SetNotesRow(&notes, m_task, text);
}

void TaskEditorRows::SetCategories(const CommaList* list)
{
    SetCategoriesRow(&categories, m_task, list);
}

// An empty subject or category list leaves what the task already has.
void InitNewTask(TaskItem* task, const RmdOptions* reminders, bool undated,
                 const wchar_t* subject, double start, double due, const CommaList* categories)
{
    if (!task)
        return;
    if (undated)
        start = due = kNoDate;
    if (subject && subject[0])
        task->SetSubject(subject);
    // Without a due date, a given start is ignored and no reminder is set.
    if (due == kNoDate) {
        TaskSetDueDate(task, kNoDate);
    } else {
        TaskSetDueDate(task, due);
        TaskSetStartDate(task, start);
        if (reminders && reminders->TaskOn.IsOn()) {
            // The default reminder falls on the start day, or on the due day when there is no
            // start.
            const double base = start != kNoDate ? start : due;
            TaskSetReminderTime(task, JoinDayAndMinutes(base, ProposedMinutes(reminders)));
        } else {
            TaskSetReminderTime(task, kNoDate);
        }
    }
    if (categories && categories->GetCount() > 0)
        task->Categories().Assign(categories);
}

// The due argument is the day the template is laid out from: it becomes the start when the
// template uses one, and the due date otherwise.
void ApplyTaskTemplate(TaskItem* task, const ItemTemplate* t, const wchar_t* subject, double due)
{
    if (!task || !t)
        return;
    task->SetSubject(TemplateSubject(t, subject));
    TaskSetCompleteFlag(task, t->Completed != 0);
    ApplyTemplateTexts(task, t);

    // Cleared first, so a template that does not use a due date, or a call without one, leaves the
    // task undated.
    TaskSetDueDate(task, kNoDate);
    if (due != kNoDate && t->UseDueDate) {
        const int day = WholeDay(due);
        const double reminderLead = t->ReminderMin * kOneMinute;
        if (t->UseStartDate) {
            // The length counts both end days: day 100 with a duration of 3 starts on 100 and is
            // due on 102. Durations below 1 count as one day.
            const int length = t->Duration < 1 ? 1 : t->Duration;
            TaskSetDueDate(task, day + length - 1);
            TaskSetStartDate(task, day);
            // Reminder 1 counts from the due date and 2 from the start. The minutes are added to
            // midnight of that day, so 540 means 9:00 on the day itself.
            if (t->Reminder == 1)
                TaskSetReminderTime(task, task->due + reminderLead);
            else if (t->Reminder == 2)
                TaskSetReminderTime(task, task->start + reminderLead);
        } else {
            TaskSetDueDate(task, day);
            if (t->Reminder == 1)
                TaskSetReminderTime(task, task->due + reminderLead);
        }
    }
    task->importance = t->Priority;
    task->sensitivity = t->Sensitivity;
    // Comes last because the date block above may just have set a reminder, which a completed task
    // must not keep.
    if (t->Completed)
        TaskSetReminderTime(task, kNoDate);
}

// A reminder already on the task is kept; the default one is added only when there is none, the
// option is on and there is a due date.
void PrepareTaskCopy(TaskItem* task, const RmdOptions* reminders)
{
    if (!task)
        return;
    TaskSetCompleteFlag(task, false);
    if (!TaskHasReminder(task) && reminders && reminders->TaskOn.IsOn() &&
        !task->HasNoDueDate()) {
        const double base = task->HasStartDate() ? task->start : task->due;
        TaskSetReminderTime(task, JoinDayAndMinutes(base, ProposedMinutes(reminders)));
    }
}
