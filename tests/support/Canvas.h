/*
 * Gives drawing code an off-screen surface and lets a test inspect the result. Drawing goes
 * through the memory context, while Fill and Pixel reach the same bitmap memory directly, so both
 * flush GDI's batched calls first. Colours go in and out as COLORREF and are converted to the
 * bitmap's own byte order.
 */
#pragma once

#include <windows.h>

namespace tarvel::test {

// A 32-bit top-down bitmap selected into a memory context, filled white, whose
// pixels a test can read back.
class Canvas {
public:
    Canvas(int width, int height) : m_width(width), m_height(height)
    {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        // A negative height puts the top row first, so pixel (x, y) is at y * width + x; 32-bit
        // rows need no padding.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = CreateCompatibleDC(nullptr);
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits),
                                    nullptr, 0);
        m_previous = SelectObject(m_dc, m_bitmap);
        Fill(RGB(255, 255, 255));
    }
    ~Canvas()
    {
        // A bitmap cannot be deleted while it is selected into a context.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    void Fill(COLORREF color)
    {
        GdiFlush();
        // Red and blue change places: RGB(255, 0, 0) is stored as 0x00FF0000.
        for (int i = 0; i < m_width * m_height; ++i)
            m_bits[i] = RGB(GetBValue(color), GetGValue(color), GetRValue(color));
    }
    // The coordinates must lie inside the canvas.
    COLORREF Pixel(int x, int y) const
    {
        GdiFlush();
        DWORD v = m_bits[y * m_width + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    // How many pixels have the colour.
    int Count(COLORREF color) const
    {
        int n = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                n += Pixel(x, y) == color;
        return n;
    }

private:
    int m_width, m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    DWORD* m_bits = nullptr;
};

} // namespace tarvel::test
