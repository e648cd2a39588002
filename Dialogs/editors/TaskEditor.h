#pragma once

#include <windows.h>

#include <pimstore.h>

#include <memory>

#include "Dialogs/editors/ItemEditorPage.h"
#include "Dialogs/editors/TaskEditorRows.h"
#include "pim/TaskItem.h"

class CommaList512;

// Creates or edits one task as a page of rows: subject, priority, status,
// start and due dates, recurrence, reminder, categories, sensitivity and
// notes. It works on a private copy of the task and writes it through the
// store only when the user accepts; Cancel and the Back key leave the store
// as it was. Built on the caller's stack. UI thread only.
class TaskEditor : public ItemEditorPage {
public:
    TaskEditor() = default;
    ~TaskEditor() override;

    // Dates are OLE dates, 949998.0 when not given. 1 when the user
    // accepted and the task was saved, 0 when cancelled or when no task
    // could be made.
    INT_PTR NewItem(HWND owner, const wchar_t* subject, double start, double due,
                    const CommaList512* categories);
    // 0 when the task cannot be opened; with asCopy the task is saved as a
    // new one, not complete.
    INT_PTR EditItem(HWND owner, CEOID oid, double date, bool asCopy);

    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;
    void OnRowChanged(int index, DWORD id) override;

    TaskEditorRows& GetModel() { return m_model; }
    TaskItem* GetItem() const { return m_item.get(); }

private:
    INT_PTR Run(HWND owner, const wchar_t* title);
    void Save() override;
    void EditSubject(wchar_t character);
    void EditDate(DWORD id);
    void EditRecurrence();
    void EditCategories();

    CEOID m_oid = 0;
    double m_occurrenceDate = 0;
    std::unique_ptr<TaskItem> m_item;
    bool m_asCopy = false;
    TaskEditorRows m_model;
};
