/*
 * Sizes, places and paints the small framed icon in a view's bottom-right corner. Create fixes the
 * side length from the screen DPI, and Place reuses it at each call. Painting asks the image cache
 * for the current icon number, so a changed number shows at the next paint.
 */
#include "Views/bars/CFilterStatWnd.h"

#include "Views/bars/CNavBar.h"
#include "core/BaseServices.h"
#include "core/ScreenScaling.h"

int FilterIndicatorSize(int dpiX)
{
    // Six times one scaled pixel rather than six pixels scaled: painting insets by the same unit,
    // so the two round alike.
    return ViewIconSizeForDpi(dpiX) + 6 * ScaleForDpi(1, dpiX);
}

void PaintFilterIndicator(HDC dc, const RECT& client, HICON icon, int iconSize, int dpiX, int dpiY)
{
    if (!icon)
        return;
    int sx = ScaleForDpi(1, dpiX);
    int sy = ScaleForDpi(1, dpiY);
    // Each fill covers all but the rim of the one before, which leaves a black frame one scaled
    // pixel thick.
    RECT r = client;
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    InflateRect(&r, -sx, -sy);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    InflateRect(&r, -sx, -sy);
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    InflateRect(&r, -sx, -sy);
    DrawIconEx(dc, r.left + sx, r.top + sy, icon, iconSize, iconSize, 0, nullptr, DI_NORMAL);
}

HWND CFilterStatWnd::Create(HWND parent, int controlId, HINSTANCE module)
{
    m_size = FilterIndicatorSize(ScreenDpiX());
    CreateWnd(L"FilterStatWnd", L"", WS_CHILD, WS_EX_NOACTIVATE | WS_EX_TOPMOST, 0, 0, m_size,
              m_size, parent, static_cast<UINT>(controlId), module ? module : GetExeModule(), 0,
              static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    Place();
    return m_hwnd;
}

void CFilterStatWnd::Place()
{
    HWND parent = m_hwnd ? GetParent(m_hwnd) : nullptr;
    if (!parent)
        return;
    // With a client area of 240 by 268 and a size of 22, the window goes to 217, 245.
    RECT client;
    GetClientRect(parent, &client);
    ::SetWindowPos(m_hwnd, nullptr, client.right - m_size - 1, client.bottom - m_size - 1, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFilterStatWnd::OnPaint(CMemoryDC& dc, PAINTSTRUCT&)
{
    CImageCache* images = GetImageCache();
    int iconSize = ViewIconSizeForDpi(ScreenDpiX());
    int sizeUsed = 0;
    HICON icon = images ? images->GetIcon(m_iconNumber, iconSize, &sizeUsed) : nullptr;
    RECT client;
    GetClientRect(m_hwnd, &client);
    // The cache reports the size it used; when it reports none, the requested size stands.
    PaintFilterIndicator(dc.GetDC(), client, icon, sizeUsed > 0 ? sizeUsed : iconSize, ScreenDpiX(),
                         ScreenDpiY());
}

void CFilterStatWnd::OnMessage(UINT, WPARAM, LPARAM) {}
