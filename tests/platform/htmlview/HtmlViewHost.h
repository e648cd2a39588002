#pragma once

#include <htmlctrl.h>

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace tarvel::test {

// A top-level window holding one HTML view control (id 10), as the preview
// dialogs do, that records the notifications the control sends it.
class HtmlViewHost {
public:
    struct Notification {
        UINT code;
        std::wstring target;
        DWORD cookie;
        UINT_PTR id;
        HWND from;
    };

    // A visible host is for looking at only: under Wine without a window
    // manager, destroying a shown window waits two seconds for X.
    explicit HtmlViewHost(int width = 240, int height = 320, bool visible = false);
    ~HtmlViewHost();
    HtmlViewHost(const HtmlViewHost&) = delete;
    HtmlViewHost& operator=(const HtmlViewHost&) = delete;

    HWND Control() const { return m_control; }
    HWND Window() const { return m_window; }

    // Shows a page the way the preview dialogs do: shrink and ClearType on,
    // clear, style sheet, the page text in one piece, end of source.
    void Show(const std::wstring& page, const std::wstring& css);
    std::wstring Source(UINT which) const;
    int LinkCount() const;
    DTM_LINK Link(int index) const;
    POINT LinkCentre(int index) const;
    void Tap(POINT point) const;
    void Key(WPARAM key) const;
    int ScrollPosition() const;
    // The control's client area as drawn, 32-bit pixels top-down.
    std::vector<COLORREF> Capture(int& width, int& height) const;
    // Saves the control as drawn to build/test-output/<name>.png; the path, or empty.
    std::wstring SavePng(const std::wstring& name) const;

    std::vector<Notification> notifications;
    // Answers each notification; by default 0 (not handled).
    std::function<LRESULT(const NM_HTMLVIEW&)> answer;

    std::vector<Notification> Of(UINT code) const;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window = nullptr;
    HWND m_control = nullptr;
};

// A bitmap filled with one colour, owned by the caller.
HBITMAP SolidBitmap(int width, int height, COLORREF color);
// Whether a handle still names a live bitmap.
bool BitmapAlive(HBITMAP bitmap);

} // namespace tarvel::test
