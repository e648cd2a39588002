/*
 * Shows an appointment template as a page of setting rows and carries each edit back into
 * m_template, the object that gets saved. ShowNew and ShowFile go through the base class's Run,
 * which loads or makes the template before the dialog opens, and AddRows then fills the rows from
 * it. Text rows are edited by the base class's editors, called from OnRowAction; the other rows
 * hold their own value and are read back in OnRowChanged.
 */
#include "Dialogs/templates/AppointmentTemplateEditor.h"

#include "Dialogs/templates/QuickTextDialog.h"
#include "core/LanguageModule.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/templates/TemplateIds.h"

namespace {

constexpr int kHeaderIcon = 276;

// The first number of an entry is the value kept in the template's Status. AddRows passes the
// count 4 by hand, so it has to change together with this table.
const ChoiceEntry kStatusChoices[] = {
    {0, 445, nullptr},
    {1, 447, nullptr},
    {2, 444, nullptr},
    {3, 446, nullptr},
};

} // namespace

// The size stands here, in the header's declaration and in the Define call of AddRows; the three
// must agree.
const ChoiceEntry kTemplateSensitivityChoices[4] = {
    {0, 450, nullptr},
    {1, 451, nullptr},
    {2, 449, nullptr},
    {3, 452, nullptr},
};

INT_PTR AppointmentTemplateEditor::ShowNew(HWND parent)
{
    return ShowFile(parent, nullptr);
}

// The editor can live on the stack because the dialog is modal: Run returns after it has closed.
INT_PTR AppointmentTemplateEditor::ShowFile(HWND parent, const wchar_t* path)
{
    AppointmentTemplateEditor editor;
    return editor.Run(parent, path, IDS_TEMPLATE_APPOINTMENT_TEMPLATE_EDITOR_TITLE, kHeaderIcon);
}

void AppointmentTemplateEditor::MakeNew()
{
    m_template.MakeAppointment();
}

int AppointmentTemplateEditor::AddRows(HWND dialog, WPARAM, LPARAM)
{
    const ItemTemplate& t = m_template;
    DefineTextRow(m_subject, kRowSubject, 711, t.GetSubject(), IDS_ENTER_TEXT, false);
    DefineTextRow(m_location, kRowLocation, 2407, t.GetLocation(), IDS_ENTER_TEXT, false);

    m_start.Define(nullptr, false, kRowStart, nullptr, MAKEINTRESOURCEW(518),
                   static_cast<DWORD>(t.Start), GetResString(IDS_NONE), true, GetResString(517));
    AddRow(m_start, kRowStart);
    m_duration.Define(nullptr, false, kRowDuration, nullptr, 19313, static_cast<DWORD>(t.Duration),
                      GetResString(IDS_NONE), false, nullptr, ReminderSetting::kMonthOfMinutes);
    m_duration.SetAlwaysShowValue(true);
    AddRow(m_duration, kRowDuration);
    m_allDay.Define(nullptr, false, kRowAllDay, nullptr, GetResString(2403), t.AllDay ? 1 : 0,
                    false);
    AddRow(m_allDay, kRowAllDay);
    m_reminder.Define(nullptr, false, kRowReminder, nullptr, 2402,
                      static_cast<DWORD>(t.ReminderMin), GetResString(IDS_NONE), true, nullptr,
                      ReminderSetting::kMonthOfMinutes);
    // Whether there is a reminder and how long it is are two fields. Define takes the minutes in
    // either case, and Reminder 0 is then laid over them as "none".
    m_reminder.SetNone(t.Reminder == 0);
    m_reminder.SetAlwaysShowValue(true);
    AddRow(m_reminder, kRowReminder);
    m_start.SetAlwaysShowValue(true);

    DefineTextRow(m_categories, kRowCategories, 724, t.GetCategories(), IDS_NO_CATEGORIES, false);
    m_status.Define(nullptr, false, kRowStatus, nullptr, GetResString(2404), 4, kStatusChoices,
                    t.Status, false);
    m_status.SetAlwaysShowValue(true);
    AddRow(m_status, kRowStatus);
    m_sensitivity.Define(nullptr, false, kRowSensitivity, nullptr, GetResString(714), 4,
                         kTemplateSensitivityChoices, t.Sensitivity, false);
    m_sensitivity.SetAlwaysShowValue(true);
    AddRow(m_sensitivity, kRowSensitivity);
    DefineTextRow(m_notes, kRowNotes, 2405, t.GetNotes(), IDS_ENTER_TEXT, true);

    // Greying needs the rows defined, and comes before FinishRows fills the list so that the first
    // display already shows it.
    GreyTimeRows();
    FinishRows(dialog);
    return 0;
}

// Only the rows are greyed. Start and Duration keep their values in m_template, so they are still
// there when all day is switched off again.
void AppointmentTemplateEditor::GreyTimeRows()
{
    const bool allDay = m_template.AllDay == 1;
    SetRowGreyed(m_start, allDay);
    SetRowGreyed(m_duration, allDay);
}

// Rows that are not text need nothing here, as their edits arrive in OnRowChanged. The result is 1
// even when an editor was cancelled.
int AppointmentTemplateEditor::OnRowAction(int, DWORD id, wchar_t character)
{
    switch (id) {
    case kRowSubject:
        EditQuickTextRow(m_subject, false, QuickTextDialog::kApptSubject, character);
        break;
    case kRowLocation:
        EditQuickTextRow(m_location, true, QuickTextDialog::kApptLocation, character);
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

void AppointmentTemplateEditor::OnRowChanged(int, DWORD id)
{
    ItemTemplate& t = m_template;
    switch (id) {
    case kRowStart:
        t.Start = static_cast<int>(m_start.GetValue());
        if (m_start.IsNone()) {
            // "None" is no start time: the row goes back to the time it had.
            m_start.SetNone(false);
            SetActiveWindow(m_hwnd);
            SetFocus(m_hwnd);
        }
        break;
    case kRowDuration:
        t.Duration = static_cast<int>(m_duration.GetValue());
        break;
    case kRowAllDay:
        // Stored as exactly 1 or 0, since GreyTimeRows compares with 1.
        t.AllDay = m_allDay.GetValue() ? 1 : 0;
        break;
    case kRowReminder:
        // "None" leaves ReminderMin alone: a template with 15 minutes then holds Reminder 0 and
        // still 15.
        if (m_reminder.IsNone()) {
            t.Reminder = 0;
        } else {
            t.Reminder = 1;
            t.ReminderMin = static_cast<int>(m_reminder.GetValue());
        }
        break;
    case kRowStatus:
        t.Status = m_status.GetValue();
        // No other row depends on the status or the sensitivity, so both leave before the greying
        // and the full redraw.
        return;
    case kRowSensitivity:
        t.Sensitivity = m_sensitivity.GetValue();
        return;
    default:
        return;
    }
    // Greying comes before RedrawAll, so that the redraw shows the new state.
    if (id == kRowStart || id == kRowAllDay || id == kRowReminder)
        GreyTimeRows();
    m_list.RedrawAll();
}
