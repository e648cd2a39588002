#pragma once

#include "platform/htmlview/HtmlFontCache.h"
#include "platform/htmlview/HtmlImageStore.h"
#include "platform/htmlview/HtmlLayout.h"

#include <windows.h>

namespace tarvel::htmlview {

// Draws a laid-out page into a device context: `view` is the part of the
// page to show, drawn at the context's origin.
class HtmlPainter {
public:
    HtmlPainter(HtmlFontCache& fonts, const HtmlImageStore& images)
        : m_fonts(fonts), m_images(images)
    {
    }

    void Paint(HDC dc, const PageLayout& page, const RECT& view, int focusedLink,
               COLORREF defaultBackground);

private:
    void PaintItem(HDC dc, const DisplayItem& item, POINT origin, const PageLayout& page,
                   int focusedLink);
    void PaintBackground(HDC dc, const RECT& area, DWORD cookie, BackgroundRepeat repeat,
                         bool fullWidth, const RECT& clip);
    void DrawPicture(HDC dc, const RECT& target, const HtmlImageStore::Entry& entry);

    HtmlFontCache& m_fonts;
    const HtmlImageStore& m_images;
};

} // namespace tarvel::htmlview
