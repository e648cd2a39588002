#pragma once

#include "core/Bstr.h"
#include "settings/SettingItem.h"

// A text, single-line or multi-line. An empty default is no default (null),
// while an empty value read from a file is an empty text.
class TextSetting : public ValueSettingItem {
public:
    TextSetting() = default;
    ~TextSetting() override;

    void Define(CSettingsStore* store, bool add, int id, const wchar_t* key, const wchar_t* label,
                const wchar_t* defaultText, bool multiLine, bool showValueWhenFits);

    void SetText(const wchar_t* text);
    void SetNumber(int number);
    void SetNumericOnly(bool on, int maximumLength);
    bool IsNumericOnly(int* maximumLength) const;

    // The text, or the empty text when there is none.
    const wchar_t* GetText() const { return m_value.Text(); }
    // The value itself, null when there is none.
    BSTR GetValue() const { return m_value.Get(); }
    BSTR GetDefault() const { return m_default.Get(); }

    bool IsDefault() const override;
    void RevertToDefault() override;
    int GetChoiceTextLength(int index) const override;
    int GetChoiceText(int index, wchar_t* buffer, int size) const override;
    bool SelectChoice(int) override { return false; }
    bool GetVariant(VARIANT* value) const override;
    bool SetVariant(VARIANT* value) override;

private:
    Bstr m_value;
    Bstr m_default;
    BOOL m_digitsOnly = FALSE;
    int m_maximumLength = 2;
};
