#pragma once

#include "settings/SettingItem.h"

// A switch: choice 0 is the value 1, choice 1 the value 0. A value read as
// any other number shows as choice 0 and toggles to 0.
class ToggleSetting : public ListSettingItem {
public:
    struct StateText {
        UINT stringId;
        int value;
    };

    void Define(CSettingsStore* store, bool add, int id, const wchar_t* key, const wchar_t* label,
                int defaultValue, bool showValueWhenFits);
    // Shows the second pair of state texts instead of the first.
    void UseAltStateTexts();
    // 1 when the value was 0, else 0; returns the new value.
    int Toggle();

    int GetValue() const { return m_value; }
    bool IsOn() const { return m_value != 0; }
    void SetValue(int value) { m_value = value; }
    int GetDefault() const { return m_default; }

    bool IsDefault() const override { return m_value == m_default; }
    void RevertToDefault() override { m_value = m_default; }
    int GetChoiceTextLength(int index) const override;
    int GetChoiceText(int index, wchar_t* buffer, int size) const override;
    int GetCurrentIndex() const override;
    bool SelectChoice(int index) override;
    bool GetVariant(VARIANT* value) const override;
    bool SetVariant(VARIANT* value) override;

private:
    // -1 for the current choice; -2 outside the two states.
    int ResolveIndex(int index) const;

    const StateText* m_states = kStateTexts;
    int m_value = 0;
    int m_default = 0;

    static const StateText kStateTexts[2];
    static const StateText kAltStateTexts[2];
};
