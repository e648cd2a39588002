/*
 * Computes the style of each element in a document tree, from the top down, by the CSS cascade.
 * Resolve starts at the root with an initial style, and ResolveElement hands each finished style
 * to the element's children as their parent style. For one element, Compute copies the parent's
 * style, resets what does not inherit, gathers the declarations that apply and sorts them weakest
 * first. They are then applied in turn, so a later one overwrites an earlier one. ApplyDeclaration
 * offers a declaration to the property groups one after another until one knows it.
 */
#include "platform/htmlview/StyleResolver.h"

#include "platform/htmlview/CssValues.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace tarvel::htmlview {

namespace {

// Pages come without a full document type and so get the old rendering, in
// which tables do not inherit text alignment or font from around them.
constexpr wchar_t kDefaultSheet[] = LR"(
body { margin: 4px; }
p, dl, ul, ol, blockquote { margin-top: 1em; margin-bottom: 1em; }
ul, ol { padding-left: 2em; }
blockquote { margin-left: 2em; margin-right: 2em; }
dd { margin-left: 2em; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; }
h1, h2, h3, h4, h5, h6, b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
pre, tt, code, kbd, samp, xmp { font-family: "Courier New"; }
pre, xmp { white-space: pre; margin-top: 1em; margin-bottom: 1em; }
center, th { text-align: center; }
small, sub, sup { font-size: smaller; }
big { font-size: larger; }
hr { margin-top: 0.5em; margin-bottom: 0.5em; }
td, th { vertical-align: middle; }
table { text-align: left; white-space: normal; font-weight: normal; font-style: normal; font-size: medium; }
a:link { color: #0000ee; text-decoration: underline; }
)";

// <font size="1".."7"> in steps of the keyword scale.
constexpr float kFontSizeSteps[] = {10.0f / 16, 13.0f / 16, 1.0f, 18.0f / 16,
                                    24.0f / 16, 2.0f,       3.0f};

// Compares exactly, without folding case, so names and attribute words have to be in lower case
// already to match.
bool OneOf(std::wstring_view name, std::initializer_list<std::wstring_view> names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The display an element has before a sheet changes it. Names in none of the lists, unknown tags
// included, end up Inline. ApplyText asks this again to decide whether a display declaration may
// act on the element, so a change here also changes which elements can be switched.
Display DefaultDisplay(const HtmlNode& node)
{
    const std::wstring& name = node.name;
    if (name == L"table")
        return Display::Table;
    if (name == L"tr")
        return Display::TableRow;
    if (name == L"td" || name == L"th")
        return Display::TableCell;
    if (name == L"thead" || name == L"tbody" || name == L"tfoot")
        return Display::TableSection;
    // These make no box unless a declaration sets display to block or inline, which ApplyText
    // permits for a natural None.
    if (OneOf(name,
              {L"head",     L"title",  L"meta",    L"link",     L"style", L"base",     L"col",
               L"colgroup", L"area",   L"param",   L"source",   L"track", L"template", L"input",
               L"select",   L"option", L"noembed", L"noframes", L"frame", L"frameset", L"iframe"}))
        return Display::None;
    if (OneOf(name, {L"html",     L"body",    L"div",    L"p",          L"center", L"h1",
                     L"h2",       L"h3",      L"h4",     L"h5",         L"h6",     L"ul",
                     L"ol",       L"li",      L"dl",     L"dt",         L"dd",     L"blockquote",
                     L"address",  L"form",    L"pre",    L"xmp",        L"hr",     L"caption",
                     L"fieldset", L"article", L"aside",  L"footer",     L"header", L"main",
                     L"nav",      L"section", L"figure", L"figcaption", L"menu",   L"dir",
                     L"noscript"}))
        return Display::Block;
    return Display::Inline;
}

// Turns a width or height attribute into CSS text. The leading digits and dots count and the rest
// is dropped, apart from a percent sign directly behind them: "120" and "120abc" become "120px",
// "50%" stays "50%". "-5" or an empty value gives an empty string and so no hint.
std::wstring LengthAttribute(const std::wstring& value)
{
    std::wstring_view text = TrimCss(value);
    size_t digits = 0;
    while (digits < text.size() &&
           ((text[digits] >= L'0' && text[digits] <= L'9') || text[digits] == L'.'))
        ++digits;
    if (digits == 0)
        return {};
    std::wstring number(text.substr(0, digits));
    if (digits < text.size() && text[digits] == L'%')
        return number + L"%";
    return number + L"px";
}

std::wstring AlignValue(const std::wstring& value)
{
    std::wstring align = AsciiLower(TrimCss(value));
    if (align == L"center" || align == L"middle")
        return L"center";
    if (align == L"right" || align == L"left")
        return align;
    // TextAlign is only ever set to Left, Center or Right here, so justified text falls back to
    // left.
    if (align == L"justify")
        return L"left";
    return {};
}

// Writes the parsed color back as text because hints pass through the same value parsing as sheet
// declarations. An unreadable color gives an empty string.
std::wstring ColorAttribute(const std::wstring& value)
{
    auto color = ParseHtmlColor(value);
    if (!color)
        return {};
    // Holds "#rrggbb", seven characters, and the terminating null.
    wchar_t text[8];
    swprintf(text, 8, L"#%02x%02x%02x", GetRValue(*color), GetGValue(*color), GetBValue(*color));
    return text;
}

// The presentational attributes of old HTML as declarations.
std::vector<CssDeclaration> PresentationalHints(const HtmlNode& node)
{
    std::vector<CssDeclaration> hints;
    // Drops empty values, so an attribute its converter could not read leaves the default sheet's
    // or the inherited value in force.
    auto add = [&](const wchar_t* property, std::wstring value) {
        if (!value.empty())
            hints.push_back({property, std::move(value), false});
    };
    const std::wstring& name = node.name;
    bool cell = name == L"td" || name == L"th";
    if (const std::wstring* bgcolor = node.Attribute(L"bgcolor"))
        add(L"background-color", ColorAttribute(*bgcolor));
    if (name == L"body") {
        if (const std::wstring* text = node.Attribute(L"text"))
            add(L"color", ColorAttribute(*text));
    }
    if (name == L"font") {
        if (const std::wstring* color = node.Attribute(L"color"))
            add(L"color", ColorAttribute(*color));
        if (const std::wstring* face = node.Attribute(L"face"))
            add(L"font-family", *face);
        if (const std::wstring* size = node.Attribute(L"size")) {
            std::wstring_view text = TrimCss(*size);
            int step = _wtoi(std::wstring(text).c_str());
            // A sign makes the size relative to 3: "+1" gives 4 and "-1" gives 2.
            if (!text.empty() && (text[0] == L'+' || text[0] == L'-'))
                step += 3;
            // _wtoi gives 0 both for "0" and for text that is no number, so the first character
            // tells them apart: "0" goes on to be clamped to 1, "abc" gives no hint.
            if (!text.empty() &&
                (step != 0 || text[0] == L'0' || text[0] == L'+' || text[0] == L'-')) {
                // Keeps the index inside the seven entries. Size 4 picks 18/16, and 13 * 1.125
                // gives 14.625px; "-3" comes to 0 and is raised to 1.
                step = std::clamp(step, 1, 7);
                add(L"font-size",
                    std::to_wstring(kMediumFontSize * kFontSizeSteps[step - 1]) + L"px");
            }
        }
    }
    if (const std::wstring* align = node.Attribute(L"align")) {
        if (OneOf(name, {L"div", L"p", L"h1", L"h2", L"h3", L"h4", L"h5", L"h6", L"tr", L"td",
                         L"th", L"caption", L"thead", L"tbody", L"tfoot"}))
            add(L"text-align", AlignValue(*align));
        if (name == L"img") {
            std::wstring value = AsciiLower(TrimCss(*align));
            if (value == L"middle" || value == L"absmiddle" || value == L"center")
                add(L"vertical-align", L"middle");
            else if (value == L"top" || value == L"texttop")
                add(L"vertical-align", L"top");
        }
    }
    if (cell || name == L"tr" || OneOf(name, {L"thead", L"tbody", L"tfoot"})) {
        const std::wstring* valign = node.Attribute(L"valign");
        // A row's valign reaches the cells that give none of their own.
        if (!valign && cell && node.parent && node.parent->Is(L"tr"))
            valign = node.parent->Attribute(L"valign");
        if (valign) {
            std::wstring value = AsciiLower(TrimCss(*valign));
            // The attribute says center where the CSS property says middle.
            if (value == L"center")
                value = L"middle";
            if (OneOf(value, {L"top", L"middle", L"bottom", L"baseline"}))
                add(L"vertical-align", value);
        }
        // Inheritance alone would not do for a th: the default sheet centers it, and a declaration
        // on the element beats an inherited value. As a hint on the cell itself, the row's align
        // outranks that default.
        if (cell && !node.Attribute(L"align") && node.parent && node.parent->Is(L"tr")) {
            if (const std::wstring* rowAlign = node.parent->Attribute(L"align"))
                add(L"text-align", AlignValue(*rowAlign));
        }
        if (cell && node.Attribute(L"nowrap"))
            add(L"white-space", L"nowrap");
    }
    if (cell || name == L"table" || name == L"img" || name == L"hr") {
        if (const std::wstring* width = node.Attribute(L"width"))
            add(L"width", LengthAttribute(*width));
    }
    if (cell || name == L"img" || name == L"table") {
        if (const std::wstring* height = node.Attribute(L"height"))
            add(L"height", LengthAttribute(*height));
    }
    return hints;
}

// Takes only the first name of the list and does not check that such a font exists. Quotes go when
// the same mark stands at both ends, and three generic names are swapped for concrete fonts. An
// empty result makes ApplyFont keep the family already set.
std::wstring FirstFamily(std::wstring_view list)
{
    std::wstring_view first = list.substr(0, list.find(L','));
    first = TrimCss(first);
    if (first.size() >= 2 && (first.front() == L'"' || first.front() == L'\'') &&
        first.back() == first.front())
        first = first.substr(1, first.size() - 2);
    std::wstring family(TrimCss(first));
    std::wstring lower = AsciiLower(family);
    if (lower == L"sans-serif")
        return L"Tahoma";
    if (lower == L"serif")
        return L"Times New Roman";
    if (lower == L"monospace")
        return L"Courier New";
    return family;
}

// Returns pixels, or -1 for a value that is no size or is negative; ApplyFont skips whatever is
// not above 0. Relative sizes go by the parent's font size, not the element's own: under a 13px
// parent, "150%" gives 19.5 and "larger" gives 15.6.
float FontSizeValue(std::wstring_view value, const ComputedStyle& parent, float pixelsPerPoint)
{
    std::wstring keyword = AsciiLower(TrimCss(value));
    struct Keyword {
        const wchar_t* name;
        float scale;
    };
    static constexpr Keyword kKeywords[] = {
        {L"xx-small", 9.0f / 16}, {L"x-small", 10.0f / 16}, {L"small", 13.0f / 16},
        {L"medium", 1.0f},        {L"large", 18.0f / 16},   {L"x-large", 24.0f / 16},
        {L"xx-large", 2.0f},
    };
    for (const auto& k : kKeywords) {
        if (keyword == k.name)
            return kMediumFontSize * k.scale;
    }
    if (keyword == L"smaller")
        return parent.fontSize / 1.2f;
    if (keyword == L"larger")
        return parent.fontSize * 1.2f;
    auto length = ParseCssLength(value);
    if (!length || length->value < 0)
        return -1;
    if (length->unit == CssLengthValue::Unit::Percent)
        return parent.fontSize * length->value / 100;
    return length->ToPixels(parent.fontSize, pixelsPerPoint);
}

// Up to four lengths in the order top, right, bottom, left.
bool ParseBoxLengths(std::wstring_view value, const ComputedStyle& style, float pixelsPerPoint,
                     int out[4])
{
    std::vector<int> values;
    size_t i = 0;
    // Stops after four values, so a fifth part is not looked at.
    while (i < value.size() && values.size() < 4) {
        while (i < value.size() && value[i] == L' ')
            ++i;
        size_t start = i;
        while (i < value.size() && value[i] != L' ')
            ++i;
        // Only trailing spaces were left.
        if (i == start)
            break;
        std::wstring_view part = value.substr(start, i - start);
        // No containing width is passed in, so auto and percentages count as 0: "10px auto" gives
        // 10, 0, 10, 0.
        if (EqualsIgnoreCase(part, L"auto")) {
            values.push_back(0);
            continue;
        }
        auto length = ParseCssLength(part);
        // One unreadable part rejects the whole declaration. Nothing has been written to out yet,
        // so the caller's sides stay as they were.
        if (!length)
            return false;
        float px = length->unit == CssLengthValue::Unit::Percent
                       ? 0
                       : length->ToPixels(style.fontSize, pixelsPerPoint);
        // Clamping comes before rounding so that a huge length still fits an int.
        values.push_back(static_cast<int>(std::lround(std::clamp(px, -10000.0f, 10000.0f))));
    }
    // With two values the first is vertical and the second horizontal; with three the second
    // serves both right and left, so "1px 2px 3px" gives 1, 2, 3, 2.
    switch (values.size()) {
    case 1:
        out[0] = out[1] = out[2] = out[3] = values[0];
        return true;
    case 2:
        out[0] = out[2] = values[0];
        out[1] = out[3] = values[1];
        return true;
    case 3:
        out[0] = values[0];
        out[1] = out[3] = values[1];
        out[2] = values[2];
        return true;
    case 4:
        std::copy(values.begin(), values.end(), out);
        return true;
    // The value was empty or held only spaces.
    default:
        return false;
    }
}

// Reads width or height. A percentage stays a percentage, since what it refers to is not known
// here; other units become pixels now, with em taken from the element's own font size. A negative
// or unreadable value gives a default-constructed CssLength instead of an error.
CssLength LengthProperty(std::wstring_view value, const ComputedStyle& style, float pixelsPerPoint)
{
    auto length = ParseCssLength(value);
    CssLength result;
    if (!length || length->value < 0)
        return result;
    if (length->unit == CssLengthValue::Unit::Percent) {
        result.unit = CssLength::Unit::Percent;
        result.value = length->value;
    } else {
        result.unit = CssLength::Unit::Px;
        result.value = length->ToPixels(style.fontSize, pixelsPerPoint);
    }
    return result;
}

// An unknown word changes nothing. The background shorthand relies on this to pass over parts that
// are neither a color nor a repeat word.
void ApplyBackgroundRepeat(std::wstring_view value, ComputedStyle& style)
{
    std::wstring repeat = AsciiLower(TrimCss(value));
    if (repeat == L"repeat")
        style.backgroundRepeat = BackgroundRepeat::Repeat;
    else if (repeat == L"no-repeat")
        style.backgroundRepeat = BackgroundRepeat::NoRepeat;
    else if (repeat == L"repeat-x")
        style.backgroundRepeat = BackgroundRepeat::RepeatX;
    else if (repeat == L"repeat-y")
        style.backgroundRepeat = BackgroundRepeat::RepeatY;
}

// Each group below applies the properties it knows and says whether it knew this one.

bool ApplyBackground(const std::wstring& property, std::wstring_view value,
                     const std::wstring& keyword, ComputedStyle& style)
{
    // A color that does not parse leaves the style alone, yet the function still returns true: the
    // result tells whether the property was known, not whether its value was usable.
    if (property == L"color") {
        if (auto color = ParseCssColor(value))
            style.color = *color;
    } else if (property == L"background-color") {
        if (keyword == L"transparent") {
            style.hasBackground = false;
        } else if (auto color = ParseCssColor(value)) {
            style.hasBackground = true;
            style.background = *color;
        }
    } else if (property == L"background") {
        size_t i = 0;
        while (i < value.size()) {
            while (i < value.size() && value[i] == L' ')
                ++i;
            size_t start = i;
            int depth = 0;
            // Spaces inside parentheses do not end a part, so "rgb(1, 2, 3) no-repeat" splits into
            // two parts and not four.
            while (i < value.size() && (value[i] != L' ' || depth > 0)) {
                depth += value[i] == L'(' ? 1 : value[i] == L')' ? -1 : 0;
                ++i;
            }
            std::wstring_view part = value.substr(start, i - start);
            if (auto color = ParseCssColor(part)) {
                style.hasBackground = true;
                style.background = *color;
            } else if (EqualsIgnoreCase(part, L"transparent")) {
                style.hasBackground = false;
            } else {
                ApplyBackgroundRepeat(part, style);
            }
        }
    } else if (property == L"background-repeat") {
        ApplyBackgroundRepeat(value, style);
    } else if (property == L"background-size") {
        // Only the start of the value counts: "100%" and "100% auto" turn this on, and other
        // values turn it off.
        style.backgroundFullWidth = keyword.rfind(L"100%", 0) == 0;
    } else {
        return false;
    }
    return true;
}

bool ApplyFont(const std::wstring& property, std::wstring_view value, const std::wstring& keyword,
               const ComputedStyle& parent, float pixelsPerPoint, ComputedStyle& style)
{
    if (property == L"font-family") {
        std::wstring family = FirstFamily(value);
        if (!family.empty())
            style.fontFamily = family;
    } else if (property == L"font-size") {
        float size = FontSizeValue(value, parent, pixelsPerPoint);
        // Skips the -1 of an unreadable size as well as zero, and keeps the rest between 1 and 400
        // pixels.
        if (size > 0)
            style.fontSize = std::clamp(size, 1.0f, 400.0f);
    } else if (property == L"font-weight") {
        // Numbers from 600 up are bold, so "700" is and "500" is not. Text that is no number reads
        // as 0 and changes nothing.
        if (keyword == L"bold" || keyword == L"bolder")
            style.bold = true;
        else if (keyword == L"normal" || keyword == L"lighter")
            style.bold = false;
        else if (int weight = _wtoi(keyword.c_str()); weight > 0)
            style.bold = weight >= 600;
    } else if (property == L"font-style") {
        style.italic = keyword == L"italic" || keyword == L"oblique";
    } else if (property == L"text-decoration") {
        // Both flags are set from the one value, so "none" clears both and "underline
        // line-through" sets both.
        style.underline = keyword.find(L"underline") != std::wstring::npos;
        style.strike = keyword.find(L"line-through") != std::wstring::npos;
    } else {
        return false;
    }
    return true;
}

bool ApplyText(const HtmlNode& node, const std::wstring& property, const std::wstring& keyword,
               ComputedStyle& style)
{
    if (property == L"text-align") {
        if (keyword == L"center")
            style.textAlign = TextAlign::Center;
        else if (keyword == L"right" || keyword == L"end")
            style.textAlign = TextAlign::Right;
        else if (keyword == L"left" || keyword == L"justify" || keyword == L"start")
            style.textAlign = TextAlign::Left;
    } else if (property == L"vertical-align") {
        if (keyword == L"top" || keyword == L"text-top")
            style.verticalAlign = VerticalAlign::Top;
        else if (keyword == L"middle")
            style.verticalAlign = VerticalAlign::Middle;
        else if (keyword == L"bottom" || keyword == L"text-bottom")
            style.verticalAlign = VerticalAlign::Bottom;
        else if (keyword == L"baseline")
            style.verticalAlign = VerticalAlign::Baseline;
    } else if (property == L"white-space") {
        if (keyword == L"pre" || keyword == L"pre-wrap")
            style.whiteSpace = WhiteSpace::Pre;
        else if (keyword == L"nowrap")
            style.whiteSpace = WhiteSpace::NoWrap;
        else if (keyword == L"normal" || keyword == L"pre-line")
            style.whiteSpace = WhiteSpace::Normal;
    } else if (property == L"display") {
        // Table parts keep their structure; other elements may switch between
        // block, inline and none.
        Display natural = DefaultDisplay(node);
        // True although nothing was applied: the property is known, so the search through the
        // groups ends here.
        if (natural != Display::Inline && natural != Display::Block && natural != Display::None)
            return true;
        if (keyword == L"none")
            style.display = Display::None;
        else if (keyword == L"block" || keyword == L"list-item" || keyword == L"table")
            style.display = Display::Block;
        else if (keyword == L"inline" || keyword == L"inline-block")
            style.display = Display::Inline;
    } else {
        return false;
    }
    return true;
}

// The last group, so it reports nothing back: a property it does not know either is dropped.
// Lengths in em read style.fontSize, which must be final by now.
void ApplyBox(const std::wstring& property, std::wstring_view value, float pixelsPerPoint,
              ComputedStyle& style)
{
    if (property == L"width") {
        style.width = LengthProperty(value, style, pixelsPerPoint);
        return;
    }
    if (property == L"height") {
        style.height = LengthProperty(value, style, pixelsPerPoint);
        return;
    }
    bool padding = property.rfind(L"padding", 0) == 0;
    bool margin = property.rfind(L"margin", 0) == 0;
    if (!padding && !margin)
        return;
    int box[4];
    if (!ParseBoxLengths(value, style, pixelsPerPoint, box))
        return;
    // Same order as the output of ParseBoxLengths: top, right, bottom, left.
    int* sides[4] = {&style.marginTop, &style.marginRight, &style.marginBottom, &style.marginLeft};
    if (padding) {
        sides[0] = &style.paddingTop;
        sides[1] = &style.paddingRight;
        sides[2] = &style.paddingBottom;
        sides[3] = &style.paddingLeft;
    }
    // Padding cannot be negative; margins can.
    auto set = [&](int side, int pixels) { *sides[side] = padding ? std::max(0, pixels) : pixels; };
    // Cuts off "padding" (7 characters) or "margin" (6), so "margin-left" leaves "-left" and the
    // shorthand leaves nothing. A single side takes the first value only; an unknown suffix sets
    // no side.
    std::wstring side = property.substr(padding ? 7 : 6);
    if (side.empty()) {
        for (int i = 0; i < 4; ++i)
            set(i, box[i]);
    } else if (side == L"-top") {
        set(0, box[0]);
    } else if (side == L"-right") {
        set(1, box[0]);
    } else if (side == L"-bottom") {
        set(2, box[0]);
    } else if (side == L"-left") {
        set(3, box[0]);
    }
}

// The groups are tried in order and the first that knows the property ends the search. The parent
// is needed only for font sizes; the other lengths go by the style being built.
void ApplyDeclaration(const HtmlNode& node, const CssDeclaration& declaration,
                      const ComputedStyle& parent, float pixelsPerPoint, ComputedStyle& style)
{
    const std::wstring& property = declaration.property;
    std::wstring_view value = declaration.value;
    std::wstring keyword = AsciiLower(TrimCss(value));
    if (ApplyBackground(property, value, keyword, style) ||
        ApplyFont(property, value, keyword, parent, pixelsPerPoint, style) ||
        ApplyText(node, property, keyword, style))
        return;
    ApplyBox(property, value, pixelsPerPoint, style);
}

// One declaration with its sort keys, listed from the strongest key to the weakest. The pointer
// does not own: the sheets and the local vectors in Compute must stay alive and unchanged until
// the declarations have been applied.
struct Ranked {
    const CssDeclaration* declaration;
    int important;
    int origin;
    int specificity;
    size_t order;
};

} // namespace

// Parsed on the first call and then shared by all resolvers.
const CssStyleSheet& StyleResolver::DefaultSheet()
{
    static const CssStyleSheet sheet(kDefaultSheet);
    return sheet;
}

// Keeps a reference to the author sheet, so the sheet must outlive the resolver.
StyleResolver::StyleResolver(const CssStyleSheet& author, float pixelsPerPoint)
    : m_author(author), m_pixelsPerPoint(pixelsPerPoint)
{
}

// The root has no parent element, so it inherits from this initial style, whose medium font size
// is what a relative size on the root refers to.
void StyleResolver::Resolve(HtmlDocument& document)
{
    ComputedStyle initial;
    initial.fontSize = kMediumFontSize;
    ResolveElement(*document.root, initial);
}

// Must not be called with the same object as parent and style: relative font sizes read the parent
// while the style is being changed.
void StyleResolver::Compute(const HtmlNode& node, const ComputedStyle& parent,
                            const CssMatchState& state, ComputedStyle& style) const
{
    style = parent;
    style.ResetNonInherited();
    style.display = DefaultDisplay(node);

    std::vector<CssDeclaration> hints = PresentationalHints(node);
    std::vector<CssDeclaration> inlineStyle;
    if (const std::wstring* attribute = node.Attribute(L"style"))
        inlineStyle = ParseCssDeclarations(*attribute);

    std::vector<Ranked> ranked;
    size_t order = 0;
    // Origins run from 0 to 3: default sheet, attribute hints, author sheet, style attribute. The
    // running order number carries on across them, so of two otherwise equal rules the later one
    // wins.
    auto addSheet = [&](const CssStyleSheet& sheet, int origin) {
        for (const auto& rule : sheet.Rules()) {
            if (!SelectorMatches(rule.selector, node, state))
                continue;
            for (const auto& declaration : rule.declarations)
                ranked.push_back({&declaration, declaration.important, origin,
                                  rule.selector.specificity, order++});
        }
    };
    addSheet(DefaultSheet(), 0);
    // Hints have specificity 0 but rank by origin first, so bgcolor on a td beats the default
    // sheet however specific its rule, and loses to a normal author rule for the same property.
    for (const auto& hint : hints)
        ranked.push_back({&hint, 0, 1, 0, order++});
    addSheet(m_author, 2);
    for (const auto& declaration : inlineStyle)
        ranked.push_back({&declaration, declaration.important, 3, 0, order++});
    // Sorts ascending, since the last one applied wins. Importance comes before origin: an
    // important author rule beats a normal style attribute. Specificity decides only between
    // declarations of the same importance and origin.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.important != b.important)
            return a.important < b.important;
        if (a.origin != b.origin)
            return a.origin < b.origin;
        if (a.specificity != b.specificity)
            return a.specificity < b.specificity;
        return a.order < b.order;
    });
    // Sizes in "em" of the element's own properties refer to its font size,
    // so the font size goes first.
    for (const auto& entry : ranked) {
        // Each size is worked out from the parent, not from the one before. An h1 under 13px with
        // an author "1.5em" ends at 19.5px; the default 2em is overwritten, not multiplied.
        if (entry.declaration->property == L"font-size")
            ApplyDeclaration(node, *entry.declaration, parent, m_pixelsPerPoint, style);
    }
    // For an h1 of 26px, the default top margin of 0.67em now comes to 17.42, rounded to 17.
    for (const auto& entry : ranked) {
        if (entry.declaration->property != L"font-size")
            ApplyDeclaration(node, *entry.declaration, parent, m_pixelsPerPoint, style);
    }
}

// Finishes the node's own style before going down, because the children take it by reference as
// their parent style.
void StyleResolver::ResolveElement(HtmlNode& node, const ComputedStyle& parent)
{
    CssMatchState state;
    Compute(node, parent, state, node.style);
    // Has to follow Compute, which overwrites the whole style.
    node.style.backgroundImage = node.backgroundImage;
    // Links are computed a second time as if focused, so that moving the focus can change the
    // color without resolving again. Only a difference in text color is kept; other properties of
    // a focus rule are not carried over.
    if (node.Is(L"a") && node.link >= 0) {
        ComputedStyle focused;
        state.focused = &node;
        Compute(node, parent, state, focused);
        if (focused.color != node.style.color) {
            node.style.hasFocusColor = true;
            node.style.focusColor = focused.color;
        }
    }
    // Children inherit the unfocused style. Text nodes get no style of their own here.
    for (auto& child : node.children) {
        if (child->IsElement())
            ResolveElement(*child, node.style);
    }
}

} // namespace tarvel::htmlview
