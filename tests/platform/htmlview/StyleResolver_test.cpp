/*
 * Parses small pages, resolves their styles and compares the computed values on individual nodes
 * with known answers. Styled runs the whole path from page text and sheet to a resolved document.
 * Collect, First and ById then pick nodes out of the tree. They return plain pointers into the
 * document, so it has to outlive every node taken from it.
 */
#include <gtest/gtest.h>

#include "platform/htmlview/HtmlParser.h"
#include "platform/htmlview/StyleResolver.h"
#include "tests/platform/htmlview/PreviewPages.h"

using namespace tarvel::htmlview;

namespace {

// At 96 pixels and 72 points to the inch, 8pt comes to about 10.67 pixels.
constexpr float kPixelsPerPoint = 96.0f / 72.0f;

HtmlDocument Styled(const std::wstring& page, const std::wstring& css)
{
    HtmlDocument document = ParseHtml(page);
    CssStyleSheet author(css);
    // The page's own style blocks are appended after css, so at equal weight a rule in the page
    // comes later than one in the sheet passed in.
    for (const auto& text : document.styleTexts)
        author.Append(text);
    StyleResolver(author, kPixelsPerPoint).Resolve(document);
    return document;
}

// A match is pushed before its own children are searched, which yields page order for nested
// elements too. The starting node itself is not tested.
void Collect(const HtmlNode& node, const wchar_t* name, std::vector<const HtmlNode*>& found)
{
    for (const auto& child : node.children) {
        if (child->Is(name))
            found.push_back(child.get());
        Collect(*child, name, found);
    }
}

// Element number `index` of a tag name under a node, in page order.
const HtmlNode* First(const HtmlNode& node, const wchar_t* name, size_t index = 0)
{
    std::vector<const HtmlNode*> found;
    Collect(node, name, found);
    return index < found.size() ? found[index] : nullptr;
}

// Depth first, the first match wins and null means no match. As in Collect, the starting node's
// own id is not looked at.
const HtmlNode* ById(const HtmlNode& node, const wchar_t* id)
{
    for (const auto& child : node.children) {
        const std::wstring* value = child->Attribute(L"id");
        if (value && *value == id)
            return child.get();
        if (const HtmlNode* found = ById(*child, id))
            return found;
    }
    return nullptr;
}

} // namespace

TEST(StyleResolver, ThePreviewSheetStylesThePreviewPage)
{
    HtmlDocument document =
        Styled(tarvel::test::PreviewAppointmentPage(), tarvel::test::PreviewSheetA(false));
    const ComputedStyle& body = document.body->style;
    EXPECT_EQ(L"Tahoma", body.fontFamily);
    EXPECT_NEAR(8 * kPixelsPerPoint, body.fontSize, 0.01);
    // The body's bgcolor attribute gives way to the sheet's background-color.
    EXPECT_TRUE(body.hasBackground);
    EXPECT_EQ(RGB(255, 255, 255), body.background);

    // Index 6 is the seventh cell of the page. The class check below stops the test if the page
    // changes and another cell takes that place.
    const HtmlNode* header = First(*document.body, L"td", 6);
    ASSERT_NE(nullptr, header);
    ASSERT_EQ(L"header", *header->Attribute(L"class"));
    EXPECT_EQ(RGB(0, 0, 255), header->style.color);
    EXPECT_TRUE(header->style.bold);
    EXPECT_EQ(VerticalAlign::Top, header->style.verticalAlign); // from the row

    const HtmlNode* pre = First(*document.body, L"pre");
    EXPECT_EQ(L"Tahoma", pre->style.fontFamily);
    EXPECT_EQ(WhiteSpace::Pre, pre->style.whiteSpace);

    const HtmlNode* link = document.links[0].element;
    EXPECT_EQ(RGB(0, 0, 255), link->style.color);
    EXPECT_TRUE(link->style.underline);
    // In sheet A a focused link keeps the link colour; sheet B gives it the text colour.
    EXPECT_FALSE(link->style.hasFocusColor);
    HtmlDocument callLog =
        Styled(tarvel::test::PreviewCallLogPage(), tarvel::test::PreviewSheetB(true));
    EXPECT_TRUE(callLog.links[0].element->style.hasFocusColor);
    EXPECT_EQ(RGB(0, 0, 0), callLog.links[0].element->style.focusColor);
}

TEST(StyleResolver, CascadeOrdersDefaultsAttributesSheetsAndStyleAttributes)
{
    // Each id isolates one contest between style sources. The last argument is the outside sheet,
    // and the style block at the top of the page is appended to it.
    HtmlDocument document = Styled(
        L"<style>#b { color: green } .imp { color: teal !important }</style>"
        L"<table><tr valign=bottom align=right><td id=a bgcolor=red>a</td>"
        L"<td id=b style=\"color: navy\">b</td><td id=c class=imp style=\"color: navy\">c</td>"
        L"<th id=d valign=top>d</th></tr></table>"
        L"<div style=\"font-size: 20px\"><p id=e style=\"font-size: 1.5em; margin: 1em 2px\">e</p>"
        L"<font id=f size=\"+2\" color=\"#ff0000\" face=\"Courier New, monospace\">f</font>"
        L"<center id=g><small id=h>g</small></center></div>",
        L"td { background-color: blue; color: gray } td { color: black }");
    const HtmlNode* a = ById(*document.body, L"a");
    EXPECT_EQ(RGB(0, 0, 255), a->style.background);           // sheet beats the attribute
    EXPECT_EQ(RGB(0, 0, 0), a->style.color);                  // later rule of equal weight wins
    EXPECT_EQ(VerticalAlign::Bottom, a->style.verticalAlign); // the row's valign reaches the cell
    EXPECT_EQ(TextAlign::Right, a->style.textAlign);
    EXPECT_EQ(RGB(0, 0, 128), ById(*document.body, L"b")->style.color); // style attribute beats #id
    EXPECT_EQ(RGB(0, 128, 128), ById(*document.body, L"c")->style.color); // !important beats it
    const HtmlNode* d = ById(*document.body, L"d");
    EXPECT_TRUE(d->style.bold);
    EXPECT_EQ(VerticalAlign::Top, d->style.verticalAlign);

    const HtmlNode* e = ById(*document.body, L"e");
    // 1.5em is taken of the 20 pixels inherited from the div, which gives 30.
    EXPECT_FLOAT_EQ(30, e->style.fontSize);
    // The 1em margin is measured with the new size of 30; a result of 20 would mean the parent's
    // size was used.
    EXPECT_EQ(30, e->style.marginTop); // em of the element's own size
    EXPECT_EQ(2, e->style.marginLeft);
    const HtmlNode* f = ById(*document.body, L"f");
    // The expected size rests on the medium size, scaled by 24/16, and not on the 20 pixels of the
    // enclosing div.
    EXPECT_FLOAT_EQ(kMediumFontSize * 24 / 16, f->style.fontSize);
    EXPECT_EQ(RGB(255, 0, 0), f->style.color);
    EXPECT_EQ(L"Courier New", f->style.fontFamily);
    // The centring is inherited from the enclosing center element.
    EXPECT_EQ(TextAlign::Center, ById(*document.body, L"h")->style.textAlign);
    // One small element divides the inherited size by 1.2, so 20 becomes about 16.67.
    EXPECT_NEAR(20 / 1.2f, ById(*document.body, L"h")->style.fontSize, 0.01);
}
