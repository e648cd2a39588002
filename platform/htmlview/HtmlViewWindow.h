#pragma once

#include "platform/htmlview/HtmlViewModel.h"

#include <windows.h>

#include <string>

namespace tarvel::htmlview {

// The window of one HTML view control: turns messages into calls on its
// model, sends the notifications to the parent, scrolls and paints.
class HtmlViewWindow {
public:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    explicit HtmlViewWindow(HWND hwnd);

    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleControlMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    LRESULT HandleEmulatorMessage(UINT message, LPARAM lParam, bool& handled);

    // Sends a notification to the parent. False when this window was
    // destroyed while the parent handled it: the caller must stop at once.
    bool Notify(UINT code, const std::wstring& target, DWORD cookie, LRESULT& result);
    // True when the window still exists afterwards.
    bool RequestImages();
    bool OpenLink(int index);

    // Lays the page out again for the window's size and sets the scroll bars.
    void UpdateView();
    // UpdateView when text arrived since the last layout.
    void Refresh();
    void UpdateScrollBars();
    void OnPaint();
    void OnScroll(int bar, WORD request);
    void OnKeyDown(WPARAM key);
    void OnButtonDown(POINT point);
    void OnMouseMove(POINT point);
    void OnButtonUp(POINT point);
    void ScrollTo(int x, int y);

    HWND m_hwnd;
    HtmlViewModel m_model;
    bool m_updatingBars = false;
    bool m_requesting = false;
    // The pen: where it went down, on which link, and whether it drags the page.
    bool m_penDown = false;
    bool m_dragging = false;
    POINT m_penStart{};
    POINT m_scrollStart{};
    int m_penLink = -1;
};

} // namespace tarvel::htmlview
