/*
 * Keeps a time of day as whole minutes from 0 to 1439. The default, the setter and both kinds of
 * variant pass through Checked, which turns larger numbers into noon.
 */
#include "settings/TimeOfDaySetting.h"

#include <cwchar>

void TimeOfDaySetting::Define(CSettingsStore* store, bool add, int id, const wchar_t* key,
                              const wchar_t* label, DWORD defaultMinutes, const wchar_t* noneText,
                              bool noneAllowed, const wchar_t* shortLabel)
{
    SetChoiceCount(1);
    Init(id, kSettingTimeOfDay, VT_UI4, key, nullptr, store, nullptr);
    const wchar_t* labelText = IS_INTRESOURCE(label)
                                   ? ResText(static_cast<UINT>(reinterpret_cast<UINT_PTR>(label)))
                                   : label;
    SetLabels(labelText, shortLabel);
    m_noneText = noneText ? noneText : L"<none>";
    m_noneAllowed = noneAllowed;
    m_value = Checked(defaultMinutes);
    // The default copies the checked value, so an out-of-range default such as 1500 becomes 720 in
    // both and the setting still counts as default.
    m_default = m_value;
    AddToStore(store, add);
}

int TimeOfDaySetting::FormatValue(RefString& out) const
{
    if (m_none) {
        out = m_noneText;
        return 1;
    }
    SYSTEMTIME st{};
    GetLocalTime(&st);
    // 870 minutes give hour 14 and minute 30.
    st.wHour = static_cast<WORD>(m_value / 60);
    st.wMinute = static_cast<WORD>(m_value % 60);
    st.wSecond = 0;
    st.wMilliseconds = 0;
    wchar_t text[16] = {};
    if (!GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, TIME_NOSECONDS, &st, nullptr, text, 16))
        text[0] = 0;
    out = text;
    return 1;
}

bool TimeOfDaySetting::GetVariant(VARIANT* value) const
{
    return PutNumber(value, m_value);
}

bool TimeOfDaySetting::SetVariant(VARIANT* value)
{
    if (!value)
        return false;
    if (value->vt == VT_BSTR) {
        // Text without a number at its start reads as 0, like a null string, and so becomes
        // midnight; 1500 becomes noon.
        m_value = Checked(value->bstrVal ? wcstoul(value->bstrVal, nullptr, 10) : 0);
        return true;
    }
    DWORD number = 0;
    if (!TakeConvertedNumber(value, &number))
        return false;
    m_value = Checked(number);
    return true;
}
