/*
 * Turns the text of CSS and HTML values into numbers GDI can use: colours become COLORREF, lengths
 * a number with a unit. Each parser trims its input first and answers nullopt for what it cannot
 * read, leaving the fallback to the caller. Colours go by their first characters to the hex, rgb()
 * or name reader; lengths keep their unit until ToPixels is given a font size and scale. Nothing
 * here holds state, and case is folded for ASCII letters only, so the result does not hang on the
 * locale.
 */
#include "platform/htmlview/CssValues.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tarvel::htmlview {

namespace {

struct NamedColor {
    const wchar_t* name;
    COLORREF color;
};

// Searched from the front without regard to case, so the order is free. Both spellings of gray
// need their own entry.
constexpr NamedColor kNamedColors[] = {
    {L"black", RGB(0, 0, 0)},           {L"silver", RGB(192, 192, 192)},
    {L"gray", RGB(128, 128, 128)},      {L"grey", RGB(128, 128, 128)},
    {L"white", RGB(255, 255, 255)},     {L"maroon", RGB(128, 0, 0)},
    {L"red", RGB(255, 0, 0)},           {L"purple", RGB(128, 0, 128)},
    {L"fuchsia", RGB(255, 0, 255)},     {L"magenta", RGB(255, 0, 255)},
    {L"green", RGB(0, 128, 0)},         {L"lime", RGB(0, 255, 0)},
    {L"olive", RGB(128, 128, 0)},       {L"yellow", RGB(255, 255, 0)},
    {L"navy", RGB(0, 0, 128)},          {L"blue", RGB(0, 0, 255)},
    {L"teal", RGB(0, 128, 128)},        {L"aqua", RGB(0, 255, 255)},
    {L"cyan", RGB(0, 255, 255)},        {L"orange", RGB(255, 165, 0)},
    {L"darkgray", RGB(169, 169, 169)},  {L"lightgray", RGB(211, 211, 211)},
    {L"lightgrey", RGB(211, 211, 211)}, {L"darkblue", RGB(0, 0, 139)},
    {L"darkred", RGB(139, 0, 0)},       {L"darkgreen", RGB(0, 100, 0)},
    {L"brown", RGB(165, 42, 42)},       {L"pink", RGB(255, 192, 203)},
};

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// Takes digits without the '#'. The length test must come before the loop, since it is what keeps
// the index inside values[6].
std::optional<COLORREF> ParseHexDigits(std::wstring_view digits)
{
    int values[6];
    if (digits.size() != 3 && digits.size() != 6)
        return std::nullopt;
    for (size_t i = 0; i < digits.size(); ++i) {
        values[i] = HexDigit(digits[i]);
        if (values[i] < 0)
            return std::nullopt;
    }
    // A single digit stands for itself doubled, and d * 16 + d is d * 17: "fa0" gives 255, 170, 0,
    // the same as "ffaa00".
    if (digits.size() == 3)
        return RGB(values[0] * 17, values[1] * 17, values[2] * 17);
    return RGB(values[0] * 16 + values[1], values[2] * 16 + values[3], values[4] * 16 + values[5]);
}

// Reads three numbers between the first '(' and the last ')'. Whatever follows the third is
// ignored, so "rgba(255, 0, 0, 0.5)" gives plain red.
std::optional<COLORREF> ParseRgbFunction(std::wstring_view text)
{
    size_t open = text.find(L'(');
    size_t close = text.rfind(L')');
    if (open == std::wstring_view::npos || close == std::wstring_view::npos || close < open)
        return std::nullopt;
    // wcstod needs a terminating null, which a string_view does not promise, hence the copy.
    std::wstring inner(text.substr(open + 1, close - open - 1));
    int channels[3];
    const wchar_t* p = inner.c_str();
    for (int i = 0; i < 3; ++i) {
        wchar_t* end = nullptr;
        double value = std::wcstod(p, &end);
        if (end == p)
            return std::nullopt;
        p = end;
        while (*p == L' ')
            ++p;
        // Each channel may be a percentage on its own: "50%" becomes 127.5 and rounds to 128.
        // Clamping comes after this, so "120%" ends at 255.
        if (*p == L'%') {
            value = value * 255.0 / 100.0;
            ++p;
        }
        channels[i] = static_cast<int>(std::lround(std::clamp(value, 0.0, 255.0)));
        while (*p == L' ' || *p == L',')
            ++p;
    }
    return RGB(channels[0], channels[1], channels[2]);
}

std::optional<COLORREF> FindNamedColor(std::wstring_view name)
{
    for (const auto& named : kNamedColors) {
        if (EqualsIgnoreCase(name, named.name))
            return named.color;
    }
    return std::nullopt;
}

} // namespace

// The result is a view into the caller's text, not a copy, and lives no longer than that text
// does.
std::wstring_view TrimCss(std::wstring_view text)
{
    auto blank = [](wchar_t c) {
        return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f';
    };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::wstring AsciiLower(std::wstring_view text)
{
    std::wstring out(text);
    for (auto& c : out) {
        if (c >= L'A' && c <= L'Z')
            c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return out;
}

bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i] >= L'A' && a[i] <= L'Z' ? static_cast<wchar_t>(a[i] + 32) : a[i];
        wchar_t y = b[i] >= L'A' && b[i] <= L'Z' ? static_cast<wchar_t>(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

std::optional<COLORREF> ParseCssColor(std::wstring_view text)
{
    text = TrimCss(text);
    if (text.empty())
        return std::nullopt;
    if (text[0] == L'#')
        return ParseHexDigits(text.substr(1));
    if (text.size() > 4 && EqualsIgnoreCase(text.substr(0, 3), L"rgb"))
        return ParseRgbFunction(text);
    return FindNamedColor(text);
}

// The CSS forms are tried first; only what they refuse is read as bare digits, so "ff0000" works
// here but not in ParseCssColor.
std::optional<COLORREF> ParseHtmlColor(std::wstring_view text)
{
    text = TrimCss(text);
    if (auto color = ParseCssColor(text))
        return color;
    return ParseHexDigits(text);
}

// At 96 dpi a point is 96 / 72 pixels, so 9pt gives 12. A percentage comes back as its bare
// number, 50 for "50%", because the length it refers to is not passed in.
float CssLengthValue::ToPixels(float fontSize, float pixelsPerPoint) const
{
    switch (unit) {
    case Unit::Pt:
        return value * pixelsPerPoint;
    case Unit::Em:
        return value * fontSize;
    case Unit::Percent:
    case Unit::Px:
        break;
    }
    return value;
}

// wcstod takes the number and leaves `end` at the unit. In "1em" it stops before the 'e', as no
// exponent digits follow. Blanks before the unit are accepted, and an unknown unit fails the whole
// value.
std::optional<CssLengthValue> ParseCssLength(std::wstring_view text)
{
    std::wstring value(TrimCss(text));
    if (value.empty())
        return std::nullopt;
    wchar_t* end = nullptr;
    double number = std::wcstod(value.c_str(), &end);
    // The first test catches text without a leading number, such as "auto"; the second catches
    // "inf", "nan" and numbers too large for a double.
    if (end == value.c_str() || !std::isfinite(number))
        return std::nullopt;
    // Absurd sizes would only overflow the layout's arithmetic.
    number = std::clamp(number, -100000.0, 100000.0);
    std::wstring unit = AsciiLower(TrimCss(end));
    CssLengthValue length;
    length.value = static_cast<float>(number);
    if (unit.empty() || unit == L"px")
        length.unit = CssLengthValue::Unit::Px;
    else if (unit == L"pt")
        length.unit = CssLengthValue::Unit::Pt;
    else if (unit == L"em")
        length.unit = CssLengthValue::Unit::Em;
    else if (unit == L"ex") {
        // The font's real x-height is not known here, so an ex counts as half an em: "3ex" is
        // stored as 1.5em.
        length.unit = CssLengthValue::Unit::Em;
        length.value /= 2;
    } else if (unit == L"%")
        length.unit = CssLengthValue::Unit::Percent;
    else if (unit == L"pc") {
        length.unit = CssLengthValue::Unit::Pt;
        length.value *= 12;
    } else if (unit == L"in") {
        length.unit = CssLengthValue::Unit::Pt;
        length.value *= 72;
    } else
        return std::nullopt;
    return length;
}

} // namespace tarvel::htmlview
