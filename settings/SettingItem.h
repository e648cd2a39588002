#pragma once

#include <windows.h>
#include <oleauto.h>

class CSettingsStore;

// The kind of a setting, which also picks the editor a settings page opens.
enum SettingTypeCode : int {
    kSettingChoice = 2,
    kSettingToggle = 3,
    kSettingColor = 4,
    kSettingText = 6,
    kSettingMultiLineText = 7,
    kSettingTextChoice = 8,
    kSettingDate = 15,
    kSettingTimeOfDay = 16,
    kSettingReminder = 17,
};

// What the settings list needs to lay out one row.
struct SettingTextMetrics {
    int widestChoicePixels;
    int longestChoiceChars;
    int labelPixels;
};

// One named, typed, persistent setting. Items live by value in the record
// that owns them; a store only keeps pointers, in the order of definition.
// The virtual operations let the settings list, the pages and the store
// handle every kind alike; an index of -1 stands for the current choice.
class SettingItem {
public:
    static constexpr int kNoId = 9999;
    static constexpr int kKeySize = 32; // 31 characters and the terminator

    SettingItem() = default;
    virtual ~SettingItem();
    SettingItem(const SettingItem&) = delete;
    SettingItem& operator=(const SettingItem&) = delete;

    virtual int GetChoiceCount() const { return m_choiceCount; }
    virtual bool IsDefault() const = 0;
    virtual void RevertToDefault() = 0;
    virtual int SelectNextChoice() = 0;
    virtual int SelectPreviousChoice() = 0;
    virtual int GetChoiceTextLength(int index) const = 0;
    virtual int GetChoiceText(int index, wchar_t* buffer, int size) const = 0;
    virtual int GetCurrentIndex() const = 0;
    virtual bool SelectChoice(int index) = 0;
    // Fills a cleared variant with the value; a BSTR is the caller's to free.
    virtual bool GetVariant(VARIANT* value) const = 0;
    // A VT_BSTR holds the value as the settings file stores it and stays the
    // caller's; any other variant is converted in place and cleared.
    virtual bool SetVariant(VARIANT* value) = 0;
    // What the list kinds hold, for pages that compare a value before and
    // after an edit: a numeric choice its number, a text choice its text
    // pointer; 0 for the other kinds.
    virtual UINT_PTR GetRawValue() const { return 0; }

    void Init(int id, int typeCode, VARTYPE valueType, const wchar_t* key, const wchar_t* label,
              CSettingsStore* owner, const wchar_t* shortLabel);
    void SetLabels(const wchar_t* label, const wchar_t* shortLabel);
    void SetGroupedLabel(const wchar_t* label, const wchar_t* group);
    const wchar_t* GetLabel() const;
    const wchar_t* GetShortLabel() const;
    bool MeasureTexts(HDC dc, HFONT labelFont, HFONT valueFont, SettingTextMetrics* out) const;

    int GetTypeCode() const { return m_typeCode; }
    VARTYPE GetValueType() const { return m_valueType; }
    int GetId() const { return m_id; }
    const wchar_t* GetKey() const { return m_key; }
    CSettingsStore* GetOwner() const { return m_owner; }

    bool ShowsValueWhenFits() const { return m_showValueWhenFits != 0; }
    void SetShowValueWhenFits(bool on) { m_showValueWhenFits = on; }
    bool AlwaysShowsValue() const { return m_alwaysShowValue != 0; }
    void SetAlwaysShowValue(bool on) { m_alwaysShowValue = on; }
    bool IsHandledByPage() const { return m_handledByPage != 0; }
    void SetHandledByPage(bool on) { m_handledByPage = on; }
    bool IsShownDisabled() const { return m_shownDisabled != 0; }
    void SetShownDisabled(bool on) { m_shownDisabled = on; }

protected:
    // The text of a string id from the owning store's language module, or
    // from the process's when the item belongs to no store; never null.
    const wchar_t* ResText(UINT id) const { return ResText(m_owner, id); }
    static const wchar_t* ResText(const CSettingsStore* store, UINT id);
    // The last step of every definer.
    void AddToStore(CSettingsStore* store, bool add);
    void SetChoiceCount(int count) { m_choiceCount = count; }

    // Copies the text when it fits the buffer (terminator included) and
    // returns its length; otherwise 0 and an empty buffer.
    static int CopyFitting(const wchar_t* text, wchar_t* buffer, int size);
    // VariantChangeType in place; false when the variant cannot take the type.
    static bool ChangeVariantType(VARIANT* value, VARTYPE type);
    // Clears the variant and gives it the number as VT_UI4.
    static bool PutNumber(VARIANT* value, DWORD number);
    // The number of a variant that is not text: converted in place, then
    // cleared. False when it is no number.
    static bool TakeConvertedNumber(VARIANT* value, DWORD* number);
    // As above, and a text as the settings file writes numbers.
    static bool TakeNumber(VARIANT* value, DWORD* number);
    // A new copy of the variant's text (an empty text for a null BSTR); a
    // variant that is not text is converted in place, then cleared.
    static bool TakeText(VARIANT* value, BSTR* text);

private:
    int m_typeCode = 0;
    VARTYPE m_valueType = 0;
    int m_id = 0;
    wchar_t m_key[kKeySize] = {};
    wchar_t* m_label = nullptr;
    wchar_t* m_shortLabel = nullptr;
    int m_choiceCount = 0;
    CSettingsStore* m_owner = nullptr;
    BOOL m_showValueWhenFits = FALSE;
    BOOL m_alwaysShowValue = FALSE;
    BOOL m_handledByPage = FALSE;
    BOOL m_shownDisabled = FALSE;
};

// The kinds whose value is one value rather than a choice from a list: one
// choice, no stepping, no choice texts.
class ValueSettingItem : public SettingItem {
public:
    int SelectNextChoice() override { return 0; }
    int SelectPreviousChoice() override { return 0; }
    int GetChoiceTextLength(int) const override { return 0; }
    int GetChoiceText(int, wchar_t*, int) const override { return 0; }
    int GetCurrentIndex() const override { return 0; }
    bool SelectChoice(int) override { return true; }
};

// The kinds that choose from a list: stepping wraps at both ends, and a
// value that matches no choice steps from choice 0.
class ListSettingItem : public SettingItem {
public:
    int SelectNextChoice() override;
    int SelectPreviousChoice() override;
};
