/*
 * Paints a card as a scrolling child window. New content goes through Load, which decodes the
 * picture and has Layout measure every text into m_placed; Paint then draws those rectangles
 * shifted up by m_top. Layout works in unscrolled coordinates, so scrolling needs only a repaint,
 * while a new width needs a new layout. The view object belongs to its window: it is created at
 * WM_NCCREATE, found through GWLP_USERDATA and deleted at WM_NCDESTROY.
 */
#include "platform/pimstore/poom/ItemCardView.h"

#include "platform/pimstore/poom/DeviceForm.h"
#include "platform/pimstore/poom/MemoryStream.h"

#include "platform/devicefiles/DeviceGuard.h"

#include <deviceapi.h>

#include <algorithm>
#include <mutex>

namespace tarvel::pimstore {

namespace {

constexpr wchar_t kClassName[] = L"Tarvel.ItemCard";
// Layout measures and Paint draws with these same flags; if they differed, the text would wrap
// differently from the rectangles reserved for it. DT_NOPREFIX keeps an ampersand in a name as it
// is.
constexpr UINT kTextFlags = DT_LEFT | DT_NOPREFIX | DT_WORDBREAK | DT_EDITCONTROL;

// Finds the module that holds this very function, which need not be the program's own file. The
// reference count is left unchanged, so there is nothing to release.
HINSTANCE ThisModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

// Scales the system font. The sign of lfHeight survives the integer arithmetic: a height of -10 at
// 120 percent becomes -12. The caller owns the font.
HFONT MakeFont(int weight, int percent)
{
    LOGFONTW face{};
    GetObjectW(DeviceGetStockObject(SYSTEM_FONT), sizeof face, &face);
    face.lfWeight = weight;
    face.lfHeight = face.lfHeight * percent / 100;
    return CreateFontIndirectW(&face);
}

// Gives a null image for empty bytes and for each step that fails; Layout and Paint then treat the
// card as one without a picture.
ComPtr<IImage> DecodePicture(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    IImagingFactory* factory = nullptr;
    if (FAILED(CreateImagingFactory(IID_IImagingFactory, reinterpret_cast<void**>(&factory))))
        return {};
    ComPtr<IImagingFactory> owned(factory);
    ComPtr<IStream> stream(MemoryStream::Create(bytes));
    IImage* image = nullptr;
    if (!stream || FAILED(owned->CreateImageFromStream(stream.Get(), &image)))
        return {};
    return ComPtr<IImage>(image);
}

} // namespace

// Registers the window class once per process, then makes the window and fills it. The content is
// handed over after CreateWindowExW, since the view exists only from WM_NCCREATE on. Returns null,
// with the content dropped, when the window could not be made.
HWND ItemCardView::Create(HWND parent, const RECT& rect, UINT id, CardContent content)
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = GuardedWindowProcBy<ReportDeviceFault, WindowProc, L"ItemCardView">;
        wc.hInstance = ThisModule();
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        RegisterClassExW(&wc);
    });
    HWND hwnd =
        CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP,
                        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ThisModule(), nullptr);
    if (hwnd)
        SetContent(hwnd, std::move(content));
    return hwnd;
}

// The card must be a window of this class, because its user data is cast unchecked. A null handle,
// or a window whose view is gone, is ignored.
void ItemCardView::SetContent(HWND card, CardContent content)
{
    auto* view = reinterpret_cast<ItemCardView*>(GetWindowLongPtrW(card, GWLP_USERDATA));
    if (view)
        view->Load(std::move(content));
}

ItemCardView::~ItemCardView()
{
    if (m_normal)
        DeleteObject(m_normal);
    if (m_bold)
        DeleteObject(m_bold);
}

LRESULT CALLBACK ItemCardView::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* view = reinterpret_cast<ItemCardView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // The view is stored before the message is handled, so that the messages sent during creation,
    // WM_SIZE among them, already reach it.
    if (msg == WM_NCCREATE) {
        view = new ItemCardView(hwnd);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    }
    if (!view)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    LRESULT result = view->HandleMessage(msg, wParam, lParam);
    // WM_NCDESTROY is the last message a window gets. The slot is cleared before the delete, so
    // nothing can find the dead view through it.
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        delete view;
    }
    return result;
}

LRESULT ItemCardView::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_GETDLGCODE:
        // Without this the dialog manager would take the arrow keys to move the focus, and OnKey
        // would not see them.
        return DLGC_WANTARROWS;
    case WM_KEYDOWN:
        if (OnKey(static_cast<UINT>(wParam)))
            return 0;
        break;
    case WM_VSCROLL:
        ScrollTo(ScrollRequest(m_hwnd, wParam, m_top));
        return 0;
    case WM_MOUSEWHEEL:
        // Multiplying before dividing keeps part turns of the wheel: where DeviceScale(48) is 48,
        // a delta of 120 moves up 48 pixels and a delta of 60 moves 24.
        ScrollTo(m_top - GET_WHEEL_DELTA_WPARAM(wParam) * DeviceScale(48) / WHEEL_DELTA);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(m_hwnd);
        return 0;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_ERASEBKGND:
        // Paint covers the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hwnd, &ps);
        Paint(dc);
        EndPaint(m_hwnd, &ps);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

bool ItemCardView::OnKey(UINT vk)
{
    // The keys scroll as the scroll bar's parts do.
    UINT request = 0;
    switch (vk) {
    case VK_UP:
        request = SB_LINEUP;
        break;
    case VK_DOWN:
        request = SB_LINEDOWN;
        break;
    case VK_PRIOR:
        request = SB_PAGEUP;
        break;
    case VK_NEXT:
        request = SB_PAGEDOWN;
        break;
    case VK_HOME:
        request = SB_TOP;
        break;
    case VK_END:
        request = SB_BOTTOM;
        break;
    default:
        return false;
    }
    ScrollTo(ScrollRequest(m_hwnd, request, m_top));
    return true;
}

// Replacing m_content leaves the text pointers in m_placed stale, so Layout has to rebuild them
// before the next Paint. New content starts at the top.
void ItemCardView::Load(CardContent content)
{
    m_content = std::move(content);
    m_picture = DecodePicture(m_content.picture);
    SetWindowTextW(m_hwnd, m_content.Text().c_str());
    m_top = 0;
    Layout();
}

void ItemCardView::MakeFonts()
{
    if (!m_normal)
        m_normal = MakeFont(FW_NORMAL, 100);
    if (!m_bold)
        m_bold = MakeFont(FW_BOLD, 120);
}

HFONT ItemCardView::FontOf(Style style) const
{
    return style == Style::Title ? m_bold : m_normal;
}

// Places everything for the current width and ends by fitting the scroll position to the new
// height. If the scroll bar then changes the client width, the WM_SIZE that follows runs Layout
// again.
void ItemCardView::Layout()
{
    MakeFonts();
    m_placed.clear();
    RECT client{};
    GetClientRect(m_hwnd, &client);
    const int margin = DeviceScale(4);
    const int width = client.right - client.left;
    HDC dc = GetDC(m_hwnd);
    auto place = [&](const std::wstring& text, Style style, int left, int y) {
        RECT r{left, y, width - margin, y};
        HGDIOBJ old = SelectObject(dc, FontOf(style));
        DrawTextW(dc, text.c_str(), -1, &r, kTextFlags | DT_CALCRECT);
        SelectObject(dc, old);
        // DT_CALCRECT may also change the right edge; it is put back so that Paint has the full
        // width to wrap in.
        r.right = width - margin;
        // Keeps a pointer, not a copy: the text must be a string inside m_content.
        m_placed.push_back({r, &text, style});
        return static_cast<int>(r.bottom);
    };
    // The heading: the picture at the left, the name and its lines beside it.
    const int pictureSize = m_picture ? DeviceScale(48) : 0;
    m_pictureRect = RECT{margin, margin, margin + pictureSize, margin + pictureSize};
    const int textLeft = m_picture ? margin * 2 + pictureSize : margin;
    int y = place(m_content.title, Style::Title, textLeft, margin);
    for (const std::wstring& line : m_content.subtitles)
        y = place(line, Style::Subtitle, textLeft, y);
    // The fields start below the taller of picture and heading. With a margin of 4 and a picture
    // of 48, the picture ends at 52, y becomes 60 and the first label stands at 64. Without a
    // picture its rectangle is empty and the heading decides.
    y = std::max<int>(y, m_pictureRect.bottom) + margin * 2;
    for (const CardField& field : m_content.fields) {
        y = place(field.label, Style::Label, margin, y + margin);
        y = place(field.value, Style::Value, margin * 3, y);
    }
    ReleaseDC(m_hwnd, dc);
    m_height = y + margin;
    ScrollTo(m_top);
}

void ItemCardView::ScrollTo(int top)
{
    // The position that SetVerticalScroll returns is the one kept, not the one asked for.
    m_top = SetVerticalScroll(m_hwnd, top, m_height);
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void ItemCardView::Paint(HDC target)
{
    RECT client{};
    GetClientRect(m_hwnd, &client);
    // Drawn off the screen first: a scroll repaints everything and must not
    // flicker.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    if (m_picture) {
        RECT r = m_pictureRect;
        OffsetRect(&r, 0, -m_top);
        m_picture->Draw(dc, &r, nullptr);
    }
    HGDIOBJ oldFont = SelectObject(dc, m_normal);
    for (const Placed& p : m_placed) {
        RECT r = p.rect;
        OffsetRect(&r, 0, -m_top);
        // Texts wholly above or below the window are skipped.
        if (r.bottom < 0 || r.top > client.bottom)
            continue;
        SelectObject(dc, FontOf(p.style));
        SetTextColor(dc, GetSysColor(p.style == Style::Label || p.style == Style::Subtitle
                                         ? COLOR_GRAYTEXT
                                         : COLOR_WINDOWTEXT));
        DrawTextW(dc, p.text->c_str(), -1, &r, kTextFlags);
    }
    SelectObject(dc, oldFont);
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    // The bitmap has to leave the DC before it can be deleted.
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

} // namespace tarvel::pimstore
