#pragma once

// A dialog template built in memory, for the device's own dialogs (its
// message box, the store's forms), which need no resource script.

#include <windows.h>

#include <initializer_list>
#include <vector>

class DialogTemplate {
public:
    static constexpr WORD kButton = 0x0080;
    static constexpr WORD kEdit = 0x0081;
    static constexpr WORD kStatic = 0x0082;
    static constexpr WORD kListBox = 0x0083;

    // A dialog of that style, title and size in dialog units; with a face,
    // the font of its controls (DS_SETFONT is added).
    DialogTemplate(DWORD style, const wchar_t* title, short cx, short cy,
                   const wchar_t* face = nullptr, WORD points = 8);

    // A visible child control of a class atom above.
    void Add(WORD classAtom, const wchar_t* text, WORD id, short x, short y, short cx, short cy,
             DWORD style);

    LPCDLGTEMPLATEW Get() const { return reinterpret_cast<LPCDLGTEMPLATEW>(m_words.data()); }

private:
    void Word(WORD w) { m_words.push_back(w); }
    void Words(std::initializer_list<WORD> words)
    {
        for (WORD w : words)
            m_words.push_back(w);
    }
    void Dword(DWORD d) { Words({LOWORD(d), HIWORD(d)}); }
    void Text(const wchar_t* text);

    std::vector<WORD> m_words;
    size_t m_countAt = 0;
};
