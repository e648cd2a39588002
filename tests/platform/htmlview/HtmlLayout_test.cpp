/*
 * Lays out pages without a window and checks the display items that come out: their kind,
 * rectangle, baseline, colour and text. Most tests build a LaidOut, which feeds a page and a sheet
 * to a model and gives it a fixed width, and then look items up by text or by kind. Positions are
 * compared with each other or with the page edges, not with font measurements, so the tests do not
 * hang on exact glyph sizes. The 4 that keeps coming back is the margin of the page on each side.
 */
#include <gtest/gtest.h>

#include "platform/htmlview/HtmlViewModel.h"
#include "tests/platform/htmlview/HtmlViewHost.h"
#include "tests/platform/htmlview/PreviewPages.h"

#include <algorithm>

using namespace tarvel::htmlview;
using tarvel::test::SolidBitmap;

namespace {

// A page laid out without a window, at a width and no scroll bars.
struct LaidOut {
    HtmlViewModel model;

    // The viewport comes last, once shrinking, sheet and text are set. It is 2000 pixels high and
    // both scroll bar sizes are 0, so the whole width belongs to the page.
    LaidOut(const std::wstring& page, int width, const std::wstring& css = L"", bool shrink = true)
    {
        model.SetShrink(shrink);
        model.SetStyleSheet(css);
        model.AddText(page, false);
        model.SetViewport(width, 2000, 0, 0);
    }
    const PageLayout& Page() const { return model.Page(); }

    // Finds the first text item that holds the whole of the given part. Text that was split over
    // two items is not found, and some tests use this to prove that a word stayed in one piece.
    // The pointer leads into the model's page and is good only while that layout stands.
    const DisplayItem* Text(const std::wstring& part) const
    {
        for (const auto& item : Page().items) {
            if (item.kind == DisplayItem::Kind::Text && item.text.find(part) != std::wstring::npos)
                return &item;
        }
        return nullptr;
    }
    // Items with no width or no height are left out, so a picture whose size is not yet known does
    // not count here.
    std::vector<const DisplayItem*> Items(DisplayItem::Kind kind) const
    {
        std::vector<const DisplayItem*> found;
        for (const auto& item : Page().items) {
            if (item.kind == kind && !IsRectEmpty(&item.rect))
                found.push_back(&item);
        }
        return found;
    }
    // The bar after each item keeps the joints visible: a phrase found in the result lies within a
    // single item.
    std::wstring AllText() const
    {
        std::wstring text;
        for (const auto* item : Items(DisplayItem::Kind::Text))
            text += item->text + L"|";
        return text;
    }
};

} // namespace

TEST(HtmlLayout, TextWrapsToTheWidthAndLongWordsAreCut)
{
    std::wstring words;
    for (int i = 0; i < 40; ++i)
        words += L"word" + std::to_wstring(i) + L" ";
    // 300 letters without a blank cannot fit into 120 pixels, so this word has to be cut inside.
    std::wstring longWord(300, L'W');
    LaidOut page(L"<p>" + words + L"</p><p>" + longWord + L"</p>", 120);
    auto texts = page.Items(DisplayItem::Kind::Text);
    ASSERT_GT(texts.size(), 10u);
    std::vector<int> lines;
    for (const auto* item : texts) {
        EXPECT_LE(item->rect.right, 120 - 4) << std::wstring(item->text);
        lines.push_back(item->baseline);
    }
    // Items come in page order, so their baselines may stay level or go down but never back up.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    // Nothing lost: the words, blanks collapsed, and the cut word in full.
    std::wstring joined;
    for (const auto* item : texts)
        joined += item->text;
    EXPECT_NE(std::wstring::npos, joined.find(L"word39"));
    // The letters are counted, not searched for as one word, because the pieces lie in several
    // items.
    EXPECT_EQ(300, std::count(joined.begin(), joined.end(), L'W'));
    EXPECT_EQ(page.model.ViewWidth(), page.Page().width);
}

TEST(HtmlLayout, LineBreaksPreformattedTextAndAlignment)
{
    LaidOut page(L"<div>one<br>two<br><br>four</div><pre>a  b\n  c</pre>"
                 L"<div align=center>mid</div><p align=right>end</p>",
                 200);
    const DisplayItem* one = page.Text(L"one");
    const DisplayItem* two = page.Text(L"two");
    const DisplayItem* four = page.Text(L"four");
    ASSERT_TRUE(one && two && four);
    // The distance of two neighbouring lines serves as the measure, whatever the font's real
    // height is.
    int line = two->baseline - one->baseline;
    EXPECT_GT(line, 0);
    EXPECT_EQ(2 * line, four->baseline - two->baseline); // the empty line keeps its height
    EXPECT_NE(nullptr, page.Text(L"a  b"));
    const DisplayItem* c = page.Text(L"  c");
    ASSERT_NE(nullptr, c);
    // The two leading blanks are part of the item's text, so its rectangle starts right at the
    // margin.
    EXPECT_EQ(4, c->rect.left);
    const DisplayItem* mid = page.Text(L"mid");
    // The content runs from 4 to 196, so its middle is 100. The tolerance of 2 leaves room for
    // rounding.
    EXPECT_NEAR(100, (mid->rect.left + mid->rect.right) / 2, 2);
    EXPECT_EQ(200 - 4, page.Text(L"end")->rect.right);
}

TEST(HtmlLayout, TablesSizeColumnsFromContentAndAlignCells)
{
    LaidOut page(L"<table width=100% cellspacing=0 cellpadding=0>"
                 L"<tr><td colspan=2 bgcolor=#C0C0C0 align=center>Header</td></tr>"
                 L"<tr><td valign=top>one</td><td>some longer words<br>and more</td></tr>"
                 L"<tr><td valign=bottom>two</td><td>x<br>y<br>z</td></tr></table>",
                 240);
    const DisplayItem* header = page.Text(L"Header");
    const DisplayItem* a = page.Text(L"one");
    const DisplayItem* words = page.Text(L"some longer words");
    ASSERT_TRUE(header && a && words);
    // The table fills 4 to 236, which puts the middle of the spanning cell at 120.
    EXPECT_NEAR(120, (header->rect.left + header->rect.right) / 2, 2);
    EXPECT_LT(a->rect.right, words->rect.left);
    EXPECT_EQ(a->rect.top, words->rect.top); // top-aligned beside the first line
    const DisplayItem* b = page.Text(L"two");
    const DisplayItem* z = page.Text(L"z");
    EXPECT_EQ(b->baseline, z->baseline); // bottom-aligned beside the last line
    // The header cell's colour spans both columns.
    auto fills = page.Items(DisplayItem::Kind::Fill);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(RGB(0xc0, 0xc0, 0xc0), fills[0]->color);
    // With no cell spacing the fill reaches from margin to margin, 4 to 236, across both columns.
    EXPECT_EQ(4, fills[0]->rect.left);
    EXPECT_EQ(240 - 4, fills[0]->rect.right);
    EXPECT_LE(fills[0]->rect.top, header->rect.top);
    EXPECT_GE(fills[0]->rect.bottom, header->rect.bottom);
}

TEST(HtmlLayout, NarrowScreensShrinkWideContentUnlessShrinkIsOff)
{
    // Both the 500 pixel picture and the 400 pixel rule are wider than the 240 pixel page, so the
    // page fits only if wide content is made smaller.
    const std::wstring wide = L"<table><tr><td><img src=res:1 width=500 height=50></td>"
                              L"<td>beside</td></tr></table><hr width=400>";
    LaidOut shrunk(wide, 240, L"", true);
    auto pictures = shrunk.Items(DisplayItem::Kind::Image);
    ASSERT_EQ(1u, pictures.size());
    EXPECT_LE(pictures[0]->rect.right, 240);
    EXPECT_EQ(240, shrunk.Page().width);

    LaidOut kept(wide, 240, L"", false);
    pictures = kept.Items(DisplayItem::Kind::Image);
    ASSERT_EQ(1u, pictures.size());
    // Without shrinking the picture keeps its 500 pixels, and the page grows past them to hold the
    // cell beside it.
    EXPECT_EQ(500, pictures[0]->rect.right - pictures[0]->rect.left);
    EXPECT_GT(kept.Page().width, 500);
}

TEST(HtmlLayout, RulesBackgroundsAndThePageColour)
{
    LaidOut page(L"<body bgcolor=#fffff0>top<hr size=\"1\" color=\"#102030\" /><hr>"
                 L"<div style=\"background-color: #00ff00; padding: 3px\">green</div></body>",
                 200);
    EXPECT_TRUE(page.Page().hasCanvasColor);
    EXPECT_EQ(RGB(0xff, 0xff, 0xf0), page.Page().canvasColor);
    auto fills = page.Items(DisplayItem::Kind::Fill);
    ASSERT_GE(fills.size(), 4u);
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), fills[0]->color);
    EXPECT_EQ(1, fills[0]->rect.bottom - fills[0]->rect.top);
    // The rule spans the content width: 200 less a margin of 4 on each side is 192.
    EXPECT_EQ(192, fills[0]->rect.right - fills[0]->rect.left);
    // The top of the rule may touch the bottom edge of the text but not lie above it.
    EXPECT_GT(fills[0]->rect.top, page.Text(L"top")->rect.bottom - 1);
    const DisplayItem* green = page.Text(L"green");
    // Fills are in page order and the green box is the last thing on the page, so it is the last
    // fill. Its padding of 3 puts its corner 3 pixels above and to the left of its text.
    const DisplayItem* box = fills.back();
    EXPECT_EQ(RGB(0, 255, 0), box->color);
    EXPECT_EQ(green->rect.top - 3, box->rect.top);
    EXPECT_EQ(green->rect.left - 3, box->rect.left);
}

TEST(HtmlLayout, PicturesTakeTheirSizeWhenTheyArriveAndTheirTextWhenTheyFail)
{
    HtmlViewModel model;
    model.AddText(
        L"<img src=res:1><img src=res:2 width=16 height=16><img src=res:3 alt=\"no picture\">",
        false);
    model.EndOfSource();
    model.SetViewport(240, 320, 0, 0);
    // One request per picture, in page order, so requests[0] belongs to res:1 and so on. The
    // cookies are the only link between an answer and its picture.
    auto requests = model.TakeImageRequests();
    ASSERT_EQ(3u, requests.size());
    // Reads the page anew on each call, because pictures that arrive change the layout. Unlike
    // Items it counts empty rectangles too: before its bitmap arrives, res:1 has an item of width
    // 0.
    auto sizes = [&] {
        std::vector<SIZE> found;
        for (const auto& item : model.Page().items) {
            if (item.kind == DisplayItem::Kind::Image)
                found.push_back(
                    {item.rect.right - item.rect.left, item.rect.bottom - item.rect.top});
        }
        return found;
    };
    auto before = sizes();
    ASSERT_EQ(3u, before.size());
    EXPECT_EQ(0, before[0].cx);
    EXPECT_EQ(16, before[1].cx);

    HBITMAP bitmap = SolidBitmap(40, 30, RGB(255, 0, 0));
    // Sizes of 0 leave the picture at the bitmap's own 40 by 30.
    EXPECT_TRUE(model.SetImage(INLINEIMAGEINFO{requests[0].cookie, 0, 0, bitmap, FALSE}));
    EXPECT_TRUE(model.SetImage(INLINEIMAGEINFO{requests[1].cookie, 30, 40, bitmap, FALSE}));
    EXPECT_TRUE(model.FailImage(requests[2].cookie));
    auto after = sizes();
    // The failed picture has lost its image item, which leaves two; its alternative text appears
    // as a text item instead.
    ASSERT_EQ(2u, after.size());
    EXPECT_EQ(40, after[0].cx);
    EXPECT_EQ(30, after[0].cy);
    EXPECT_EQ(16, after[1].cx); // the page's own size wins
    bool altShown = false;
    for (const auto& item : model.Page().items)
        altShown = altShown || item.text == L"no picture";
    EXPECT_TRUE(altShown);
    // Both pictures show the same handle and both calls passed FALSE for ownership, so the test
    // deletes it, once, after emptying the model.
    model.Clear();
    DeleteObject(bitmap);
}

TEST(HtmlLayout, ScriptIsShownAsTextAndUnknownMarkupKeepsItsText)
{
    // The page is 1000 pixels wide so that the script text stays on one line. The search below
    // needs it in a single item.
    LaidOut page(L"<body>before <script>document.location='tel:1'; alert(\"x\")</script> after "
                 L"<blink>blinking</blink><marquee>moving</marquee><style>p{}</style></body>",
                 1000);
    std::wstring text = page.AllText();
    EXPECT_NE(std::wstring::npos, text.find(L"document.location='tel:1'; alert(\"x\")")) << text;
    EXPECT_NE(std::wstring::npos, text.find(L"blinking"));
    EXPECT_NE(std::wstring::npos, text.find(L"moving"));
    EXPECT_EQ(std::wstring::npos, text.find(L"p{}"));
    // The "tel:1" inside the script is mere text and must not become a link.
    EXPECT_EQ(0, page.model.LinkCount());
}

TEST(HtmlLayout, ThePreviewPagesLayOutAt240Pixels)
{
    LaidOut appointment(tarvel::test::PreviewAppointmentPage(), 240,
                        tarvel::test::PreviewSheetA(false));
    EXPECT_EQ(240, appointment.Page().width);
    ASSERT_EQ(3, appointment.model.LinkCount());
    // A link has to have at least one box, or there would be no place on the page to tap it.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(appointment.Page().links[static_cast<size_t>(i)].boxes.empty()) << i;
    const DisplayItem* subject = appointment.Text(L"Project review & planning");
    ASSERT_NE(nullptr, subject);
    EXPECT_EQ(RGB(255, 255, 255), subject->color);
    const DisplayItem* label = appointment.Text(L"Reminder:");
    const DisplayItem* value = appointment.Text(L"15 minutes");
    ASSERT_TRUE(label && value);
    // Label and value are cells of one row and have to stand on the same line, side by side.
    EXPECT_EQ(label->baseline, value->baseline);
    EXPECT_LT(label->rect.right, value->rect.left);
    EXPECT_GT(label->rect.top, subject->rect.bottom);

    LaidOut callLog(tarvel::test::PreviewCallLogPage(), 240, tarvel::test::PreviewSheetB(true));
    EXPECT_EQ(240, callLog.Page().width);
    EXPECT_EQ(3, callLog.model.LinkCount());
    const DisplayItem* name = callLog.Text(L"Smith, Anna");
    ASSERT_NE(nullptr, name);
    EXPECT_NEAR(120, (name->rect.left + name->rect.right) / 2, 2);
    // The pictures keep the page's 16 pixels while they are on their way.
    auto pictures = callLog.Items(DisplayItem::Kind::Image);
    // Items skips empty rectangles, so finding all four also shows that each picture already has a
    // size.
    ASSERT_EQ(4u, pictures.size());
    EXPECT_EQ(16, pictures[0]->rect.right - pictures[0]->rect.left);
}

// A labelled table a little too wide for a small screen keeps its words
// whole: the page grows rather than a label or a word breaking inside.
TEST(HtmlLayout, NarrowTablesKeepTheirWordsWhole)
{
    const std::wstring page =
        L"<div align=\"left\"><table border=\"0\" alignment=\"left\" cellpadding=\"4\" "
        L"cellspacing=\"0\"><tr valign=\"top\"><td class=\"header\">Categories:</td>"
        L"<td>Work</td></tr><tr valign=\"top\"><td class=\"header\">Occurs:</td><td>Every "
        L"Monday, Tuesday, Wednesday, Thursday &amp; Friday effective Mon, Nov 30, 2026</td>"
        L"</tr></table></div>";
    std::wstring sheet = tarvel::test::PreviewSheetA(false);
    // Larger type makes the label column too wide for the smaller screens. Starting the search
    // over each time still ends, since "11pt" does not contain "8pt".
    for (size_t at = sheet.find(L"8pt"); at != std::wstring::npos; at = sheet.find(L"8pt"))
        sheet.replace(at, 3, L"11pt");
    for (int width : {240, 176, 150}) {
        LaidOut laid(page, width, sheet);
        for (const wchar_t* word : {L"Categories:", L"Occurs:", L"Wednesday,", L"effective"}) {
            // Text looks inside single items, so a word broken across two lines would come back as
            // null.
            const DisplayItem* item = laid.Text(word);
            EXPECT_NE(nullptr, item) << width << " " << laid.AllText().size();
        }
        // Both columns still share the lines: the sentence wraps at its blanks.
        const DisplayItem* label = laid.Text(L"Occurs:");
        const DisplayItem* first = laid.Text(L"Every");
        ASSERT_TRUE(label && first) << width;
        EXPECT_EQ(label->baseline, first->baseline) << width;
        EXPECT_LT(label->rect.right, first->rect.left) << width;
    }
    // A picture too wide for the screen still shrinks to it.
    LaidOut picture(L"<table><tr><td><img src=res:1 width=500 height=50></td><td>beside</td>"
                    L"</tr></table>",
                    176, sheet);
    // The page stays at 176 and does not grow: only words may widen it, not a picture that can be
    // scaled down.
    EXPECT_EQ(176, picture.Page().width);
}
