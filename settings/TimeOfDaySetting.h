#pragma once

#include "core/RefString.h"
#include "settings/SettingItem.h"

// A time of day in minutes after midnight. The none flag is shown, not
// stored: the file always holds the minutes.
class TimeOfDaySetting : public ValueSettingItem {
public:
    static constexpr DWORD kNoon = 720;

    // The label is a string id when it passes IS_INTRESOURCE, else a text.
    void Define(CSettingsStore* store, bool add, int id, const wchar_t* key, const wchar_t* label,
                DWORD defaultMinutes, const wchar_t* noneText, bool noneAllowed,
                const wchar_t* shortLabel);
    // The none text, or the locale's time without seconds.
    int FormatValue(RefString& out) const;

    DWORD GetValue() const { return m_value; }
    void SetValue(DWORD minutes) { m_value = Checked(minutes); }
    DWORD GetDefault() const { return m_default; }
    bool IsNone() const { return m_none != 0; }
    void SetNone(bool none) { m_none = none; }
    bool IsNoneAllowed() const { return m_noneAllowed != 0; }

    bool IsDefault() const override { return m_value == m_default; }
    void RevertToDefault() override { m_value = m_default; }
    bool GetVariant(VARIANT* value) const override;
    bool SetVariant(VARIANT* value) override;

private:
    static DWORD Checked(DWORD minutes) { return minutes > 1439 ? kNoon : minutes; }

    DWORD m_value = kNoon;
    DWORD m_default = kNoon;
    BOOL m_noneAllowed = FALSE;
    BOOL m_none = FALSE;
    RefString m_noneText;
};
