/*
 * Turns page text into a laid-out, scrollable page and answers where its links are. Added text
 * only marks the model stale; a rebuild parses the whole source again, resolves styles and lays
 * the page out, while changes of size or pictures only repeat the layout. Layout works in page
 * coordinates, and the scroll position converts between those and the window. Link indices are
 * shared between the parsed document and the layout, so both lists have to keep the same order.
 * The layout can be empty while the document has links, so box queries check their index against
 * the layout.
 */
#include "platform/htmlview/HtmlViewModel.h"

#include "platform/htmlview/CssStyleSheet.h"
#include "platform/htmlview/HtmlLayoutEngine.h"
#include "platform/htmlview/HtmlPainter.h"
#include "platform/htmlview/HtmlParser.h"
#include "platform/htmlview/StyleResolver.h"

#include <algorithm>

namespace tarvel::htmlview {

namespace {

// Turns plain text into markup, so that the source stays one HTML text whichever way its pieces
// came in. A CR LF pair gives one break: "a\r\nb" becomes "a<br>b", while a lone CR or LF gives
// one of its own.
std::wstring EscapePlainText(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        switch (c) {
        case L'&':
            out += L"&amp;";
            break;
        case L'<':
            out += L"&lt;";
            break;
        case L'>':
            out += L"&gt;";
            break;
        case L'\r':
            if (i + 1 < text.size() && text[i + 1] == L'\n')
                ++i;
            out += L"<br>";
            break;
        case L'\n':
            out += L"<br>";
            break;
        default:
            out.push_back(c);
        }
    }
    return out;
}

} // namespace

HtmlViewModel::HtmlViewModel(float pixelsPerPoint) : m_pixelsPerPoint(pixelsPerPoint)
{
    // Parses the empty source, so that the document is built and styled before any text arrives.
    // No size is known yet, so the layout stays empty.
    Rebuild();
}

void HtmlViewModel::AddText(std::wstring_view text, bool plainText)
{
    if (plainText)
        m_source += EscapePlainText(text);
    else
        m_source.append(text);
    m_stale = true;
}

void HtmlViewModel::Refresh()
{
    if (m_stale)
        Rebuild();
}

void HtmlViewModel::EndOfSource()
{
    m_complete = true;
}

// Drops the page but keeps the style sheet, the shrink setting and the viewport for the next one.
// The request index goes back to 0 because it counts into the image list of the page now gone.
void HtmlViewModel::Clear()
{
    m_source.clear();
    m_complete = false;
    m_requested = 0;
    m_images.Clear();
    m_focused = -1;
    m_scroll = {0, 0};
    ++m_generation;
    Rebuild();
}

void HtmlViewModel::SetStyleSheet(std::wstring_view css)
{
    m_styleSheet.assign(css);
    Rebuild();
}

void HtmlViewModel::SetShrink(bool on)
{
    if (m_shrink == on)
        return;
    m_shrink = on;
    // Shrinking only matters to the layout, so the parsed document is kept unless text is waiting;
    // then the rebuild lays out with the new setting anyway.
    if (m_stale)
        Rebuild();
    else
        Relayout();
}

void HtmlViewModel::SetClearType(bool on)
{
    m_fonts.SetClearType(on);
}

// Parses the whole source from its start, not just the added part. The page's own style texts are
// appended after the control's sheet, and styles are resolved before the layout that uses them.
// The focus is held as an index, so it is dropped when the new document has too few links.
void HtmlViewModel::Rebuild()
{
    m_stale = false;
    m_document = ParseHtml(m_source);
    CssStyleSheet author(m_styleSheet);
    for (const auto& text : m_document.styleTexts)
        author.Append(text);
    StyleResolver(author, m_pixelsPerPoint).Resolve(m_document);
    if (m_focused >= LinkCount())
        m_focused = -1;
    Relayout();
}

// Hands out copies, so the list outlives a Clear made while the requests are being answered.
// m_requested remembers how far the image list was handed out: with 3 pictures requested and 2
// more found in text added later, the next call returns only those 2.
std::vector<HtmlImageRef> HtmlViewModel::TakeImageRequests()
{
    std::vector<HtmlImageRef> requests;
    if (!m_complete)
        return requests;
    Refresh();
    for (; m_requested < m_document.images.size(); ++m_requested) {
        const HtmlImageRef& ref = m_document.images[m_requested];
        // Registered before the request goes out, since the answer may come back while the caller
        // is still working through the list.
        m_images.Expect(ref.cookie);
        requests.push_back(ref);
    }
    return requests;
}

bool HtmlViewModel::SetImage(const INLINEIMAGEINFO& info)
{
    if (!m_images.Set(info))
        return false;
    Relayout();
    return true;
}

bool HtmlViewModel::FailImage(DWORD cookie)
{
    if (!m_images.Fail(cookie))
        return false;
    Relayout();
    return true;
}

void HtmlViewModel::LoadOwnPicture(DWORD cookie, const std::wstring& source)
{
    if (!m_images.IsPending(cookie))
        return;
    m_images.LoadFile(cookie, FileUrlToPath(source));
    Relayout();
}

// A plain flag, not a count: the first release ends the hold, and lays out once if any layout was
// put off meanwhile.
void HtmlViewModel::HoldLayout(bool hold)
{
    m_holdLayout = hold;
    if (!hold && m_layoutPending)
        Relayout();
}

void HtmlViewModel::SetViewport(int width, int height, int verticalBarWidth,
                                int horizontalBarHeight)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == m_fullWidth && height == m_fullHeight && verticalBarWidth == m_verticalBarWidth &&
        horizontalBarHeight == m_horizontalBarHeight)
        return;
    m_fullWidth = width;
    m_fullHeight = height;
    m_verticalBarWidth = std::max(0, verticalBarWidth);
    m_horizontalBarHeight = std::max(0, horizontalBarHeight);
    if (m_stale)
        Rebuild();
    else
        Relayout();
}

// Lays the page out and settles which scroll bars it needs, at the cost of one to two layouts.
// Each bar takes room from the other direction, so the vertical bar is tested before and after the
// horizontal one. A bar is shown only when the window is larger than the bar itself.
void HtmlViewModel::Relayout()
{
    if (m_holdLayout) {
        m_layoutPending = true;
        return;
    }
    m_layoutPending = false;
    if (m_fullWidth <= 0 || m_fullHeight <= 0) {
        // No window to lay out for yet: the page is laid out when it gets a size.
        m_page = PageLayout{};
        m_verticalBar = m_horizontalBar = false;
        m_viewWidth = m_fullWidth;
        m_viewHeight = m_fullHeight;
        m_scroll = {0, 0};
        return;
    }
    HtmlLayoutEngine engine(m_fonts, m_images, m_shrink);
    int width = m_fullWidth;
    m_page = engine.Layout(m_document, width);
    m_verticalBar = false;
    if (m_page.height > m_fullHeight && m_verticalBarWidth > 0 &&
        m_fullWidth > m_verticalBarWidth) {
        m_verticalBar = true;
        width = m_fullWidth - m_verticalBarWidth;
        m_page = engine.Layout(m_document, width);
    }
    m_horizontalBar =
        m_page.width > width && m_horizontalBarHeight > 0 && m_fullHeight > m_horizontalBarHeight;
    int height = m_fullHeight - (m_horizontalBar ? m_horizontalBarHeight : 0);
    // The horizontal bar may have taken the height that made the page fit. With a 240 by 320
    // window, 13 pixel bars and a page 300 wide and 310 high, no vertical bar is needed at first;
    // the horizontal bar leaves 307, so the page is laid out again at width 227.
    if (!m_verticalBar && m_page.height > height && m_verticalBarWidth > 0 &&
        m_fullWidth > m_verticalBarWidth) {
        m_verticalBar = true;
        width = m_fullWidth - m_verticalBarWidth;
        m_page = engine.Layout(m_document, width);
    }
    m_viewWidth = width;
    m_viewHeight = height;
    // The new page may be smaller, so the old position is clamped again. The view size must be set
    // first, because the scroll limits are computed from it.
    ScrollTo(m_scroll.x, m_scroll.y);
}

int HtmlViewModel::MaxScrollX() const
{
    return std::max(0, m_page.width - m_viewWidth);
}

int HtmlViewModel::MaxScrollY() const
{
    return std::max(0, m_page.height - m_viewHeight);
}

bool HtmlViewModel::ScrollBy(int dx, int dy)
{
    return ScrollTo(m_scroll.x + dx, m_scroll.y + dy);
}

bool HtmlViewModel::ScrollTo(int x, int y)
{
    POINT next{std::clamp(x, 0, MaxScrollX()), std::clamp(y, 0, MaxScrollY())};
    if (next.x == m_scroll.x && next.y == m_scroll.y)
        return false;
    m_scroll = next;
    return true;
}

// Throws std::out_of_range for a bad index; a negative one becomes a huge size_t and fails the
// same check.
const std::wstring& HtmlViewModel::LinkTarget(int index) const
{
    return m_document.links.at(static_cast<size_t>(index)).target;
}

int HtmlViewModel::LinkAt(POINT client) const
{
    if (client.x < 0 || client.y < 0 || client.x >= m_viewWidth || client.y >= m_viewHeight)
        return -1;
    POINT page{client.x + m_scroll.x, client.y + m_scroll.y};
    for (size_t i = 0; i < m_page.links.size(); ++i) {
        for (const RECT& box : m_page.links[i].boxes) {
            if (PtInRect(&box, page))
                return static_cast<int>(i);
        }
    }
    return -1;
}

bool HtmlViewModel::LinkBox(int index, RECT& client) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_page.links.size() ||
        m_page.links[static_cast<size_t>(index)].boxes.empty())
        return false;
    client = m_page.links[static_cast<size_t>(index)].boxes.front();
    OffsetRect(&client, -m_scroll.x, -m_scroll.y);
    return true;
}

void HtmlViewModel::SetFocusedLink(int index)
{
    m_focused = (index >= 0 && index < LinkCount()) ? index : -1;
}

// The rectangle around all boxes of a link, in page coordinates, since a link may have several. It
// is empty for a bad index or a link without boxes.
RECT HtmlViewModel::LinkBounds(int index) const
{
    RECT bounds{};
    if (index < 0 || static_cast<size_t>(index) >= m_page.links.size())
        return bounds;
    for (const RECT& box : m_page.links[static_cast<size_t>(index)].boxes)
        UnionRect(&bounds, &bounds, &box);
    return bounds;
}

bool HtmlViewModel::LinkVisible(int index) const
{
    RECT bounds = LinkBounds(index);
    return !IsRectEmpty(&bounds) && bounds.bottom > m_scroll.y &&
           bounds.top < m_scroll.y + m_viewHeight;
}

// Scrolls as little as needed. The top and left edges are tested last, so they win when a link is
// larger than the view: with a view 100 high at 0 and a link from 150 to 300, the bottom asks for
// 200 and the top brings it back to 150.
void HtmlViewModel::EnsureVisible(int index)
{
    RECT bounds = LinkBounds(index);
    if (IsRectEmpty(&bounds))
        return;
    int y = m_scroll.y;
    if (bounds.bottom > y + m_viewHeight)
        y = bounds.bottom - m_viewHeight;
    if (bounds.top < y)
        y = bounds.top;
    int x = m_scroll.x;
    if (bounds.right > x + m_viewWidth)
        x = bounds.right - m_viewWidth;
    if (bounds.left < x)
        x = bounds.left;
    ScrollTo(x, y);
}

// Picks a candidate link first, then decides between focusing and scrolling. While the focused
// link is in view the search goes on from it; otherwise it starts at the edge of the view, so that
// a reader who scrolled away is not pulled back.
bool HtmlViewModel::MoveFocus(bool forward)
{
    Refresh();
    int count = static_cast<int>(m_page.links.size());
    auto hasBoxes = [&](int i) { return !m_page.links[static_cast<size_t>(i)].boxes.empty(); };
    int candidate = -1;
    if (m_focused >= 0 && m_focused < count && LinkVisible(m_focused)) {
        for (int i = m_focused + (forward ? 1 : -1); i >= 0 && i < count; i += forward ? 1 : -1) {
            if (hasBoxes(i)) {
                candidate = i;
                break;
            }
        }
    } else if (forward) {
        // From the top of the view down.
        for (int i = 0; i < count && candidate < 0; ++i) {
            if (hasBoxes(i) && LinkBounds(i).bottom > m_scroll.y)
                candidate = i;
        }
    } else {
        for (int i = count - 1; i >= 0 && candidate < 0; --i) {
            if (hasBoxes(i) && LinkBounds(i).top < m_scroll.y + m_viewHeight)
                candidate = i;
        }
    }
    if (candidate >= 0 && LinkVisible(candidate)) {
        m_focused = candidate;
        EnsureVisible(candidate);
        return true;
    }
    // The candidate is out of view or there is none, so the page moves a quarter of the view, 80
    // pixels for a height of 320, but at least one line. The link takes the focus in the same step
    // if that brings it into view.
    int step = std::max(kLineStep, m_viewHeight / 4);
    if (ScrollBy(0, forward ? step : -step)) {
        if (candidate >= 0 && LinkVisible(candidate)) {
            m_focused = candidate;
            EnsureVisible(candidate);
        }
        return true;
    }
    // The page cannot scroll further this way, so the candidate gets the focus even though it does
    // not count as visible.
    if (candidate >= 0) {
        m_focused = candidate;
        EnsureVisible(candidate);
        return true;
    }
    return false;
}

void HtmlViewModel::Paint(HDC dc, COLORREF background)
{
    RECT view{m_scroll.x, m_scroll.y, m_scroll.x + m_viewWidth, m_scroll.y + m_viewHeight};
    HtmlPainter(m_fonts, m_images).Paint(dc, m_page, view, m_focused, background);
}

} // namespace tarvel::htmlview
