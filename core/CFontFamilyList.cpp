/*
 * Collects the names of the installed fonts in two passes over the same GDI enumeration. With
 * m_counting set, the callback adds up m_capacity; the array is then allocated, and the second
 * pass fills it while m_count grows. The callback reaches the list through the enumeration's
 * LPARAM.
 */
#include "core/CFontFamilyList.h"

#include <new>

#include "core/GdiHolders.h"

CFontFamilyList::CFontFamilyList()
{
    Load();
}

CFontFamilyList::~CFontFamilyList()
{
    Clear();
}

void CFontFamilyList::Load()
{
    Clear();
    ScreenDC screen;
    if (!screen.Get())
        return;
    // The empty face name together with DEFAULT_CHARSET enumerates the fonts of every character
    // set, so one name can be reported several times.
    LOGFONTW all = {};
    all.lfCharSet = DEFAULT_CHARSET;
    auto enumerate = [&] {
        EnumFontFamiliesExW(screen.Get(), &all, FontFamilyEnumProc, reinterpret_cast<LPARAM>(this),
                            0);
    };
    m_counting = TRUE;
    enumerate();
    m_counting = FALSE;
    if (m_capacity <= 0)
        return;
    m_names = new (std::nothrow) RefString[static_cast<size_t>(m_capacity)];
    if (!m_names) {
        m_capacity = 0;
        return;
    }
    enumerate();
}

void CFontFamilyList::Clear()
{
    delete[] m_names;
    m_names = nullptr;
    m_capacity = 0;
    m_count = 0;
}

const wchar_t* CFontFamilyList::GetName(int index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return m_names[index].c_str();
}

int CALLBACK FontFamilyEnumProc(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM list)
{
    auto* self = reinterpret_cast<CFontFamilyList*>(list);
    if (self->m_counting) {
        ++self->m_capacity;
    } else if (self->m_count < self->m_capacity) {
        // The platform passes an ENUMLOGFONTEX for fonts it enumerates.
        const auto* full = reinterpret_cast<const ENUMLOGFONTEXW*>(font);
        // A font installed between the passes finds no slot and is dropped.
        self->m_names[self->m_count++].Assign(full->elfFullName);
    }
    return 1;
}

CFontFamilyList* GetFontFamilyList()
{
    static CFontFamilyList list;
    return &list;
}
