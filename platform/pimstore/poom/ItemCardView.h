#pragma once

#include "platform/pimstore/poom/ItemCardContent.h"

#include "platform/imaging/imaging.h"
#include "platform/pimstore/poom/ComObject.h"

#include <windows.h>

#include <vector>

namespace tarvel::pimstore {

// The painted body of an item's card: the heading with the picture, then a
// label and its value for each field, one under the other so that a narrow
// screen wraps only long values. It scrolls by the Up and Down keys, the
// scroll bar and the wheel when the fields do not fit. Its window text is
// the card as plain text.
class ItemCardView {
public:
    static HWND Create(HWND parent, const RECT& rect, UINT id, CardContent content);
    static void SetContent(HWND card, CardContent content);

private:
    enum class Style { Title, Subtitle, Label, Value };
    struct Placed {
        RECT rect;
        const std::wstring* text;
        Style style;
    };

    explicit ItemCardView(HWND hwnd) : m_hwnd(hwnd) {}
    ~ItemCardView();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    void Load(CardContent content);
    void MakeFonts();
    void Layout();
    void Paint(HDC dc);
    void ScrollTo(int top);
    bool OnKey(UINT vk);
    HFONT FontOf(Style style) const;

    HWND m_hwnd;
    CardContent m_content;
    ComPtr<IImage> m_picture;
    HFONT m_normal = nullptr;
    HFONT m_bold = nullptr;
    RECT m_pictureRect{};
    std::vector<Placed> m_placed;
    int m_height = 0; // of everything, in pixels
    int m_top = 0;    // the first pixel row shown
};

} // namespace tarvel::pimstore
