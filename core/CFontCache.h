#pragma once

#include <windows.h>

// Font styles by number: 0 regular, 1 bold, 2 italic, 3 strike-out, 4 italic
// strike-out, 5 bold italic, 6 bold strike-out, 7 bold italic strike-out,
// 8 underline, 9 bold underline; 20 asks for bold that the East-Asian rule
// leaves alone.
constexpr int kFontStyleBoldAlways = 20;
// The device's ClearType quality (CLEARTYPE_COMPAT_QUALITY); the desktop's
// headers call the same value CLEARTYPE_NATURAL_QUALITY.
constexpr BYTE kClearTypeQuality = 6;

// On an East-Asian user interface bold is dropped (except with underline);
// then 20 becomes 1.
int MapFontStyle(int style);
// A new font of the point size and style at the screen's DPI, owned by the caller.
HFONT CreatePointFont(const wchar_t* face, int pointSize, int style, bool clearType);
// The LOGFONT of the device's system font.
void GetSystemFontLogFont(LOGFONTW& font);

// The caption font's height and weight for the device: East-Asian interfaces
// get a regular face of an eighth of an inch, others bold of 10 points without
// a touch screen, 8.5 below 192 DPI and 8 from there.
struct CaptionFontSize {
    LONG height;
    LONG weight;
};
CaptionFontSize ComputeCaptionFontSize(bool eastAsian, bool touchScreen, int dpiX, int dpiY);

// One font for each point size from 4 to 14 and each of the ten styles, made
// on first use in the cache's face, so that no paint handler makes or deletes
// fonts. A change of face or ClearType marks the made fonts stale; each is
// remade on its next use, so a handle stays valid until then.
class CFontCache {
public:
    static constexpr int kMinSize = 4;
    static constexpr int kMaxSize = 14;
    static constexpr int kStyles = 10;
    static constexpr int kEntries = (kMaxSize - kMinSize + 1) * kStyles;

    CFontCache();
    ~CFontCache();
    CFontCache(const CFontCache&) = delete;
    CFontCache& operator=(const CFontCache&) = delete;

    // Null for a size outside 4 to 14. The font stays the cache's.
    HFONT GetFont(int pointSize, int style);
    HFONT GetCachedFont(int pointSize, int style);
    HFONT CreateUncachedFont(int pointSize, int style, bool clearType) const;
    // Null sets the system font's face.
    void SetFaceName(const wchar_t* face);
    void SetClearType(bool clearType);
    void MarkAllStale();
    void FreeAllFonts();
    HFONT GetCaptionFont();
    HFONT GetCaptionFontMetrics(int* textHeight, int* lineHeight) const;

    // The heights measured when the entry's font was made; 0 before that.
    bool GetFontHeights(int pointSize, int style, int* textHeight, int* lineHeight) const;
    const wchar_t* GetFaceName() const { return m_face; }
    const wchar_t* GetDefaultFaceName() const { return m_defaultFace; }
    bool GetClearType() const { return m_clearType != 0; }
    // (size - 4) * 10 + style, or -1 outside the table.
    static int EntryIndex(int pointSize, int style);

private:
    struct Entry {
        HFONT font;
        BOOL stale;
        int lineHeight;
        int textHeight;
    };

    Entry m_entries[kEntries] = {};
    wchar_t m_face[LF_FACESIZE] = {};
    wchar_t m_defaultFace[LF_FACESIZE] = {};
    HFONT m_captionFont = nullptr;
    int m_captionLineHeight = 0;
    int m_captionTextHeight = 0;
    BOOL m_clearType = FALSE;
    // Paint workers may ask for the same entry at once; the lock keeps one
    // font per entry and deletes each stale font once.
    mutable SRWLOCK m_lock = SRWLOCK_INIT;
};

// The views' cache (face from App.Font) and the dialogs' and controls' cache
// (the system face), made on first use and freed at exit.
CFontCache* GetUserFontCache();
CFontCache* GetSystemFontCache();
