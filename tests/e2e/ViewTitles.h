#pragma once

#include <windows.h>

#include <string>

namespace tarvel::test {

constexpr UINT kSwitchView = 0x801E; // the main window's WM_SWITCH_VIEW

// A view and what its title is: known whole, or by a part that every title
// of the view has.
struct ViewCase {
    int id;
    const wchar_t* windowClass;
    const wchar_t* title; // the whole title, or null; empty: any text but the product's name
    const wchar_t* part;  // else a part of it
    bool calendar;        // has the date band on a Pocket PC
};

// The calendar views' titles name their days: the Agenda's is the span of
// its days, "first-last", the Today view's the long date, the Week view's
// the week, the Month's its month and year.
inline constexpr ViewCase kViews[] = {
    {2, L"Tvl:Today", nullptr, L", ", true},
    {1, L"Tvl:Agenda", nullptr, L"-", true},
    {3, L"Tvl:Week7", nullptr, L"Week", true},
    {6, L"Tvl:Month", L"", nullptr, true},
    {8, L"Tvl:Tasks", L"Tasks", nullptr, false},
    {9, L"Tvl:Contacts", L"Contacts", nullptr, false},
    {11, L"Tvl:Search", L"Search", nullptr, false},
};

inline bool IsTitleOf(const std::wstring& text, const ViewCase& v)
{
    if (v.title && !*v.title)
        return !text.empty() && text != L"Tarvel";
    return v.title ? text == v.title : text.find(v.part) != std::wstring::npos;
}

} // namespace tarvel::test
