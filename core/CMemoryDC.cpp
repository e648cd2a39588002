/*
 * Saves the drawing state of a device context and restores it on detach, and offers an off-screen
 * buffer to draw in first. The buffer is a second wrapper around a memory context, so the same
 * save and restore serves both. The usual order is Attach, CreateBuffer, drawing into the returned
 * wrapper, then Blit. The attached context itself stays the caller's to release.
 */
#include "core/CMemoryDC.h"

#include <new>

CMemoryDC::CMemoryDC() = default;

CMemoryDC::CMemoryDC(HDC dc)
{
    Attach(dc);
}

CMemoryDC::~CMemoryDC()
{
    Detach();
}

BOOL CMemoryDC::Attach(HDC dc)
{
    if (!dc)
        return FALSE;
    m_attached = TRUE;
    m_dc = dc;
    m_savedPen = GetCurrentObject(dc, OBJ_PEN);
    m_savedBrush = GetCurrentObject(dc, OBJ_BRUSH);
    m_savedPalette = GetCurrentObject(dc, OBJ_PAL);
    m_savedFont = GetCurrentObject(dc, OBJ_FONT);
    m_savedBitmap = GetCurrentObject(dc, OBJ_BITMAP);
    m_savedBkColor = GetBkColor(dc);
    m_savedBkMode = GetBkMode(dc);
    return TRUE;
}

void CMemoryDC::Detach()
{
    if (m_attached && m_dc) {
        FreeBuffer();
        if (m_savedPen)
            SelectObject(m_dc, m_savedPen);
        if (m_savedBrush)
            SelectObject(m_dc, m_savedBrush);
        // Palettes can't be selected with SelectObject, so they need a call of their own.
        if (m_savedPalette)
            SelectPalette(m_dc, static_cast<HPALETTE>(m_savedPalette), FALSE);
        if (m_savedFont)
            SelectObject(m_dc, m_savedFont);
        if (m_savedBitmap)
            SelectObject(m_dc, m_savedBitmap);
        SetBkColor(m_dc, m_savedBkColor);
        SetBkMode(m_dc, m_savedBkMode);
    }
    m_attached = FALSE;
    m_dc = nullptr;
}

CMemoryDC* CMemoryDC::CreateBuffer(int width, int height)
{
    // The wrapper returned earlier is deleted here, even if making the new buffer then fails.
    FreeBuffer();
    HDC memory = CreateCompatibleDC(m_dc);
    if (!memory)
        return nullptr;
    // Compatible with the attached context: a bitmap made for the memory
    // context would be monochrome.
    HBITMAP bitmap = CreateCompatibleBitmap(m_dc, width, height);
    // The wrapper attaches before the bitmap is selected, so it saves the memory context's
    // original bitmap.
    CMemoryDC* buffer = bitmap ? new (std::nothrow) CMemoryDC(memory) : nullptr;
    if (!buffer) {
        if (bitmap)
            DeleteObject(bitmap);
        DeleteDC(memory);
        return nullptr;
    }
    m_buffer = buffer;
    m_bufferBitmap = bitmap;
    m_bufferPreviousBitmap = SelectObject(memory, bitmap);
    m_bufferWidth = width;
    m_bufferHeight = height;
    return m_buffer;
}

void CMemoryDC::FreeBuffer()
{
    if (m_buffer) {
        HDC memory = m_buffer->GetDC();
        // GDI can't delete a bitmap while it is selected in a context, so the previous one goes
        // back first.
        SelectObject(memory, m_bufferPreviousBitmap);
        DeleteObject(m_bufferBitmap);
        delete m_buffer; // detaches, putting the context's own objects back
        DeleteDC(memory);
        m_buffer = nullptr;
        m_bufferBitmap = nullptr;
        m_bufferPreviousBitmap = nullptr;
    }
    m_bufferWidth = 0;
    m_bufferHeight = 0;
}

BOOL CMemoryDC::Blit(int x, int y)
{
    if (!m_buffer || !m_dc)
        return FALSE;
    return BitBlt(m_dc, x, y, m_bufferWidth, m_bufferHeight, m_buffer->GetDC(), 0, 0, SRCCOPY);
}
