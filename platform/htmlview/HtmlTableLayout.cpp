/*
 * Lays out a table in two passes: its cells are first measured to settle the column widths, then
 * the rows are placed with those widths fixed. LayoutTable drives the work: it collects rows and
 * cells into a model, measures the columns, picks the table's width, shares it out and places the
 * rows from top to bottom. Cell content runs through the general flow code in a flow of its own.
 * Backgrounds are reserved before the content and get their boxes afterwards, when the heights are
 * known.
 */
#include "platform/htmlview/HtmlLayoutEngine.h"

#include "platform/htmlview/CssValues.h"

#include <algorithm>
#include <numeric>

namespace tarvel::htmlview {

namespace {

// A table has at most this many columns; cells beyond are dropped.
constexpr int kMaxColumns = 256;
// Upper bound in pixels, applied last, whatever width the page or its content asks for.
constexpr int kMaxTableWidth = 30000;

// AddFrame gets these in opposite orders: the table's frame is light at the top left and looks
// raised, a cell's is dark there and looks sunken.
constexpr COLORREF kFrameLight = RGB(224, 224, 224);
constexpr COLORREF kFrameDark = RGB(128, 128, 128);

// An empty text counts as blank too. A no-break space does not, so text made of it is kept as
// stray content.
bool IsBlankText(const HtmlNode& node)
{
    return std::all_of(node.text.begin(), node.text.end(), [](wchar_t c) {
        return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f';
    });
}

// Reads the leading digits, so "50%" gives 50. A missing value, or one that starts with anything
// but a digit, such as "-1", gives the fallback. A number that was read lies between 0 and high.
int NumberAttribute(const HtmlNode& node, const wchar_t* name, int fallback, int high)
{
    const std::wstring* value = node.Attribute(name);
    if (!value)
        return fallback;
    std::wstring_view text = TrimCss(*value);
    if (text.empty() || text[0] < L'0' || text[0] > L'9')
        return fallback;
    long long number = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            break;
        // Capping at each digit keeps a long number from overflowing: with a high of 50, "999"
        // goes 9, 50, 50.
        number = std::min<long long>(number * 10 + (c - L'0'), high);
    }
    return static_cast<int>(number);
}

// Shares `amount` out over `count` slots, the remainder to the last.
void Spread(std::vector<int>& values, size_t first, size_t count, int amount)
{
    // A negative amount means the slots already hold more than is asked; nothing is taken back
    // from them.
    if (count == 0 || amount <= 0)
        return;
    int each = amount / static_cast<int>(count);
    for (size_t i = 0; i < count; ++i)
        values[first + i] += each;
    // With 10 over 3 slots, each gets 3 and the last one 1 more, so the sum is exact.
    values[first + count - 1] += amount - each * static_cast<int>(count);
}

} // namespace

// Flattens the table into rows of cells, each with a start column and a span; the sections are
// taken in document order. The model holds plain pointers into the tree, so the nodes must stay
// alive and in place while it is used.
HtmlLayoutEngine::TableModel HtmlLayoutEngine::BuildTableModel(HtmlNode& table) const
{
    TableModel model;
    auto addStray = [&](HtmlNode& node) {
        if (node.IsElement() || !IsBlankText(node))
            model.stray.push_back(&node);
    };
    auto addRow = [&](HtmlNode& tr) {
        TableRow row;
        row.node = &tr;
        // Counts grid columns, not cells: after a first cell with a colspan of 2, the next one
        // starts at column 2.
        int column = 0;
        for (auto& child : tr.children) {
            if (child->Is(L"td") || child->Is(L"th")) {
                if (column >= kMaxColumns)
                    continue;
                int span =
                    std::clamp(NumberAttribute(*child, L"colspan", 1, kMaxColumns), 1, kMaxColumns);
                // A span that would pass the last column is cut: at column 250, a colspan of 10
                // becomes 6.
                span = std::min(span, kMaxColumns - column);
                row.cells.push_back({child.get(), column, span});
                column += span;
            } else {
                addStray(*child);
            }
        }
        // The widest row sets the column count; shorter rows leave their last columns without a
        // cell.
        model.columns = std::max(model.columns, column);
        model.rows.push_back(std::move(row));
    };
    for (auto& child : table.children) {
        if (child->Is(L"tr")) {
            addRow(*child);
        } else if (child->Is(L"thead") || child->Is(L"tbody") || child->Is(L"tfoot")) {
            for (auto& grandchild : child->children) {
                if (grandchild->Is(L"tr"))
                    addRow(*grandchild);
                else
                    addStray(*grandchild);
            }
        } else if (!child->Is(L"col") && !child->Is(L"colgroup")) {
            addStray(*child);
        }
    }
    model.spacing = NumberAttribute(table, L"cellspacing", 2, 50);
    model.padding = NumberAttribute(table, L"cellpadding", 1, 50);
    // An empty or non-numeric border attribute counts as 1, while "0" turns the border off, and
    // with it the frames of the cells.
    if (const std::wstring* border = table.Attribute(L"border"))
        model.border = TrimCss(*border).empty() ? 1 : NumberAttribute(table, L"border", 1, 20);
    return model;
}

// Finds for each column the least width (min), the width it would like (pref) and the width its
// words need (words), with padding and borders counted in. Cells of a single column are taken
// first; spanning cells wait until those are known, because they add only what is still lacking.
HtmlLayoutEngine::ColumnSizes HtmlLayoutEngine::MeasureColumns(const TableModel& model)
{
    size_t columns = static_cast<size_t>(model.columns);
    ColumnSizes sizes;
    sizes.min.assign(columns, 0);
    sizes.pref.assign(columns, 0);
    sizes.words.assign(columns, 0);
    sizes.fixed.assign(columns, false);
    sizes.percent.assign(columns, 0);
    std::vector<int> fixedWidth(columns, 0);
    int cellBorder = model.border > 0 ? 1 : 0;
    struct Spanning {
        size_t column;
        size_t span;
        MinMax widths;
    };
    std::vector<Spanning> spanning;
    for (const auto& row : model.rows) {
        for (const auto& cell : row.cells) {
            const ComputedStyle& style = cell.node->style;
            MinMax widths = Intrinsic(*cell.node);
            // LayoutRow takes the same amounts off the cell's width again. The two sums must stay
            // equal, or content measured to fit would get a different width when it is laid out.
            int extra = 2 * (model.padding + cellBorder) + style.paddingLeft + style.paddingRight;
            widths.min += extra;
            widths.max = std::max(widths.max + extra, widths.min);
            // Zero is kept as it is, so a cell without a word width sets no floor when the table
            // has to shrink.
            if (widths.words > 0)
                widths.words += extra;
            size_t column = static_cast<size_t>(cell.column);
            // Text that may not wrap needs its full width at once, so the smaller measures rise to
            // the maximum.
            if (style.whiteSpace == WhiteSpace::NoWrap) {
                widths.min = widths.max;
                if (widths.words > 0)
                    widths.words = widths.max;
            }
            if (cell.span > 1) {
                spanning.push_back({column, static_cast<size_t>(cell.span), widths});
                continue;
            }
            sizes.min[column] = std::max(sizes.min[column], widths.min);
            sizes.pref[column] = std::max(sizes.pref[column], widths.max);
            sizes.words[column] = std::max(sizes.words[column], widths.words);
            if (style.width.unit == CssLength::Unit::Px) {
                sizes.fixed[column] = true;
                fixedWidth[column] = std::max(fixedWidth[column], style.width.Resolve(0, 0));
            } else if (style.width.unit == CssLength::Unit::Percent) {
                sizes.percent[column] = std::max(sizes.percent[column], style.width.value);
            }
        }
    }
    for (size_t c = 0; c < columns; ++c) {
        // A set pixel width replaces what the content would like but cannot go below min: with a
        // min of 40 and a pref of 200, a set width of 100 gives 100 and one of 20 gives 40.
        if (sizes.fixed[c])
            sizes.pref[c] = std::max(sizes.min[c], fixedWidth[c]);
        sizes.pref[c] = std::max(sizes.pref[c], sizes.min[c]);
    }
    for (const auto& span : spanning) {
        // The gaps inside a span count as width the cell already has: over 3 columns with a
        // spacing of 2, that is 4 pixels.
        int gaps = model.spacing * static_cast<int>(span.span - 1);
        int haveMin = gaps;
        int havePref = gaps;
        int haveWords = gaps;
        for (size_t i = 0; i < span.span; ++i) {
            haveMin += sizes.min[span.column + i];
            havePref += sizes.pref[span.column + i];
            haveWords += sizes.words[span.column + i];
        }
        // Only the shortfall is shared out, so a span that already fits changes nothing. Later
        // spans see what earlier ones added.
        Spread(sizes.min, span.column, span.span, span.widths.min - haveMin);
        Spread(sizes.pref, span.column, span.span, span.widths.max - havePref);
        if (span.widths.words > 0)
            Spread(sizes.words, span.column, span.span, span.widths.words - haveWords);
        // Raising min can lift it above pref. DistributeWidths subtracts one from the other and
        // needs pref to be at least min.
        for (size_t i = 0; i < span.span; ++i)
            sizes.pref[span.column + i] =
                std::max(sizes.pref[span.column + i], sizes.min[span.column + i]);
    }
    return sizes;
}

// Returns the height the content took. The lines are flushed before the height is read, so that a
// last open line counts in it.
int HtmlLayoutEngine::LayoutCellContent(HtmlNode& cell, int left, int top, int width)
{
    Flow inner;
    inner.left = left;
    // Padding and borders can be wider than the cell itself, which would make the width negative.
    inner.width = std::max(0, width);
    inner.y = top;
    inner.container = &cell;
    // Old pages rely on a cell ignoring the outer margins of what it holds.
    inner.dropEdgeMargins = true;
    LayoutChildren(cell, inner);
    FlushLines(inner);
    return inner.y - top;
}

void HtmlLayoutEngine::AddFrame(const RECT& r, int thickness, COLORREF topLeft,
                                COLORREF bottomRight)
{
    // A box too small for two edges gets no frame, as opposite strips would overlap.
    if (thickness <= 0 || r.right - r.left < 2 * thickness || r.bottom - r.top < 2 * thickness)
        return;
    // The four strips share no pixel: the top one takes both upper corners, the left one runs down
    // to the bottom, the bottom one starts beside it and the right one fits in between.
    AddFill(RECT{r.left, r.top, r.right, r.top + thickness}, topLeft);
    AddFill(RECT{r.left, r.top + thickness, r.left + thickness, r.bottom}, topLeft);
    AddFill(RECT{r.left + thickness, r.bottom - thickness, r.right, r.bottom}, bottomRight);
    AddFill(RECT{r.right - thickness, r.top + thickness, r.right, r.bottom - thickness},
            bottomRight);
}

// Compares inner, the table's width without gaps and borders, with the sums of pref, min and words
// and shares it out accordingly. With room to spare the widths add up to inner exactly; in the
// other cases the divisions round down, so they can fall a few pixels short.
std::vector<int> HtmlLayoutEngine::DistributeWidths(const ColumnSizes& sizes, int inner)
{
    size_t columns = sizes.min.size();
    int sumMin = std::accumulate(sizes.min.begin(), sizes.min.end(), 0);
    int sumPref = std::accumulate(sizes.pref.begin(), sizes.pref.end(), 0);
    std::vector<int> widths(columns, 0);
    if (inner >= sumPref) {
        widths = sizes.pref;
        // Room to spare goes to the columns that gave no width of their own,
        // in proportion to what they would like.
        std::vector<size_t> takers;
        for (size_t c = 0; c < columns; ++c) {
            if (!sizes.fixed[c] && sizes.percent[c] <= 0)
                takers.push_back(c);
        }
        if (takers.empty()) {
            for (size_t c = 0; c < columns; ++c)
                takers.push_back(c);
        }
        long long weight = 0;
        for (size_t c : takers)
            weight += sizes.pref[c];
        int spare = inner - sumPref;
        int given = 0;
        for (size_t i = 0; i < takers.size(); ++i) {
            size_t c = takers[i];
            int share =
                weight > 0
                    ? static_cast<int>(spare * static_cast<long long>(sizes.pref[c]) / weight)
                    : spare / static_cast<int>(takers.size());
            // The last taker gets what rounding left over: 100 spare pixels over three equal
            // columns become 33, 33 and 34.
            if (i + 1 == takers.size())
                share = spare - given;
            widths[c] += share;
            given += share;
        }
    } else if (inner >= sumMin && sumPref > sumMin) {
        // Each column gets the same part of its wish beyond min. With min 20 and 40, pref 60 and
        // 120 and an inner of 120, half is met, which gives 40 and 80.
        long long room = inner - sumMin;
        long long wanted = sumPref - sumMin;
        for (size_t c = 0; c < columns; ++c)
            widths[c] =
                sizes.min[c] + static_cast<int>((sizes.pref[c] - sizes.min[c]) * room / wanted);
    } else if (int sumWords = std::accumulate(sizes.words.begin(), sizes.words.end(), 0);
               inner >= sumWords && sumMin > sumWords) {
        // Less room than the content needs: what gives is pictures and set
        // widths, never a word of text, which keeps at least its own width.
        long long room = inner - sumWords;
        // With min 100 and 50, words 20 and 50 and an inner of 110, the widths become 60 and 50:
        // the second column is all words and gives up nothing.
        long long wanted = sumMin - sumWords;
        for (size_t c = 0; c < columns; ++c)
            widths[c] =
                sizes.words[c] + static_cast<int>((sizes.min[c] - sizes.words[c]) * room / wanted);
    } else {
        // Less room than even the words need: every column gives up its share.
        for (size_t c = 0; c < columns; ++c)
            widths[c] =
                sumMin > 0 ? static_cast<int>(static_cast<long long>(sizes.min[c]) * inner / sumMin)
                           : 0;
    }
    return widths;
}

// Places one row with its top at y and returns its height. columnX holds the left edge of each
// column and one more entry past the last, from which the right edges are worked out.
int HtmlLayoutEngine::LayoutRow(const TableModel& model, const TableRow& row,
                                const std::vector<int>& columnX, int y)
{
    struct Placed {
        const TableCell* cell;
        size_t background;
        size_t first;
        size_t last;
        int height;
    };
    const ComputedStyle& rowStyle = row.node->style;
    size_t rowBackground = ReserveBackground(rowStyle);
    int cellBorder = model.border > 0 ? 1 : 0;
    std::vector<Placed> placed;
    // A pixel height is a least height, which taller cells still stretch; a percentage is ignored.
    int rowHeight = rowStyle.height.unit == CssLength::Unit::Px ? rowStyle.height.Resolve(0, 0) : 0;
    for (const auto& cell : row.cells) {
        const ComputedStyle& style = cell.node->style;
        size_t c = static_cast<size_t>(cell.column);
        // The cell ends one gap before the column after its span, so it covers the gaps inside:
        // with columnX 2, 52, 102 and a spacing of 2, a span of 2 is 98 wide.
        int cellWidth = columnX[c + static_cast<size_t>(cell.span)] - columnX[c] - model.spacing;
        int insetLeft = model.padding + cellBorder + style.paddingLeft;
        int insetRight = model.padding + cellBorder + style.paddingRight;
        int insetTop = model.padding + cellBorder + style.paddingTop;
        int insetBottom = model.padding + cellBorder + style.paddingBottom;
        size_t background = ReserveBackground(style);
        // The items from here up to the count after the layout belong to this cell's content, and
        // Translate later moves just that range.
        size_t first = m_page.items.size();
        int content = LayoutCellContent(*cell.node, columnX[c] + insetLeft, y + insetTop,
                                        cellWidth - insetLeft - insetRight);
        int height = content + insetTop + insetBottom;
        if (style.height.unit == CssLength::Unit::Px)
            height = std::max(height, style.height.Resolve(0, 0));
        rowHeight = std::max(rowHeight, height);
        placed.push_back({&cell, background, first, m_page.items.size(), height});
    }
    // Cells are laid out at the row's top, then moved to their vertical place
    // once the row's height is known.
    for (const auto& p : placed) {
        const ComputedStyle& style = p.cell->node->style;
        // A cell 20 high in a row of 50 moves down by 15 for the middle and by 30 for the bottom.
        // Baseline stays at the top, like Top. The row is at least as high as its cells, so the
        // shift is not negative.
        int dy = 0;
        if (style.verticalAlign == VerticalAlign::Middle)
            dy = (rowHeight - p.height) / 2;
        else if (style.verticalAlign == VerticalAlign::Bottom)
            dy = rowHeight - p.height;
        Translate(p.first, p.last, dy);
        size_t c = static_cast<size_t>(p.cell->column);
        // The box takes the row's full height, not the cell's own, so backgrounds and frames line
        // up across the row.
        RECT box{columnX[c], y, columnX[c + static_cast<size_t>(p.cell->span)] - model.spacing,
                 y + rowHeight};
        SetBackground(p.background, style, box);
        if (cellBorder)
            AddFrame(box, 1, kFrameDark, kFrameLight);
    }
    SetBackground(rowBackground, rowStyle,
                  RECT{columnX[0], y, columnX.back() - model.spacing, y + rowHeight});
    return rowHeight;
}

// Places the table below what the flow holds so far and leaves the flow at its lower edge. A table
// without cells adds nothing but its stray content.
void HtmlLayoutEngine::LayoutTable(HtmlNode& table, Flow& flow)
{
    FlushLines(flow);
    TableModel model = BuildTableModel(table);
    // Content that sits in a table outside its cells shows before it, as in browsers.
    for (HtmlNode* stray : model.stray)
        LayoutChild(*stray, flow);
    // Stray content may have left a line open, which has to end before the table's top is taken
    // from flow.y.
    FlushLines(flow);
    if (model.rows.empty() || model.columns == 0)
        return;

    const ComputedStyle& style = table.style;
    ColumnSizes sizes = MeasureColumns(model);
    size_t columns = static_cast<size_t>(model.columns);
    // There is a gap before each column and one after the last: 3 columns with a spacing of 2 and
    // a border of 1 give 10.
    int extra = model.spacing * (model.columns + 1) + 2 * model.border;
    int available = std::max(0, flow.width - style.marginLeft - style.marginRight);
    // A width that is unset or comes out as 0 leaves the table to size itself by its content.
    int specified = style.width.IsSet() ? style.width.Resolve(available, -1) : -1;
    // Column percentages need a base before the final width is known. For a table set to 400 with
    // an extra of 10, a 25 percent column would like 97 of the 390 pixels.
    int guessInner = std::max(0, (specified > 0 ? specified : available) - extra);
    for (size_t c = 0; c < columns; ++c) {
        if (sizes.percent[c] > 0)
            sizes.pref[c] =
                std::max(sizes.min[c], static_cast<int>(guessInner * sizes.percent[c] / 100));
    }
    int sumMin = std::accumulate(sizes.min.begin(), sizes.min.end(), 0);
    int sumPref = std::accumulate(sizes.pref.begin(), sizes.pref.end(), 0);
    // A set width gives way only to the columns' least widths. Without one, the table takes what
    // it would like up to the room there is: liking 300 in a room of 200 with a least width of
    // 250, it becomes 250.
    int tableWidth = specified > 0 ? std::max(specified, sumMin + extra)
                                   : std::max(std::min(sumPref + extra, available), sumMin + extra);
    // Shrinking to the screen stops at the widest words: a word cut in two
    // reads worse than a page that scrolls sideways.
    const int sumWords = std::accumulate(sizes.words.begin(), sizes.words.end(), 0);
    // This overrides a set width too: with 320 available, a table of 600 whose words need 280
    // becomes 320.
    if (m_shrink && tableWidth > available)
        tableWidth = std::max(available, sumWords + extra);
    tableWidth = std::min(tableWidth, kMaxTableWidth);
    std::vector<int> widths = DistributeWidths(sizes, std::max(0, tableWidth - extra));

    // Adjoining margins merge into the larger one: 10 pending from above and 15 of the table's own
    // give 15, not 25.
    flow.pendingMargin = std::max(flow.pendingMargin, style.marginTop);
    int top = flow.y + std::max(0, flow.pendingMargin);
    flow.pendingMargin = 0;
    int x = flow.left + style.marginLeft;
    int freeSpace = available - tableWidth;
    std::wstring align =
        table.Attribute(L"align") ? AsciiLower(TrimCss(*table.Attribute(L"align"))) : L"";
    if (align.empty() && flow.container) {
        // Tables follow the alignment of what holds them, as in old browsers.
        TextAlign around = flow.container->style.textAlign;
        align = around == TextAlign::Center  ? L"center"
                : around == TextAlign::Right ? L"right"
                                             : L"";
    }
    // A table wider than its room has negative free space and stays at the left, so its start is
    // not pushed out of the flow.
    if (freeSpace > 0 && align == L"center")
        x += freeSpace / 2;
    else if (freeSpace > 0 && align == L"right")
        x += freeSpace;

    // The extra entry gives the last column a right end as well. From x 0 with a border of 1, a
    // spacing of 2 and two widths of 50, the entries are 3, 55 and 107.
    std::vector<int> columnX(columns + 1, 0);
    columnX[0] = x + model.border + model.spacing;
    for (size_t c = 0; c < columns; ++c)
        columnX[c + 1] = columnX[c] + widths[c] + model.spacing;

    size_t tableBackground = ReserveBackground(style);
    int y = top + model.border + model.spacing;
    for (const auto& row : model.rows)
        y += LayoutRow(model, row, columnX, y) + model.spacing;
    // The loop has already added the gap below the last row, so just the border is missing.
    int bottom = y + model.border;
    RECT outer{x, top, x + tableWidth, bottom};
    // The table can reach past the flow's width, so its right edge is recorded for the page.
    m_right = std::max(m_right, static_cast<int>(outer.right));
    SetBackground(tableBackground, style, outer);
    if (model.border > 0)
        AddFrame(outer, model.border, kFrameLight, kFrameDark);
    flow.y = bottom;
    // The margin is handed on rather than added to flow.y, so that it can merge with the top
    // margin of what follows.
    flow.pendingMargin = style.marginBottom;
    flow.atTop = false;
}

} // namespace tarvel::htmlview
