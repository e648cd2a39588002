#pragma once

#include <memory>

// A heap copy of a text with one owner, null when there is none: the text
// fields of the items and the labels of the settings rows. It reads as the
// plain text pointer it replaces.
class OwnedText {
public:
    OwnedText() = default;
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;

    const wchar_t* Get() const { return m_text.get(); }
    operator const wchar_t*() const { return m_text.get(); }

    // Holds a copy of the text, or nothing for null or when memory runs out.
    // The copy is made before the old text goes, so the text may be this
    // holder's own.
    void Assign(const wchar_t* text);
    void Reset() { m_text.reset(); }

private:
    std::unique_ptr<wchar_t[]> m_text;
};
