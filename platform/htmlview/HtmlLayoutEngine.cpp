/*
 * Turns a styled document into a flat list of items in page coordinates and painting order. Layout
 * walks the tree through LayoutChild, passing a Flow that carries the current y, the margin not
 * yet spent and the open line builder. Inline content gathers in that builder until FlushLines
 * closes it, which blocks and rules do before they place themselves. Items go into m_page and the
 * furthest right edge into m_right; page size, canvas and link boxes are worked out from them at
 * the end.
 */
#include "platform/htmlview/HtmlLayoutEngine.h"

#include "platform/htmlview/CssValues.h"

#include <algorithm>

namespace tarvel::htmlview {

namespace {

// No box grows past this, whatever a page asks for.
constexpr int kMaxBoxSize = 30000;

constexpr COLORREF kRuleDark = RGB(128, 128, 128);
constexpr COLORREF kRuleLight = RGB(224, 224, 224);

// Reads leading digits, so "20px" gives 20, while "-5" or no digits at all gives the fallback.
// With limits 1 and 100, "0" gives 1 and "500" gives 100.
int AttributeNumber(const HtmlNode& node, const wchar_t* name, int fallback, int low, int high)
{
    const std::wstring* value = node.Attribute(name);
    if (!value)
        return fallback;
    std::wstring_view text = TrimCss(*value);
    if (text.empty() || !(text[0] >= L'0' && text[0] <= L'9'))
        return fallback;
    long long number = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            break;
        // Capping at each digit keeps a very long number from overflowing.
        number = std::min<long long>(number * 10 + (c - L'0'), high);
    }
    return static_cast<int>(std::clamp<long long>(number, low, high));
}

} // namespace

HtmlLayoutEngine::HtmlLayoutEngine(HtmlFontCache& fonts, const HtmlImageStore& images, bool shrink)
    : m_fonts(fonts), m_images(images), m_shrink(shrink)
{
}

// The document needs both a root and a body. State from an earlier run is dropped first, so one
// engine can lay out again and again.
PageLayout HtmlLayoutEngine::Layout(HtmlDocument& document, int width)
{
    m_page = PageLayout{};
    m_right = 0;
    m_intrinsic.clear();
    m_document = &document;
    width = std::clamp(width, 1, kMaxBoxSize);

    Flow flow;
    flow.width = width;
    flow.container = document.root.get();
    LayoutBlockBox(*document.root, flow);
    FlushLines(flow);

    m_page.width = std::max(width, m_right);
    m_page.height = flow.y + std::max(0, flow.pendingMargin);
    // Items may stick out of their boxes, and the page grows to hold them. Empty rects do not
    // count, such as the unused half of a reserved background pair.
    for (const auto& item : m_page.items) {
        if (item.rect.right > item.rect.left)
            m_page.width = std::max<int>(m_page.width, item.rect.right);
        if (item.rect.bottom > item.rect.top)
            m_page.height = std::max<int>(m_page.height, item.rect.bottom);
    }

    // The body's background wins if it has a color or a picture; otherwise all the canvas values
    // come from the root, so the two are never mixed.
    const HtmlNode* canvas = document.body;
    if (!canvas->style.hasBackground && !canvas->style.backgroundImage)
        canvas = document.root.get();
    m_page.hasCanvasColor = canvas->style.hasBackground;
    m_page.canvasColor = canvas->style.background;
    m_page.canvasImage = canvas->style.backgroundImage;
    m_page.canvasRepeat = canvas->style.backgroundRepeat;
    m_page.canvasFullWidth = canvas->style.backgroundFullWidth;

    m_page.links.resize(document.links.size());
    for (size_t i = 0; i < document.links.size(); ++i) {
        const ComputedStyle& style = document.links[i].element->style;
        m_page.links[i].hasFocusColor = style.hasFocusColor;
        m_page.links[i].focusColor = style.focusColor;
    }
    // Read from the finished items, when nothing moves them any more, so the boxes match what is
    // drawn.
    for (const auto& item : m_page.items) {
        if (item.link >= 0 && static_cast<size_t>(item.link) < m_page.links.size() &&
            item.rect.right > item.rect.left && item.rect.bottom > item.rect.top &&
            (item.kind == DisplayItem::Kind::Text || item.kind == DisplayItem::Kind::Image))
            m_page.links[static_cast<size_t>(item.link)].boxes.push_back(item.rect);
    }
    // The document belongs to the caller, so neither the pointer nor node addresses in the cache
    // may outlive this call.
    m_document = nullptr;
    m_intrinsic.clear();
    return std::move(m_page);
}

HtmlLineBuilder& HtmlLayoutEngine::Lines(Flow& flow)
{
    if (!flow.lines) {
        // The pending margin is used for the position but not cleared. FlushLines clears it once
        // real lines exist, so text that yields no line leaves the margin for the next block.
        int top = flow.y + std::max(0, flow.pendingMargin);
        flow.lines = std::make_unique<HtmlLineBuilder>(m_fonts, m_page.items, flow.left, flow.width,
                                                       top, flow.container->style);
    }
    return *flow.lines;
}

void HtmlLayoutEngine::FlushLines(Flow& flow)
{
    if (!flow.lines)
        return;
    int bottom = flow.lines->Finish();
    m_right = std::max(m_right, flow.lines->Right());
    if (flow.lines->HasLines()) {
        flow.y = bottom;
        flow.pendingMargin = 0;
        flow.atTop = false;
    }
    flow.lines.reset();
}

void HtmlLayoutEngine::LayoutChildren(HtmlNode& container, Flow& flow)
{
    for (auto& child : container.children)
        LayoutChild(*child, flow);
}

void HtmlLayoutEngine::LayoutChild(HtmlNode& child, Flow& flow)
{
    if (child.kind == HtmlNode::Kind::Text) {
        Lines(flow).AddText(child.text, child.EffectiveStyle(), child.link);
        return;
    }
    switch (child.style.display) {
    case Display::None:
        return;
    case Display::Inline:
        if (child.Is(L"img"))
            LayoutImage(child, flow);
        else if (child.Is(L"br"))
            Lines(flow).AddBreak(child.style);
        else
            LayoutChildren(child, flow);
        return;
    case Display::Table:
        LayoutTable(child, flow);
        return;
    case Display::Block:
        if (child.Is(L"hr")) {
            LayoutRule(child, flow);
            return;
        }
        break;
    case Display::TableSection:
    case Display::TableRow:
    case Display::TableCell:
        // Table parts met outside a table are laid out as plain blocks.
        break;
    }
    LayoutBlockBox(child, flow);
}

// Takes two slots, color then picture, before the content is added, so that both are painted
// beneath it. The box's height is not known until the content is done, when SetBackground fills
// them in. An index is kept because the item list may reallocate meanwhile.
size_t HtmlLayoutEngine::ReserveBackground(const ComputedStyle& style)
{
    if (!style.hasBackground && !style.backgroundImage)
        return std::string::npos;
    size_t index = m_page.items.size();
    m_page.items.emplace_back();
    m_page.items.emplace_back();
    return index;
}

void HtmlLayoutEngine::SetBackground(size_t index, const ComputedStyle& style, const RECT& rect)
{
    // No background was reserved. A slot that is not filled stays an empty Fill.
    if (index == std::string::npos)
        return;
    DisplayItem& fill = m_page.items[index];
    if (style.hasBackground) {
        fill.kind = DisplayItem::Kind::Fill;
        fill.rect = rect;
        fill.color = style.background;
    }
    DisplayItem& picture = m_page.items[index + 1];
    if (style.backgroundImage) {
        picture.kind = DisplayItem::Kind::Background;
        picture.rect = rect;
        picture.cookie = style.backgroundImage;
        picture.repeat = style.backgroundRepeat;
        picture.fullWidth = style.backgroundFullWidth;
    }
}

void HtmlLayoutEngine::AddFill(const RECT& rect, COLORREF color)
{
    DisplayItem item;
    item.kind = DisplayItem::Kind::Fill;
    item.rect = rect;
    item.color = color;
    m_page.items.push_back(std::move(item));
}

// Moves the items from `from` up to but not including `to`. Text is drawn on its baseline, so that
// must move with the rect.
void HtmlLayoutEngine::Translate(size_t from, size_t to, int dy)
{
    if (dy == 0)
        return;
    for (size_t i = from; i < to && i < m_page.items.size(); ++i) {
        OffsetRect(&m_page.items[i].rect, 0, dy);
        m_page.items[i].baseline += dy;
    }
}

void HtmlLayoutEngine::LayoutBlockBox(HtmlNode& node, Flow& flow)
{
    FlushLines(flow);
    const ComputedStyle& style = node.style;
    bool canvasBox = m_document && (&node == m_document->body || &node == m_document->root.get());
    int marginTop = (flow.dropEdgeMargins && flow.atTop) ? 0 : style.marginTop;
    // Adjoining margins merge into the larger one: 16 left by the block above and 10 here give 16,
    // not 26.
    flow.pendingMargin = std::max(flow.pendingMargin, marginTop);
    int top = flow.y + std::max(0, flow.pendingMargin);
    flow.pendingMargin = 0;

    // The body's background is the page's own and is painted under everything.
    size_t background = canvasBox ? std::string::npos : ReserveBackground(style);
    int left = flow.left + style.marginLeft;
    int room = std::max(0, flow.width - style.marginLeft - style.marginRight);
    int outerWidth = room;
    if (style.width.IsSet()) {
        // The style's width is for the content, so padding comes on top: a width of 200 with 5 of
        // padding on each side makes a box of 210. When shrinking, the box is held to the room
        // between its margins.
        outerWidth = style.width.Resolve(flow.width, room) + style.paddingLeft + style.paddingRight;
        if (m_shrink)
            outerWidth = std::min(outerWidth, room);
    }
    outerWidth = std::clamp(outerWidth, 0, kMaxBoxSize);

    Flow inner;
    inner.left = left + style.paddingLeft;
    inner.width = std::max(0, outerWidth - style.paddingLeft - style.paddingRight);
    inner.y = top + style.paddingTop;
    inner.container = &node;
    // Only the body drops the margins at its edges: the top margin of a first block and the bottom
    // margin left after the last one.
    inner.dropEdgeMargins = &node == (m_document ? m_document->body : nullptr);
    LayoutChildren(node, inner);
    FlushLines(inner);

    int bottom;
    // With no bottom padding or background to separate them, the last child's margin merges with
    // this box's own and is left for what follows: 16 and 10 pass on 16. Otherwise the child's
    // margin stays inside the box, where the background covers it.
    bool passMarginUp = style.paddingBottom == 0 && background == std::string::npos && !canvasBox;
    if (passMarginUp) {
        bottom = inner.y;
        flow.pendingMargin = std::max(inner.pendingMargin, style.marginBottom);
    } else {
        bottom = inner.y + (inner.dropEdgeMargins ? 0 : std::max(0, inner.pendingMargin)) +
                 style.paddingBottom;
        flow.pendingMargin = style.marginBottom;
    }
    int height = bottom - top;
    // A pixel height is a minimum; taller content still stretches the box.
    if (style.height.unit == CssLength::Unit::Px)
        height = std::max(height, style.height.Resolve(0, 0));
    // Heights may reach 30000 * 100 = 3000000, far beyond the limit for widths.
    height = std::clamp(height, 0, kMaxBoxSize * 100);
    SetBackground(background, style, RECT{left, top, left + outerWidth, top + height});
    m_right = std::max(m_right, left + outerWidth);
    flow.y = top + height;
    flow.atTop = false;
}

void HtmlLayoutEngine::LayoutRule(HtmlNode& node, Flow& flow)
{
    FlushLines(flow);
    const ComputedStyle& style = node.style;
    flow.pendingMargin = std::max(flow.pendingMargin, style.marginTop);
    int top = flow.y + std::max(0, flow.pendingMargin);
    int size = AttributeNumber(node, L"size", 2, 1, 100);
    int width = style.width.Resolve(flow.width, flow.width);
    // A rule with a width of its own may be wider than the flow unless shrinking is on. Layout
    // then widens the page from the item's rect.
    if (m_shrink || !style.width.IsSet())
        width = std::min(width, flow.width);
    width = std::clamp(width, 0, kMaxBoxSize);
    // Centered unless align says otherwise. In a flow at 10 that is 600 wide, a rule of 200 starts
    // at 10 + 200 = 210, or at 410 when aligned right.
    int x = flow.left + (flow.width - width) / 2;
    if (const std::wstring* align = node.Attribute(L"align")) {
        std::wstring value = AsciiLower(TrimCss(*align));
        if (value == L"left")
            x = flow.left;
        else if (value == L"right")
            x = flow.left + flow.width - width;
    }
    // A rule wider than the flow would get a start left of it; it begins at the left edge instead
    // and runs out to the right.
    x = std::max(x, flow.left);
    RECT rect{x, top, x + width, top + size};
    const std::wstring* colorAttribute = node.Attribute(L"color");
    auto color = colorAttribute ? ParseHtmlColor(*colorAttribute) : std::nullopt;
    if (color) {
        AddFill(rect, *color);
    } else if (size <= 1 || node.Attribute(L"noshade")) {
        AddFill(rect, kRuleDark);
    } else {
        // An engraved line: dark above, light below.
        AddFill(RECT{rect.left, rect.top, rect.right, rect.bottom - 1}, kRuleDark);
        // The light part is always one pixel: a size of 4 has three dark rows above it.
        AddFill(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, kRuleLight);
    }
    flow.y = top + size;
    flow.pendingMargin = style.marginBottom;
    flow.atTop = false;
}

// Until a picture is ready its natural size is 0 by 0, so it takes up room only as far as its
// style gives sizes. An `available` of 0 means the room is unknown, and nothing is shrunk.
SIZE HtmlLayoutEngine::ImageSize(const HtmlNode& image, int available) const
{
    int naturalWidth = 0;
    int naturalHeight = 0;
    if (const HtmlImageStore::Entry* entry = m_images.Find(image.image)) {
        if (entry->state == HtmlImageStore::State::Ready) {
            naturalWidth = entry->width;
            naturalHeight = entry->height;
        }
    }
    const ComputedStyle& style = image.style;
    // -1 marks a side the style does not give.
    int width = style.width.IsSet() ? style.width.Resolve(available, 0) : -1;
    int height = style.height.unit == CssLength::Unit::Px ? style.height.Resolve(0, 0) : -1;
    // The missing side follows the picture's proportions: 200 by 100 shown at width 50 gets a
    // height of 100 * 50 / 200 = 25.
    if (width >= 0 && height < 0)
        height = naturalWidth > 0 ? MulDiv(naturalHeight, width, naturalWidth) : 0;
    else if (height >= 0 && width < 0)
        width = naturalHeight > 0 ? MulDiv(naturalWidth, height, naturalHeight) : 0;
    else if (width < 0 && height < 0) {
        width = naturalWidth;
        height = naturalHeight;
    }
    if (m_shrink && width > available && available > 0) {
        // The height is scaled first, since it needs the old width: 600 by 400 in a room of 300
        // becomes 300 by 200.
        height = MulDiv(height, available, width);
        width = available;
    }
    return SIZE{std::clamp(width, 0, kMaxBoxSize), std::clamp(height, 0, kMaxBoxSize)};
}

void HtmlLayoutEngine::LayoutImage(HtmlNode& node, Flow& flow)
{
    const HtmlImageStore::Entry* entry = node.image ? m_images.Find(node.image) : nullptr;
    // A picture still pending is not failed and gets its box. MeasureChildren makes the same test;
    // the two must agree, or widths would be measured for content other than what is laid out.
    bool failed = !node.image || (entry && entry->state == HtmlImageStore::State::Failed);
    if (failed) {
        // A picture that cannot be shown gives way to its text.
        if (const std::wstring* alt = node.Attribute(L"alt"); alt && !alt->empty())
            Lines(flow).AddText(*alt, node.style, node.link);
        return;
    }
    SIZE size = ImageSize(node, flow.width);
    Lines(flow).AddImage(size.cx, size.cy, node.image, node.style.verticalAlign, node.link);
}

} // namespace tarvel::htmlview
