/*
 * Keeps a text value, its default and a table of entries to choose from. A definer sets the
 * default and the value, allocates the table, fills it and last adds the item to its store. The
 * value is held as text and not as an index, so GetCurrentIndex searches the table each time, and
 * SelectChoice and GetCurrentExtra build on that search. What an entry shows may come from a
 * string id, while selecting it stores the entry's own text.
 */
#include "settings/TextChoiceSetting.h"

#include <cwchar>
#include <new>

namespace {

bool SameText(const wchar_t* a, const wchar_t* b)
{
    // A null text matches nothing, not even another null.
    return a && b && _wcsicmp(a, b) == 0;
}

} // namespace

TextChoiceSetting::~TextChoiceSetting() = default;

void TextChoiceSetting::FreeEntries()
{
    // Table and size go together, so m_tableSize never promises entries that are gone.
    m_entries.reset();
    m_tableSize = 0;
}

bool TextChoiceSetting::AllocChoices(int count)
{
    // The old table goes first, so a refused count or a failed allocation leaves none. The choice
    // count is left to the definers.
    FreeEntries();
    if (count <= 0)
        return false;
    m_entries.reset(new (std::nothrow) Entry[count]());
    if (!m_entries)
        return false;
    m_tableSize = count;
    return true;
}

void TextChoiceSetting::SetChoice(int index, const TextChoiceEntry& entry)
{
    // Checked against the choice count as well as the table, so a definer must set the count first
    // or its entries are ignored.
    if (index < 0 || index >= GetChoiceCount() || index >= m_tableSize)
        return;
    m_entries[index].stringId = entry.stringId;
    m_entries[index].text.Assign(entry.text);
    m_entries[index].extra = entry.extra;
}

void TextChoiceSetting::DefineCommon(CSettingsStore* store, int id, const wchar_t* key,
                                     const wchar_t* label, const wchar_t* defaultText,
                                     bool showValueWhenFits)
{
    Init(id, kSettingTextChoice, VT_BSTR, key, label, store, nullptr);
    // A null default leaves both the default and the value as they were.
    if (defaultText) {
        m_default.Assign(defaultText);
        m_value.Assign(defaultText);
    }
    SetShowValueWhenFits(showValueWhenFits);
}

void TextChoiceSetting::Define(CSettingsStore* store, bool add, int id, const wchar_t* key,
                               const wchar_t* label, int count, const TextChoiceEntry* table,
                               const wchar_t* defaultText, bool showValueWhenFits)
{
    DefineCommon(store, id, key, label, defaultText, showValueWhenFits);
    // When the table cannot be allocated the item has 0 choices, but it keeps its value and still
    // joins the store.
    SetChoiceCount(count > 0 && AllocChoices(count) ? count : 0);
    for (int i = 0; table && i < m_tableSize; ++i)
        SetChoice(i, table[i]);
    AddToStore(store, add);
}

void TextChoiceSetting::DefineFontFaces(CSettingsStore* store, bool add, int id, const wchar_t* key,
                                        const wchar_t* label, const wchar_t* const* faces,
                                        int faceCount, const wchar_t* systemFace,
                                        bool showValueWhenFits)
{
    DefineCommon(store, id, key, label, systemFace, showValueWhenFits);
    SetChoiceCount(faceCount > 0 && AllocChoices(faceCount) ? faceCount : 0);
    // With string id 0, ShownText shows the face name itself.
    for (int i = 0; faces && i < m_tableSize; ++i)
        SetChoice(i, TextChoiceEntry{0, faces[i], 0});
    AddToStore(store, add);
}

void TextChoiceSetting::SetText(const wchar_t* text)
{
    m_value.Assign(text);
}

bool TextChoiceSetting::IsDefault() const
{
    // Case is ignored, so "ARIAL" counts as the default "Arial" and is left out of a file that
    // holds only changed items.
    return SameText(m_value, m_default);
}

void TextChoiceSetting::RevertToDefault()
{
    m_value.Assign(m_default);
}

const wchar_t* TextChoiceSetting::ShownText(int index) const
{
    if (!m_entries || index < 0 || index >= GetChoiceCount() || index >= m_tableSize)
        return nullptr;
    const Entry& entry = m_entries[index];
    // A string id goes before the text, so the words shown can follow the language while the
    // stored text stays the same.
    if (entry.stringId)
        return ResText(entry.stringId);
    return entry.text.Text();
}

int TextChoiceSetting::GetChoiceTextLength(int index) const
{
    // For -1 this measures the stored value, not what its entry shows; GetChoiceText makes the
    // same choice, so length and text agree.
    const wchar_t* text = index == -1 ? m_value.Get() : ShownText(index);
    return text ? static_cast<int>(wcslen(text)) : 0;
}

int TextChoiceSetting::GetChoiceText(int index, wchar_t* buffer, int size) const
{
    if (index == -1)
        return CopyFitting(m_value, buffer, size);
    const wchar_t* text = ShownText(index);
    return text ? CopyFitting(text, buffer, size) : 0;
}

int TextChoiceSetting::GetCurrentIndex() const
{
    if (!m_value.Get() || !m_entries)
        return 0;
    // The value is searched from the front, the default from the back, and 0 is the last resort.
    // With Arial, Tahoma, Arial and the default Arial, the value "arial" gives 0, while "Other"
    // gives 2.
    for (int i = 0; i < m_tableSize; ++i) {
        if (SameText(m_entries[i].text, m_value))
            return i;
    }
    for (int i = m_tableSize - 1; i >= 0; --i) {
        if (SameText(m_entries[i].text, m_default))
            return i;
    }
    return 0;
}

bool TextChoiceSetting::SelectChoice(int index)
{
    // For -1 a value outside the list is replaced by the text of the entry that GetCurrentIndex
    // falls back to.
    if (index == -1)
        index = GetCurrentIndex();
    if (!m_entries || index < 0 || index >= GetChoiceCount() || index >= m_tableSize)
        return false;
    m_value.Assign(m_entries[index].text);
    return true;
}

bool TextChoiceSetting::GetVariant(VARIANT* value) const
{
    if (!value)
        return false;
    // Frees what the variant held, so the caller must have initialised it. The text given is a
    // copy of its own, and no value becomes a null BSTR.
    VariantClear(value);
    value->vt = VT_BSTR;
    value->bstrVal = m_value.Get() ? SysAllocString(m_value) : nullptr;
    return true;
}

bool TextChoiceSetting::SetVariant(VARIANT* value)
{
    // The old text goes first, so a value that cannot be taken leaves none.
    return TakeText(value, m_value.Out());
}

DWORD TextChoiceSetting::GetCurrentExtra() const
{
    if (!m_entries)
        return 0;
    // The index is in range: a table has at least one entry, and the search returns a found index
    // or 0. A value outside the list gets the extra of the fallback entry.
    return m_entries[GetCurrentIndex()].extra;
}
