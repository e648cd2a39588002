/*
 * Works out how narrow and how wide content can be before any position is known. MeasureChildren
 * walks the tree and feeds words, pictures and line ends to an InlineMeasure, while nested blocks
 * go through Intrinsic and tables through MeasureTable, which may lead back to MeasureChildren.
 * Both keep their results in m_intrinsic by node address, so the tree and its styles must not
 * change until Layout clears that map.
 */
#include "platform/htmlview/HtmlLayoutEngine.h"

#include <algorithm>
#include <numeric>

namespace tarvel::htmlview {

// The least width content can take (its widest word or picture) and the width
// it would like (its longest line unwrapped), gathered word by word.
struct HtmlLayoutEngine::InlineMeasure {
    int min = 0;
    int max = 0;
    // The widest word that has text in it; pictures raise min but not this. Zero means no text was
    // met.
    int words = 0;
    int word = 0;
    int line = 0;
    // The blank seen since the last word, counted only if another word follows on the same line.
    int pendingSpace = 0;
    bool textWord = false;

    void EndWord()
    {
        min = std::max(min, word);
        if (textWord)
            words = std::max(words, word);
        word = 0;
        textWord = false;
    }
    void AddText(int width)
    {
        AddToWord(width);
        textWord = true;
    }
    void AddToWord(int width)
    {
        // Adds the blank only at the start of a word that is not the line's first. Words of 20 and
        // 30 with a blank of 4 make a line of 20 + 4 + 30 = 54, and min becomes 30.
        if (word == 0 && line > 0)
            line += pendingSpace;
        pendingSpace = 0;
        word += width;
        line += width;
    }
    void Space(int width)
    {
        EndWord();
        // Set rather than added, so a run of blanks counts once.
        pendingSpace = width;
    }
    void Atom(int width)
    {
        // Ending the word on both sides makes a picture a word of its own, with a possible break
        // before and after it.
        EndWord();
        AddToWord(width);
        EndWord();
    }
    void EndLine()
    {
        EndWord();
        max = std::max(max, line);
        line = 0;
        pendingSpace = 0;
    }
    void Block(const MinMax& widths)
    {
        // A block stands on its own lines, so its widths compete with those of the lines around it
        // and are not added to them.
        EndLine();
        min = std::max(min, widths.min);
        max = std::max(max, widths.max);
        words = std::max(words, widths.words);
    }
};

void HtmlLayoutEngine::MeasureText(const HtmlNode& text, InlineMeasure& measure)
{
    const ComputedStyle& style = text.EffectiveStyle();
    int font = m_fonts.Find(style);
    int space = m_fonts.Metrics(font).spaceWidth;
    auto blank = [](wchar_t c) {
        return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f';
    };
    const std::wstring& s = text.text;
    size_t i = 0;
    while (i < s.size()) {
        if (style.whiteSpace == WhiteSpace::Pre && s[i] == L'\n') {
            measure.EndLine();
            ++i;
            continue;
        }
        if (blank(s[i])) {
            if (style.whiteSpace == WhiteSpace::NoWrap) {
                // Without wrapping, a blank widens the word instead of ending it, so words of 20
                // and 30 with a blank of 4 give a least width of 54. A blank before any word is
                // ignored.
                if (measure.word > 0)
                    measure.AddToWord(space);
            } else {
                measure.Space(space);
            }
            ++i;
            continue;
        }
        size_t end = i;
        while (end < s.size() && !blank(s[end]))
            ++end;
        measure.AddText(m_fonts.TextWidth(font, std::wstring_view(s).substr(i, end - i)));
        i = end;
    }
}

void HtmlLayoutEngine::MeasureChildren(HtmlNode& container, InlineMeasure& measure)
{
    for (auto& childPointer : container.children) {
        HtmlNode& child = *childPointer;
        if (child.kind == HtmlNode::Kind::Text) {
            MeasureText(child, measure);
            continue;
        }
        const ComputedStyle& style = child.style;
        switch (style.display) {
        case Display::None:
            break;
        case Display::Inline:
            if (child.Is(L"img")) {
                const HtmlImageStore::Entry* entry =
                    child.image ? m_images.Find(child.image) : nullptr;
                bool failed =
                    !child.image || (entry && entry->state == HtmlImageStore::State::Failed);
                if (!failed) {
                    // Measured at its own size: the room it will get is not known yet.
                    bool shrink = m_shrink;
                    m_shrink = false;
                    SIZE size = ImageSize(child, 0);
                    m_shrink = shrink;
                    measure.Atom(size.cx);
                } else if (const std::wstring* alt = child.Attribute(L"alt");
                           alt && !alt->empty()) {
                    int font = m_fonts.Find(style);
                    measure.Atom(m_fonts.TextWidth(font, *alt));
                }
            } else if (child.Is(L"br")) {
                measure.EndLine();
            } else {
                // The same measure goes on through inline elements, so a word that runs across a
                // tag boundary stays one word.
                MeasureChildren(child, measure);
            }
            break;
        case Display::Table: {
            MinMax table = MeasureTable(child);
            int margins = style.marginLeft + style.marginRight;
            // A words value of 0 stays 0; adding the margins would make a table without text look
            // as if it had some.
            measure.Block({table.min + margins, table.max + margins,
                           table.words > 0 ? table.words + margins : 0});
            break;
        }
        case Display::Block:
        case Display::TableSection:
        case Display::TableRow:
        case Display::TableCell: {
            MinMax inner = child.Is(L"hr") ? MinMax{} : Intrinsic(child);
            int sides =
                style.marginLeft + style.marginRight + style.paddingLeft + style.paddingRight;
            MinMax widths{inner.min + sides, inner.max + sides,
                          inner.words > 0 ? inner.words + sides : 0};
            // A pixel width replaces the preferred width but never cuts below the content. Content
            // of 50 to 300 with sides of 10 and a width of 100 gives 110 for both; content with a
            // least width of 150 gives 160. A rule's pixel width sets only its max, so it does not
            // force the container wide.
            if (style.width.unit == CssLength::Unit::Px) {
                int fixed = style.width.Resolve(0, 0) + sides;
                widths.min = std::max(widths.min, child.Is(L"hr") ? 0 : fixed);
                widths.max = std::max(widths.min, fixed);
            }
            measure.Block(widths);
            break;
        }
        }
    }
}

// The widths are of the content alone; the container's own margins and padding are added by
// MeasureChildren when it meets the container as a child.
HtmlLayoutEngine::MinMax HtmlLayoutEngine::Intrinsic(HtmlNode& container)
{
    if (auto it = m_intrinsic.find(&container); it != m_intrinsic.end())
        return it->second;
    InlineMeasure measure;
    MeasureChildren(container, measure);
    // The last line reaches max only when it is ended.
    measure.EndLine();
    MinMax widths{measure.min, std::max(measure.max, measure.min), measure.words};
    m_intrinsic[&container] = widths;
    return widths;
}

HtmlLayoutEngine::MinMax HtmlLayoutEngine::MeasureTable(HtmlNode& table)
{
    if (auto it = m_intrinsic.find(&table); it != m_intrinsic.end())
        return it->second;
    TableModel model = BuildTableModel(table);
    MinMax widths;
    if (model.columns > 0) {
        ColumnSizes sizes = MeasureColumns(model);
        // Spacing goes between the columns and at both edges: 3 columns with spacing 2 and border
        // 1 need 2 * 4 + 2 * 1 = 10 pixels beyond their own widths.
        int extra = model.spacing * (model.columns + 1) + 2 * model.border;
        widths.min = std::accumulate(sizes.min.begin(), sizes.min.end(), 0) + extra;
        widths.max = std::accumulate(sizes.pref.begin(), sizes.pref.end(), 0) + extra;
        const int words = std::accumulate(sizes.words.begin(), sizes.words.end(), 0);
        widths.words = words > 0 ? words + extra : 0;
    }
    // Text outside the cells is measured as a run of its own, and the table is at least as wide as
    // that text needs.
    InlineMeasure stray;
    for (HtmlNode* node : model.stray) {
        if (node->kind == HtmlNode::Kind::Text)
            MeasureText(*node, stray);
    }
    stray.EndLine();
    widths.min = std::max(widths.min, stray.min);
    widths.max = std::max(widths.max, stray.max);
    widths.words = std::max(widths.words, stray.words);
    const ComputedStyle& style = table.style;
    // A pixel width makes both values equal: content of 120 to 400 in a table of 200 gives 200 and
    // 200, but a least width of 250 gives 250 for both.
    if (style.width.unit == CssLength::Unit::Px) {
        widths.min = std::max(widths.min, style.width.Resolve(0, 0));
        widths.max = widths.min;
    }
    widths.max = std::max(widths.max, widths.min);
    m_intrinsic[&table] = widths;
    return widths;
}

} // namespace tarvel::htmlview
