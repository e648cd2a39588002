#pragma once

#include <windows.h>

#include <memory>

#include "core/OwnedText.h"

class SettingItem;

// The kinds of a settings-list row.
enum SettingsRowKind : int {
    kRowCommand = 0, // a label and an optional value text, with a chevron when asked
    kRowOption = 1,  // one SettingItem: its label and its value
};

// One row of a settings list, owned by its row array. The list computes
// inPlace and valueWidth each time it measures.
struct SettingsRow {
    BOOL arrow = FALSE; // command rows: draw the chevron at the right edge
    DWORD id = 0;       // the id the page asks about; 0 for rows it never asks about
    int kind = kRowCommand;
    SettingItem* setting = nullptr; // option rows; not owned
    BOOL shortLabel = FALSE;        // option rows: the setting's short label
    BOOL inPlace = FALSE;           // the value is shown in the row and steps with left/right
    int valueWidth = 0;             // the widest choice text in the bold font, pixels
    OwnedText label;                // command rows
    OwnedText valueText;            // command rows, drawn right-aligned

    // Null (or a copy that cannot be made) leaves the field empty.
    void SetLabel(const wchar_t* text);
    void SetValueText(const wchar_t* text);
};

// The rows of one page: a block of row pointers grown 16 at a time.
class SettingsRowArray {
public:
    static constexpr int kGrowBy = 16;

    SettingsRowArray() = default;
    ~SettingsRowArray() { FreeAll(); }
    SettingsRowArray(const SettingsRowArray&) = delete;
    SettingsRowArray& operator=(const SettingsRowArray&) = delete;

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    // Null outside 0 to count - 1.
    SettingsRow* GetAt(int index) const;
    // The first row with the id, else null.
    SettingsRow* FindById(DWORD id) const;
    // Frees the row with its texts and closes the gap; 0 when there is none.
    int RemoveById(DWORD id);
    // Every option row's setting back to its default.
    void RevertAll();
    // Frees every row with its texts, then the block.
    void FreeAll();

    // Appends a row the array takes over; false (and the row not taken) when
    // the block cannot grow.
    bool Append(SettingsRow* row);
    // Makes room for one more pointer; false when the block cannot grow.
    bool Reserve();

private:
    std::unique_ptr<std::unique_ptr<SettingsRow>[]> m_items;
    int m_count = 0;
    int m_capacity = 0;
};

// Appends a row; the new count. 0 when the array cannot grow, the count
// unchanged when the row itself cannot be allocated.
int AddOptionRow(SettingsRowArray* rows, int kind, SettingItem* setting, DWORD id,
                 const wchar_t* label, const wchar_t* valueText, BOOL arrow, BOOL shortLabel);
