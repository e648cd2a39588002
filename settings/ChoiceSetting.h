#pragma once

#include "settings/SettingItem.h"

// One choice of a table given to a definer: its value and what it shows (the
// text of the string id when there is one, else the text, else the number).
struct ChoiceEntry {
    int value;
    UINT stringId;
    const wchar_t* text;
};

// A number chosen from a list, or from a range of numbers. Any number is
// taken, listed or not; one that matches no choice shows as choice 0.
class ChoiceSetting : public ListSettingItem {
public:
    // Beyond this many entries a range keeps its count but gets no table.
    static constexpr long long kMaxChoices = 357913941;

    ChoiceSetting() = default;
    ~ChoiceSetting() override;

    void Define(CSettingsStore* store, bool add, int id, const wchar_t* key, const wchar_t* label,
                int count, const ChoiceEntry* table, int defaultValue, bool showValueWhenFits);
    // The numbers minimum to maximum in order; a maximum below the minimum
    // gives no choices, so the item holds any number.
    void DefineRange(CSettingsStore* store, bool add, int id, const wchar_t* key,
                     const wchar_t* label, int minimum, int maximum, int defaultValue,
                     bool showValueWhenFits);
    // Replaces the choices when count is not 0 and, unless value is -1, sets
    // both value and default.
    void SetChoices(int count, const ChoiceEntry* table, int value);
    bool AllocChoices(int count);

    int GetValue() const { return m_value; }
    void SetValue(int value) { m_value = value; }
    int GetDefault() const { return m_default; }
    bool HasChoiceTable() const { return m_choices != nullptr; }
    // The value of choice i, or 0 outside the table.
    int GetChoiceValue(int index) const;

    bool IsDefault() const override { return m_value == m_default; }
    void RevertToDefault() override { m_value = m_default; }
    int GetChoiceTextLength(int index) const override;
    int GetChoiceText(int index, wchar_t* buffer, int size) const override;
    int GetCurrentIndex() const override;
    bool SelectChoice(int index) override;
    bool GetVariant(VARIANT* value) const override;
    bool SetVariant(VARIANT* value) override;
    virtual int GetCurrentValue() const { return m_value; }
    virtual int GetDefaultValue() const { return m_default; }
    UINT_PTR GetRawValue() const override { return static_cast<UINT_PTR>(GetCurrentValue()); }

protected:
    // -1 for the current choice, else the index itself; -2 when out of range.
    int ResolveIndex(int index) const;
    // The text choice i shows; a number or a name is formatted into the buffer.
    virtual const wchar_t* ShownText(int index, wchar_t* buffer, int size) const;
    void SetValueAndDefault(int value)
    {
        m_value = value;
        m_default = value;
    }

private:
    struct Entry {
        int value;
        UINT stringId;
        wchar_t* text;
    };
    void FreeChoices();

    int m_value = 0;
    int m_default = 0;
    Entry* m_choices = nullptr;
    int m_tableSize = 0;
};
