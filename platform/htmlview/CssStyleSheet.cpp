/*
 * Parses style sheets into rules and decides whether a selector matches an element of the page
 * tree. Append strips comments, cuts the text into preludes and blocks, and passes these to
 * ParseCssSelector and ParseCssDeclarations; the pieces are views into one local string until they
 * are copied into the rules. Input that cannot be understood is skipped without an error, so the
 * rest of a sheet still counts. SelectorMatches works on the parsed form alone, from the last
 * compound back through the element's ancestors.
 */
#include "platform/htmlview/CssStyleSheet.h"

#include "platform/htmlview/CssValues.h"

namespace tarvel::htmlview {

namespace {

bool IsCssBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f';
}

// Everything from 0x80 up counts as a name character, so names in other scripts need no table.
bool IsNameChar(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
           c == L'-' || c == L'_' || c >= 0x80;
}

// The sheet without comments; "<!--" and "-->" that wrap old <style> contents go too.
std::wstring StripComments(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text.compare(i, 2, L"/*") == 0) {
            size_t end = text.find(L"*/", i + 2);
            // A comment that is never closed swallows the rest of the sheet.
            if (end == std::wstring_view::npos)
                break;
            i = end + 2;
            out.push_back(L' ');
        } else if (text.compare(i, 4, L"<!--") == 0) {
            i += 4;
        } else if (text.compare(i, 3, L"-->") == 0) {
            i += 3;
        } else {
            out.push_back(text[i++]);
        }
    }
    return out;
}

// Index just past the block that opens at text[open] ('{'), honouring nesting
// and quotes; the end of the text when it never closes.
size_t SkipBlock(std::wstring_view text, size_t open)
{
    int depth = 0;
    wchar_t quote = 0;
    for (size_t i = open; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (quote) {
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string.
            if (c == L'\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == L'"' || c == L'\'') {
            quote = c;
        } else if (c == L'{') {
            ++depth;
        } else if (c == L'}') {
            // For "{a{b}c}" the depth runs 1, 2, 1, 0 and the result is 7, one past the last
            // brace.
            if (--depth == 0)
                return i + 1;
        }
    }
    return text.size();
}

// Splits on `separator` outside quotes and parentheses.
std::vector<std::wstring_view> SplitTopLevel(std::wstring_view text, wchar_t separator)
{
    // The parts point into text, which must outlive them. There is at least one part, and parts
    // can be empty.
    std::vector<std::wstring_view> parts;
    int depth = 0;
    wchar_t quote = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (quote) {
            if (c == L'\\')
                ++i;
            else if (c == quote)
                quote = 0;
        } else if (c == L'"' || c == L'\'') {
            quote = c;
        } else if (c == L'(') {
            ++depth;
        } else if (c == L')') {
            // A surplus ")" must not make the depth negative, or no later separator would be seen.
            depth = depth > 0 ? depth - 1 : 0;
        } else if (c == separator && depth == 0) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Reads one compound, such as "p.note:link", which must hold no blank or ">". Its weight is added
// to specificity, which runs on over the whole selector: 1 for the tag, 100 for the class and 100
// for the pseudo-class make 201 here, and an id would add 10000. After false the outputs may be
// partly filled.
bool ParseCompound(std::wstring_view text, CssCompound& compound, int& specificity)
{
    size_t i = 0;
    // "*" leaves the tag empty, which CompoundMatches reads as any element, and adds no weight.
    if (i < text.size() && text[i] == L'*') {
        ++i;
    } else {
        size_t start = i;
        while (i < text.size() && IsNameChar(text[i]))
            ++i;
        compound.tag = AsciiLower(text.substr(start, i - start));
        if (!compound.tag.empty())
            specificity += 1;
    }
    while (i < text.size()) {
        wchar_t kind = text[i++];
        if (kind == L':' && i < text.size() && text[i] == L':')
            return false; // pseudo-elements are not drawn
        size_t start = i;
        while (i < text.size() && IsNameChar(text[i]))
            ++i;
        std::wstring_view name = text.substr(start, i - start);
        if (name.empty())
            return false;
        if (kind == L'#') {
            compound.id = std::wstring(name);
            specificity += 10000;
        } else if (kind == L'.') {
            compound.classes.emplace_back(name);
            specificity += 100;
        } else if (kind == L':') {
            std::wstring pseudo = AsciiLower(name);
            using P = CssCompound::Pseudo;
            if (pseudo == L"link")
                compound.pseudos.push_back(P::Link);
            else if (pseudo == L"visited")
                compound.pseudos.push_back(P::Visited);
            else if (pseudo == L"focus")
                compound.pseudos.push_back(P::Focus);
            else if (pseudo == L"hover")
                compound.pseudos.push_back(P::Hover);
            else if (pseudo == L"active")
                compound.pseudos.push_back(P::Active);
            else if (pseudo == L"first-child")
                compound.pseudos.push_back(P::FirstChild);
            else
                return false;
            specificity += 100;
        } else {
            // Attribute selectors and the sibling signs "+" and "~" end up here or at the empty
            // name above, and make the selector fail.
            return false;
        }
    }
    return true;
}

// Compares whole words of the attribute, so "note" is found in "big note" but not in "notebook".
bool ContainsClass(const std::wstring& classAttribute, const std::wstring& name)
{
    size_t i = 0;
    while (i < classAttribute.size()) {
        while (i < classAttribute.size() && IsCssBlank(classAttribute[i]))
            ++i;
        size_t start = i;
        while (i < classAttribute.size() && !IsCssBlank(classAttribute[i]))
            ++i;
        // Old pages are in quirks mode, where class names ignore case.
        if (i > start &&
            EqualsIgnoreCase(std::wstring_view(classAttribute).substr(start, i - start), name))
            return true;
    }
    return false;
}

bool IsFirstElementChild(const HtmlNode& element)
{
    if (!element.parent)
        return false;
    for (const auto& sibling : element.parent->children) {
        // Text and other nodes before the element do not count; the first sibling that is an
        // element decides.
        if (sibling->IsElement())
            return sibling.get() == &element;
    }
    return false;
}

// Every part the compound names must hold, and an empty part asks for nothing. The tag was put in
// lower case by ParseCompound and is compared exactly, so it matches only element names in lower
// case.
bool CompoundMatches(const CssCompound& compound, const HtmlNode& element,
                     const CssMatchState& state)
{
    if (!element.IsElement())
        return false;
    if (!compound.tag.empty() && compound.tag != element.name)
        return false;
    if (!compound.id.empty()) {
        const std::wstring* id = element.Attribute(L"id");
        if (!id || !EqualsIgnoreCase(*id, compound.id))
            return false;
    }
    if (!compound.classes.empty()) {
        const std::wstring* classes = element.Attribute(L"class");
        if (!classes)
            return false;
        for (const auto& name : compound.classes) {
            if (!ContainsClass(*classes, name))
                return false;
        }
    }
    for (auto pseudo : compound.pseudos) {
        using P = CssCompound::Pseudo;
        switch (pseudo) {
        case P::Link:
            if (!element.Is(L"a") || !element.Attribute(L"href"))
                return false;
            break;
        case P::Focus:
            if (state.focused != &element)
                return false;
            break;
        case P::FirstChild:
            if (!IsFirstElementChild(element))
                return false;
            break;
        // These are still accepted by the parser: Append drops a rule when one of its selectors
        // fails, so "a:link, a:hover" would otherwise lose its "a:link" half as well.
        case P::Visited: // no history: nothing was visited
        case P::Hover:   // a pen does not hover
        case P::Active:
            return false;
        }
    }
    return true;
}

// Matching backtracks over ancestors; a budget of steps keeps a hostile
// selector on a deep page from taking forever.
constexpr int kMatchBudget = 20000;

// Matches compounds 0 to index, with element standing for the one at index. For "ul > li a" it
// tests the "a", then tries the ancestors for "li", and for each "li" looks only at its parent for
// "ul"; if that fails, it climbs on to the next "li". The budget is shared by the whole recursion,
// and running out counts as no match.
bool MatchesFrom(const CssSelector& selector, size_t index, const HtmlNode& element,
                 const CssMatchState& state, int& budget)
{
    if (--budget < 0 || !CompoundMatches(selector.compounds[index], element, state))
        return false;
    if (index == 0)
        return true;
    // Entry index - 1 describes the link between compounds index - 1 and index.
    bool child = selector.childOf[index - 1];
    for (const HtmlNode* ancestor = element.parent; ancestor; ancestor = ancestor->parent) {
        if (MatchesFrom(selector, index - 1, *ancestor, state, budget))
            return true;
        // After ">" only the parent may match, so the climb ends after one step.
        if (child || budget < 0)
            return false;
    }
    return false;
}

} // namespace

// Fills compounds from left to right and childOf with one entry fewer: "ul > li a" gives three
// compounds and the links true, false. MatchesFrom indexes both lists by that rule. The selector
// is reset first, and after false its contents are not to be used.
bool ParseCssSelector(std::wstring_view text, CssSelector& selector)
{
    selector = {};
    text = TrimCss(text);
    if (text.empty())
        return false;
    size_t i = 0;
    bool pendingChild = false;
    while (i < text.size()) {
        while (i < text.size() && IsCssBlank(text[i]))
            ++i;
        if (i < text.size() && text[i] == L'>') {
            // A ">" needs a compound before it, and two in a row have nothing between them.
            if (selector.compounds.empty() || pendingChild)
                return false;
            pendingChild = true;
            ++i;
            continue;
        }
        if (i >= text.size())
            break;
        size_t start = i;
        while (i < text.size() && !IsCssBlank(text[i]) && text[i] != L'>')
            ++i;
        CssCompound compound;
        if (!ParseCompound(text.substr(start, i - start), compound, selector.specificity))
            return false;
        // The first compound has no link to its left, so none is stored for it.
        if (!selector.compounds.empty())
            selector.childOf.push_back(pendingChild);
        pendingChild = false;
        selector.compounds.push_back(std::move(compound));
    }
    // A ">" still pending here has nothing to its right, as in "ul >".
    return !selector.compounds.empty() && !pendingChild;
}

bool SelectorMatches(const CssSelector& selector, const HtmlNode& element,
                     const CssMatchState& state)
{
    // An empty selector has no last compound, and size() - 1 would wrap round.
    if (selector.compounds.empty())
        return false;
    int budget = kMatchBudget;
    return MatchesFrom(selector, selector.compounds.size() - 1, element, state, budget);
}

std::vector<CssDeclaration> ParseCssDeclarations(std::wstring_view text)
{
    std::vector<CssDeclaration> declarations;
    // Splitting outside quotes and parentheses keeps a value such as url(a;b) whole.
    for (std::wstring_view part : SplitTopLevel(text, L';')) {
        // The first colon ends the property; later ones, as in a web address, belong to the value.
        size_t colon = part.find(L':');
        if (colon == std::wstring_view::npos)
            continue;
        CssDeclaration declaration;
        declaration.property = AsciiLower(TrimCss(part.substr(0, colon)));
        std::wstring_view value = TrimCss(part.substr(colon + 1));
        // Searched from the end, with blanks allowed on both sides of "!": "color: Red !
        // important" gives the value "Red", its case kept, and the important mark.
        size_t bang = value.rfind(L'!');
        if (bang != std::wstring_view::npos &&
            EqualsIgnoreCase(TrimCss(value.substr(bang + 1)), L"important")) {
            declaration.important = true;
            value = TrimCss(value.substr(0, bang));
        }
        declaration.value = std::wstring(value);
        if (!declaration.property.empty() && !declaration.value.empty())
            declarations.push_back(std::move(declaration));
    }
    return declarations;
}

// Adds the rules of one more sheet behind those already there, so sheets must be appended in the
// order in which they are to count.
void CssStyleSheet::Append(std::wstring_view input)
{
    std::wstring text = StripComments(input);
    std::wstring_view sheet(text);
    size_t i = 0;
    while (i < sheet.size()) {
        // Stray closing braces and semicolons between rules are passed over, so they do not become
        // part of the next selector.
        while (i < sheet.size() && (IsCssBlank(sheet[i]) || sheet[i] == L'}' || sheet[i] == L';'))
            ++i;
        if (i >= sheet.size())
            break;
        size_t open = sheet.find(L'{', i);
        if (sheet[i] == L'@') {
            // At-rules (@media, @import, ...): skipped whole, with their block if any.
            size_t semicolon = sheet.find(L';', i);
            if (semicolon != std::wstring_view::npos &&
                (open == std::wstring_view::npos || semicolon < open)) {
                i = semicolon + 1;
                continue;
            }
        }
        // Text with no block after it cannot form a rule and ends the sheet.
        if (open == std::wstring_view::npos)
            break;
        size_t end = SkipBlock(sheet, open);
        std::wstring_view prelude = sheet.substr(i, open - i);
        // Leaves the closing brace out of the body: in "p{a:b}" open is 1, end is 6 and bodyEnd is
        // 5, which gives "a:b". A block cut off by the end of the sheet has no brace to remove,
        // and its declarations still count.
        size_t bodyEnd =
            end > open + 1 && end <= sheet.size() && sheet[end - 1] == L'}' ? end - 1 : end;
        std::wstring_view body = sheet.substr(open + 1, bodyEnd - open - 1);
        // Moved on before the checks below, so that each continue resumes after this block.
        i = end;
        if (TrimCss(prelude).empty() || prelude[0] == L'@')
            continue;
        std::vector<CssSelector> selectors;
        bool valid = true;
        for (std::wstring_view part : SplitTopLevel(prelude, L',')) {
            CssSelector selector;
            // One selector that cannot be read drops the whole rule, as CSS demands, and not just
            // its own part.
            if (!ParseCssSelector(part, selector)) {
                valid = false;
                break;
            }
            selectors.push_back(std::move(selector));
        }
        if (!valid)
            continue;
        std::vector<CssDeclaration> declarations = ParseCssDeclarations(body);
        if (declarations.empty())
            continue;
        for (auto& selector : selectors) {
            CssRule rule;
            rule.selector = std::move(selector);
            // Copied and not moved, because every selector of the list becomes a rule with the
            // same declarations.
            rule.declarations = declarations;
            // The position in m_rules runs on from sheet to sheet, so a later rule has the higher
            // number.
            rule.order = m_rules.size();
            m_rules.push_back(std::move(rule));
        }
    }
}

} // namespace tarvel::htmlview
