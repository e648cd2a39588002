#include "settings/DateSetting.h"

#include <cmath>
#include <cwchar>
#include <string>

namespace {

constexpr int kDateTextMax = 63;

// The locale's long date with the short month and weekday names.
void FormatLongDateShort(const SYSTEMTIME& st, wchar_t* out, int size)
{
    wchar_t localePicture[33] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLONGDATE, localePicture, 32);
    std::wstring picture(localePicture);
    if (size_t at = picture.find(L"MMMM"); at != std::wstring::npos)
        picture.erase(at, 1);
    if (size_t at = picture.find(L"dddd"); at != std::wstring::npos)
        picture.erase(at, 1);
    else if (picture.find(L"ddd") == std::wstring::npos)
        picture.insert(0, L"ddd, ");
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, 0, &st, picture.c_str(), out, size))
        out[0] = 0;
}

} // namespace

void DateSetting::Define(CSettingsStore* store, bool add, int id, const wchar_t* key, UINT labelId,
                         double defaultDate, const wchar_t* noneText, bool noneAllowed,
                         const wchar_t* picture, const wchar_t* secondPicture)
{
    SetChoiceCount(1);
    Init(id, kSettingDate, VT_DATE, key, nullptr, store, nullptr);
    SetLabels(ResText(labelId), nullptr);
    m_noneText = noneText ? noneText : L"<none>";
    m_noneAllowed = noneAllowed;
    SetPictures(picture);
    if (secondPicture)
        m_secondPicture = secondPicture;
    m_value = Checked(defaultDate);
    m_default = m_value;
    AddToStore(store, add);
}

void DateSetting::SetPictures(const wchar_t* picture)
{
    m_picture = picture ? picture : L"";
    if (m_secondPicture.IsEmpty())
        m_secondPicture = m_picture;
}

int DateSetting::FormatValue(RefString& out, bool longForm, bool useSecondPicture) const
{
    if (m_value == kNoDate) {
        out = m_noneText;
        return 1;
    }
    SYSTEMTIME st{};
    wchar_t text[kDateTextMax + 1] = {};
    if (VariantTimeToSystemTime(m_value, &st)) {
        if (longForm || (m_picture.IsEmpty() && m_secondPicture.IsEmpty())) {
            FormatLongDateShort(st, text, kDateTextMax + 1);
        } else {
            const RefString& picture = useSecondPicture ? m_secondPicture : m_picture;
            if (!GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &st, picture, text, kDateTextMax + 1))
                text[0] = 0;
        }
    }
    out = text;
    return 1;
}

bool DateSetting::GetVariant(VARIANT* value) const
{
    if (!value)
        return false;
    VariantClear(value);
    value->vt = VT_DATE;
    value->date = m_value;
    return true;
}

bool DateSetting::SetVariant(VARIANT* value)
{
    if (!value)
        return false;
    if (value->vt == VT_BSTR) {
        m_value = Checked(value->bstrVal ? wcstod(value->bstrVal, nullptr) : 0.0);
        return true;
    }
    if (!ChangeVariantType(value, VT_DATE))
        return false;
    m_value = Checked(value->date);
    VariantClear(value);
    return true;
}

double DateSetting::Checked(double value)
{
    if (!std::isfinite(value) || value < 0.0 || value > kLastDate)
        return kNoDate;
    return value;
}
