/*
 * Provides what the setting types share: identity, labels, joining a store, measuring texts and
 * exchanging values through variants. A derived definer calls Init, sets its own value and calls
 * AddToStore last. The Take and Put helpers settle who owns a variant's contents: converted input
 * is emptied, while a string passed in stays with the caller. The list part steps through choices
 * using only the virtual index methods.
 */
#include "settings/SettingItem.h"

#include <cwchar>
#include <cstdlib>

#include "core/LanguageModule.h"
#include "core/RefString.h"
#include "settings/CSettingsStore.h"
#include "settings/SettingsFile.h"

namespace {

// A heap copy that the item owns; null when there is no text or no memory,
// which the item then shows as the empty text.
wchar_t* DuplicateText(const wchar_t* text)
{
    return text ? _wcsdup(text) : nullptr;
}

} // namespace

SettingItem::~SettingItem()
{
    free(m_label);
    free(m_shortLabel);
}

void SettingItem::Init(int id, int typeCode, VARTYPE valueType, const wchar_t* key,
                       const wchar_t* label, CSettingsStore* owner, const wchar_t* shortLabel)
{
    SetLabels(label, shortLabel);
    m_id = id;
    m_typeCode = typeCode;
    m_valueType = valueType;
    // A null key leaves the present key unchanged; a longer one is cut to kKeySize - 1 characters.
    if (key) {
        wcsncpy(m_key, key, kKeySize - 1);
        m_key[kKeySize - 1] = 0;
    }
    m_owner = owner;
}

void SettingItem::SetLabels(const wchar_t* label, const wchar_t* shortLabel)
{
    free(m_label);
    m_label = DuplicateText(label);
    // A null label clears the label, but a null short label keeps the earlier one. Neither
    // argument may be the item's own text, as that is freed before copying.
    if (shortLabel) {
        free(m_shortLabel);
        m_shortLabel = DuplicateText(shortLabel);
    }
}

void SettingItem::SetGroupedLabel(const wchar_t* label, const wchar_t* group)
{
    if (!group) {
        SetLabels(label, nullptr);
        return;
    }
    RefString grouped;
    grouped.Format(L"%s: %s", group, label ? label : L"");
    SetLabels(grouped, label ? label : L"");
}

const wchar_t* SettingItem::GetLabel() const
{
    return m_label ? m_label : L"";
}

const wchar_t* SettingItem::GetShortLabel() const
{
    return m_shortLabel ? m_shortLabel : GetLabel();
}

bool SettingItem::MeasureTexts(HDC dc, HFONT labelFont, HFONT valueFont,
                               SettingTextMetrics* out) const
{
    int count = GetChoiceCount();
    // With fewer than two choices there is nothing to compare, and out is left untouched.
    if (count < 2 || !out)
        return false;
    *out = SettingTextMetrics{};
    // Remembers the font the caller had selected; it is put back at the end, so neither of the
    // item's fonts stays selected in the device context.
    HGDIOBJ previous = SelectObject(dc, valueFont);
    for (int i = 0; i < count; ++i) {
        wchar_t text[128];
        int length = GetChoiceText(i, text, 128);
        if (length > out->longestChoiceChars)
            out->longestChoiceChars = length;
        SIZE size{};
        if (length > 0 && GetTextExtentExPointW(dc, text, length, 0, nullptr, nullptr, &size) &&
            size.cx > out->widestChoicePixels)
            out->widestChoicePixels = size.cx;
    }
    SelectObject(dc, labelFont);
    const wchar_t* label = GetLabel();
    SIZE size{};
    if (GetTextExtentExPointW(dc, label, static_cast<int>(wcslen(label)), 0, nullptr, nullptr,
                              &size))
        out->labelPixels = size.cx;
    SelectObject(dc, previous);
    return true;
}

const wchar_t* SettingItem::ResText(const CSettingsStore* store, UINT id)
{
    // A given store decides alone: if it has no module the text is empty, with no fallback to
    // GetResString.
    if (store)
        return store->LoadResString(id, nullptr);
    return id ? GetResString(id) : L"";
}

void SettingItem::AddToStore(CSettingsStore* store, bool add)
{
    // With add false the item still has its owner from Init but is not in the list, so loading a
    // file does not reach it.
    if (store && add)
        store->AddItem(this);
}

int SettingItem::CopyFitting(const wchar_t* text, wchar_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    int length = text ? static_cast<int>(wcslen(text)) : 0;
    // The text is copied whole or not at all: "Week" needs a size of 5, and a size of 4 gives an
    // empty buffer and 0.
    if (length >= size) {
        buffer[0] = 0;
        return 0;
    }
    if (length > 0)
        wmemcpy(buffer, text, length);
    buffer[length] = 0;
    return length;
}

bool SettingItem::ChangeVariantType(VARIANT* value, VARTYPE type)
{
    return SUCCEEDED(VariantChangeType(value, value, 0, type));
}

bool SettingItem::PutNumber(VARIANT* value, DWORD number)
{
    if (!value)
        return false;
    // Clears the old contents before the type is overwritten, as a string held there would
    // otherwise leak; the variant must be initialised.
    VariantClear(value);
    value->vt = VT_UI4;
    value->ulVal = number;
    return true;
}

bool SettingItem::TakeConvertedNumber(VARIANT* value, DWORD* number)
{
    // Converts in place, so on success the caller's variant ends up empty and its original value
    // is gone.
    if (!value || !ChangeVariantType(value, VT_UI4))
        return false;
    *number = value->ulVal;
    VariantClear(value);
    return true;
}

bool SettingItem::TakeNumber(VARIANT* value, DWORD* number)
{
    // Text goes to the settings parser instead of the system conversion, and the caller still has
    // to free the string.
    if (value && value->vt == VT_BSTR)
        return ParseSettingNumber(value->bstrVal, number);
    return TakeConvertedNumber(value, number);
}

bool SettingItem::TakeText(VARIANT* value, BSTR* text)
{
    *text = nullptr;
    if (!value)
        return false;
    // Only a string made by the conversion is cleared here. The caller owns the returned copy and
    // frees it with SysFreeString.
    bool converted = value->vt != VT_BSTR;
    if (converted && !ChangeVariantType(value, VT_BSTR))
        return false;
    *text = SysAllocString(value->bstrVal ? value->bstrVal : L"");
    if (converted)
        VariantClear(value);
    return *text != nullptr;
}

int ListSettingItem::SelectNextChoice()
{
    int i = GetCurrentIndex() + 1;
    // Wraps around: with three choices, index 2 is followed by 0, and stepping back from 0 gives
    // 2.
    if (i >= GetChoiceCount())
        i = 0;
    SelectChoice(i);
    return i;
}

int ListSettingItem::SelectPreviousChoice()
{
    int i = GetCurrentIndex() - 1;
    if (i < 0)
        i = GetChoiceCount() - 1;
    SelectChoice(i);
    return i;
}
