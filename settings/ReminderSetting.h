#pragma once

#include "core/RefString.h"
#include "settings/SettingItem.h"

// The lead time of a reminder in minutes, up to a maximum. Setting a value
// clears the none flag; the file always holds the minutes.
class ReminderSetting : public ValueSettingItem {
public:
    static constexpr DWORD kMonthOfMinutes = 44640; // 31 days

    void Define(CSettingsStore* store, bool add, int id, const wchar_t* key, UINT labelId,
                DWORD defaultMinutes, const wchar_t* noneText, bool noneAllowed,
                const wchar_t* shortLabel, DWORD maximum);
    int FormatValue(RefString& out) const;

    DWORD GetValue() const { return m_value; }
    void SetValue(DWORD minutes);
    DWORD GetDefault() const { return m_default; }
    DWORD GetMaximum() const { return m_maximum; }
    bool IsNone() const { return m_none != 0; }
    void SetNone(bool none) { m_none = none; }
    bool IsNoneAllowed() const { return m_noneAllowed != 0; }

    bool IsDefault() const override { return m_value == m_default; }
    void RevertToDefault() override { m_value = m_default; }
    bool GetVariant(VARIANT* value) const override;
    bool SetVariant(VARIANT* value) override;

private:
    DWORD m_value = 60;
    DWORD m_default = 60;
    BOOL m_none = FALSE;
    RefString m_noneText;
    BOOL m_noneAllowed = FALSE;
    DWORD m_maximum = kMonthOfMinutes;
};

// A lead time in its largest whole unit ("2 days", "90 minutes"), or the
// text for none; the language decides whether the number comes first.
void FormatReminderInterval(DWORD minutes, bool none, RefString& out);
