/*
 * Creates fonts by point size and style and keeps them for reuse, one entry for each pair. GetFont
 * maps the style for the user-interface language and GetCachedFont creates, measures and stores
 * the font at first request. A change of face or ClearType only marks the entries stale, and a
 * stale font is replaced when it is next asked for. The caption font is held apart from the
 * entries, and a lock guards the creation, marking and freeing of fonts. The cache owns the fonts
 * it stores; those from CreateUncachedFont belong to the caller.
 */
#include "core/CFontCache.h"

#include <devicecompat.h>

#include <cwchar>

#include "core/DeviceTraits.h"
#include "core/GdiHolders.h"
#include "core/LanguageModule.h"
#include "core/ScreenScaling.h"
#include "core/TextCopy.h"

namespace {

struct StyleTraits {
    LONG weight;
    BYTE italic, strikeOut, underline;
};

StyleTraits TraitsOf(int style)
{
    // The style number is the index, and the columns are weight, italic, strike-out and underline:
    // style 7 is bold, italic and struck out. A number outside the table gives the plain style.
    static constexpr StyleTraits kStyles[10] = {
        {FW_NORMAL, 0, 0, 0}, {FW_BOLD, 0, 0, 0}, {FW_NORMAL, 1, 0, 0}, {FW_NORMAL, 0, 1, 0},
        {FW_NORMAL, 1, 1, 0}, {FW_BOLD, 1, 0, 0}, {FW_BOLD, 0, 1, 0},   {FW_BOLD, 1, 1, 0},
        {FW_NORMAL, 0, 0, 1}, {FW_BOLD, 0, 0, 1},
    };
    if (style >= 0 && style < 10)
        return kStyles[style];
    return {FW_NORMAL, 0, 0, 0};
}

bool IsEastAsianLanguage(LANGID language)
{
    WORD primary = PRIMARYLANGID(language);
    return primary == LANG_CHINESE || primary == LANG_JAPANESE || primary == LANG_KOREAN;
}

// tmHeight + tmInternalLeading + tmExternalLeading, and tmHeight, of the font
// in the context.
void MeasureFont(HDC dc, HFONT font, int& lineHeight, int& textHeight)
{
    ScopedSelectObject select(dc, font);
    // Zeroed, so the heights come out as 0 if the metrics cannot be read.
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    lineHeight = metrics.tmHeight + metrics.tmInternalLeading + metrics.tmExternalLeading;
    textHeight = metrics.tmHeight;
}

// Holds the lock to the end of the scope, early returns included. An SRW lock cannot be taken
// twice by one thread, so a method holding it must not call MarkAllStale, FreeAllFonts,
// GetCachedFont or GetCaptionFont.
class ExclusiveLock {
public:
    explicit ExclusiveLock(SRWLOCK& lock) : m_lock(lock) { AcquireSRWLockExclusive(&m_lock); }
    ~ExclusiveLock() { ReleaseSRWLockExclusive(&m_lock); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    SRWLOCK& m_lock;
};

} // namespace

// With an East Asian interface the bold styles 1, 5, 6 and 7 lose their weight and keep italic and
// strike-out: 5, bold italic, becomes 2, italic.
int MapFontStyle(int style)
{
    if (GetDeviceTraits().eastAsianUi) {
        switch (style) {
        case 1:
            style = 0;
            break;
        case 5:
            style = 2;
            break;
        case 6:
            style = 3;
            break;
        case 7:
            style = 4;
            break;
        default:
            break;
        }
    }
    // This comes after the switch on purpose of order: turned into 1 any earlier, the style would
    // lose its bold there.
    return style == kFontStyleBoldAlways ? 1 : style;
}

HFONT CreatePointFont(const wchar_t* face, int pointSize, int style, bool clearType)
{
    LOGFONTW font = {};
    // A negative height asks for the character height without internal leading. The fraction is
    // cut: 10 points at 96 dpi are 13.33 pixels, giving -13.
    font.lfHeight = -static_cast<LONG>(static_cast<double>(ScreenDpiY()) * pointSize / 72.0);
    StyleTraits traits = TraitsOf(style);
    font.lfWeight = traits.weight;
    font.lfItalic = traits.italic;
    font.lfUnderline = traits.underline;
    font.lfStrikeOut = traits.strikeOut;
    font.lfQuality = clearType ? kClearTypeQuality : DEFAULT_QUALITY;
    CopyTextBounded(font.lfFaceName, LF_FACESIZE, face);
    return CreateFontIndirectW(&font);
}

void GetSystemFontLogFont(LOGFONTW& font)
{
    font = {};
    GetObjectW(GetStockObject(SYSTEM_FONT), sizeof(font), &font);
}

CaptionFontSize ComputeCaptionFontSize(bool eastAsian, bool touchScreen, int dpiX, int dpiY)
{
    // 0.125 of an inch is 9 points, here rounded to the nearest pixel, while the other sizes are
    // cut: 8.5 points at 96 dpi are 11.33 pixels, giving -11, and 8 points at 192 dpi give -21.
    if (eastAsian)
        return {-static_cast<LONG>(dpiY * 0.125 + 0.5), FW_NORMAL};
    double points = !touchScreen ? 10.0 : dpiX < 192 ? 8.5 : 8.0;
    return {-static_cast<LONG>(dpiY * points / 72.0), FW_BOLD};
}

CFontCache::CFontCache()
{
    SetFaceName(nullptr);
}

CFontCache::~CFontCache()
{
    FreeAllFonts();
    // FreeAllFonts covers just the entries, so the caption font is deleted separately.
    if (m_captionFont)
        DeleteObject(m_captionFont);
}

int CFontCache::EntryIndex(int pointSize, int style)
{
    if (pointSize < kMinSize || pointSize > kMaxSize || style < 0 || style >= kStyles)
        return -1;
    // The entries lie size by size with kStyles places each, so one size's style 0 follows the
    // last style of the size before. The -1 above tells callers that there is no entry.
    return (pointSize - kMinSize) * kStyles + style;
}

HFONT CFontCache::GetFont(int pointSize, int style)
{
    return GetCachedFont(pointSize, MapFontStyle(style));
}

// Takes the style as already mapped. The font returned stays the cache's own and must not be
// deleted by the caller.
HFONT CFontCache::GetCachedFont(int pointSize, int style)
{
    int index = EntryIndex(pointSize, style);
    if (index < 0)
        return nullptr;
    ExclusiveLock lock(m_lock);
    Entry& entry = m_entries[index];
    // A stale font is deleted here, not when the face changes, so a handle given out earlier stays
    // valid until the same size and style is requested again.
    if (entry.stale) {
        if (entry.font)
            DeleteObject(entry.font);
        entry.font = nullptr;
        entry.stale = FALSE;
    }
    if (entry.font)
        return entry.font;

    HFONT font = CreatePointFont(m_face, pointSize, style, m_clearType != 0);
    // The entry stays empty after a failure, so the next request tries again.
    if (!font)
        return nullptr;
    ScreenDC screen;
    MeasureFont(screen.Get(), font, entry.lineHeight, entry.textHeight);
    entry.font = font;
    return font;
}

HFONT CFontCache::CreateUncachedFont(int pointSize, int style, bool clearType) const
{
    return CreatePointFont(m_face, pointSize, MapFontStyle(style), clearType);
}

void CFontCache::SetFaceName(const wchar_t* face)
{
    // Null goes back to the system face and records it as the default as well. This path always
    // marks the fonts stale, while a name equal to the current one, ignoring case, leaves them in
    // use.
    if (!face) {
        LOGFONTW system;
        GetSystemFontLogFont(system);
        CopyTextBounded(m_face, LF_FACESIZE, system.lfFaceName);
        CopyTextBounded(m_defaultFace, LF_FACESIZE, system.lfFaceName);
        MarkAllStale();
        return;
    }
    if (_wcsicmp(face, m_face) == 0)
        return;
    CopyTextBounded(m_face, LF_FACESIZE, face);
    MarkAllStale();
}

void CFontCache::SetClearType(bool clearType)
{
    if ((m_clearType != 0) == clearType)
        return;
    MarkAllStale();
    m_clearType = clearType ? TRUE : FALSE;
}

void CFontCache::MarkAllStale()
{
    ExclusiveLock lock(m_lock);
    for (Entry& entry : m_entries)
        entry.stale = entry.font ? TRUE : FALSE;
}

// Unlike MarkAllStale this deletes at once, so handles given out before become invalid. The
// measured heights are cleared too.
void CFontCache::FreeAllFonts()
{
    ExclusiveLock lock(m_lock);
    for (Entry& entry : m_entries) {
        if (entry.font)
            DeleteObject(entry.font);
        entry = {};
    }
}

HFONT CFontCache::GetCaptionFont()
{
    ExclusiveLock lock(m_lock);
    // Made once and kept: later changes of face or ClearType do not reach it.
    if (m_captionFont)
        return m_captionFont;
    // The caption keeps the system face whatever the cache's face is.
    LOGFONTW font;
    GetSystemFontLogFont(font);
    CaptionFontSize size =
        ComputeCaptionFontSize(IsEastAsianLanguage(GetUILanguage()), GetDeviceTraits().touchScreen,
                               ScreenDpiX(), ScreenDpiY());
    font.lfHeight = size.height;
    font.lfWeight = size.weight;
    m_captionFont = CreateFontIndirectW(&font);
    if (m_captionFont) {
        ScreenDC screen;
        OwnedMemoryDC memory(screen.Get());
        MeasureFont(memory.Get(), m_captionFont, m_captionLineHeight, m_captionTextHeight);
    }
    return m_captionFont;
}

// Creates nothing: until GetCaptionFont has succeeded the result is null and the heights are not
// those of a font.
HFONT CFontCache::GetCaptionFontMetrics(int* textHeight, int* lineHeight) const
{
    if (textHeight)
        *textHeight = m_captionTextHeight;
    if (lineHeight)
        *lineHeight = m_captionLineHeight;
    return m_captionFont;
}

// Reports what GetCachedFont measured, so the font has to be requested first; false means that the
// entry holds none. After a change of face the old heights remain until the font is requested
// again.
bool CFontCache::GetFontHeights(int pointSize, int style, int* textHeight, int* lineHeight) const
{
    int index = EntryIndex(pointSize, MapFontStyle(style));
    if (index < 0)
        return false;
    if (textHeight)
        *textHeight = m_entries[index].textHeight;
    if (lineHeight)
        *lineHeight = m_entries[index].lineHeight;
    return m_entries[index].font != nullptr;
}

// Built at the first call. The user and system caches are separate objects, so a face set in one
// leaves the other as it is.
CFontCache* GetUserFontCache()
{
    static CFontCache cache;
    return &cache;
}

CFontCache* GetSystemFontCache()
{
    static CFontCache cache;
    return &cache;
}
