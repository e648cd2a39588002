#include "settings/ColorSetting.h"

#include <cwchar>

void ColorSetting::Define(CSettingsStore* store, bool add, int id, const wchar_t* key, UINT labelId,
                          COLORREF defaultColor, UINT groupId)
{
    SetChoiceCount(1);
    Init(id, kSettingColor, VT_UI4, key, nullptr, store, nullptr);
    SetGroupedLabel(ResText(labelId), groupId ? ResText(groupId) : nullptr);
    m_value = defaultColor;
    m_default = defaultColor;
    AddToStore(store, add);
}

bool ColorSetting::GetVariant(VARIANT* value) const
{
    return PutNumber(value, m_value);
}

bool ColorSetting::SetVariant(VARIANT* value)
{
    if (!value)
        return false;
    if (value->vt == VT_BSTR) {
        // The file holds red, green and blue from the high byte down; text
        // that is no hexadecimal number reads as black.
        unsigned long n = value->bstrVal ? wcstoul(value->bstrVal, nullptr, 16) : 0;
        m_value = RGB((n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF);
        return true;
    }
    DWORD number = 0;
    if (!TakeConvertedNumber(value, &number))
        return false;
    m_value = number;
    return true;
}
