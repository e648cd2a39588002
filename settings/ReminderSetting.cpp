/*
 * Holds a reminder's lead time in minutes and words it for display. Define and SetValue both limit
 * the minutes to the maximum, and SetVariant goes through SetValue, so text from a file obeys the
 * same limit. Formatting is a free function that takes the minutes and the none flag, so it also
 * works without an item.
 */
#include "settings/ReminderSetting.h"

#include <cwchar>

#include "core/LanguageModule.h"

namespace {

constexpr UINT kNoneTextId = 723;
constexpr UINT kNumberAfterUnitId = 508; // its text begins with "0" when it does

struct ReminderUnit {
    DWORD minutes;
    UINT singularId;
    UINT pluralId;
};

// Tested in this order; minutes last, as every lead time is divisible by 1.
constexpr ReminderUnit kUnits[] = {
    {10080, 504, 505},
    {1440, 506, 507},
    {60, 503, 502},
    {1, 501, 500},
};

} // namespace

void ReminderSetting::Define(CSettingsStore* store, bool add, int id, const wchar_t* key,
                             UINT labelId, DWORD defaultMinutes, const wchar_t* noneText,
                             bool noneAllowed, const wchar_t* shortLabel, DWORD maximum)
{
    SetChoiceCount(1);
    Init(id, kSettingReminder, VT_UI4, key, nullptr, store, nullptr);
    SetLabels(ResText(labelId), shortLabel);
    m_noneText = noneText ? noneText : L"<none>";
    m_noneAllowed = noneAllowed;
    m_maximum = maximum;
    // The default is limited before it is copied, so value and default start out equal.
    m_value = defaultMinutes > maximum ? maximum : defaultMinutes;
    m_default = m_value;
    AddToStore(store, add);
}

void ReminderSetting::SetValue(DWORD minutes)
{
    m_value = minutes > m_maximum ? m_maximum : minutes;
    m_none = FALSE;
}

int ReminderSetting::FormatValue(RefString& out) const
{
    FormatReminderInterval(m_value, m_none != 0, out);
    return 1;
}

bool ReminderSetting::GetVariant(VARIANT* value) const
{
    return PutNumber(value, m_value);
}

bool ReminderSetting::SetVariant(VARIANT* value)
{
    if (!value)
        return false;
    if (value->vt == VT_BSTR) {
        // Text that is no number reads as 0, and "50000" under a maximum of 44640 becomes 44640.
        SetValue(value->bstrVal ? wcstoul(value->bstrVal, nullptr, 10) : 0);
        return true;
    }
    DWORD number = 0;
    if (!TakeConvertedNumber(value, &number))
        return false;
    SetValue(number);
    return true;
}

void FormatReminderInterval(DWORD minutes, bool none, RefString& out)
{
    if (none) {
        out = GetResString(kNoneTextId);
        return;
    }
    DWORD count = 0;
    UINT unitId = 500;
    // Zero is divisible by every unit and would stop at the largest one, so it skips the search
    // and shows as 0 with the text of id 500.
    if (minutes != 0) {
        for (const ReminderUnit& unit : kUnits) {
            // 2880 fails for 10080 but divides by 1440, giving 2 and the plural; 1440 gives 1 and
            // the singular; 90 falls through to 90 minutes.
            if (minutes % unit.minutes == 0) {
                count = minutes / unit.minutes;
                unitId = count == 1 ? unit.singularId : unit.pluralId;
                break;
            }
        }
    }
    const wchar_t* unitText = GetResString(unitId);
    if (GetResString(kNumberAfterUnitId)[0] == L'0')
        out.Format(L"%s %d", unitText, static_cast<int>(count));
    else
        out.Format(L"%d %s", static_cast<int>(count), unitText);
    // Keeps the result to 63 characters, whatever the length of the language's unit text.
    if (out.Length() > 63)
        out = RefString(out.c_str(), 63);
}
