/*
 * Checks how sheet text becomes an ordered list of rules, how selectors match elements of a parsed
 * page, and how colour and length strings are read. The sheet tests flatten the selector of each
 * rule to a short string and compare the whole list, so a rule that is lost, added or moved shows
 * up at once. Declarations are then looked up by property name. The matching test keeps raw
 * pointers into a parsed page and runs a table of selectors against them.
 */
#include <gtest/gtest.h>

#include "platform/htmlview/CssStyleSheet.h"
#include "platform/htmlview/CssValues.h"
#include "platform/htmlview/HtmlParser.h"
#include "tests/platform/htmlview/PreviewPages.h"

using namespace tarvel::htmlview;

namespace {

// Gives one string per rule, in sheet order. Compounds are joined by a blank whatever combinator
// stood between them, so "div > span.note" comes out as "div span.note". Ids and link states are
// not written: "#top" gives an empty string.
std::vector<std::wstring> Selectors(const CssStyleSheet& sheet)
{
    std::vector<std::wstring> names;
    for (const auto& rule : sheet.Rules()) {
        std::wstring name;
        for (const auto& compound : rule.selector.compounds) {
            if (!name.empty())
                name += L" ";
            name += compound.tag;
            for (const auto& c : compound.classes)
                name += L"." + c;
        }
        names.push_back(name);
    }
    return names;
}

// Returns the first declaration with exactly this property name, or null. The pointer leads into
// the rule's own list, so the sheet has to outlive it.
const CssDeclaration* Find(const CssRule& rule, const wchar_t* property)
{
    for (const auto& declaration : rule.declarations) {
        if (declaration.property == property)
            return &declaration;
    }
    return nullptr;
}

} // namespace

TEST(CssStyleSheet, ReadsThePreviewSheetsAndDropsWhatNoBrowserKnows)
{
    CssStyleSheet sheet(tarvel::test::PreviewSheetA(true));
    // "a:font" names no state of a link: dropped like in a browser.
    std::vector<std::wstring> expected = {L"body", L"td", L"td.header", L"td.subject", L"td.icon",
                                          L"a",    L"a",  L"a",         L"pre"};
    EXPECT_EQ(expected, Selectors(sheet));
    // Index 2 is td.header and index 1 the plain td, as the list above lays down. The added class
    // has to make the header rule the more specific one.
    const CssRule& header = sheet.Rules()[2];
    ASSERT_NE(nullptr, Find(header, L"color"));
    EXPECT_EQ(L"#0000ff", Find(header, L"color")->value);
    EXPECT_EQ(L"bold", Find(header, L"font-weight")->value);
    EXPECT_GT(header.selector.specificity, sheet.Rules()[1].selector.specificity);

    CssStyleSheet sheetB(tarvel::test::PreviewSheetB(false));
    ASSERT_FALSE(sheetB.Rules().empty());
    EXPECT_EQ(L"no-repeat", Find(sheetB.Rules()[0], L"background-repeat")->value);
    EXPECT_EQ(L"100%", Find(sheetB.Rules()[0], L"background-size")->value);
}

TEST(CssStyleSheet, SkipsWhatItCannotReadAndKeepsTheRest)
{
    // Each line breaks in its own way. Braces inside the comment must not open a block, and the
    // two inner rules of @media go with it. A block without a usable declaration, such as "em {
    // color: }", leaves no rule, while a block cut off by the end of the text still counts.
    CssStyleSheet sheet(LR"(
        <!-- /* a comment { b { color: red } */
        @import url(x.css);
        @media screen { i { color: blue } u { color: green } }
        garbage { ; : ; }
        p::first-line { color: red }
        b, strong { color : red ! important ; font-weight: bold }
        } stray close
        em { color: }
        div > span.note, #top { text-align: center }
        unterminated { color: red
    )");
    // A selector list becomes one rule per selector: "b, strong" gives two entries, and the empty
    // string stands for "#top" after its comma.
    std::vector<std::wstring> expected = {L"b", L"strong", L"div span.note", L"", L"unterminated"};
    EXPECT_EQ(expected, Selectors(sheet));
    // The mark is recognised with a blank after the "!" and is taken off the value, which leaves
    // just "red".
    EXPECT_TRUE(Find(sheet.Rules()[0], L"color")->important);
    EXPECT_EQ(L"red", Find(sheet.Rules()[0], L"color")->value);
}

TEST(CssStyleSheet, MatchesSelectorsAgainstThePage)
{
    // The nodes below are raw pointers into this tree, so the document has to live to the end of
    // the test. Ids and classes are written in mixed case because selectors are expected to match
    // them in either case.
    HtmlDocument document =
        ParseHtml(L"<div id=Top class=\"box Note\"><p><span class=note>x</span></p><a "
                  L"href=x>l</a><a name=n>m</a></div>");
    HtmlNode* div = document.body->children[0].get();
    HtmlNode* span = div->children[0]->children[0].get();
    HtmlNode* link = div->children[1].get();
    HtmlNode* anchor = div->children[2].get();
    CssMatchState none;
    CssMatchState focused;
    focused.focused = link;
    struct Case {
        const wchar_t* selector;
        const HtmlNode* element;
        const CssMatchState* state;
        bool matches;
    };
    // "div > span" fails because a p lies between the two. "a:link" wants an href, which the named
    // anchor lacks, and "a:focus" depends on the state passed in, not on the page. The last case
    // fails because the link is the second child of the div.
    const Case cases[] = {
        {L"div span", span, &none, true},
        {L"div > span", span, &none, false},
        {L"p > span.NOTE", span, &none, true},
        {L"#top", div, &none, true},
        {L".box.note", div, &none, true},
        {L"*", anchor, &none, true},
        {L"a:link", link, &none, true},
        {L"a:link", anchor, &none, false},
        {L"a:visited", link, &none, false},
        {L"a:focus", link, &none, false},
        {L"a:focus", link, &focused, true},
        {L"div :first-child", div->children[0].get(), &none, true},
        {L"div a:first-child", link, &none, false},
    };
    for (const auto& c : cases) {
        CssSelector selector;
        ASSERT_TRUE(ParseCssSelector(c.selector, selector)) << c.selector;
        EXPECT_EQ(c.matches, SelectorMatches(selector, *c.element, *c.state)) << c.selector;
    }
    CssSelector invalid;
    // An unknown state, a leading combinator and an attribute test each make the whole selector
    // unreadable; no part of it is kept.
    EXPECT_FALSE(ParseCssSelector(L"a:font", invalid));
    EXPECT_FALSE(ParseCssSelector(L"> a", invalid));
    EXPECT_FALSE(ParseCssSelector(L"a[href]", invalid));
}

TEST(CssStyleSheet, ReadsColoursAndLengths)
{
    EXPECT_EQ(RGB(0x25, 0x4f, 0x81), ParseCssColor(L"#254f81"));
    // In the short form each digit is doubled, so F0C is read as ff, 00, cc. Blanks around it and
    // the case of the letters do not matter.
    EXPECT_EQ(RGB(0xff, 0x00, 0xcc), ParseCssColor(L" #F0C "));
    // A component above 255 is cut to 255 instead of spoiling the colour.
    EXPECT_EQ(RGB(10, 20, 255), ParseCssColor(L"rgb(10, 20, 300)"));
    EXPECT_EQ(RGB(0, 0, 128), ParseCssColor(L"Navy"));
    EXPECT_FALSE(ParseCssColor(L"#12345"));
    // Six digits without "#" are no colour in a sheet, but they are one in an HTML attribute, as
    // the next line shows.
    EXPECT_FALSE(ParseCssColor(L"C0C0C0"));
    EXPECT_EQ(RGB(0xc0, 0xc0, 0xc0), ParseHtmlColor(L"C0C0C0"));
    EXPECT_FALSE(ParseHtmlColor(L"nonsense"));

    auto pt = ParseCssLength(L"8pt");
    ASSERT_TRUE(pt);
    // ToPixels takes the font size that "em" refers to and the pixels per point. 8pt at 96/72
    // gives about 10.67, 1.5em of 10 gives 15, and a bare 5 stays 5.
    EXPECT_FLOAT_EQ(8 * 96.0f / 72, pt->ToPixels(10, 96.0f / 72));
    EXPECT_FLOAT_EQ(15, ParseCssLength(L"1.5em")->ToPixels(10, 1));
    EXPECT_FLOAT_EQ(5, ParseCssLength(L"5")->ToPixels(10, 1));
    EXPECT_EQ(CssLengthValue::Unit::Percent, ParseCssLength(L"98%")->unit);
    EXPECT_FALSE(ParseCssLength(L"wide"));
    EXPECT_FALSE(ParseCssLength(L"3furlongs"));
    // A huge number is still a length, but its value is capped at 100000.
    EXPECT_FLOAT_EQ(100000, ParseCssLength(L"1e30px")->value);
}
