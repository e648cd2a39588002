#pragma once

#include <windows.h>

#include "Dialogs/templates/ItemTemplateEditor.h"
#include "settings/ChoiceSetting.h"
#include "settings/TextSetting.h"
#include "settings/TimeOfDaySetting.h"
#include "settings/ToggleSetting.h"

// Edits one task template: subject, priority, completion, whether the new
// task has a start and a due date and how many days lie between them, the
// reminder, categories, sensitivity and notes. OK saves it to its file.
class TaskTemplateEditor : public ItemTemplateEditor {
public:
    enum RowId : DWORD {
        kRowSubject = 100,
        kRowPriority = 101,
        kRowCompleted = 102,
        kRowUseStartDate = 103,
        kRowUseDueDate = 104,
        kRowDuration = 105,
        kRowReminder = 106,
        kRowReminderTime = 107,
        kRowCategories = 108,
        kRowSensitivity = 109,
        kRowNotes = 110,
    };
    static constexpr int kMaxDurationDays = 31;

    // 1 when the new template was saved.
    static INT_PTR ShowNew(HWND parent);
    // A file that cannot be read (or none) opens as a new template. 1 when
    // saved.
    static INT_PTR ShowFile(HWND parent, const wchar_t* path);

    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;
    void OnRowChanged(int index, DWORD id) override;

    // The template's rules when a row changed, without a window.
    static void ApplyRowChange(ItemTemplate& t, DWORD id, int value);

protected:
    void MakeNew() override;

private:
    // The rows show the template's dates, duration and reminder, greyed
    // where they mean nothing.
    void ApplyRowStates();

    TextSetting m_subject;
    ChoiceSetting m_priority;
    ChoiceSetting m_completed;
    ToggleSetting m_useStartDate;
    ToggleSetting m_useDueDate;
    ChoiceSetting m_duration;
    ChoiceSetting m_reminder;
    TimeOfDaySetting m_reminderTime;
    TextSetting m_categories;
    ChoiceSetting m_sensitivity;
    TextSetting m_notes;

    wchar_t m_durationTexts[kMaxDurationDays + 1][64] = {};
    ChoiceEntry m_durationChoices[kMaxDurationDays + 1] = {};
};
