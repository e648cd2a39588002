/*
 * Parses small pages, most of them broken, and compares the resulting tree with the one a browser
 * would build. Dump turns a tree back into compact markup, so that a whole structure can be
 * compared as one string. Other tests look at what the parser gathers beside the tree, namely
 * style texts, links and pictures, and at the decoding of character references. The last one feeds
 * very deep and very long input to show that parsing ends and keeps the text.
 */
#include <gtest/gtest.h>

#include "platform/htmlview/HtmlEntities.h"
#include "platform/htmlview/HtmlParser.h"

#include <string>

using namespace tarvel::htmlview;

namespace {

// The tree under a node as compact markup: elements without attributes, text as it stands.
std::wstring Dump(const HtmlNode& node)
{
    std::wstring out;
    for (const auto& child : node.children) {
        if (child->kind == HtmlNode::Kind::Text) {
            out += child->text;
            continue;
        }
        // Each element gets an end tag, even one that never has content: a rule comes out as
        // <hr></hr>, which is why the expected strings look that way.
        out += L"<" + child->name + L">";
        out += Dump(*child);
        out += L"</" + child->name + L">";
    }
    return out;
}

// A node without children counts as 1. This function and Dump go one call deeper per level, so
// both rely on the parser's limit on nesting.
size_t Depth(const HtmlNode& node)
{
    size_t deepest = 0;
    for (const auto& child : node.children)
        deepest = std::max(deepest, Depth(*child));
    return deepest + 1;
}

} // namespace

TEST(HtmlParser, ForgivesBrokenMarkupAsBrowsersDo)
{
    struct Case {
        const wchar_t* page;
        const wchar_t* body;
    };
    // The end tag of an outer element closes what is open inside it: after </b> the i is closed
    // too and not opened again. Missing rows are added, and stray text in a table moves in front
    // of it. End tags without a start are dropped, except </br>, which makes a line break. A tag
    // cut off by the end of the page vanishes, but the text before it stays.
    const Case cases[] = {
        {L"<b>bold<i>both</b>after", L"<b>bold<i>both</i></b>after"},
        {L"<p>one<p>two", L"<p>one</p><p>two</p>"},
        {L"<p>para<div>block</div>", L"<p>para</p><div>block</div>"},
        {L"<table><tr><td>a<td>b<tr><td>c</table>after",
         L"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>after"},
        {L"<table><td>x</td></table>", L"<table><tr><td>x</td></tr></table>"},
        // The call-log page leaves its rule rows open.
        {L"<table><tr><td colspan=\"2\"><hr size=\"1\" /><tr><td>x</td></tr></table>",
         L"<table><tr><td><hr></hr></td></tr><tr><td>x</td></tr></table>"},
        {L"<table>stray<tr><td>a</td></tr></table>", L"stray<table><tr><td>a</td></tr></table>"},
        {L"<td>cell outside a table</td><tr>", L"cell outside a table"},
        {L"<a href=1>one<a href=2>two</a>", L"<a>one</a><a>two</a>"},
        {L"</p></div>text</b>", L"text"},
        {L"a < b && c <> d", L"a < b && c <> d"},
        {L"<!-- hidden -->shown<!DOCTYPE x><?pi?>", L"shown"},
        {L"before<!-- never closed", L"before"},
        {L"cut<img src=\"a", L"cut"},
        {L"cut<b", L"cut"},
        {L"<blink>unknown</blink> <foo:bar>tags</foo:bar>",
         L"<blink>unknown</blink> <foo:bar>tags</foo:bar>"},
        {L"<pre>\nfirst\n second</pre>", L"<pre>first\n second</pre>"},
        {L"<h1>one<h2>two</h2>", L"<h1>one</h1><h2>two</h2>"},
        {L"x</br>y", L"x<br></br>y"},
    };
    for (const auto& c : cases) {
        HtmlDocument document = ParseHtml(c.page);
        EXPECT_EQ(c.body, Dump(*document.body)) << c.page;
    }
}

TEST(HtmlParser, ScriptAndStyleTextIsKeptRawAndNeverMarkup)
{
    HtmlDocument document =
        ParseHtml(L"<head><title>T&amp;C</title><style>b { color: red }</style></head>"
                  L"<body>x<script>if (a<b && c) { document.write('<b>no</b>'); }</script>y");
    // Neither "a<b" nor the quoted tags open an element inside a script, while the reference in
    // the title is decoded as usual.
    EXPECT_EQ(L"x<script>if (a<b && c) { document.write('<b>no</b>'); }</script>y",
              Dump(*document.body));
    EXPECT_EQ(L"<title>T&C</title><style>b { color: red }</style>", Dump(*document.head));
    ASSERT_EQ(1u, document.styleTexts.size());
    EXPECT_EQ(L"b { color: red }", document.styleTexts[0]);
}

TEST(HtmlParser, IndexesLinksAndPicturesInPageOrder)
{
    // Blanks around a target are trimmed and a line break inside it is removed, so "tel:\n1"
    // becomes "tel:1". An anchor without href is no link, and a picture without src gets no entry.
    HtmlDocument document =
        ParseHtml(L"<body background=\"file://\\bg.bmp\"><a href=\" contact:A&amp;B \">x</a>"
                  L"<a name=anchor>no link</a><img src=\"res:5\"><img alt=nosrc>"
                  L"<table><tr><td background=\"file://cell.png\"><a "
                  L"href=\"tel:\n1\"><b>y</b></a></td></tr></table>");
    ASSERT_EQ(2u, document.links.size());
    EXPECT_EQ(L"contact:A&B", document.links[0].target);
    EXPECT_EQ(L"tel:1", document.links[1].target);
    ASSERT_EQ(3u, document.images.size());
    EXPECT_EQ(L"file://\\bg.bmp", document.images[0].source);
    EXPECT_EQ(L"res:5", document.images[1].source);
    EXPECT_EQ(L"file://cell.png", document.images[2].source);
    // Cookies count from 1 in page order, backgrounds included, so the body's background below is
    // picture 1 and not the entry at index 1.
    for (DWORD i = 0; i < 3; ++i)
        EXPECT_EQ(i + 1, document.images[i].cookie);
    EXPECT_EQ(1u, document.body->backgroundImage);
    // Text inside a link knows its link, however deep.
    const HtmlNode* bold = document.links[1].element->children[0].get();
    // This number is an index into the links, counted from 0: 1 means the second link, which is
    // reached here through the bold element.
    EXPECT_EQ(1, bold->children[0]->link);
}

TEST(HtmlParser, DecodesCharacterReferences)
{
    struct Case {
        const wchar_t* text;
        bool attribute;
        const wchar_t* decoded;
    };
    // The flag tells whether the text comes from an attribute. There a reference without semicolon
    // stays as it is when "=" or a letter follows, so "?a=1&copy=2" survives, while in running
    // text "&copy2008" is decoded. Zero, surrogates and numbers beyond Unicode become U+FFFD, and
    // 128 and 150 are read as Windows-1252 characters.
    const Case cases[] = {
        {L"&amp;&lt;&gt;&quot;&apos;", false, L"&<>\"'"},
        {L"&#65;&#x42;&#X43;", false, L"ABC"},
        {L"&eacute;t&eacute; &euro;5 &nbsp;", false, L"\u00e9t\u00e9 \u20ac5 \u00a0"},
        {L"&bogus; & amp; &;", false, L"&bogus; & amp; &;"},
        {L"&#0;&#xD800;&#99999999999999;&#x110000;", false, L"\ufffd\ufffd\ufffd\ufffd"},
        {L"&#128;&#150;", false, L"\u20ac\u2013"},
        {L"&#x1F600;", false, L"\U0001F600"},
        {L"&amp &copy2008 &#65", false, L"& \u00a92008 A"},
        {L"?a=1&copy=2&amp;b", true, L"?a=1&copy=2&b"},
        {L"x&ampy", true, L"x&ampy"},
        {L"x&amp y", true, L"x& y"},
        {L"&", false, L"&"},
        {L"&#", false, L"&#"},
        {L"&#x;", false, L"&#x;"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.decoded, DecodeEntities(c.text, c.attribute)) << c.text;
}

TEST(HtmlParser, HostilePagesEndQuicklyWithTheirTextKept)
{
    std::wstring deep;
    for (int i = 0; i < 100000; ++i)
        deep += (i % 3 == 0) ? L"<div>" : (i % 3 == 1) ? L"<b>" : L"<table><tr><td>";
    deep += L"bottom";
    HtmlDocument nested = ParseHtml(deep);
    // The input opens far more elements than the limit allows. The tree has to stay flat enough,
    // yet the text at the very bottom must not be lost with the elements that were refused.
    EXPECT_LE(Depth(*nested.root), kMaxNesting + 2);
    EXPECT_NE(std::wstring::npos, Dump(*nested.body).find(L"bottom"));

    std::wstring huge(2000000, L'x');
    // The link keeps its target in full, all 2000000 characters. The img tag is never closed, so
    // it disappears, however long its attribute is.
    HtmlDocument attribute = ParseHtml(L"<a href=\"" + huge + L"\">link</a><img src='" + huge);
    ASSERT_EQ(1u, attribute.links.size());
    EXPECT_EQ(huge.size(), attribute.links[0].target.size());
    EXPECT_EQ(L"<a>link</a>", Dump(*attribute.body));

    std::wstring tags;
    // Each round closes things that are not open and ends in an unfinished reference, which makes
    // the parser recover again and again. Coming back with a body is all that is asked.
    for (int i = 0; i < 50000; ++i)
        tags += L"</td></tr></table><tr><td><p><li>&#x";
    HtmlDocument junk = ParseHtml(tags);
    EXPECT_NE(nullptr, junk.body);
}
