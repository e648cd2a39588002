/*
 * Keeps the rows of the appointment editor and the appointment they edit in step. Load defines the
 * rows, fills them from the item and keeps a bare pointer to it, so the item has to outlive their
 * use. From then on OnRowChanged routes a changed row to a handler that adjusts the related rows
 * and then writes the item. The date and time handlers measure a change against the item, which
 * still holds the previous value, so they write it last. PrepareSave turns the rows' dates into
 * their stored form. The free functions at the end fill a new or copied item without touching any
 * row.
 */
#include "Dialogs/editors/AppointmentEditorRows.h"

#include "Dialogs/editors/EditorRows.h"
#include "Dialogs/editors/RecurrenceCodes.h"
#include "core/CommaList.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "core/RefString.h"
#include "pim/AppointmentItem.h"
#include "pim/ItemTemplate.h"
#include "settings/COptions.h"
#include "Dialogs/DialogIds.h"

namespace {

// An entry holds the value that goes into the item, the string id of its label and an optional
// literal text, which is null here because the id supplies the label.
constexpr ChoiceEntry kBusyChoices[] = {
    {0, 445, nullptr}, {1, 447, nullptr}, {2, 444, nullptr}, {3, 446, nullptr}};
constexpr ChoiceEntry kSensitivityChoices[] = {
    {0, 450, nullptr}, {1, 451, nullptr}, {2, 449, nullptr}, {3, 452, nullptr}};

constexpr UINT kStrAttendeeCount = 10100;

// Switching the reminder off clears only the flag: the item keeps its old minutes and the argument
// is ignored.
void SetReminder(AppointmentItem* item, bool on, DWORD minutes)
{
    item->SetFlags(kItemReminder, on);
    if (on)
        item->reminderMinutes = static_cast<int>(minutes);
}

} // namespace

// Load calls this after it has stored the reminder options, because the reminder row takes its
// default from them, and before it fills in any value.
void AppointmentEditorRows::Define()
{
    subject.Define(nullptr, false, kApptRowSubject, nullptr, GetResString(711), nullptr, false,
                   true);
    subject.SetHandledByPage(true);
    location.Define(nullptr, false, kApptRowLocation, nullptr, GetResString(2407), nullptr, false,
                    true);
    location.SetHandledByPage(true);
    RefString none = GetResString(IDS_NONE);
    startDate.Define(nullptr, false, kApptRowStartDate, nullptr, 518, DateToday(), none, false,
                     nullptr, nullptr);
    RefString startTitle = GetResString(517);
    startTime.Define(nullptr, false, kApptRowStartTime, nullptr, L"@", TimeOfDaySetting::kNoon,
                     nullptr, false, startTitle);
    endDate.Define(nullptr, false, kApptRowEndDate, nullptr, 520, DateToday(), none, false,
                   nullptr, nullptr);
    RefString endTitle = GetResString(519);
    endTime.Define(nullptr, false, kApptRowEndTime, nullptr, L"@", TimeOfDaySetting::kNoon,
                   nullptr, false, endTitle);
    allDay.Define(nullptr, false, kApptRowAllDay, nullptr, GetResString(2403), 0, false);
    const DWORD reminderDefault = m_reminders ? m_reminders->Appt.GetValue() : 15;
    reminder.Define(nullptr, false, kApptRowReminder, nullptr, 2402, reminderDefault, none, true,
                    nullptr, ReminderSetting::kMonthOfMinutes);
    recurrence.Define(nullptr, false, kApptRowRecurrence, nullptr, GetResString(2401), nullptr,
                      false, false);
    recurrence.SetHandledByPage(true);
    categories.Define(nullptr, false, kApptRowCategories, nullptr, GetResString(724), nullptr,
                      true, true);
    categories.SetHandledByPage(true);
    attendees.Define(nullptr, false, kApptRowAttendees, nullptr, GetResString(2406), nullptr,
                     true, true);
    attendees.SetHandledByPage(true);
    busyStatus.Define(nullptr, false, kApptRowBusyStatus, nullptr, GetResString(2404), 4,
                      kBusyChoices, 2, true);
    sensitivity.Define(nullptr, false, kApptRowSensitivity, nullptr, GetResString(714), 4,
                       kSensitivityChoices, 0, true);
    notes.Define(nullptr, false, kApptRowNotes, nullptr, GetResString(2405), nullptr, true, true);
    notes.SetHandledByPage(true);
}

void AppointmentEditorRows::Load(AppointmentItem* item, const RmdOptions* reminders,
                                 bool occurrenceOnly)
{
    m_item = item;
    m_reminders = reminders;
    m_occurrenceOnly = occurrenceOnly;
    Define();
    // Without an item the rows stay as Define left them, and OnRowChanged, ApplyGreying and
    // PrepareSave return at once.
    if (!item)
        return;
    ShowTextOrPlaceholder(&subject, item->GetSubject(), kStrEnterText);
    ShowTextOrPlaceholder(&location, item->GetLocation(), kStrEnterText);
    ShowStart(item->start);
    const bool isAllDay = item->HasFlag(kItemAllDay);
    // An all-day item ends at the midnight after its last day; the row shows
    // that last day.
    double shownEnd = item->end;
    // An item from midnight of the 10th to midnight of the 11th shows the 10th as its end. One
    // that ends on its start day, as ApplyAppointmentTemplate makes it, is left alone; otherwise
    // its end would show before its start.
    if (isAllDay && WholeDay(item->end) > WholeDay(item->start))
        shownEnd -= 1;
    ShowEnd(shownEnd);
    // From here on the item holds what the rows show; saving puts an all-day
    // end back after its last day.
    item->end = RowEnd();
    allDay.SetValue(isAllDay ? 1 : 0);
    if (item->HasFlag(kItemReminder)) {
        reminder.SetValue(static_cast<DWORD>(item->reminderMinutes));
    } else {
        reminder.SetNone(true);
    }
    ShowCategories(&categories, &item->Categories());
    ShowAttendees();
    busyStatus.SetValue(item->busyStatus);
    sensitivity.SetValue(item->sensitivity);
    ShowTextOrPlaceholder(&notes, item->GetNotesText(), kStrEnterText);
    // Comes after the all-day row has its value, because the time rows are greyed by that row and
    // not by the item's flag.
    ApplyGreying();
}

SettingItem* AppointmentEditorRows::GetSetting(DWORD id)
{
    switch (id) {
    case kApptRowSubject: return &subject;
    case kApptRowLocation: return &location;
    case kApptRowStartDate: return &startDate;
    case kApptRowStartTime: return &startTime;
    case kApptRowEndDate: return &endDate;
    case kApptRowEndTime: return &endTime;
    case kApptRowAllDay: return &allDay;
    case kApptRowReminder: return &reminder;
    case kApptRowRecurrence: return &recurrence;
    case kApptRowBusyStatus: return &busyStatus;
    case kApptRowSensitivity: return &sensitivity;
    case kApptRowCategories: return &categories;
    case kApptRowNotes: return &notes;
    case kApptRowAttendees: return &attendees;
    default: return nullptr;
    }
}

double AppointmentEditorRows::RowStart() const
{
    return JoinDayAndMinutes(startDate.GetValue(), TimeRowMinutes(&startTime));
}

double AppointmentEditorRows::RowEnd() const
{
    return JoinDayAndMinutes(endDate.GetValue(), TimeRowMinutes(&endTime));
}

void AppointmentEditorRows::ShowStart(double start)
{
    startDate.SetValue(WholeDay(start));
    // TimeRowMinutes reads a row in its none state as its default, so the state is cleared for the
    // new value to count.
    startTime.SetNone(false);
    startTime.SetValue(static_cast<DWORD>(MinutesOfDay(start)));
}

void AppointmentEditorRows::ShowEnd(double end)
{
    endDate.SetValue(WholeDay(end));
    endTime.SetNone(false);
    endTime.SetValue(static_cast<DWORD>(MinutesOfDay(end)));
}

// Overwrites the previous start and end that the handlers compare with, so a handler must work out
// its shift before calling this.
void AppointmentEditorRows::WriteTimes()
{
    m_item->start = RowStart();
    m_item->end = RowEnd();
}

// An occurrence edited on its own must not change the pattern of its series, so nothing happens
// for it.
void AppointmentEditorRows::RederivePattern()
{
    if (!m_occurrenceOnly)
        RederiveAppointmentPattern(m_item);
}

// Rows without a case here, such as the subject and the notes, reach the item through their own
// setters instead.
void AppointmentEditorRows::OnRowChanged(DWORD id)
{
    if (!m_item)
        return;
    switch (id) {
    case kApptRowStartDate: OnStartDateChanged(); break;
    case kApptRowStartTime: OnStartTimeChanged(); break;
    case kApptRowEndDate: OnEndDateChanged(); break;
    case kApptRowEndTime: OnEndTimeChanged(); break;
    case kApptRowAllDay: OnAllDayChanged(); break;
    case kApptRowReminder: OnReminderChanged(); break;
    case kApptRowBusyStatus:
        if (m_item->busyStatus != busyStatus.GetValue())
            m_item->busyStatus = busyStatus.GetValue();
        break;
    case kApptRowSensitivity:
        if (m_item->sensitivity != sensitivity.GetValue())
            m_item->sensitivity = sensitivity.GetValue();
        break;
    default:
        break;
    }
}

// Moves the end by as many days as the start, so the length stays the same: with 10th to 11th, a
// start moved to the 12th gives an end on the 13th. The pattern is derived again because its
// weekday or day of month comes from the start.
void AppointmentEditorRows::OnStartDateChanged()
{
    const int shift = WholeDay(startDate.GetValue()) - WholeDay(m_item->start);
    if (shift != 0)
        endDate.SetValue(WholeDay(endDate.GetValue()) + shift);
    WriteTimes();
    RederivePattern();
}

// Moves the end by the same number of minutes: 9:00 to 10:00 becomes 10:30 to 11:30 when the start
// is set to 10:30. The pattern needs no update, as it depends on the start's day and not on its
// time.
void AppointmentEditorRows::OnStartTimeChanged()
{
    const int shift =
        static_cast<int>(TimeRowMinutes(&startTime)) - MinutesOfDay(m_item->start);
    if (shift != 0) {
        // The end is shifted as one date with its time, so that passing midnight also moves the
        // end date row.
        double end = RowEnd();
        AddMinutes(end, shift);
        ShowEnd(end);
    }
    WriteTimes();
}

// An end on or after the start day only changes the length. An end before it pulls the start back
// by the same number of days: with 10th to 12th, an end set to the 8th is a shift of -4 and puts
// the start on the 6th.
void AppointmentEditorRows::OnEndDateChanged()
{
    const int newEnd = WholeDay(endDate.GetValue());
    // This relies on the item's end being the day the row showed before, which is why Load writes
    // the shown end of an all-day item back into it.
    const int shift = newEnd - WholeDay(m_item->end);
    if (shift != 0 && newEnd < WholeDay(startDate.GetValue())) {
        startDate.SetValue(WholeDay(startDate.GetValue()) + shift);
        WriteTimes();
        RederivePattern();
        return;
    }
    WriteTimes();
}

// An end before the start takes the start with it, leaving an appointment of no length: with a
// start at 9:00, an end set to 8:00 makes both 8:00. ShowStart also sets the date row, hence the
// new pattern.
void AppointmentEditorRows::OnEndTimeChanged()
{
    if (RowEnd() < RowStart())
        ShowStart(RowEnd());
    WriteTimes();
    RederivePattern();
}

void AppointmentEditorRows::OnAllDayChanged()
{
    const bool on = allDay.IsOn();
    // Only a real switch resets the reminder; a notification without a change keeps the minutes
    // the user chose.
    if (on != m_item->HasFlag(kItemAllDay)) {
        m_item->SetFlags(kItemAllDay, on);
        // All-day items and timed ones have separate default reminder times. The default is cut to
        // the row's maximum, so that the row and the item get the same number.
        if (m_reminders && m_reminders->ApptOn.IsOn()) {
            DWORD minutes = on ? m_reminders->Event.GetValue() : m_reminders->Appt.GetValue();
            if (minutes > reminder.GetMaximum())
                minutes = reminder.GetMaximum();
            reminder.SetValue(minutes);
            SetReminder(m_item, true, minutes);
        } else {
            reminder.SetNone(true);
            reminder.RevertToDefault();
            SetReminder(m_item, false, 0);
        }
    }
    ApplyGreying();
}

// The item keeps its minutes when the row goes to none, since only the flag is cleared.
void AppointmentEditorRows::OnReminderChanged()
{
    if (reminder.IsNone()) {
        if (m_item->HasFlag(kItemReminder))
            SetReminder(m_item, false, 0);
    } else {
        SetReminder(m_item, true, reminder.GetValue());
    }
}

void AppointmentEditorRows::ApplyGreying()
{
    if (!m_item)
        return;
    recurrence.SetShownDisabled(m_occurrenceOnly);
    categories.SetShownDisabled(m_occurrenceOnly);
    attendees.SetShownDisabled(m_occurrenceOnly);
    sensitivity.SetShownDisabled(m_occurrenceOnly);
    // ApplyRecurrenceCode leaves a custom pattern as it is, so a moved date would not reach the
    // pattern; the date rows are greyed for that reason. An occurrence edited on its own is
    // exempt, because its dates do not touch the pattern.
    const bool custom = !m_occurrenceOnly && m_item->HasFlag(kItemRecurring) &&
                        ClassifyRecurrence(&m_item->Recurrence()) == kRecurCustom;
    startDate.SetShownDisabled(custom);
    endDate.SetShownDisabled(custom);
    const bool times = !allDay.IsOn();
    startTime.SetShownDisabled(!times);
    endTime.SetShownDisabled(!times);
}

// Undoes the shift made in Load: an all-day item shown from the 10th to the 12th is stored from
// midnight of the 10th to midnight of the 13th. Both dates come from the rows and not from the
// item, so a second call does not add another day. The pattern is derived last, from the final
// start.
void AppointmentEditorRows::PrepareSave()
{
    if (!m_item)
        return;
    if (m_item->HasFlag(kItemAllDay)) {
        m_item->start = WholeDay(startDate.GetValue());
        m_item->end = WholeDay(endDate.GetValue()) + 1;
    } else {
        WriteTimes();
    }
    RederivePattern();
}

// An empty or null text shows the placeholder in the row, while the item gets an empty string and
// never the placeholder.
void AppointmentEditorRows::SetSubject(const wchar_t* text)
{
    ShowTextOrPlaceholder(&subject, text, kStrEnterText);
    if (m_item)
        m_item->SetSubject(text ? text : L"");
}

void AppointmentEditorRows::SetLocation(const wchar_t* text)
{
    ShowTextOrPlaceholder(&location, text, kStrEnterText);
    if (m_item)
        m_item->SetLocation(text ? text : L"");
}

void AppointmentEditorRows::SetNotes(const wchar_t* text)
{
    SetNotesRow(&notes, m_item, text);
}

void AppointmentEditorRows::SetCategories(const CommaList* list)
{
    SetCategoriesRow(&categories, m_item, list);
}

void AppointmentEditorRows::ShowAttendees()
{
    int count = 0;
    const AttendeeEntry* entries = m_item ? m_item->Attendees().GetEntries(&count) : nullptr;
    if (!entries || count <= 0) {
        attendees.SetText(GetResString(kStrNoEntries));
    } else if (count == 1) {
        // A single attendee without a name is shown by address.
        attendees.SetText(entries[0].name[0] ? entries[0].name : entries[0].address);
    } else {
        RefString text;
        text.Format(GetResString(kStrAttendeeCount), count);
        attendees.SetText(text);
    }
}

// Fills only what the caller gave or the options supply; an empty subject or category list leaves
// the item's own.
void InitNewAppointment(AppointmentItem* item, const RmdOptions* reminders, DWORD defaultMinutes,
                        const wchar_t* subject, double start, double end,
                        const CommaList* categories)
{
    if (!item)
        return;
    if (subject && subject[0])
        item->SetSubject(subject);
    // Half a day after midnight is noon. A given end is dropped along with the missing start, so
    // with a default length of 60 minutes the item runs from 12:00 to 13:00.
    if (start == kNoDate) {
        start = DateToday() + 0.5;
        end = kNoDate;
    }
    if (end == kNoDate) {
        end = start;
        AddMinutes(end, static_cast<int>(defaultMinutes));
    }
    item->start = start;
    item->end = end;
    const bool on = reminders && reminders->ApptOn.IsOn();
    SetReminder(item, on, on ? reminders->Appt.GetValue() : 0);
    if (categories && categories->GetCount() > 0)
        item->Categories().Assign(categories);
}

// Only the day of the given start is used, since the time comes from the template: a Start of 540
// and a Duration of 90 give 9:00 to 10:30.
void ApplyAppointmentTemplate(AppointmentItem* item, const ItemTemplate* t, const wchar_t* subject,
                              double start)
{
    if (!item || !t)
        return;
    item->SetSubject(TemplateSubject(t, subject));
    item->SetLocation(t->GetLocation());
    ApplyTemplateTexts(item, t);
    const double day = start == kNoDate ? DateToday() : WholeDay(start);
    if (t->AllDay) {
        // The end is the start day itself here; PrepareSave later moves it to the following
        // midnight.
        item->start = item->end = day;
        item->SetFlags(kItemAllDay, true);
    } else {
        item->start = day + t->Start * kOneMinute;
        item->end = item->start + t->Duration * kOneMinute;
        item->SetFlags(kItemAllDay, false);
    }
    SetReminder(item, t->Reminder != 0, static_cast<DWORD>(t->ReminderMin));
    item->busyStatus = t->Status;
    item->sensitivity = t->Sensitivity;
}

// A reminder the source already has is kept with its minutes.
void PrepareAppointmentCopy(AppointmentItem* item, const RmdOptions* reminders)
{
    if (item && !item->HasFlag(kItemReminder) && reminders && reminders->ApptOn.IsOn())
        SetReminder(item, true, reminders->Appt.GetValue());
}
