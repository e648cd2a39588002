#pragma once

#include "settings/SettingItem.h"

// A colour, stored as "00rrggbb".
class ColorSetting : public ValueSettingItem {
public:
    // The label and group are string ids; a grouped colour shows
    // "group: label" and keeps the label alone as its short label.
    void Define(CSettingsStore* store, bool add, int id, const wchar_t* key, UINT labelId,
                COLORREF defaultColor, UINT groupId);

    COLORREF GetValue() const { return m_value; }
    void SetValue(COLORREF value) { m_value = value; }
    COLORREF GetDefault() const { return m_default; }

    bool IsDefault() const override { return m_value == m_default; }
    void RevertToDefault() override { m_value = m_default; }
    bool GetVariant(VARIANT* value) const override;
    bool SetVariant(VARIANT* value) override;

private:
    COLORREF m_value = 0;
    COLORREF m_default = 0;
};
