/*
 * Holds a date as a number of days and turns it into text by a date picture. Values given by the
 * definer, by SetValue or by a variant pass through Checked, so the rest of the code needs to
 * handle only a date in range or kNoDate. The pictures matter only to FormatValue; the variant
 * carries the bare number.
 */
#include "settings/DateSetting.h"

#include "core/DateText.h"

#include <cmath>
#include <cwchar>

namespace {

constexpr int kDateTextMax = 63;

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
    // SetPictures has already copied the first picture if the second was empty; an explicit second
    // picture then replaces it.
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
    if (longForm || (m_picture.IsEmpty() && m_secondPicture.IsEmpty())) {
        FormatLongDateShort(m_value, text, kDateTextMax + 1);
    } else if (VariantTimeToSystemTime(m_value, &st)) {
        const RefString& picture = useSecondPicture ? m_secondPicture : m_picture;
        // A text that does not fit in the 64 characters makes the call fail, and the result is
        // then empty rather than cut.
        if (!GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &st, picture, text, kDateTextMax + 1))
            text[0] = 0;
    }
    out = text;
    return 1;
}

bool DateSetting::GetVariant(VARIANT* value) const
{
    if (!value)
        return false;
    // Releases what the caller's variant held, so it must have been initialised.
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
        // Text without a leading number reads as 0.0; one too large for a double, such as "1e999",
        // becomes infinite and ends as kNoDate.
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
    // NaN compares false with both bounds, so it needs the isfinite test. 401768.0 is kept;
    // 401769.0 becomes kNoDate.
    if (!std::isfinite(value) || value < 0.0 || value > kLastDate)
        return kNoDate;
    return value;
}
