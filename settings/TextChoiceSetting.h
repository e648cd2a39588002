#pragma once

#include <memory>

#include "core/Bstr.h"
#include "settings/SettingItem.h"

// One entry of a table given to the text choice's definer: what it shows (a
// string id, or 0 to show the text), the text it gives, and a word whose
// meaning the definer gives.
struct TextChoiceEntry {
    UINT stringId;
    const wchar_t* text;
    DWORD extra;
};

// A text chosen from a list, such as a font face. The value may hold a text
// that no entry has; texts compare ignoring case.
class TextChoiceSetting : public ListSettingItem {
public:
    TextChoiceSetting() = default;
    ~TextChoiceSetting() override;

    void Define(CSettingsStore* store, bool add, int id, const wchar_t* key, const wchar_t* label,
                int count, const TextChoiceEntry* table, const wchar_t* defaultText,
                bool showValueWhenFits);
    // The entries are the given face names in their order, the default the
    // face of the system font.
    void DefineFontFaces(CSettingsStore* store, bool add, int id, const wchar_t* key,
                         const wchar_t* label, const wchar_t* const* faces, int faceCount,
                         const wchar_t* systemFace, bool showValueWhenFits);
    bool AllocChoices(int count);
    void SetChoice(int index, const TextChoiceEntry& entry);

    // The text, or the empty text when there is none.
    const wchar_t* GetText() const { return m_value.Text(); }
    void SetText(const wchar_t* text);
    BSTR GetDefault() const { return m_default.Get(); }

    bool IsDefault() const override;
    void RevertToDefault() override;
    int GetChoiceTextLength(int index) const override;
    int GetChoiceText(int index, wchar_t* buffer, int size) const override;
    int GetCurrentIndex() const override;
    bool SelectChoice(int index) override;
    bool GetVariant(VARIANT* value) const override;
    bool SetVariant(VARIANT* value) override;
    virtual const wchar_t* GetCurrentValue() const { return m_value.Get(); }
    virtual const wchar_t* GetDefaultValue() const { return m_default.Get(); }
    virtual DWORD GetCurrentExtra() const;
    UINT_PTR GetRawValue() const override { return reinterpret_cast<UINT_PTR>(GetCurrentValue()); }

private:
    struct Entry {
        UINT stringId = 0;
        Bstr text;
        DWORD extra = 0;
    };
    void FreeEntries();
    void DefineCommon(CSettingsStore* store, int id, const wchar_t* key, const wchar_t* label,
                      const wchar_t* defaultText, bool showValueWhenFits);
    // The text entry i shows, null outside the table.
    const wchar_t* ShownText(int index) const;

    Bstr m_default;
    Bstr m_value;
    std::unique_ptr<Entry[]> m_entries;
    int m_tableSize = 0;
};
