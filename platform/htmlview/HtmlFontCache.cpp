/*
 * Keeps one entry for each distinct font look and measures text with it on a memory DC of its own.
 * Find turns a style into an index, and the other calls take that index. The GDI font is created
 * on first use and its metrics are read once. Measuring depends on which font the DC has selected,
 * so each measuring path goes through Select, which skips the GDI call when the font is already
 * in.
 */
#include "platform/htmlview/HtmlFontCache.h"

#include <algorithm>
#include <cmath>

namespace tarvel::htmlview {

namespace {

// GDI measures at most this many characters at once; longer texts are taken in
// pieces so that a huge unbroken word costs time in proportion to its length.
constexpr size_t kMeasureChunk = 512;

} // namespace

HtmlFontCache::HtmlFontCache()
{
    m_originalFont = GetCurrentObject(m_dc.Get(), OBJ_FONT);
}

// Sizes are compared as whole pixels, so 13.2 and 13.4 share an entry. The minimum of 1 matters
// because GDI takes a height of 0 as a request for its default size.
int HtmlFontCache::Find(const ComputedStyle& style)
{
    int height = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = *m_entries[i];
        if (e.height == height && e.bold == style.bold && e.italic == style.italic &&
            e.underline == style.underline && e.strike == style.strike &&
            e.face == style.fontFamily)
            return static_cast<int>(i);
    }
    auto entry = std::make_unique<Entry>();
    entry->face = style.fontFamily;
    entry->height = height;
    entry->bold = style.bold;
    entry->italic = style.italic;
    entry->underline = style.underline;
    entry->strike = style.strike;
    m_entries.push_back(std::move(entry));
    return static_cast<int>(m_entries.size() - 1);
}

// An index that did not come from Find makes at() throw.
HFONT HtmlFontCache::Font(int index)
{
    Entry& e = *m_entries.at(static_cast<size_t>(index));
    if (!e.font) {
        LOGFONTW lf{};
        // A negative height asks for the character height without internal leading, which is how
        // CSS means a font size.
        lf.lfHeight = -e.height;
        lf.lfWeight = e.bold ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = e.italic;
        lf.lfUnderline = e.underline;
        lf.lfStrikeOut = e.strike;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfQuality = m_clearType ? CLEARTYPE_QUALITY : ANTIALIASED_QUALITY;
        // Longer names are cut to fit; the zeroed struct supplies the terminating null.
        e.face.copy(lf.lfFaceName, LF_FACESIZE - 1);
        e.font.Reset(CreateFontIndirectW(&lf));
    }
    return e.font.Get();
}

void HtmlFontCache::Select(int index)
{
    if (m_selected == index)
        return;
    SelectObject(m_dc.Get(), Font(index));
    m_selected = index;
}

const FontMetrics& HtmlFontCache::Metrics(int index)
{
    Entry& e = *m_entries.at(static_cast<size_t>(index));
    if (!e.measured) {
        Select(index);
        TEXTMETRICW tm{};
        GetTextMetricsW(m_dc.Get(), &tm);
        SIZE space{};
        GetTextExtentPoint32W(m_dc.Get(), L" ", 1, &space);
        e.metrics.ascent = tm.tmAscent;
        e.metrics.descent = tm.tmDescent;
        e.metrics.height = tm.tmHeight;
        e.metrics.spaceWidth = space.cx;
        e.measured = true;
    }
    return e.metrics;
}

int HtmlFontCache::TextWidth(int index, std::wstring_view text)
{
    Select(index);
    int width = 0;
    for (size_t at = 0; at < text.size(); at += kMeasureChunk) {
        size_t count = std::min(kMeasureChunk, text.size() - at);
        SIZE size{};
        GetTextExtentPoint32W(m_dc.Get(), text.data() + at, static_cast<int>(count), &size);
        width += size.cx;
    }
    return width;
}

// Counts how many leading characters fit in `width` pixels. With 1000 characters of 10 pixels and
// a width of 6000, the first 512 use 5120, and 88 more fit in the remaining 880, giving 600.
size_t HtmlFontCache::FitCount(int index, std::wstring_view text, int width)
{
    Select(index);
    size_t fitted = 0;
    while (fitted < text.size() && width > 0) {
        size_t count = std::min(kMeasureChunk, text.size() - fitted);
        int fit = 0;
        SIZE size{};
        GetTextExtentExPointW(m_dc.Get(), text.data() + fitted, static_cast<int>(count), width,
                              &fit, nullptr, &size);
        fitted += static_cast<size_t>(std::max(0, fit));
        // A piece that did not fit whole holds the break point, so later pieces must not be tried.
        if (static_cast<size_t>(fit) < count)
            break;
        width -= size.cx;
    }
    return fitted;
}

void HtmlFontCache::SetClearType(bool on)
{
    if (on == m_clearType)
        return;
    m_clearType = on;
    // GDI does not delete a font while it is selected, so the original one goes back in first.
    // Handles obtained from Font earlier are dead after this; indexes stay valid, and the fonts
    // are made anew on demand.
    SelectObject(m_dc.Get(), m_originalFont);
    m_selected = -1;
    for (auto& entry : m_entries)
        entry->font.Reset();
}

} // namespace tarvel::htmlview
