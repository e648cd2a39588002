#pragma once

#include <windows.h>

#include <cstdarg>

// The program's owned UTF-16 string. Copies share one counted text block and
// only a writer makes its own copy; every empty string shares one static block,
// so its text pointer is never null and an empty string costs no allocation.
//
// Block layout, relied on by holders that read the length in place:
//   [LONG count][LONG length][length characters][0]
// and the text pointer points at the first character.
class RefString {
public:
    RefString() noexcept;
    RefString(const wchar_t* text);
    RefString(const wchar_t* text, int count);
    RefString(const RefString& other) noexcept;
    RefString(RefString&& other) noexcept;
    virtual ~RefString();

    RefString& operator=(const RefString& other) noexcept
    {
        CopyFrom(other);
        return *this;
    }
    RefString& operator=(RefString&& other) noexcept;
    RefString& operator=(const wchar_t* text)
    {
        Assign(text);
        return *this;
    }

    // Sets the text from count characters, or up to the terminator when count
    // is -1. Does not release the previous block: only constructors call it,
    // and Release right before.
    int Init(const wchar_t* text, int count);
    void Release() noexcept;

    void CopyFrom(const RefString& other) noexcept;
    void Assign(const wchar_t* text);
    void AssignInt(int value, int radix = 10);
    // printf-style; a wide %s is a wide string. The result is cut to 1023
    // characters, never past the buffer.
    int Format(const wchar_t* picture, ...);
    int FormatV(const wchar_t* picture, va_list args);
    void Append(const wchar_t* text, int count = -1);
    int AssignWindowText(HWND window);

    void TrimLeft();
    void TrimRight();
    void Trim();

    // Gives this string a block of its own before its characters are written.
    void MakeUnique();

    const wchar_t* c_str() const noexcept { return m_text; }
    operator const wchar_t*() const noexcept { return m_text; }
    int Length() const noexcept { return Header(m_text)->length; }
    bool IsEmpty() const noexcept { return Length() <= 0; }
    // Writable characters; only after MakeUnique.
    wchar_t* Buffer() noexcept { return m_text; }

    bool operator==(const RefString& other) const noexcept;
    bool operator==(const wchar_t* other) const noexcept;

    // For tests and for holders that read the block: the reference count.
    LONG RefCount() const noexcept { return Header(m_text)->count; }
    bool IsSharedEmpty() const noexcept;

private:
    struct BlockHeader {
        LONG count;
        LONG length;
    };
    static BlockHeader* Header(const wchar_t* text) noexcept
    {
        return reinterpret_cast<BlockHeader*>(const_cast<wchar_t*>(text)) - 1;
    }
    // A new block of n >= 1 characters, count 1, terminator in place; null
    // when memory runs out.
    static wchar_t* NewBlock(int n);
    static void FreeBlock(wchar_t* text) noexcept;
    static wchar_t* EmptyText() noexcept;

    wchar_t* m_text;
};
