#pragma once

#include <windows.h>

#include "settings/ChoiceSetting.h"
#include "settings/DateSetting.h"
#include "settings/ReminderSetting.h"
#include "settings/TextSetting.h"
#include "settings/TimeOfDaySetting.h"
#include "settings/ToggleSetting.h"

class AppointmentItem;
class CommaList;
class ItemTemplate;
struct RmdOptions;

// Row ids of the appointment editor.
enum AppointmentRowId : DWORD {
    kApptRowSubject = 100,
    kApptRowLocation = 101,
    kApptRowStartDate = 102,
    kApptRowStartTime = 103,
    kApptRowEndDate = 104,
    kApptRowEndTime = 105,
    kApptRowAllDay = 106,
    kApptRowReminder = 107,
    kApptRowRecurrence = 108,
    kApptRowBusyStatus = 109,
    kApptRowSensitivity = 110,
    kApptRowCategories = 111,
    kApptRowNotes = 112,
    kApptRowAttendees = 113,
};

// The rows of the appointment editor and the rules that keep them and the
// appointment in step: the end follows the start, the start gives way to an
// end before it, all day greys the times and resets the reminder, and the
// pattern follows a moved start. No window: the editor page shows these
// settings and calls in here.
class AppointmentEditorRows {
public:
    AppointmentEditorRows() = default;
    AppointmentEditorRows(const AppointmentEditorRows&) = delete;
    AppointmentEditorRows& operator=(const AppointmentEditorRows&) = delete;

    // Defines the settings and fills them from the item. Editing one
    // occurrence leaves the series' pattern alone.
    void Load(AppointmentItem* item, const RmdOptions* reminders, bool occurrenceOnly);
    AppointmentItem* GetItem() const { return m_item; }

    // A row's value changed (the item follows).
    void OnRowChanged(DWORD id);
    // The greying of the rows the item cannot change: the series' rows of
    // an occurrence, the dates of a custom pattern, the times of an all-day
    // item.
    void ApplyGreying();
    // The item as it is saved: an all-day item from the start day's midnight
    // to the midnight after the end day, and the pattern from the start.
    void PrepareSave();

    void SetSubject(const wchar_t* text);
    void SetLocation(const wchar_t* text);
    void SetNotes(const wchar_t* text);
    void SetCategories(const CommaList* categories);
    // The attendee row shows the item's attendees.
    void ShowAttendees();

    SettingItem* GetSetting(DWORD id);
    // Start and end as the rows show them.
    double RowStart() const;
    double RowEnd() const;

    TextSetting subject;
    TextSetting location;
    DateSetting startDate;
    TimeOfDaySetting startTime;
    DateSetting endDate;
    TimeOfDaySetting endTime;
    ToggleSetting allDay;
    ReminderSetting reminder;
    TextSetting recurrence;
    TextSetting categories;
    TextSetting attendees;
    ChoiceSetting busyStatus;
    ChoiceSetting sensitivity;
    TextSetting notes;

private:
    void Define();
    void ShowStart(double start);
    void ShowEnd(double end);
    // Writes the rows' start and end into the item.
    void WriteTimes();
    void RederivePattern();
    void OnStartDateChanged();
    void OnStartTimeChanged();
    void OnEndDateChanged();
    void OnEndTimeChanged();
    void OnAllDayChanged();
    void OnReminderChanged();

    AppointmentItem* m_item = nullptr;
    const RmdOptions* m_reminders = nullptr;
    bool m_occurrenceOnly = false;
};

// A new appointment as the editor starts it without a template: the given
// start and end (today at noon and the default length when missing), the
// default reminder, the subject and the categories.
void InitNewAppointment(AppointmentItem* item, const RmdOptions* reminders, DWORD defaultMinutes,
                        const wchar_t* subject, double start, double end,
                        const CommaList* categories);
// A new appointment from a template, on the given start's day (today when
// none was given).
void ApplyAppointmentTemplate(AppointmentItem* item, const ItemTemplate* itemTemplate,
                              const wchar_t* subject, double start);
// An appointment edited as a copy gets the default reminder when it has none.
void PrepareAppointmentCopy(AppointmentItem* item, const RmdOptions* reminders);
