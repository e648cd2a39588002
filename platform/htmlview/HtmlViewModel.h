#pragma once

#include "platform/htmlview/HtmlDom.h"
#include "platform/htmlview/HtmlFontCache.h"
#include "platform/htmlview/HtmlImageStore.h"
#include "platform/htmlview/HtmlLayout.h"

#include <htmlctrl.h>

#include <string>
#include <string_view>
#include <vector>

namespace tarvel::htmlview {

// Everything the HTML view control knows, without its window: the page text
// and style sheet it was given, the parsed and laid-out page, its pictures,
// the part of the page in view and the link with the focus.
//
// Added text is parsed and laid out on the next Refresh (every change of the
// view refreshes first), so that a page handed over in many small pieces is
// not parsed again for each; the queries answer as of the last refresh.
class HtmlViewModel {
public:
    // Pixels a line, and the least step of the arrow keys.
    static constexpr int kLineStep = 16;

    explicit HtmlViewModel(float pixelsPerPoint = 96.0f / 72.0f);

    // The page.
    void AddText(std::wstring_view text, bool plainText);
    // True when text was added since the page was last laid out.
    bool Stale() const { return m_stale; }
    void Refresh();
    void EndOfSource();
    bool SourceComplete() const { return m_complete; }
    void Clear();
    void SetStyleSheet(std::wstring_view css);
    const std::wstring& Source() const { return m_source; }
    const std::wstring& StyleSheetText() const { return m_styleSheet; }
    void SetShrink(bool on);
    void SetClearType(bool on);
    const HtmlDocument& Document() const { return m_document; }
    // Grows on every Clear, so that a caller can tell the page it worked on is gone.
    unsigned Generation() const { return m_generation; }

    // Pictures. Requests are handed out once the page text is complete, each
    // cookie once.
    std::vector<HtmlImageRef> TakeImageRequests();
    bool SetImage(const INLINEIMAGEINFO& info);
    bool FailImage(DWORD cookie);
    // Loads what a request nobody answered names, when it is a file; else the
    // request fails.
    void LoadOwnPicture(DWORD cookie, const std::wstring& source);
    const HtmlImageStore& Images() const { return m_images; }
    // Pictures that arrive while requests are out are laid out once at the end.
    void HoldLayout(bool hold);

    // The window: its full client size and the room its scroll bars take.
    void SetViewport(int width, int height, int verticalBarWidth, int horizontalBarHeight);
    void Relayout();
    const PageLayout& Page() const { return m_page; }
    bool VerticalBar() const { return m_verticalBar; }
    bool HorizontalBar() const { return m_horizontalBar; }
    int ViewWidth() const { return m_viewWidth; }
    int ViewHeight() const { return m_viewHeight; }

    POINT Scroll() const { return m_scroll; }
    int MaxScrollX() const;
    int MaxScrollY() const;
    // Moves the view, kept inside the page; true when it moved.
    bool ScrollTo(int x, int y);
    bool ScrollBy(int dx, int dy);

    // Links, by index in page order.
    int LinkCount() const { return static_cast<int>(m_document.links.size()); }
    const std::wstring& LinkTarget(int index) const;
    // The link under a point of the window, or -1.
    int LinkAt(POINT client) const;
    // The first box of a link in window coordinates; false when it has none.
    bool LinkBox(int index, RECT& client) const;
    int FocusedLink() const { return m_focused; }
    void SetFocusedLink(int index);
    // The arrow keys: the focus goes to the next (or previous) link when it is
    // in view; otherwise the page scrolls toward it. True when anything changed.
    bool MoveFocus(bool forward);

    void Paint(HDC dc, COLORREF background);

private:
    void Rebuild();
    RECT LinkBounds(int index) const;
    bool LinkVisible(int index) const;
    void EnsureVisible(int index);

    float m_pixelsPerPoint;
    std::wstring m_source;
    std::wstring m_styleSheet;
    bool m_complete = false;
    bool m_stale = false;
    bool m_shrink = false;
    unsigned m_generation = 0;

    HtmlDocument m_document;
    HtmlFontCache m_fonts;
    HtmlImageStore m_images;
    size_t m_requested = 0;
    bool m_holdLayout = false;
    bool m_layoutPending = false;
    PageLayout m_page;

    int m_fullWidth = 0;
    int m_fullHeight = 0;
    int m_verticalBarWidth = 0;
    int m_horizontalBarHeight = 0;
    bool m_verticalBar = false;
    bool m_horizontalBar = false;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    POINT m_scroll{0, 0};
    int m_focused = -1;
};

} // namespace tarvel::htmlview
