/*
 * Copies the text with its terminator into a new array, and only then replaces the old one.
 */
#include "core/OwnedText.h"

#include <cwchar>
#include <new>

void OwnedText::Assign(const wchar_t* text)
{
    std::unique_ptr<wchar_t[]> copy;
    if (text) {
        const size_t n = wcslen(text) + 1;
        copy.reset(new (std::nothrow) wchar_t[n]);
        if (copy)
            wmemcpy(copy.get(), text, n);
    }
    m_text = std::move(copy);
}
