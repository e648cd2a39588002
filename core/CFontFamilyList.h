#pragma once

#include <windows.h>

#include "core/RefString.h"

// The names of the installed fonts, in the platform's enumeration order, for
// the choice of the views' font. Loaded once; duplicates stay.
class CFontFamilyList {
public:
    CFontFamilyList();
    ~CFontFamilyList();
    CFontFamilyList(const CFontFamilyList&) = delete;
    CFontFamilyList& operator=(const CFontFamilyList&) = delete;

    void Load();
    void Clear();
    int GetCount() const { return m_count; }
    // The name's characters, or null outside 0 to count - 1.
    const wchar_t* GetName(int index) const;

private:
    friend int CALLBACK FontFamilyEnumProc(const LOGFONTW* font, const TEXTMETRICW* metrics,
                                           DWORD type, LPARAM list);

    BOOL m_counting = FALSE;
    int m_capacity = 0;
    RefString* m_names = nullptr;
    int m_count = 0;
};

// Counts a reported font, or stores its full name; always asks for more.
int CALLBACK FontFamilyEnumProc(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type,
                                LPARAM list);

// The process's list, loaded on first use.
CFontFamilyList* GetFontFamilyList();
