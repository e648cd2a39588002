#pragma once

#include "platform/htmlview/GdiHolders.h"
#include "platform/htmlview/HtmlStyle.h"

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::htmlview {

struct FontMetrics {
    int ascent = 0;
    int descent = 0;
    int height = 0;
    int spaceWidth = 0;
};

// The fonts of a page, one per distinct face, size and weight, with the
// measuring the layout needs. Fonts are made lazily and live as long as the
// cache; switching ClearType on or off remakes them with the same metrics.
class HtmlFontCache {
public:
    HtmlFontCache();
    HtmlFontCache(const HtmlFontCache&) = delete;
    HtmlFontCache& operator=(const HtmlFontCache&) = delete;

    // The index of the font for a style's face, size and decoration.
    int Find(const ComputedStyle& style);
    HFONT Font(int index);
    const FontMetrics& Metrics(int index);
    int TextWidth(int index, std::wstring_view text);
    // How many leading characters of `text` fit in `width` pixels.
    size_t FitCount(int index, std::wstring_view text, int width);

    void SetClearType(bool on);
    bool ClearType() const { return m_clearType; }

private:
    struct Entry {
        std::wstring face;
        int height;
        bool bold;
        bool italic;
        bool underline;
        bool strike;
        GdiObject<HFONT> font;
        FontMetrics metrics;
        bool measured = false;
    };

    void Select(int index);

    std::vector<std::unique_ptr<Entry>> m_entries;
    MemoryDC m_dc;
    HGDIOBJ m_originalFont = nullptr;
    int m_selected = -1;
    bool m_clearType = false;
};

} // namespace tarvel::htmlview
