#include "Dialogs/optbase/SettingsRow.h"

#include <new>

#include <cwchar>

#include "settings/SettingItem.h"

namespace {

wchar_t* CopyText(const wchar_t* text)
{
    if (!text)
        return nullptr;
    size_t length = wcslen(text);
    auto* copy = new (std::nothrow) wchar_t[length + 1];
    if (copy)
        wmemcpy(copy, text, length + 1);
    return copy;
}

} // namespace

SettingsRow::~SettingsRow()
{
    delete[] label;
    delete[] valueText;
}

void SettingsRow::SetLabel(const wchar_t* text)
{
    delete[] label;
    label = CopyText(text);
}

void SettingsRow::SetValueText(const wchar_t* text)
{
    delete[] valueText;
    valueText = CopyText(text);
}

SettingsRow* SettingsRowArray::GetAt(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return m_items[index];
}

SettingsRow* SettingsRowArray::FindById(DWORD id) const
{
    for (int i = 0; i < m_count; ++i)
        if (m_items[i] && m_items[i]->id == id)
            return m_items[i];
    return nullptr;
}

int SettingsRowArray::RemoveById(DWORD id)
{
    for (int i = 0; i < m_count; ++i) {
        if (m_items[i] && m_items[i]->id == id) {
            delete m_items[i];
            for (int j = i + 1; j < m_count; ++j)
                m_items[j - 1] = m_items[j];
            --m_count;
            m_items[m_count] = nullptr;
            return 1;
        }
    }
    return 0;
}

void SettingsRowArray::RevertAll()
{
    for (int i = 0; i < m_count; ++i) {
        SettingsRow* row = m_items[i];
        if (row && row->kind == kRowOption && row->setting)
            row->setting->RevertToDefault();
    }
}

void SettingsRowArray::FreeAll()
{
    for (int i = 0; i < m_count; ++i)
        delete m_items[i];
    delete[] m_items;
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
}

bool SettingsRowArray::Reserve()
{
    if (m_count < m_capacity)
        return true;
    auto* grown = new (std::nothrow) SettingsRow*[m_capacity + kGrowBy];
    if (!grown)
        return false;
    for (int i = 0; i < m_count; ++i)
        grown[i] = m_items[i];
    for (int i = m_count; i < m_capacity + kGrowBy; ++i)
        grown[i] = nullptr;
    delete[] m_items;
    m_items = grown;
    m_capacity += kGrowBy;
    return true;
}

bool SettingsRowArray::Append(SettingsRow* row)
{
    if (!Reserve())
        return false;
    m_items[m_count++] = row;
    return true;
}

int AddOptionRow(SettingsRowArray* rows, int kind, SettingItem* setting, DWORD id,
                 const wchar_t* label, const wchar_t* valueText, BOOL arrow, BOOL shortLabel)
{
    if (!rows || !rows->Reserve())
        return 0;
    auto* row = new (std::nothrow) SettingsRow;
    if (!row)
        return rows->GetCount();
    row->kind = kind;
    row->setting = setting;
    row->id = id;
    row->arrow = arrow;
    row->shortLabel = shortLabel;
    row->SetLabel(label);
    row->SetValueText(valueText);
    rows->Append(row);
    return rows->GetCount();
}
