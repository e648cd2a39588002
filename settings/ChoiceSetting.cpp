/*
 * Holds a number together with an optional table of choices that give it a text. The definers
 * build the table, set value and default, and only then add the item to the store. Reading or
 * selecting by index goes through ResolveIndex, whereas SetVariant stores the number without
 * consulting the table. The choice count kept by the base and the table size kept here are
 * separate, because a count can exist without a table.
 */
#include "settings/ChoiceSetting.h"

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <new>

ChoiceSetting::~ChoiceSetting()
{
    FreeChoices();
}

void ChoiceSetting::FreeChoices()
{
    if (!m_choices)
        return;
    for (int i = 0; i < m_tableSize; ++i)
        free(m_choices[i].text);
    delete[] m_choices;
    m_choices = nullptr;
    m_tableSize = 0;
}

bool ChoiceSetting::AllocChoices(int count)
{
    // The old table goes first, so a refused count or a failed allocation leaves the item with no
    // table.
    FreeChoices();
    if (count <= 0 || count > kMaxChoices)
        return false;
    // The parentheses zero the entries, so FreeChoices can free every text pointer, including
    // those never filled in.
    m_choices = new (std::nothrow) Entry[count]();
    if (!m_choices)
        return false;
    m_tableSize = count;
    return true;
}

void ChoiceSetting::SetChoices(int count, const ChoiceEntry* table, int value)
{
    if (count != 0) {
        AllocChoices(count);
        SetChoiceCount(count);
        if (m_choices && table) {
            for (int i = 0; i < count; ++i) {
                m_choices[i].value = table[i].value;
                m_choices[i].stringId = table[i].stringId;
                m_choices[i].text = table[i].text ? _wcsdup(table[i].text) : nullptr;
            }
        }
    } else {
        FreeChoices();
        SetChoiceCount(0);
    }
    if (value != -1)
        SetValueAndDefault(value);
}

void ChoiceSetting::Define(CSettingsStore* store, bool add, int id, const wchar_t* key,
                           const wchar_t* label, int count, const ChoiceEntry* table,
                           int defaultValue, bool showValueWhenFits)
{
    Init(id, kSettingChoice, VT_UI4, key, label, store, nullptr);
    // The -1 makes SetChoices leave the value alone; setting the default separately lets -1 itself
    // be a default.
    SetChoices(count, table, -1);
    SetValueAndDefault(defaultValue);
    SetShowValueWhenFits(showValueWhenFits);
    AddToStore(store, add);
}

void ChoiceSetting::DefineRange(CSettingsStore* store, bool add, int id, const wchar_t* key,
                                const wchar_t* label, int minimum, int maximum, int defaultValue,
                                bool showValueWhenFits)
{
    Init(id, kSettingChoice, VT_UI4, key, label, store, nullptr);
    // Counted in 64 bits: ranges from outside files may span the whole int.
    long long count = static_cast<long long>(maximum) - minimum + 1;
    // Minimum 1 and maximum 12 give 12 choices; minimum 5 and maximum 2 give -2, which becomes 0.
    if (count < 0)
        count = 0;
    FreeChoices();
    SetChoiceCount(static_cast<int>(count > INT_MAX ? INT_MAX : count));
    // Counts above INT_MAX turn zero or negative in this cast, which AllocChoices refuses, so such
    // a range has a count but no table.
    if (count > 0 && AllocChoices(static_cast<int>(count))) {
        for (int i = 0; i < count; ++i)
            m_choices[i].value = minimum + i;
    }
    SetValueAndDefault(defaultValue);
    SetShowValueWhenFits(showValueWhenFits && count != 0);
    AddToStore(store, add);
}

int ChoiceSetting::GetChoiceValue(int index) const
{
    return m_choices && index >= 0 && index < m_tableSize ? m_choices[index].value : 0;
}

int ChoiceSetting::ResolveIndex(int index) const
{
    if (index == -1)
        index = GetCurrentIndex();
    // Both limits are tested because the choice count and the table size are set by separate calls
    // and may differ.
    if (!m_choices || index < 0 || index >= GetChoiceCount() || index >= m_tableSize)
        return -2;
    return index;
}

const wchar_t* ChoiceSetting::ShownText(int index, wchar_t* buffer, int size) const
{
    // The index must already be resolved. The result may point into the buffer, so it is valid
    // only as long as the buffer is.
    const Entry& entry = m_choices[index];
    if (entry.stringId)
        return ResText(entry.stringId);
    if (entry.text)
        return entry.text;
    swprintf(buffer, size, L"%d", entry.value);
    return buffer;
}

int ChoiceSetting::GetChoiceTextLength(int index) const
{
    index = ResolveIndex(index);
    if (index < 0)
        return 0;
    wchar_t scratch[80];
    return static_cast<int>(wcslen(ShownText(index, scratch, 80)));
}

int ChoiceSetting::GetChoiceText(int index, wchar_t* buffer, int size) const
{
    index = ResolveIndex(index);
    if (index < 0 || !buffer)
        return 0;
    wchar_t scratch[80];
    return CopyFitting(ShownText(index, scratch, 80), buffer, size);
}

int ChoiceSetting::GetCurrentIndex() const
{
    if (!m_choices)
        return 0;
    // With the values 5, 10 and 15, a current value of 10 gives index 1, while the unlisted 12
    // gives 0.
    for (int i = 0; i < m_tableSize; ++i) {
        if (m_choices[i].value == m_value)
            return i;
    }
    return 0;
}

bool ChoiceSetting::SelectChoice(int index)
{
    // Passing -1 selects the current choice again, which turns an unlisted value into that of
    // choice 0.
    index = ResolveIndex(index);
    if (index < 0)
        return false;
    m_value = m_choices[index].value;
    return true;
}

bool ChoiceSetting::GetVariant(VARIANT* value) const
{
    // A negative value travels as its unsigned bit pattern, -1 as 4294967295, and SetVariant casts
    // it back.
    return PutNumber(value, static_cast<DWORD>(m_value));
}

bool ChoiceSetting::SetVariant(VARIANT* value)
{
    DWORD number = 0;
    if (!TakeNumber(value, &number))
        return false;
    m_value = static_cast<int>(number);
    return true;
}
