#pragma once

#include <windows.h>

// A device context wrapper that remembers what was selected into the context
// when it was attached and puts it all back when it is detached. It can own an
// off-screen buffer in which a whole window is drawn before one BitBlt shows it.
class CMemoryDC {
public:
    CMemoryDC();
    explicit CMemoryDC(HDC dc);
    ~CMemoryDC();
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    // Saves the pen, brush, palette, font and bitmap selected in the context
    // and its background colour and mode; 0 for a null context.
    BOOL Attach(HDC dc);
    void Detach();

    // A buffer of width x height compatible with the attached context, drawn
    // into through the returned wrapper (owned by this object); null when it
    // can't be made. A previous buffer is freed first.
    CMemoryDC* CreateBuffer(int width, int height);
    void FreeBuffer();
    // Copies the whole buffer to (x, y) of the attached context; 0 without one.
    BOOL Blit(int x, int y);

    HDC GetDC() const { return m_dc; }
    operator HDC() const { return m_dc; }
    bool IsAttached() const { return m_attached != 0; }
    CMemoryDC* GetBuffer() const { return m_buffer; }
    int GetBufferWidth() const { return m_bufferWidth; }
    int GetBufferHeight() const { return m_bufferHeight; }

private:
    BOOL m_attached = FALSE;
    HDC m_dc = nullptr;
    HGDIOBJ m_savedPen = nullptr;
    HGDIOBJ m_savedBrush = nullptr;
    HGDIOBJ m_savedPalette = nullptr;
    HGDIOBJ m_savedFont = nullptr;
    HGDIOBJ m_savedBitmap = nullptr;
    COLORREF m_savedBkColor = CLR_INVALID;
    int m_savedBkMode = 0;
    CMemoryDC* m_buffer = nullptr;
    HBITMAP m_bufferBitmap = nullptr;
    int m_bufferWidth = 0;
    int m_bufferHeight = 0;
    HGDIOBJ m_bufferPreviousBitmap = nullptr;
};
