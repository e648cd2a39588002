/*
 * Keeps an ordered, growing array that owns its settings rows and finds them by id. AddOptionRow
 * builds a row and hands it over, and Reserve makes the room, reporting failed allocations by its
 * result. Pointers from GetAt and FindById are borrowed: they survive growth, which moves only the
 * owning pointers, but not the row's removal or FreeAll.
 */
#include "Dialogs/optbase/SettingsRow.h"

#include <new>

#include <cwchar>

#include "settings/SettingItem.h"

void SettingsRow::SetLabel(const wchar_t* text)
{
    label.Assign(text);
}

void SettingsRow::SetValueText(const wchar_t* text)
{
    valueText.Assign(text);
}

SettingsRow* SettingsRowArray::GetAt(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return m_items[index].get();
}

SettingsRow* SettingsRowArray::FindById(DWORD id) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_items[i] && m_items[i]->id == id)
            return m_items[i].get();
    return nullptr;
}

int SettingsRowArray::RemoveById(DWORD id)
{
    for (int i = 0; i < m_count; ++i) {
        if (m_items[i] && m_items[i]->id == id) {
            // Closes the gap in order: removing A from A, B, C leaves B, C and a count of 2. With
            // duplicate ids only the first row goes.
            for (int j = i + 1; j < m_count; ++j)
                m_items[j - 1] = std::move(m_items[j]);
            m_items[--m_count].reset();
            return 1;
        }
    }
    return 0;
}

void SettingsRowArray::RevertAll()
{
    for (int i = 0; i < m_count; ++i) {
        SettingsRow* row = m_items[i].get();
        if (row && row->kind == kRowOption && row->setting)
            row->setting->RevertToDefault();
    }
}

void SettingsRowArray::FreeAll()
{
    m_items.reset();
    m_count = 0;
    // The capacity must drop with the array, or the next Reserve would report room that is gone.
    m_capacity = 0;
}

bool SettingsRowArray::Reserve()
{
    if (m_count < m_capacity)
        return true;
    std::unique_ptr<std::unique_ptr<SettingsRow>[]> grown(
        new (std::nothrow) std::unique_ptr<SettingsRow>[m_capacity + kGrowBy]);
    if (!grown)
        return false;
    // The old array is touched only after the new one exists, so a failed growth loses no rows.
    for (int i = 0; i < m_count; ++i)
        grown[i] = std::move(m_items[i]);
    m_items = std::move(grown);
    m_capacity += kGrowBy;
    return true;
}

// Takes ownership only when it returns true.
bool SettingsRowArray::Append(SettingsRow* row)
{
    if (!Reserve())
        return false;
    m_items[m_count++].reset(row);
    return true;
}

int AddOptionRow(SettingsRowArray* rows, int kind, SettingItem* setting, DWORD id,
                 const wchar_t* label, const wchar_t* valueText, BOOL arrow, BOOL shortLabel)
{
    // Room is secured before the row is built, so the Append after release() cannot fail and leak
    // it.
    if (!rows || !rows->Reserve())
        return 0;
    std::unique_ptr<SettingsRow> row(new (std::nothrow) SettingsRow);
    if (!row)
        return rows->GetCount();
    row->kind = kind;
    row->setting = setting;
    row->id = id;
    row->arrow = arrow;
    row->shortLabel = shortLabel;
    row->SetLabel(label);
    row->SetValueText(valueText);
    rows->Append(row.release());
    return rows->GetCount();
}
