#pragma once

#include <windows.h>

#include "Dialogs/templates/ItemTemplateEditor.h"
#include "settings/ChoiceSetting.h"
#include "settings/ReminderSetting.h"
#include "settings/TextSetting.h"
#include "settings/TimeOfDaySetting.h"
#include "settings/ToggleSetting.h"

// Edits one appointment template: subject, location, start, duration, all
// day, reminder, categories, busy status, sensitivity and notes. OK saves it
// to its file (a new numbered file for a new template).
class AppointmentTemplateEditor : public ItemTemplateEditor {
public:
    enum RowId : DWORD {
        kRowSubject = 100,
        kRowLocation = 101,
        kRowStart = 102,
        kRowDuration = 103,
        kRowAllDay = 104,
        kRowReminder = 105,
        kRowStatus = 107,
        kRowSensitivity = 108,
        kRowCategories = 109,
        kRowNotes = 110,
    };

    // 1 when the new template was saved.
    static INT_PTR ShowNew(HWND parent);
    // A file that cannot be read (or none) opens as a new template. 1 when
    // saved.
    static INT_PTR ShowFile(HWND parent, const wchar_t* path);

    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;
    void OnRowChanged(int index, DWORD id) override;

protected:
    void MakeNew() override;

private:
    void GreyTimeRows();

    TextSetting m_subject;
    TextSetting m_location;
    TimeOfDaySetting m_start;
    ReminderSetting m_duration;
    ToggleSetting m_allDay;
    ReminderSetting m_reminder;
    TextSetting m_categories;
    ChoiceSetting m_status;
    ChoiceSetting m_sensitivity;
    TextSetting m_notes;
};

// The sensitivity choices both template editors offer.
extern const ChoiceEntry kTemplateSensitivityChoices[4];
