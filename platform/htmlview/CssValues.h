#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace tarvel::htmlview {

// A CSS colour: "#rgb", "#rrggbb", "rgb(r, g, b)" or a colour name.
std::optional<COLORREF> ParseCssColor(std::wstring_view text);

// A colour attribute of HTML ("bgcolor", "color"), which also takes hex digits
// without the '#', as old pages write them.
std::optional<COLORREF> ParseHtmlColor(std::wstring_view text);

struct CssLengthValue {
    enum class Unit { Px, Pt, Em, Percent };
    Unit unit = Unit::Px;
    float value = 0;

    // In pixels, given the element's font size and the pixels of one point.
    float ToPixels(float fontSize, float pixelsPerPoint) const;
};

// "12px", "8pt", "1.5em", "50%", or a bare number, taken as pixels as browsers
// do for old pages.
std::optional<CssLengthValue> ParseCssLength(std::wstring_view text);

// Text without surrounding blanks.
std::wstring_view TrimCss(std::wstring_view text);

// Lower-case ASCII copy.
std::wstring AsciiLower(std::wstring_view text);

bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b);

} // namespace tarvel::htmlview
