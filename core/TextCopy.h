#pragma once

#include <cwchar>

// Copies at most size - 1 characters of the text (all of it when length is -1)
// and terminates the buffer; returns the number of characters copied. A null
// buffer or a size below 1 writes nothing.
inline int CopyTextBounded(wchar_t* out, int size, const wchar_t* text, int length = -1)
{
    if (!out || size < 1)
        return 0;
    int n = 0;
    if (text) {
        n = length < 0 ? static_cast<int>(wcslen(text)) : length;
        if (n > size - 1)
            n = size - 1;
        wmemcpy(out, text, static_cast<size_t>(n));
    }
    out[n] = 0;
    return n;
}
