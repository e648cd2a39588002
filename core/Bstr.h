#pragma once

#include <windows.h>
#include <oleauto.h>

// An owned BSTR, freed with its holder: the texts handed to and taken from the
// object model, and the text values of the settings.
class Bstr {
public:
    Bstr() = default;
    // A copy of the text; the empty text for null.
    explicit Bstr(const wchar_t* text) : m_b(SysAllocString(text ? text : L"")) {}
    // The bytes as they stand, with no text meaning: an ink note. Null bytes
    // give a zeroed string of that many bytes.
    Bstr(const void* bytes, UINT size)
        : m_b(SysAllocStringByteLen(static_cast<const char*>(bytes), size))
    {
    }
    ~Bstr() { SysFreeString(m_b); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;

    BSTR Get() const { return m_b; }
    operator BSTR() const { return m_b; }
    // Frees the text held and gives the address a call fills in.
    BSTR* Out()
    {
        SysFreeString(m_b);
        m_b = nullptr;
        return &m_b;
    }
    // Holds a copy of the text, or nothing for null. The copy is made before
    // the old text goes, so the text may be this holder's own.
    void Assign(const wchar_t* text)
    {
        BSTR copy = text ? SysAllocString(text) : nullptr;
        SysFreeString(m_b);
        m_b = copy;
    }
    const wchar_t* Text() const { return m_b ? m_b : L""; }
    bool IsEmpty() const { return !m_b || !m_b[0]; }

private:
    BSTR m_b = nullptr;
};
