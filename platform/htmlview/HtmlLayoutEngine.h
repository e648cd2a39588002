#pragma once

#include "platform/htmlview/HtmlDom.h"
#include "platform/htmlview/HtmlFontCache.h"
#include "platform/htmlview/HtmlImageStore.h"
#include "platform/htmlview/HtmlLayout.h"
#include "platform/htmlview/HtmlLineBuilder.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace tarvel::htmlview {

// Lays a styled page out for a width: blocks stack, inline content wraps in
// lines, tables size their columns from their content, and every box, text run
// and picture becomes a display item. With shrink on, pictures and tables
// wider than the room they have are made to fit it.
class HtmlLayoutEngine {
public:
    HtmlLayoutEngine(HtmlFontCache& fonts, const HtmlImageStore& images, bool shrink);

    PageLayout Layout(HtmlDocument& document, int width);

private:
    // A block's content as it is being laid out: where the next box goes.
    struct Flow {
        int left = 0;
        int width = 0;
        int y = 0;
        int pendingMargin = 0;
        bool atTop = true; // nothing placed yet
        bool dropEdgeMargins =
            false; // table cells and the body ignore their content's outer margins
        const HtmlNode* container = nullptr;
        std::unique_ptr<HtmlLineBuilder> lines;
    };

    struct MinMax {
        int min = 0;
        int max = 0;
        // The widest word of text: a narrow screen shrinks pictures and set
        // widths, but never breaks a word to make a table fit.
        int words = 0;
    };

    struct TableCell {
        HtmlNode* node = nullptr;
        int column = 0;
        int span = 1;
    };
    struct TableRow {
        HtmlNode* node = nullptr;
        std::vector<TableCell> cells;
    };
    struct TableModel {
        std::vector<TableRow> rows;
        std::vector<HtmlNode*> stray; // content that sits in the table but in no cell
        int columns = 0;
        int spacing = 2;
        int padding = 1;
        int border = 0;
    };
    struct ColumnSizes {
        std::vector<int> min;
        std::vector<int> pref;
        std::vector<int> words;
        std::vector<bool> fixed;
        std::vector<float> percent;
    };

    // Blocks and inline content (HtmlLayoutEngine.cpp).
    HtmlLineBuilder& Lines(Flow& flow);
    void FlushLines(Flow& flow);
    void LayoutChildren(HtmlNode& container, Flow& flow);
    void LayoutChild(HtmlNode& child, Flow& flow);
    void LayoutBlockBox(HtmlNode& node, Flow& flow);
    void LayoutRule(HtmlNode& node, Flow& flow);
    void LayoutImage(HtmlNode& node, Flow& flow);
    SIZE ImageSize(const HtmlNode& image, int available) const;
    size_t ReserveBackground(const ComputedStyle& style);
    void SetBackground(size_t index, const ComputedStyle& style, const RECT& rect);
    void AddFill(const RECT& rect, COLORREF color);
    void Translate(size_t from, size_t to, int dy);

    // Tables (HtmlTableLayout.cpp).
    TableModel BuildTableModel(HtmlNode& table) const;
    ColumnSizes MeasureColumns(const TableModel& model);
    static std::vector<int> DistributeWidths(const ColumnSizes& sizes, int inner);
    void LayoutTable(HtmlNode& table, Flow& flow);
    // Lays out a row at `y` and returns its height.
    int LayoutRow(const TableModel& model, const TableRow& row, const std::vector<int>& columnX,
                  int y);
    int LayoutCellContent(HtmlNode& cell, int left, int top, int width);
    void AddFrame(const RECT& rect, int thickness, COLORREF topLeft, COLORREF bottomRight);

    // Least and preferred widths (HtmlIntrinsicWidths.cpp).
    MinMax Intrinsic(HtmlNode& container);
    MinMax MeasureTable(HtmlNode& table);
    struct InlineMeasure;
    void MeasureChildren(HtmlNode& container, InlineMeasure& measure);
    void MeasureText(const HtmlNode& text, InlineMeasure& measure);

    HtmlFontCache& m_fonts;
    const HtmlImageStore& m_images;
    bool m_shrink;
    PageLayout m_page;
    int m_right = 0; // the right edge of the widest box, painted or not
    const HtmlDocument* m_document = nullptr;
    std::unordered_map<const HtmlNode*, MinMax> m_intrinsic;
};

} // namespace tarvel::htmlview
