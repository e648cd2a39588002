#pragma once

#include <windows.h>

// Owners for GDI objects and contexts that live for one call, so that every
// early return gives them back.

// Selects an object into a context for the holder's life; a null object
// leaves the context as it is.
class ScopedSelectObject {
public:
    ScopedSelectObject(HDC dc, HGDIOBJ object)
        : m_dc(dc), m_previous(dc && object ? SelectObject(dc, object) : nullptr)
    {
    }
    ~ScopedSelectObject()
    {
        if (m_previous)
            SelectObject(m_dc, m_previous);
    }
    ScopedSelectObject(const ScopedSelectObject&) = delete;
    ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// A pen, brush, bitmap or font deleted with its holder.
template <class Handle> class OwnedGdiObject {
public:
    explicit OwnedGdiObject(Handle handle = nullptr) : m_handle(handle) {}
    ~OwnedGdiObject() { Reset(); }
    OwnedGdiObject(const OwnedGdiObject&) = delete;
    OwnedGdiObject& operator=(const OwnedGdiObject&) = delete;

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    // Hands the object over to the caller, who deletes it from then on.
    Handle Release()
    {
        Handle handle = m_handle;
        m_handle = nullptr;
        return handle;
    }
    void Reset(Handle handle = nullptr)
    {
        if (m_handle && m_handle != handle)
            DeleteObject(m_handle);
        m_handle = handle;
    }

private:
    Handle m_handle;
};

using OwnedPen = OwnedGdiObject<HPEN>;
using OwnedBrush = OwnedGdiObject<HBRUSH>;
using OwnedBitmap = OwnedGdiObject<HBITMAP>;
using OwnedFont = OwnedGdiObject<HFONT>;

// A window's context (the screen's for null), released with the holder; null
// when there is none.
class WindowDC {
public:
    explicit WindowDC(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~WindowDC()
    {
        if (m_dc)
            ReleaseDC(m_window, m_dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;

    HDC Get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// The screen's context, released with the holder; null when there is none.
class ScreenDC : public WindowDC {
public:
    ScreenDC() : WindowDC(nullptr) {}
};

// A memory context compatible with the given one (the screen for null),
// deleted with the holder.
class OwnedMemoryDC {
public:
    explicit OwnedMemoryDC(HDC compatibleWith) : m_dc(CreateCompatibleDC(compatibleWith)) {}
    ~OwnedMemoryDC()
    {
        if (m_dc)
            DeleteDC(m_dc);
    }
    OwnedMemoryDC(const OwnedMemoryDC&) = delete;
    OwnedMemoryDC& operator=(const OwnedMemoryDC&) = delete;

    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};
