/*
 * Holds a number and presents it as two choices, translating between choice index and value
 * through the table m_states points to. The text and selection methods first pass their index
 * through ResolveIndex, so -1 works as the current choice in each of them.
 */
#include "settings/ToggleSetting.h"

#include <cwchar>

const ToggleSetting::StateText ToggleSetting::kStateTexts[2] = {{400, 1}, {401, 0}};
const ToggleSetting::StateText ToggleSetting::kAltStateTexts[2] = {{402, 1}, {403, 0}};

void ToggleSetting::Define(CSettingsStore* store, bool add, int id, const wchar_t* key,
                           const wchar_t* label, int defaultValue, bool showValueWhenFits)
{
    SetChoiceCount(2);
    Init(id, kSettingToggle, VT_UI4, key, label, store, nullptr);
    m_value = defaultValue;
    m_default = defaultValue;
    SetShowValueWhenFits(showValueWhenFits);
    SetAlwaysShowValue(true);
    AddToStore(store, add);
}

void ToggleSetting::UseAltStateTexts()
{
    // Both tables pair the same values with the same indexes, so switching changes the texts but
    // neither the value nor the current choice.
    m_states = kAltStateTexts;
}

int ToggleSetting::Toggle()
{
    m_value = m_value == 0 ? 1 : 0;
    return m_value;
}

int ToggleSetting::ResolveIndex(int index) const
{
    if (index == -1)
        index = GetCurrentIndex();
    // The result -2 is below zero, so callers need a single test to turn away 2 or -7.
    return index >= 0 && index < 2 && index < GetChoiceCount() ? index : -2;
}

int ToggleSetting::GetChoiceTextLength(int index) const
{
    index = ResolveIndex(index);
    return index < 0 ? 0 : static_cast<int>(wcslen(ResText(m_states[index].stringId)));
}

int ToggleSetting::GetChoiceText(int index, wchar_t* buffer, int size) const
{
    index = ResolveIndex(index);
    return index < 0 ? 0 : CopyFitting(ResText(m_states[index].stringId), buffer, size);
}

int ToggleSetting::GetCurrentIndex() const
{
    return m_value == m_states[1].value ? 1 : 0;
}

bool ToggleSetting::SelectChoice(int index)
{
    index = ResolveIndex(index);
    if (index < 0)
        return false;
    // Choosing -1 turns an unusual value into a plain one: 5 resolves to choice 0 and becomes 1.
    m_value = m_states[index].value;
    return true;
}

bool ToggleSetting::GetVariant(VARIANT* value) const
{
    return PutNumber(value, static_cast<DWORD>(m_value));
}

bool ToggleSetting::SetVariant(VARIANT* value)
{
    DWORD number = 0;
    if (!TakeNumber(value, &number))
        return false;
    m_value = static_cast<int>(number);
    return true;
}
