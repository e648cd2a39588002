/*
 * Draws a calendar view's top band and turns taps on it into messages posted to the parent window.
 * Create fixes the mode and the metrics before it makes the window, and WindowProc then ties the
 * window to its object. Layout works out the tap areas from the client rectangle, both on WM_SIZE
 * and at each paint, and HitTest looks up a pen-down in them. The title's area is the exception:
 * painting measures it. SetDate and SetTitle change the state and ask for a repaint.
 */
#include <devicecompat.h>

#include "Views/bars/CNavBar.h"

#include <cwchar>

#include <aygshell.h>

#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/CImageCache.h"
#include "core/CMemoryDC.h"
#include "core/DateText.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/GuardedCall.h"
#include "core/ScreenScaling.h"
#include "settings/CColorScheme.h"
#include "settings/SettingsServices.h"

namespace {

constexpr wchar_t kClassName[] = L"NavBar.1";

// The band's colours when no scheme is registered.
constexpr COLORREF kDefaultTop = RGB(255, 255, 255);
constexpr COLORREF kDefaultBottom = RGB(200, 200, 200);
constexpr COLORREF kDefaultText = RGB(0, 0, 0);

// Succeeds when the class is already there, so several bands can share one registration. A class
// found here keeps the window procedure it was registered with.
bool RegisterBandClass(HINSTANCE module, WNDPROC procedure)
{
    WNDCLASSW existing;
    if (GetClassInfoW(module, kClassName, &existing))
        return true;
    WNDCLASSW cls = {};
    // A resize repaints the whole band, because the areas at the right edge move with the width.
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.lpfnWndProc = procedure;
    cls.hInstance = module;
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    cls.lpszClassName = kClassName;
    // Covers a class registered between the check above and this call.
    return RegisterClassW(&cls) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The shell's soft-key bar height, or s(22) when there is no bar.
int ShellBarHeight(int dpiX)
{
    RECT bar;
    if (HWND window = SHFindMenuBar(nullptr);
        window && GetWindowRect(window, &bar) && bar.bottom > bar.top)
        return bar.bottom - bar.top;
    return ScaleForDpi(22, dpiX);
}

// The caption font's cell for one weekday letter: the larger side of "W".
int LetterCell(HFONT font)
{
    ScreenDC screen;
    OwnedMemoryDC memory(screen.Get());
    // Zero means that no memory DC could be made; SetMetrics then leaves only the padding as the
    // cell size.
    if (!memory.Get())
        return 0;
    ScopedSelectObject select(memory.Get(), font);
    SIZE size = {};
    GetTextExtentPoint32W(memory.Get(), L"W", 1, &size);
    return size.cx > size.cy ? size.cx : size.cy;
}

void FillWithColor(HDC dc, const RECT& rect, COLORREF color)
{
    OwnedBrush brush(CreateSolidBrush(color));
    FillRect(dc, &rect, brush.Get());
}

RECT Moved(const RECT& rect, int dx)
{
    return {rect.left + dx, rect.top, rect.right + dx, rect.bottom};
}

} // namespace

int ViewIconSizeForDpi(int dpiX)
{
    // Only these two exact values give 22, so 129 and 130 fall through to 16.
    if (dpiX == 128 || dpiX == 131)
        return 22;
    return dpiX > 131 ? 32 : 16;
}

CNavBar::~CNavBar()
{
    // The window holds a raw pointer to this object, so it must not outlive it.
    Destroy();
}

int CNavBar::S(int pixels96) const
{
    return ScaleForDpi(pixels96, m_dpiX);
}

// m_dpiX comes first because S() reads it, and m_weekdayMode must already be set. For a bar of 26
// at 96 DPI with icons of 16, the cell is 16 + 4 = 20, its top 3, the icon offset 2 and the height
// 27, the line included.
void CNavBar::SetMetrics(int barHeight, int dpiX, int dpiY, int letterCell)
{
    m_dpiX = dpiX;
    m_lineThickness = dpiY > 131 ? 2 : 1;
    m_iconSize = ViewIconSizeForDpi(dpiX);
    m_cellSize = (m_weekdayMode ? letterCell : m_iconSize) + 2 * S(2);
    if (m_cellSize > barHeight)
        m_cellSize = barHeight;
    m_cellTop = (barHeight - m_cellSize) / 2;
    m_height = barHeight + m_lineThickness;
    m_iconOffset = (m_cellSize - m_iconSize) / 2;
}

HWND CNavBar::Create(HWND parent, DWORD style, int controlId, HINSTANCE module, int firstWeekday,
                     bool weekdayMode, double date)
{
    m_parent = parent;
    m_controlId = controlId;
    m_firstWeekday = firstWeekday;
    m_weekdayMode = weekdayMode ? 1 : 0;
    if (!module)
        module = GetExeModule();
    if (!module)
        module = GetModuleHandleW(nullptr);
    if (!RegisterBandClass(module, GuardedWindowProc<WindowProc, L"CNavBar::WindowProc">))
        return nullptr;

    int letterCell = 0;
    if (m_weekdayMode) {
        HFONT font = GetUserFontCache()->GetCaptionFont();
        letterCell = font ? LetterCell(font) : 0;
        SetDate(date == 0.0 ? DateNow() : date);
    }
    // Done before the window is made, since its height is m_height and messages sent during
    // creation already use these sizes.
    SetMetrics(ShellBarHeight(ScreenDpiX()), ScreenDpiX(), ScreenDpiY(), letterCell);

    RECT client = {};
    if (parent)
        GetClientRect(parent, &client);
    // Passing this lets WindowProc find the object while CreateWindowExW is still running.
    m_hwnd =
        CreateWindowExW(0, kClassName, L"", style | WS_CHILD, 0, 0, client.right, m_height, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), module, this);
    return m_hwnd;
}

void CNavBar::Destroy()
{
    if (m_hwnd)
        DestroyWindow(m_hwnd);
    m_hwnd = nullptr;
}

void CNavBar::FitWidth()
{
    if (!m_hwnd || !m_parent)
        return;
    RECT client;
    GetClientRect(m_parent, &client);
    ::SetWindowPos(m_hwnd, nullptr, 0, 0, client.right, m_height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CNavBar::SetDate(double date)
{
    m_date = date;
    m_weekday = Weekday(date);
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CNavBar::SetTitle(const wchar_t* text)
{
    if (!text)
        text = L"";
    // An unchanged title costs no repaint. The fallback keeps a null c_str() away from wcscmp.
    if (m_hwnd && std::wcscmp(m_title.c_str() ? m_title.c_str() : L"", text) == 0)
        return;
    m_title.Assign(text);
    if (m_hwnd) {
        // The window's own text carries the title too, for the shell and for
        // tools that read windows; nothing draws it.
        SetWindowTextW(m_hwnd, m_title.c_str());
        InvalidateRect(m_hwnd, nullptr, FALSE);
    }
}

void CNavBar::Layout(const RECT& client)
{
    // Clearing everything first leaves the other mode's areas empty, and PtInRect matches no point
    // in an empty rectangle.
    m_forwardArea = m_backArea = m_todayArea = m_cellsArea = RECT{};
    for (RECT& cell : m_cells)
        cell = RECT{};
    if (m_weekdayMode) {
        // With a client width of 240, cells of 20 and S(2) = 2, the row runs from 98 to 238.
        // Neighbours share an edge, and PtInRect leaves out the right one, so a point hits one
        // cell at most.
        m_cellsArea = {client.right - S(2) - 7 * m_cellSize, m_cellTop, client.right - S(2),
                       client.bottom};
        for (int i = 0; i < 7; ++i) {
            int left = m_cellsArea.left + i * m_cellSize;
            m_cells[i] = {left, client.top + S(2), left + m_cellSize,
                          client.bottom - m_lineThickness - S(2)};
        }
        return;
    }
    // The same width, cells of 20 and a top of 3 give forward 221 to 238, back 199 to 216 and
    // today 177 to 194; each step left is a cell plus S(2), here 22.
    m_forwardArea = {client.right - m_cellSize + 1, m_cellTop, client.right - S(2),
                     m_cellTop + m_cellSize - 1};
    m_backArea = Moved(m_forwardArea, -(m_cellSize + S(2)));
    m_todayArea = Moved(m_backArea, -(m_cellSize + S(2)));
}

UINT CNavBar::HitTest(int x, int y, WPARAM* wParam) const
{
    POINT point = {x, y};
    if (wParam)
        *wParam = 0;
    if (m_weekdayMode && PtInRect(&m_cellsArea, point)) {
        for (int i = 0; i < 7; ++i) {
            if (PtInRect(&m_cells[i], point)) {
                // The difference can be negative: cell 1 with m_weekday 4 gives -3. The cast
                // through INT_PTR keeps the sign, and the receiver has to cast back the same way.
                if (wParam)
                    *wParam = static_cast<WPARAM>(static_cast<INT_PTR>(i - m_weekday));
                return WM_NAVBAR_DAY;
            }
        }
        // Inside the row but outside its cells, the tap is dropped and does not reach the title.
        return 0;
    }
    if (PtInRect(&m_forwardArea, point))
        return WM_NAVBAR_HOT1;
    if (PtInRect(&m_backArea, point))
        return WM_NAVBAR_HOT2;
    if (PtInRect(&m_todayArea, point))
        return WM_NAVBAR_HOT3;
    // Tested last, because the measured title can be wider than its room and run under the other
    // areas.
    if (PtInRect(&m_titleArea, point))
        return WM_NAVBAR_TITLE;
    return 0;
}

void CNavBar::PaintTitle(HDC dc, const RECT& client, HFONT font, COLORREF textColor)
{
    m_titleArea = RECT{};
    if (m_title.IsEmpty())
        return;
    constexpr UINT kFormat = DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_LEFT;
    // The first call measures the full text, the second draws it in the room left of the cells or
    // the today area.
    SIZE measured = {};
    DrawTextStyled(dc, m_title.c_str(), -1, nullptr, kFormat, font, CLR_INVALID, CLR_INVALID, 0,
                   true, &measured);
    m_titleArea = {client.left, client.top, client.left + measured.cx, client.top + measured.cy};
    int right = (m_weekdayMode ? m_cellsArea.left : m_todayArea.left) - S(2);
    RECT room = {client.left + S(2), client.top, right,
                 client.top + m_height - m_lineThickness - 1};
    DrawTextStyled(dc, m_title.c_str(), -1, &room, kFormat, font, textColor, CLR_INVALID,
                   TRANSPARENT, true, nullptr);
}

void CNavBar::PaintWeekdayCells(HDC dc, HFONT font, COLORREF textColor, COLORREF cellColor)
{
    for (int i = 0; i < 7; ++i)
        m_letters[i] = WeekdayLetter((i + static_cast<int>(m_lettersBase)) % 7);
    for (int i = 0; i < 7; ++i) {
        bool current = i + m_firstWeekday == m_weekday;
        // The marked cell swaps the colours: the text colour as ground, the band's top colour for
        // the letter.
        if (current)
            FillWithColor(dc, m_cells[i], textColor);
        DrawTextStyled(dc, &m_letters[i], 1, &m_cells[i],
                       DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_CENTER, font,
                       current ? cellColor : textColor, CLR_INVALID, TRANSPARENT, true, nullptr);
    }
}

void CNavBar::Paint(HDC dc, const RECT& client)
{
    // The title, the cells and the icons are placed by the rectangles set here.
    Layout(client);
    const CColorScheme* colors = GetColorScheme();
    COLORREF top = colors ? colors->Opt.TitleBar1.GetValue() : kDefaultTop;
    COLORREF bottom = colors ? colors->Opt.TitleBar2.GetValue() : kDefaultBottom;
    COLORREF text = colors ? colors->Opt.TitleBarTxt.GetValue() : kDefaultText;
    FillGradientV(dc, client, top, bottom);
    // Draws from the bottom edge up: a client bottom of 28 and a thickness of 2 give rows 27 and
    // 26.
    for (int i = 0; i < m_lineThickness; ++i) {
        RECT line = {client.left, client.bottom - 1 - i, client.right, client.bottom - i};
        FillRect(dc, &line, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }
    HFONT font = GetUserFontCache()->GetCaptionFont();
    PaintTitle(dc, client, font, text);
    if (m_weekdayMode) {
        PaintWeekdayCells(dc, font, text, top);
        return;
    }
    CImageCache* images = GetImageCache();
    // Without the image cache the icons are missing, but their areas still take taps.
    if (!images)
        return;
    const struct {
        const RECT* area;
        int icon;
    } icons[] = {{&m_forwardArea, CImageCache::kIconArrowRight},
                 {&m_backArea, CImageCache::kIconArrowLeft},
                 {&m_todayArea, CImageCache::kIconGotoToday}};
    for (const auto& icon : icons) {
        POINT at = {icon.area->left + m_iconOffset, icon.area->top + m_iconOffset};
        images->DrawIcon(icon.icon, m_iconSize, dc, &at, 0, false);
    }
}

void CNavBar::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hwnd, &paint);
    RECT client;
    GetClientRect(m_hwnd, &client);
    CMemoryDC target(dc);
    // One block onto the window, so that the band does not flicker.
    if (CMemoryDC* buffer = target.CreateBuffer(client.right, client.bottom)) {
        Paint(buffer->GetDC(), client);
        target.Blit(0, 0);
    } else {
        Paint(dc, client);
    }
    // The DC came from BeginPaint, so the wrapper lets go of it before EndPaint releases it.
    target.Detach();
    EndPaint(m_hwnd, &paint);
}

void CNavBar::OnPenDown(int x, int y)
{
    WPARAM wParam = 0;
    // Posted rather than sent, so the view acts after this handler has returned.
    if (UINT message = HitTest(x, y, &wParam))
        PostMessageW(m_parent, message, wParam, 0);
}

LRESULT CNavBar::OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: {
        // Taps that arrive before the next paint then meet the new areas.
        RECT client = {0, 0, LOWORD(lParam), HIWORD(lParam)};
        Layout(client);
        break;
    }
    // The band hands the focus on, so that keys keep reaching the view.
    case WM_SETFOCUS:
        if (m_parent)
            SetFocus(m_parent);
        break;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        // The paint covers every pixel.
        return 1;
    case WM_LBUTTONDOWN:
        // The coordinates are signed 16-bit values, and the cast keeps negative ones negative.
        OnPenDown(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
        if (m_parent)
            SetFocus(m_parent);
        break;
    case WM_LBUTTONUP:
        if (m_parent)
            SetFocus(m_parent);
        break;
    default:
        break;
    }
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CNavBar::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages sent before CreateWindowExW returns need m_hwnd too, so it is set here.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* band = static_cast<CNavBar*>(create->lpCreateParams);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(band));
        if (band)
            band->m_hwnd = window;
    }
    // Messages before WM_NCCREATE, or after WM_NCDESTROY has cleared the pointer, get the default
    // handling.
    auto* band = reinterpret_cast<CNavBar*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!band)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The band may go with its parent: the object then forgets it.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        band->m_hwnd = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return band->OnWindowMessage(message, wParam, lParam);
}
