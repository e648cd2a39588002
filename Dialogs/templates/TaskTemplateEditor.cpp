/*
 * Edits a task template through a list of setting rows. AddRows defines the rows from m_template
 * and brings them in line with it; later changes arrive in OnRowChanged, which reads the row, lets
 * ApplyRowChange settle the rules between dates, duration and reminder in the template, and has
 * ApplyRowStates write the outcome back to the rows. For these fields the template is the
 * authority and the rows only mirror it. Rows that need an editor of their own go through
 * OnRowAction instead.
 */
#include "Dialogs/templates/TaskTemplateEditor.h"

#include <cwchar>

#include "Dialogs/templates/AppointmentTemplateEditor.h"
#include "Dialogs/templates/QuickTextDialog.h"
#include "core/LanguageModule.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/templates/TemplateIds.h"

namespace {

constexpr int kHeaderIcon = 275;
constexpr UINT kStringDaysFormat = 742;

// A reminder time no task keeps: the row then shows noon.
constexpr int kMinutesPerDay = 1440;
constexpr int kNoonMinutes = 720;
// Where the reminder time goes back to when the dates are turned off.
constexpr int kDefaultReminderMinutes = 480;

// These numbers are stored in the template's Reminder field and are also the values of
// kReminderChoices, so they pass between row and template without any mapping.
enum Reminder : int { kNoReminder = 0, kReminderOnDue = 1, kReminderOnStart = 2 };

// AddRows passes the length of these tables to Define as a literal number, so adding an entry
// means changing the count there too.
const ChoiceEntry kPriorityChoices[] = {
    {0, 475, nullptr},
    {1, 474, nullptr},
    {2, 473, nullptr},
};
const ChoiceEntry kCompletedChoices[] = {
    {1, 526, nullptr},
    {0, 454, nullptr},
};
const ChoiceEntry kReminderChoices[] = {
    {kNoReminder, 723, nullptr},
    {kReminderOnDue, 521, nullptr},
    {kReminderOnStart, 727, nullptr},
};

// Without dates nothing is left to measure a duration from or hang a reminder on, so those fields
// are reset together. The reminder time returns to 480 minutes, which is 08:00.
void ClearDates(ItemTemplate& t)
{
    t.UseStartDate = 0;
    t.UseDueDate = 0;
    t.ReminderMin = kDefaultReminderMinutes;
    t.Reminder = kNoReminder;
    t.Duration = 0;
}

} // namespace

INT_PTR TaskTemplateEditor::ShowNew(HWND parent)
{
    return ShowFile(parent, nullptr);
}

INT_PTR TaskTemplateEditor::ShowFile(HWND parent, const wchar_t* path)
{
    TaskTemplateEditor editor;
    return editor.Run(parent, path, IDS_TEMPLATE_TASK_TEMPLATE_EDITOR_TITLE, kHeaderIcon);
}

void TaskTemplateEditor::MakeNew()
{
    m_template.MakeTask();
}

// The start values given to Define for the duration (1) and the reminder time (noon) are
// placeholders: ApplyRowStates replaces them from the template before FinishRows runs.
int TaskTemplateEditor::AddRows(HWND dialog, WPARAM, LPARAM)
{
    const ItemTemplate& t = m_template;
    DefineTextRow(m_subject, kRowSubject, 711, t.GetSubject(), IDS_ENTER_TEXT, false);

    m_priority.Define(nullptr, false, kRowPriority, nullptr, GetResString(712), 3,
                      kPriorityChoices, t.Priority, false);
    m_priority.SetAlwaysShowValue(true);
    AddRow(m_priority, kRowPriority);
    m_completed.Define(nullptr, false, kRowCompleted, nullptr, GetResString(2404), 2,
                       kCompletedChoices, t.Completed, false);
    m_completed.SetAlwaysShowValue(true);
    AddRow(m_completed, kRowCompleted);
    m_useStartDate.Define(nullptr, false, kRowUseStartDate, nullptr, GetResString(727),
                          t.UseStartDate ? 1 : 0, false);
    AddRow(m_useStartDate, kRowUseStartDate);
    m_useDueDate.Define(nullptr, false, kRowUseDueDate, nullptr, GetResString(521),
                        t.UseDueDate ? 1 : 0, false);
    AddRow(m_useDueDate, kRowUseDueDate);

    // Builds 32 choices, 0 to 31 days, so the index of a choice equals its value. One day has its
    // own string; the others, 0 included, fill the number into a format string that must take
    // exactly one int.
    for (int days = 0; days <= kMaxDurationDays; ++days) {
        if (days == 1)
            wcsncpy_s(m_durationTexts[days], GetResString(IDS_TEMPLATE_ONE_DAY), _TRUNCATE);
        else
            _snwprintf_s(m_durationTexts[days], _TRUNCATE, GetResString(kStringDaysFormat), days);
        // The choice points into m_durationTexts instead of holding the text, which is why both
        // arrays are members that last as long as the row.
        m_durationChoices[days] = {days, 0, m_durationTexts[days]};
    }
    m_duration.Define(nullptr, false, kRowDuration, nullptr, GetResString(19313),
                      kMaxDurationDays + 1, m_durationChoices, 1, false);
    m_duration.SetAlwaysShowValue(true);
    AddRow(m_duration, kRowDuration);
    m_reminder.Define(nullptr, false, kRowReminder, nullptr, GetResString(2402), 3,
                      kReminderChoices, t.Reminder, false);
    m_reminder.SetAlwaysShowValue(true);
    AddRow(m_reminder, kRowReminder);
    m_reminderTime.Define(nullptr, false, kRowReminderTime, nullptr, L"@", kNoonMinutes, L" ",
                          false, GetResString(915));
    m_reminderTime.SetAlwaysShowValue(true);
    AddRow(m_reminderTime, kRowReminderTime);

    DefineTextRow(m_categories, kRowCategories, 724, t.GetCategories(), IDS_NO_CATEGORIES, false);
    m_sensitivity.Define(nullptr, false, kRowSensitivity, nullptr, GetResString(714), 4,
                         kTemplateSensitivityChoices, t.Sensitivity, false);
    m_sensitivity.SetAlwaysShowValue(true);
    AddRow(m_sensitivity, kRowSensitivity);
    DefineTextRow(m_notes, kRowNotes, 2405, t.GetNotes(), IDS_ENTER_TEXT, true);

    ApplyRowStates();
    FinishRows(dialog);
    return 0;
}

// Reads the template without changing it. Values outside a row's range are replaced for display
// only: a Duration of 40 is shown as 1, and this method leaves the 40 in the template.
void TaskTemplateEditor::ApplyRowStates()
{
    const ItemTemplate& t = m_template;
    m_useStartDate.SetValue(t.UseStartDate ? 1 : 0);
    m_useDueDate.SetValue(t.UseDueDate ? 1 : 0);
    m_duration.SetValue(t.Duration >= 0 && t.Duration <= kMaxDurationDays ? t.Duration : 1);
    const bool due = t.UseDueDate != 0;
    if (due) {
        m_reminder.SetValue(t.Reminder);
        m_reminderTime.SetValue(static_cast<DWORD>(
            t.ReminderMin >= 0 && t.ReminderMin < kMinutesPerDay ? t.ReminderMin : kNoonMinutes));
    } else {
        m_reminder.SetValue(kNoReminder);
    }
    SetRowGreyed(m_reminder, !due);
    SetRowGreyed(m_duration, !due);
    // The time row follows the reminder, not the due date: it shows no time while there is no
    // reminder.
    const bool noReminder = t.Reminder == kNoReminder;
    m_reminderTime.SetNone(noReminder);
    SetRowGreyed(m_reminderTime, noReminder);
}

// Keeps the date fields consistent: a start date brings a due date with it, and switching the due
// date off removes the start date as well.
void TaskTemplateEditor::ApplyRowChange(ItemTemplate& t, DWORD id, int value)
{
    switch (id) {
    case kRowPriority:
        t.Priority = value;
        break;
    case kRowCompleted:
        t.Completed = value;
        break;
    case kRowSensitivity:
        t.Sensitivity = value;
        break;
    case kRowUseStartDate: {
        t.UseStartDate = value ? 1 : 0;
        if (t.UseStartDate) {
            t.UseDueDate = 1;
        } else if (!t.UseDueDate) {
            ClearDates(t);
            break;
        } else if (t.Reminder == kReminderOnStart) {
            // The start date is gone but the due date remains, so a reminder tied to the start
            // moves to the due date.
            t.Reminder = kReminderOnDue;
        }
        // At least the due date is on here, and a duration of 0 stands for no dates. Switching the
        // start date on in a template with no dates and Duration 0 thus ends with both dates on
        // and Duration 1.
        if (t.Duration == 0)
            t.Duration = 1;
        break;
    }
    case kRowUseDueDate:
        t.UseDueDate = value ? 1 : 0;
        if (!t.UseDueDate)
            ClearDates(t);
        else if (t.Duration == 0)
            t.Duration = 1;
        break;
    case kRowDuration:
        t.Duration = value;
        // Choosing 0 days is another way to switch the dates off, and it takes the reminder along.
        if (value == 0)
            ClearDates(t);
        break;
    case kRowReminder:
        // A reminder needs a date that is in use. If the chosen one is off the other is taken, and
        // with neither there is none: choosing the start while only the due date is on stores
        // kReminderOnDue.
        if (value == kReminderOnDue)
            t.Reminder = t.UseDueDate ? kReminderOnDue
                         : t.UseStartDate ? kReminderOnStart
                                          : kNoReminder;
        else if (value == kReminderOnStart)
            t.Reminder = t.UseStartDate ? kReminderOnStart
                         : t.UseDueDate ? kReminderOnDue
                                        : kNoReminder;
        else
            t.Reminder = kNoReminder;
        break;
    case kRowReminderTime:
        t.ReminderMin = value;
        break;
    default:
        break;
    }
}

int TaskTemplateEditor::OnRowAction(int, DWORD id, wchar_t character)
{
    switch (id) {
    case kRowSubject:
        EditQuickTextRow(m_subject, false, QuickTextDialog::kTaskSubject, character);
        break;
    case kRowCategories:
        EditCategoriesRow(m_categories);
        break;
    case kRowNotes:
        EditNotesRow(m_notes, character);
        break;
    default:
        break;
    }
    return 1;
}

// Ids not listed here, such as the subject and notes rows, return before the template is touched.
void TaskTemplateEditor::OnRowChanged(int, DWORD id)
{
    int value = 0;
    switch (id) {
    case kRowPriority:
        value = m_priority.GetValue();
        break;
    case kRowCompleted:
        value = m_completed.GetValue();
        break;
    case kRowSensitivity:
        value = m_sensitivity.GetValue();
        break;
    case kRowUseStartDate:
        value = m_useStartDate.GetValue();
        break;
    case kRowUseDueDate:
        value = m_useDueDate.GetValue();
        break;
    case kRowDuration:
        value = m_duration.GetValue();
        break;
    case kRowReminder:
        value = m_reminder.GetValue();
        break;
    case kRowReminderTime:
        // While it shows no time the row stands for the time it goes back to.
        value = static_cast<int>(m_reminderTime.GetValue());
        break;
    default:
        return;
    }
    ApplyRowChange(m_template, id, value);
    // Relies on the RowId order: 103 to 107 are the date, duration and reminder rows, and one
    // change among them can alter several others. A new row that takes part in these rules needs
    // an id inside this range to be refreshed.
    if (id >= kRowUseStartDate && id <= kRowReminderTime) {
        ApplyRowStates();
        m_list.RedrawAll();
    }
}
