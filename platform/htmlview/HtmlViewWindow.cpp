/*
 * Puts the page model into a window: it turns window messages into model calls and shows the
 * result through scroll bars and painting. Control messages are tried first, then the emulator's
 * queries, then ordinary window messages. Changes to the page go through UpdateView, which
 * refreshes the model, gives it the window size, sets the bars and repaints; added text waits for
 * the next paint or input instead. Pictures and opened links are passed to the parent by
 * WM_NOTIFY, and the parent may clear the page or destroy the window during that call. Code that
 * runs after a notification therefore has to check that the object still exists before touching a
 * member.
 */
#include "platform/htmlview/HtmlViewWindow.h"

#include "platform/htmlview/GdiHolders.h"

#include <htmlctrl.h>

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>

namespace tarvel::htmlview {

namespace {

// Uses the vertical resolution of the screen and falls back to 96 dots per inch when it cannot be
// read; 96 / 72 gives about 1.33 pixels a point.
float ScreenPixelsPerPoint()
{
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen)
        ReleaseDC(nullptr, screen);
    return (dpi > 0 ? dpi : 96) / 72.0f;
}

} // namespace

HtmlViewWindow::HtmlViewWindow(HWND hwnd) : m_hwnd(hwnd), m_model(ScreenPixelsPerPoint()) {}

// Ties the object's life to the window: it is made at WM_NCCREATE, kept in the window's user data
// and deleted at WM_NCDESTROY. Messages that come before it exists, such as WM_GETMINMAXINFO, get
// the default handling. A failure during WM_NCCREATE returns 0, which makes the creation of the
// window fail.
LRESULT CALLBACK HtmlViewWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<HtmlViewWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    try {
        if (message == WM_NCCREATE) {
            self = new HtmlViewWindow(hwnd);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        }
        if (!self)
            return DefWindowProcW(hwnd, message, wParam, lParam);
        if (message == WM_NCDESTROY) {
            // Detached before it goes, so that no late message reaches a deleted object.
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            delete self;
            return DefWindowProcW(hwnd, message, wParam, lParam);
        }
        return self->Handle(message, wParam, lParam);
    } catch (...) {
        // A page too large for memory, or any other failure, leaves the
        // control as it was; nothing crosses into the caller's message loop.
        return 0;
    }
}

LRESULT HtmlViewWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    bool handled = false;
    LRESULT result = HandleControlMessage(message, wParam, lParam, handled);
    if (handled)
        return result;
    result = HandleEmulatorMessage(message, lParam, handled);
    if (handled)
        return result;

    switch (message) {
    case WM_CREATE:
        UpdateView();
        return 0;
    case WM_SIZE:
        // Showing or hiding a bar changes the client area and sends WM_SIZE from inside
        // UpdateScrollBars; answering it would start another update in the middle of the first.
        if (!m_updatingBars)
            UpdateView();
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased, because OnPaint copies a full picture of the client
        // area over it.
        return 1;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_PRINTCLIENT:
        Refresh();
        m_model.Paint(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
        return 0;
    case WM_VSCROLL:
        OnScroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        OnScroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL: {
        // Turning the wheel away from the user gives a positive delta and moves toward the top:
        // one notch of 120 scrolls up 3 lines, 48 pixels.
        int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        POINT scroll = m_model.Scroll();
        ScrollTo(scroll.x, scroll.y - notches * 3 * HtmlViewModel::kLineStep);
        return 0;
    }
    case WM_GETDLGCODE:
        // Enter opens the focused link instead of pressing a dialog's default button.
        if (lParam && reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN &&
            reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN && m_model.FocusedLink() >= 0)
            return DLGC_WANTARROWS | DLGC_WANTMESSAGE;
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        OnKeyDown(wParam);
        return 0;
    case WM_LBUTTONDOWN:
        OnButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_CAPTURECHANGED:
        // Also sent when another window takes the capture, so a press that was interrupted neither
        // drags the page nor opens a link later.
        m_penDown = false;
        m_dragging = false;
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        InvalidateRect(m_hwnd, nullptr, FALSE);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

// Handles the messages of the control's own interface. The flag handled is set up front and taken
// back only for a message not listed, so each case can simply return its result.
LRESULT HtmlViewWindow::HandleControlMessage(UINT message, WPARAM wParam, LPARAM lParam,
                                             bool& handled)
{
    handled = true;
    switch (message) {
    case DTM_ADDTEXTW: {
        auto text = reinterpret_cast<LPCWSTR>(lParam);
        if (!text)
            return FALSE;
        // A nonzero wParam marks the text as plain.
        m_model.AddText(text, wParam != 0);
        // Laid out when next painted, so that many small pieces cost one layout.
        if (m_model.SourceComplete())
            return RequestImages();
        InvalidateRect(m_hwnd, nullptr, FALSE);
        return TRUE;
    }
    case DTM_ENDOFSOURCE:
        m_model.EndOfSource();
        // Nothing may touch the object after this call, since the parent can destroy the window
        // while it is asked for pictures.
        RequestImages();
        return TRUE;
    case DTM_CLEAR:
        m_model.Clear();
        UpdateView();
        return TRUE;
    case DTM_SETSTYLESHEET: {
        auto css = reinterpret_cast<LPCWSTR>(lParam);
        m_model.SetStyleSheet(css ? css : L"");
        UpdateView();
        return TRUE;
    }
    case DTM_ENABLESHRINK:
        m_model.SetShrink(lParam != 0);
        UpdateView();
        return TRUE;
    case DTM_ENABLECLEARTYPE:
        m_model.SetClearType(lParam != 0);
        InvalidateRect(m_hwnd, nullptr, FALSE);
        return TRUE;
    case DTM_SETIMAGE: {
        auto info = reinterpret_cast<const INLINEIMAGEINFO*>(lParam);
        if (!info || !m_model.SetImage(*info))
            return FALSE;
        // While requests are out, RequestImages updates the view once after the last of them; the
        // model has only noted that a layout is due.
        if (!m_requesting)
            UpdateView();
        return TRUE;
    }
    case DTM_IMAGEFAIL:
        if (!m_model.FailImage(static_cast<DWORD>(lParam)))
            return FALSE;
        if (!m_requesting)
            UpdateView();
        return TRUE;
    default:
        break;
    }
    handled = false;
    return 0;
}

LRESULT HtmlViewWindow::HandleEmulatorMessage(UINT message, LPARAM lParam, bool& handled)
{
    handled = true;
    switch (message) {
    case DTM_EMU_GETSOURCE: {
        auto* request = reinterpret_cast<DTM_SOURCE*>(lParam);
        if (!request)
            return 0;
        const std::wstring& text =
            request->which == DTMS_STYLESHEET ? m_model.StyleSheetText() : m_model.Source();
        // Copies as much as fits and ends it with a null, yet returns the full length, so a caller
        // can measure first and then ask again. A buffer of 5 characters and a text of 7 give 4
        // characters and the result 7.
        if (request->pszText && request->cchText > 0) {
            size_t count = std::min<size_t>(text.size(), request->cchText - 1);
            std::wmemcpy(request->pszText, text.data(), count);
            request->pszText[count] = 0;
        }
        return static_cast<LRESULT>(text.size());
    }
    case DTM_EMU_GETLINK: {
        // Text still waiting would leave the count and the boxes behind the source.
        Refresh();
        auto* link = reinterpret_cast<DTM_LINK*>(lParam);
        if (link) {
            link->fFocused = link->index >= 0 && link->index == m_model.FocusedLink();
            if (!m_model.LinkBox(link->index, link->rcBox))
                SetRectEmpty(&link->rcBox);
        }
        // The count is returned without a request structure too, so it can be asked for on its
        // own.
        return m_model.LinkCount();
    }
    default:
        break;
    }
    handled = false;
    return 0;
}

// Sends WM_NOTIFY to the parent and waits for the answer. Returns false when this object is gone,
// after which the caller must not use any member; result holds the parent's answer, or 0 when
// there is no parent. The target pointer is only good during the call.
bool HtmlViewWindow::Notify(UINT code, const std::wstring& target, DWORD cookie, LRESULT& result)
{
    result = 0;
    HWND parent = GetParent(m_hwnd);
    if (!parent)
        return true;
    // Kept in a local because m_hwnd cannot be read once the object is deleted.
    HWND self = m_hwnd;
    NM_HTMLVIEW notification{};
    notification.hdr.hwndFrom = m_hwnd;
    notification.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hwnd));
    notification.hdr.code = code;
    notification.szTarget = target.c_str();
    notification.dwCookie = cookie;
    result = SendMessageW(parent, WM_NOTIFY, notification.hdr.idFrom,
                          reinterpret_cast<LPARAM>(&notification));
    // The parent may have destroyed this window (and this object) meanwhile.
    return IsWindow(self) &&
           GetWindowLongPtrW(self, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this);
}

// Asks the parent for each new picture and loads those it leaves unanswered. Returns false only
// when the window went away during a request. A call made from inside a notification returns at
// once, because the outer call is still working through its list.
bool HtmlViewWindow::RequestImages()
{
    if (m_requesting)
        return true;
    std::vector<HtmlImageRef> requests = m_model.TakeImageRequests();
    if (requests.empty()) {
        UpdateView();
        return true;
    }
    // A changed generation tells that the remaining cookies belong to a page that was cleared.
    unsigned generation = m_model.Generation();
    // Pictures that arrive during the requests are laid out once afterwards,
    // also when something fails on the way; not when the window is gone.
    struct RequestScope {
        HtmlViewWindow* window;
        ~RequestScope()
        {
            if (window) {
                window->m_requesting = false;
                window->m_model.HoldLayout(false);
            }
        }
    } scope{this};
    m_requesting = true;
    m_model.HoldLayout(true);
    for (const auto& request : requests) {
        LRESULT answered = 0;
        if (!Notify(NM_INLINE_IMAGE, request.source, request.cookie, answered)) {
            // Disarms the scope, whose destructor would otherwise write to the deleted window
            // object.
            scope.window = nullptr;
            return false;
        }
        if (m_model.Generation() != generation)
            break; // the page was cleared while its pictures were asked for
        // A request the parent left alone is one the control serves itself.
        if (answered == 0)
            m_model.LoadOwnPicture(request.cookie, request.source);
    }
    // The normal way out releases the hold here instead of in the destructor, so that the layout
    // is finished before UpdateView sets the bars from it.
    scope.window = nullptr;
    m_requesting = false;
    m_model.HoldLayout(false);
    UpdateView();
    return true;
}

// Focuses the link and tells the parent, which decides what opening means; its answer is not used
// here. An index out of range, such as -1 for no focus, does nothing and returns true, since the
// window still exists.
bool HtmlViewWindow::OpenLink(int index)
{
    if (index < 0 || index >= m_model.LinkCount())
        return true;
    m_model.SetFocusedLink(index);
    InvalidateRect(m_hwnd, nullptr, FALSE);
    // A copy, because the parent may clear the page during the notification and take the
    // document's string with it.
    std::wstring target = m_model.LinkTarget(index);
    LRESULT handled = 0;
    return Notify(NM_HOTSPOT, target, 0, handled);
}

// Brings the window in line with the model. The order matters: the bars are set from the page as
// laid out for the size given just before.
void HtmlViewWindow::UpdateView()
{
    m_model.Refresh();
    RECT client{};
    GetClientRect(m_hwnd, &client);
    LONG_PTR style = GetWindowLongPtrW(m_hwnd, GWL_STYLE);
    int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    // The model is given the whole client area, scroll bars included, and
    // decides itself which bars the page needs.
    int width = client.right + ((style & WS_VSCROLL) ? barWidth : 0);
    int height = client.bottom + ((style & WS_HSCROLL) ? barHeight : 0);
    m_model.SetViewport(width, height, barWidth, barHeight);
    UpdateScrollBars();
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void HtmlViewWindow::UpdateScrollBars()
{
    m_updatingBars = true;
    POINT scroll = m_model.Scroll();
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    ShowScrollBar(m_hwnd, SB_VERT, m_model.VerticalBar());
    if (m_model.VerticalBar()) {
        // Windows lets the thumb reach nMax - nPage + 1, so a maximum of height - 1 makes the
        // range match the model's limit. A page of 400 in a view of 320 gives 399 - 320 + 1 = 80,
        // the same as MaxScrollY.
        info.nMax = std::max(0, m_model.Page().height - 1);
        info.nPage = static_cast<UINT>(m_model.ViewHeight());
        info.nPos = scroll.y;
        SetScrollInfo(m_hwnd, SB_VERT, &info, TRUE);
    }
    ShowScrollBar(m_hwnd, SB_HORZ, m_model.HorizontalBar());
    if (m_model.HorizontalBar()) {
        info.nMax = std::max(0, m_model.Page().width - 1);
        info.nPage = static_cast<UINT>(m_model.ViewWidth());
        info.nPos = scroll.x;
        SetScrollInfo(m_hwnd, SB_HORZ, &info, TRUE);
    }
    m_updatingBars = false;
}

// The model clamps the position, so callers may pass values beyond the page; bars and window are
// touched only when the view really moved.
void HtmlViewWindow::ScrollTo(int x, int y)
{
    if (!m_model.ScrollTo(x, y))
        return;
    UpdateScrollBars();
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void HtmlViewWindow::Refresh()
{
    if (m_model.Stale())
        UpdateView();
}

void HtmlViewWindow::OnPaint()
{
    // Done before BeginPaint, because the update invalidates the whole window; BeginPaint then
    // takes that in, and no second paint follows.
    Refresh();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hwnd, &ps);
    RECT client{};
    GetClientRect(m_hwnd, &client);
    if (client.right > 0 && client.bottom > 0) {
        // Drawn off screen first, so that scrolling does not flicker.
        MemoryDC buffer(dc);
        GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
        if (buffer.Get() && bitmap) {
            // Locals are destroyed in reverse order, so the selection ends before the bitmap and
            // the memory DC go.
            ScopedSelect select(buffer.Get(), bitmap.Get());
            m_model.Paint(buffer.Get(), GetSysColor(COLOR_WINDOW));
            BitBlt(dc, 0, 0, client.right, client.bottom, buffer.Get(), 0, 0, SRCCOPY);
        }
    }
    EndPaint(m_hwnd, &ps);
}

// Serves both bars with one set of codes, since the horizontal codes such as SB_LINELEFT have the
// same values as their vertical counterparts. The new position may lie outside the page, as
// ScrollTo clamps it.
void HtmlViewWindow::OnScroll(int bar, WORD request)
{
    Refresh();
    POINT scroll = m_model.Scroll();
    int position = bar == SB_VERT ? scroll.y : scroll.x;
    int page = bar == SB_VERT ? m_model.ViewHeight() : m_model.ViewWidth();
    int line = HtmlViewModel::kLineStep;
    switch (request) {
    case SB_LINEUP:
        position -= line;
        break;
    case SB_LINEDOWN:
        position += line;
        break;
    case SB_PAGEUP:
        // A page step keeps one line of the old view for context: a view of 320 moves 304. In a
        // very small view it still moves a full line.
        position -= std::max(line, page - line);
        break;
    case SB_PAGEDOWN:
        position += std::max(line, page - line);
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = bar == SB_VERT ? m_model.MaxScrollY() : m_model.MaxScrollX();
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        // The position is read from the bar because the scroll message carries only 16 bits, too
        // few for a long page.
        info.fMask = SIF_TRACKPOS;
        GetScrollInfo(m_hwnd, bar, &info);
        position = info.nTrackPos;
        break;
    }
    default:
        // Other codes, such as SB_ENDSCROLL, move nothing.
        return;
    }
    if (bar == SB_VERT)
        ScrollTo(scroll.x, position);
    else
        ScrollTo(position, scroll.y);
}

void HtmlViewWindow::OnKeyDown(WPARAM key)
{
    Refresh();
    POINT scroll = m_model.Scroll();
    int page = std::max(HtmlViewModel::kLineStep, m_model.ViewHeight() - HtmlViewModel::kLineStep);
    switch (key) {
    case VK_DOWN:
    case VK_UP:
        if (m_model.MoveFocus(key == VK_DOWN)) {
            // MoveFocus scrolls inside the model and may change only the focus, so bars and window
            // are updated here rather than through ScrollTo.
            UpdateScrollBars();
            InvalidateRect(m_hwnd, nullptr, FALSE);
        }
        break;
    case VK_LEFT:
        ScrollTo(scroll.x - HtmlViewModel::kLineStep, scroll.y);
        break;
    case VK_RIGHT:
        ScrollTo(scroll.x + HtmlViewModel::kLineStep, scroll.y);
        break;
    case VK_NEXT:
        ScrollTo(scroll.x, scroll.y + page);
        break;
    case VK_PRIOR:
        ScrollTo(scroll.x, scroll.y - page);
        break;
    case VK_HOME:
        ScrollTo(0, 0);
        break;
    case VK_END:
        ScrollTo(scroll.x, m_model.MaxScrollY());
        break;
    case VK_RETURN:
        // Stays the last act of this key, since the parent may destroy the window while the link
        // is opened.
        OpenLink(m_model.FocusedLink());
        break;
    default:
        break;
    }
}

// Records where the pen, the page and the link under the pen were, for the move and release to
// measure against. The capture keeps those messages coming when the pen leaves the window.
void HtmlViewWindow::OnButtonDown(POINT point)
{
    Refresh();
    SetFocus(m_hwnd);
    SetCapture(m_hwnd);
    m_penDown = true;
    m_dragging = false;
    m_penStart = point;
    m_scrollStart = m_model.Scroll();
    m_penLink = m_model.LinkAt(point);
}

void HtmlViewWindow::OnMouseMove(POINT point)
{
    if (!m_penDown)
        return;
    int dx = point.x - m_penStart.x;
    int dy = point.y - m_penStart.y;
    // Small jitters stay a tap until the system's drag distance is exceeded. From then on the
    // press remains a drag, even if the pen returns to its start.
    if (!m_dragging &&
        (std::abs(dx) > GetSystemMetrics(SM_CXDRAG) || std::abs(dy) > GetSystemMetrics(SM_CYDRAG)))
        m_dragging = true;
    // Dragging the page with the pen moves it along under the pen.
    if (m_dragging)
        ScrollTo(m_scrollStart.x - dx, m_scrollStart.y - dy);
}

void HtmlViewWindow::OnButtonUp(POINT point)
{
    if (!m_penDown)
        return;
    // Read before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED at once
    // and its handler resets the press.
    bool tap = !m_dragging;
    int link = m_penLink;
    m_penDown = false;
    m_dragging = false;
    m_penLink = -1;
    if (GetCapture() == m_hwnd)
        ReleaseCapture();
    // A tap opens a link when the pen went down and up on the same one.
    if (tap && link >= 0 && m_model.LinkAt(point) == link)
        OpenLink(link);
}

} // namespace tarvel::htmlview

// Registers the window class and may be called repeatedly: a class that is already there counts as
// success. Only a null instance or a real failure to register gives FALSE.
BOOL InitHTMLControl(HINSTANCE hinst)
{
    if (!hinst)
        return FALSE;
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(hinst, WC_HTML, &existing))
        return TRUE;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Global, so that the class serves windows created with any module's handle.
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = tarvel::htmlview::HtmlViewWindow::Proc;
    wc.hInstance = hinst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = WC_HTML;
    if (RegisterClassExW(&wc))
        return TRUE;
    // The class may have been registered between the check above and this call, which serves the
    // caller just as well.
    return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
