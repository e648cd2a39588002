/*
 * Holds one free text, of one or several lines, together with its default. Define sets both and
 * then adds the item to its store; numbers and variants are turned into text on their way in. The
 * digits-only rule is just kept here for whoever edits the value: SetText does not check against
 * it.
 */
#include "settings/TextSetting.h"

#include <cwchar>

TextSetting::~TextSetting() = default;

void TextSetting::Define(CSettingsStore* store, bool add, int id, const wchar_t* key,
                         const wchar_t* label, const wchar_t* defaultText, bool multiLine,
                         bool showValueWhenFits)
{
    SetChoiceCount(1);
    Init(id, multiLine ? kSettingMultiLineText : kSettingText, VT_BSTR, key, label, store, nullptr);
    SetShowValueWhenFits(showValueWhenFits);
    // An empty default is treated like a null one: neither the default nor the value is set.
    if (defaultText && *defaultText) {
        m_default.Assign(defaultText);
        SetText(m_default);
    }
    AddToStore(store, add);
}

void TextSetting::SetText(const wchar_t* text)
{
    m_value.Assign(text);
}

void TextSetting::SetNumber(int number)
{
    // Enough for the longest int, "-2147483648", which takes 11 characters and the terminator.
    wchar_t text[16];
    swprintf(text, 16, L"%d", number);
    SetText(text);
}

void TextSetting::SetNumericOnly(bool on, int maximumLength)
{
    m_digitsOnly = on;
    // Turning the rule off keeps the last maximum, which IsNumericOnly then no longer reports.
    if (on)
        m_maximumLength = maximumLength;
}

bool TextSetting::IsNumericOnly(int* maximumLength) const
{
    // The caller's variable is written only while the rule is on, so it needs a value of its own
    // beforehand.
    if (m_digitsOnly && maximumLength)
        *maximumLength = m_maximumLength;
    return m_digitsOnly != 0;
}

bool TextSetting::IsDefault() const
{
    // A missing text equals only another missing one; an empty text does not count as missing.
    if (!m_value.Get() || !m_default.Get())
        return !m_value.Get() && !m_default.Get();
    return _wcsicmp(m_value, m_default) == 0;
}

void TextSetting::RevertToDefault()
{
    SetText(m_default);
}

int TextSetting::GetChoiceTextLength(int) const
{
    // There is one choice, so the index is ignored and the value itself is measured.
    return static_cast<int>(wcslen(m_value.Text()));
}

int TextSetting::GetChoiceText(int, wchar_t* buffer, int size) const
{
    return CopyFitting(m_value, buffer, size);
}

bool TextSetting::GetVariant(VARIANT* value) const
{
    if (!value)
        return false;
    VariantClear(value);
    value->vt = VT_BSTR;
    // The caller gets its own copy to free; a missing text goes out as a null BSTR.
    value->bstrVal = m_value.Get() ? SysAllocString(m_value) : nullptr;
    return true;
}

bool TextSetting::SetVariant(VARIANT* value)
{
    // The old text goes first, so a value that cannot be taken leaves none.
    return TakeText(value, m_value.Out());
}
