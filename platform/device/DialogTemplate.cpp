/*
 * Builds a Win32 dialog template as a run of 16-bit words. The constructor writes the header, and
 * each Add appends one item and raises the count kept in that header.
 */
#include "DialogTemplate.h"

DialogTemplate::DialogTemplate(DWORD style, const wchar_t* title, short cx, short cy,
                               const wchar_t* face, WORD points)
{
    Dword(face ? style | DS_SETFONT : style);
    Dword(0);
    // The item count follows the two DWORDs of style, so it is word 4; Add finds it again by this
    // index.
    m_countAt = m_words.size();
    Words({0, 0, 0, static_cast<WORD>(cx), static_cast<WORD>(cy), 0, 0}); // no menu, no class
    Text(title ? title : L"");
    if (face) {
        Word(points);
        Text(face);
    }
}

void DialogTemplate::Add(WORD classAtom, const wchar_t* text, WORD id, short x, short y, short cx,
                         short cy, DWORD style)
{
    if (m_words.size() % 2)
        Word(0); // items start on a DWORD
    Dword(style | WS_CHILD | WS_VISIBLE);
    Dword(0);
    Words({static_cast<WORD>(x), static_cast<WORD>(y), static_cast<WORD>(cx), static_cast<WORD>(cy),
           id, 0xFFFF, classAtom});
    Text(text ? text : L"");
    Word(0); // no creation data
    ++m_words[m_countAt];
}

void DialogTemplate::Text(const wchar_t* text)
{
    for (; *text; ++text)
        Word(*text);
    Word(0);
}
