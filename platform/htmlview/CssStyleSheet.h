#pragma once

#include "platform/htmlview/HtmlDom.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarvel::htmlview {

struct CssDeclaration {
    std::wstring property; // lower-case
    std::wstring value;
    bool important = false;
};

// One compound selector: "td.header", "a:link", "#id", "*".
struct CssCompound {
    enum class Pseudo { Link, Visited, Focus, Hover, Active, FirstChild };
    std::wstring tag; // empty for any
    std::wstring id;
    std::vector<std::wstring> classes;
    std::vector<Pseudo> pseudos;
};

// Compounds from the outermost to the subject, each joined to the next by a
// descendant (false) or child (true) combinator.
struct CssSelector {
    std::vector<CssCompound> compounds;
    std::vector<bool> childOf; // childOf[i]: compounds[i] is the parent of compounds[i + 1]
    int specificity = 0;
};

struct CssRule {
    CssSelector selector;
    std::vector<CssDeclaration> declarations;
    size_t order = 0; // position in the sheet, for the cascade
};

// What selectors may ask of the state of the page.
struct CssMatchState {
    const HtmlNode* focused = nullptr; // the element with the focus (a link)
};

// A style sheet, read forgivingly: comments, at-rules and rules it cannot
// understand are skipped, never the rest of the sheet.
class CssStyleSheet {
public:
    CssStyleSheet() = default;
    explicit CssStyleSheet(std::wstring_view text) { Append(text); }

    // Adds the rules of `text` after those already held.
    void Append(std::wstring_view text);
    const std::vector<CssRule>& Rules() const { return m_rules; }

private:
    std::vector<CssRule> m_rules;
};

// The declarations of a block: "color:red; font-weight:bold".
std::vector<CssDeclaration> ParseCssDeclarations(std::wstring_view text);

// Parses one selector; false when it uses what this engine does not know, in
// which case a browser drops the whole rule as well.
bool ParseCssSelector(std::wstring_view text, CssSelector& selector);

bool SelectorMatches(const CssSelector& selector, const HtmlNode& element,
                     const CssMatchState& state);

} // namespace tarvel::htmlview
