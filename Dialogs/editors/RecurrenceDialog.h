#pragma once

#include <windows.h>

#include "Dialogs/optbase/OptionPage.h"
#include "Dialogs/editors/RecurrenceRows.h"

// How an appointment or a task repeats: one list of ready-made patterns
// phrased for the item's date and, for a repeating item, how the series
// ends. It edits a private copy of the item's pattern and writes it back
// only when the user accepts (OK or the Back key). UI thread only; built on
// the caller's stack.
class RecurrenceDialog : public OptionPage {
public:
    RecurrenceDialog();

    using OptionPage::Show;
    // 1 when the user accepted and the pattern was written into the item,
    // else 0 (also for a target without an item of its kind).
    INT_PTR Show(HWND owner, const RecurrenceTarget& target);

    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;
    void OnRowChanged(int index, DWORD id) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;

    RecurrenceRows& GetModel() { return m_model; }

private:
    // The range rows come and go: the list and the row array follow the
    // model, rows added at the end.
    void SyncRows();
    void AddRow(DWORD id, bool toList);

    RecurrenceRows m_model;
};
