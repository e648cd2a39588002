#pragma once

#include <windows.h>

#include "controls/CBaseWindow.h"
#include "core/CImageCache.h"

// The small framed icon in the bottom-right corner of a view that tells the
// user that not everything is shown: the filter icon for the view's own
// category filter, the clock icon for category time windows. The view
// decides when it shows and with which icon; the indicator draws itself and
// keeps its place.
class CFilterStatWnd : public CBaseWindow {
public:
    static constexpr int kControlId = 2001;

    // Creates the hidden window (its size from the icon size and the DPI) and
    // places it; null when it cannot be made.
    HWND Create(HWND parent, int controlId, HINSTANCE module);
    // Moves the window into the parent's bottom-right corner, one pixel in.
    void Place();

    int GetIconNumber() const { return m_iconNumber; }
    void SetIconNumber(int icon) { m_iconNumber = icon; }
    int GetSize() const { return m_size; }

protected:
    void OnPaint(CMemoryDC& dc, PAINTSTRUCT& paint) override;
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int m_iconNumber = CImageCache::kIconFilter;
    int m_size = 0;
};

// The indicator's side at a DPI: the icon and three scaled pixels each side.
int FilterIndicatorSize(int dpiX);
// A white square with a thin black frame and the icon inside; nothing at all
// without an icon.
void PaintFilterIndicator(HDC dc, const RECT& client, HICON icon, int iconSize, int dpiX, int dpiY);
