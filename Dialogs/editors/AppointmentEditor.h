#pragma once

#include <windows.h>

#include <pimstore.h>

#include <memory>

#include "Dialogs/editors/AppointmentEditorRows.h"
#include "Dialogs/editors/ItemEditorPage.h"
#include "pim/AppointmentItem.h"

class CommaList512;

// Creates or edits one appointment as a page of rows: subject, location,
// start and end, all day, reminder, recurrence, categories, attendees, busy
// status, sensitivity and notes. It works on a private copy of the item and
// writes it through the store only when the user accepts; Cancel and the
// Back key leave the store as it was. The caller builds the editor on its
// stack, calls one entry point and destroys it. UI thread only.
class AppointmentEditor : public ItemEditorPage {
public:
    AppointmentEditor() = default;
    ~AppointmentEditor() override;

    // Dates are OLE dates, 949998.0 when not given. 1 when the user
    // accepted and the item was saved, 0 when cancelled or when no item
    // could be made.
    INT_PTR NewItem(HWND owner, const wchar_t* subject, double start, double end,
                    const CommaList512* categories, CEOID contactOid);
    // 0 when the item cannot be opened (or the user cancelled the question
    // whether to open one occurrence); with asCopy the item is saved as a
    // new one.
    INT_PTR EditItem(HWND owner, CEOID oid, double occurrenceDate, bool asCopy);

    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;
    void OnRowChanged(int index, DWORD id) override;

    AppointmentEditorRows& GetModel() { return m_model; }
    AppointmentItem* GetItem() const { return m_item.get(); }

private:
    INT_PTR Run(HWND owner, const wchar_t* title);
    void Save() override;
    // Asks the device's contact chooser for one address of the contact and
    // makes it the item's attendee; nothing when the choice fails.
    void AddContactAttendee(HWND owner, CEOID contactOid);
    void EditText(DWORD id, wchar_t character);
    void EditCategories();
    void EditAttendees();
    void EditRecurrence();

    CEOID m_oid = 0;
    double m_occurrenceDate = 0;
    std::unique_ptr<AppointmentItem> m_item;
    bool m_occurrenceOnly = false;
    bool m_allDayAtOpen = false;
    bool m_asCopy = false;
    AppointmentEditorRows m_model;
};
