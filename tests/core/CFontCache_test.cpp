/*
 * Checks that the font cache makes a font on request and hands back the same handle until a
 * setting changes. Since a handle shows nothing by itself, Describe reads the font's face, height,
 * weight and quality back from it. Cached fonts stay with the cache, while uncached ones are
 * deleted by the caller. The East Asian setting belongs to the whole process, so a scope object
 * switches it on and restores it. The last test covers the list of installed font families.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/CFontCache.h"
#include "core/CFontFamilyList.h"
#include "core/DeviceTraits.h"
#include "core/ScreenScaling.h"

namespace {

// For a null font GetObjectW fails and the zeroed structure is returned, so the checks fail on
// blank values instead of reading random ones.
LOGFONTW Describe(HFONT font)
{
    LOGFONTW lf = {};
    GetObjectW(font, sizeof(lf), &lf);
    return lf;
}

// Turns East Asian mode on for one scope. The destructor restores the saved traits even when an
// assertion leaves the test early, so later tests keep the western mapping.
class EastAsianInterface {
public:
    EastAsianInterface() : m_saved(GetDeviceTraits())
    {
        DeviceTraits traits = m_saved;
        traits.eastAsianUi = true;
        SetDeviceTraits(traits);
    }
    ~EastAsianInterface() { SetDeviceTraits(m_saved); }

private:
    DeviceTraits m_saved;
};

TEST(CFontCache, EntriesCoverSizesFourToFourteenInTenStyles)
{
    EXPECT_EQ(0, CFontCache::EntryIndex(4, 0));
    EXPECT_EQ(109, CFontCache::EntryIndex(14, 9));
    // Ten styles per size, counted from size 4: (8 - 4) * 10 + 7 = 47.
    EXPECT_EQ(47, CFontCache::EntryIndex(8, 7));
    // Style must be checked by itself, not just the final index: size 8 with style 10 would work
    // out at 50, which is the entry of size 9 with style 0.
    for (auto [size, style] : {std::pair{3, 0}, {15, 0}, {8, 10}, {8, -1}, {8, 20}})
        EXPECT_EQ(-1, CFontCache::EntryIndex(size, style)) << size << "/" << style;

    CFontCache cache;
    EXPECT_EQ(nullptr, cache.GetFont(3, 0));
    EXPECT_EQ(nullptr, cache.GetFont(15, 0));
    EXPECT_EQ(nullptr, cache.GetCachedFont(8, 20));
    HFONT first = cache.GetFont(4, 0);
    HFONT last = cache.GetFont(14, 9);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, last);
    EXPECT_EQ(first, cache.GetFont(4, 0));
    int text = 0, line = 0;
    EXPECT_TRUE(cache.GetFontHeights(14, 9, &text, &line));
    EXPECT_GT(text, 0);
    EXPECT_GE(line, text);
    // Asking for heights does not make the font, so a size that was not requested before has none
    // to report.
    EXPECT_FALSE(cache.GetFontHeights(10, 0, &text, &line)); // not made yet
}

TEST(CFontCache, FontsFollowTheStyleTableAndTheScreen)
{
    CFontCache cache;
    EXPECT_STREQ(L"Tahoma", cache.GetFaceName());
    EXPECT_STREQ(L"Tahoma", cache.GetDefaultFaceName());
    // Styles 0 to 7 are the eight combinations of bold, italic and strikeout. Styles 8 and 9 add
    // an underline to plain and bold.
    struct Case {
        int style;
        LONG weight;
        BYTE italic, strikeOut, underline;
    } cases[] = {
        {0, 400, 0, 0, 0}, {1, 700, 0, 0, 0}, {2, 400, 1, 0, 0}, {3, 400, 0, 1, 0},
        {4, 400, 1, 1, 0}, {5, 700, 1, 0, 0}, {6, 700, 0, 1, 0}, {7, 700, 1, 1, 0},
        {8, 400, 0, 0, 1}, {9, 700, 0, 0, 1},
    };
    for (const Case& c : cases) {
        LOGFONTW lf = Describe(cache.GetFont(9, c.style));
        EXPECT_EQ(c.weight, lf.lfWeight) << c.style;
        EXPECT_EQ(c.italic, lf.lfItalic) << c.style;
        EXPECT_EQ(c.strikeOut, lf.lfStrikeOut) << c.style;
        EXPECT_EQ(c.underline, lf.lfUnderline) << c.style;
        EXPECT_STREQ(L"Tahoma", lf.lfFaceName);
        EXPECT_EQ(0, lf.lfQuality);
    }
    // Heights are cut towards zero: 96 * 8 / 72 is 10.67 and gives 10. The minus sign tells
    // Windows to match the character height instead of the cell height.
    if (ScreenDpiY() == 96) {
        EXPECT_EQ(-10, Describe(cache.GetFont(8, 0)).lfHeight);
        EXPECT_EQ(-12, Describe(cache.GetFont(9, 0)).lfHeight);
        EXPECT_EQ(-13, Describe(cache.GetFont(10, 0)).lfHeight);
    }
    EXPECT_EQ(-(ScreenDpiY() * 14 / 72), Describe(cache.GetFont(14, 0)).lfHeight);
}

TEST(CFontCache, ClearTypeMarksMadeFontsStale)
{
    CFontCache cache;
    EXPECT_FALSE(cache.GetClearType());
    HFONT plain = cache.GetFont(8, 1);
    cache.SetClearType(false);
    EXPECT_EQ(plain, cache.GetFont(8, 1));

    cache.SetClearType(true);
    // A handed-out font stays usable until its entry is asked for again.
    EXPECT_EQ(static_cast<DWORD>(OBJ_FONT), GetObjectType(plain));
    HFONT clear = cache.GetFont(8, 1);
    EXPECT_NE(nullptr, clear);
    EXPECT_EQ(kClearTypeQuality, Describe(clear).lfQuality);
    // GetObjectType answers 0 for a handle that is no longer valid: asking for the entry again
    // deleted the stale font.
    EXPECT_EQ(0u, GetObjectType(plain));
    cache.SetClearType(true);
    EXPECT_EQ(clear, cache.GetFont(8, 1));
}

TEST(CFontCache, FaceChangesIgnoreLetterCase)
{
    CFontCache cache;
    HFONT system = cache.GetFont(10, 0);
    cache.SetFaceName(L"TAHOMA");
    EXPECT_EQ(system, cache.GetFont(10, 0));
    EXPECT_STREQ(L"Tahoma", cache.GetFaceName());

    cache.SetFaceName(L"Courier New");
    HFONT courier = cache.GetFont(10, 0);
    EXPECT_STREQ(L"Courier New", Describe(courier).lfFaceName);
    EXPECT_STREQ(L"Tahoma", cache.GetDefaultFaceName());

    // Null goes back to the default face.
    cache.SetFaceName(nullptr);
    EXPECT_STREQ(L"Tahoma", cache.GetFaceName());
    EXPECT_STREQ(L"Tahoma", Describe(cache.GetFont(10, 0)).lfFaceName);

    std::wstring tooLong(60, L'F');
    cache.SetFaceName(tooLong.c_str());
    // LF_FACESIZE counts the closing zero, so 60 letters are cut to 31.
    EXPECT_EQ(std::wstring(LF_FACESIZE - 1, L'F'), cache.GetFaceName());
}

TEST(CFontCache, EastAsianInterfacesDropBold)
{
    // With East Asian mode on, bold is taken out and the rest stays: 5, bold italic, becomes 2,
    // italic. Style 9 keeps its bold, and 20 gives bold in both modes.
    struct Case {
        int style, western, eastAsian;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {5, 5, 2},  {6, 6, 3}, {7, 7, 4},
                 {8, 8, 8}, {9, 9, 9}, {20, 1, 1}, {2, 2, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(c.western, MapFontStyle(c.style)) << c.style;
    EastAsianInterface eastAsian;
    for (const Case& c : cases)
        EXPECT_EQ(c.eastAsian, MapFontStyle(c.style)) << c.style;

    CFontCache cache;
    EXPECT_EQ(cache.GetFont(8, 0), cache.GetFont(8, 1));
    EXPECT_EQ(700, Describe(cache.GetFont(8, 9)).lfWeight);
    // GetCachedFont takes the style as the entry itself, without MapFontStyle, so 1 is the real
    // bold entry here. GetFont maps first and would turn 1 into 0.
    EXPECT_EQ(cache.GetCachedFont(8, 1), cache.GetFont(8, kFontStyleBoldAlways));
    EXPECT_EQ(700, Describe(cache.GetFont(8, kFontStyleBoldAlways)).lfWeight);
}

TEST(CFontCache, UncachedFontsBelongToTheCaller)
{
    CFontCache cache;
    // Size 48 lies outside the cached range of 4 to 14. ClearType is an argument here, separate
    // from the cache's own setting.
    HFONT big = cache.CreateUncachedFont(48, kFontStyleBoldAlways, true);
    ASSERT_NE(nullptr, big);
    LOGFONTW lf = Describe(big);
    EXPECT_EQ(700, lf.lfWeight);
    EXPECT_EQ(-(ScreenDpiY() * 48 / 72), lf.lfHeight);
    EXPECT_EQ(kClearTypeQuality, lf.lfQuality);
    EXPECT_TRUE(DeleteObject(big));
}

TEST(CFontCache, CaptionFontKeepsTheSystemFace)
{
    // The heights work out at 8 points for western text with touch, 10 without, and 9 for East
    // Asian text. They are rounded, unlike those of GetFont: 8 * 131 / 72 is 14.56 and gives 15.
    struct Case {
        bool eastAsian, touch;
        int dpi;
        LONG height, weight;
    } cases[] = {
        {false, true, 96, -11, 700},  {false, true, 131, -15, 700}, {false, true, 192, -21, 700},
        {false, false, 96, -13, 700}, {true, true, 96, -12, 400},   {true, false, 192, -24, 400},
    };
    for (const Case& c : cases) {
        CaptionFontSize size = ComputeCaptionFontSize(c.eastAsian, c.touch, c.dpi, c.dpi);
        EXPECT_EQ(c.height, size.height) << c.dpi;
        EXPECT_EQ(c.weight, size.weight) << c.dpi;
    }

    CFontCache cache;
    cache.SetFaceName(L"Courier New");
    // Starting at -1 shows that the call writes zeros itself when no caption font has been made.
    // It does not make one; GetCaptionFont does.
    int text = -1, line = -1;
    EXPECT_EQ(nullptr, cache.GetCaptionFontMetrics(&text, &line));
    EXPECT_EQ(0, text);
    EXPECT_EQ(0, line);
    HFONT caption = cache.GetCaptionFont();
    ASSERT_NE(nullptr, caption);
    EXPECT_EQ(caption, cache.GetCaptionFont());
    EXPECT_EQ(caption, cache.GetCaptionFontMetrics(&text, &line));
    EXPECT_GT(text, 0);
    EXPECT_GE(line, text);
    LOGFONTW lf = Describe(caption);
    // The caption stays in Tahoma although the cache's face is now Courier New.
    EXPECT_STREQ(L"Tahoma", lf.lfFaceName);
    EXPECT_EQ(ComputeCaptionFontSize(false, true, ScreenDpiX(), ScreenDpiY()).height, lf.lfHeight);
    cache.SetClearType(true);
    EXPECT_EQ(caption, cache.GetCaptionFont()); // not remade
}

TEST(CFontCache, ProcessCachesAreDistinct)
{
    EXPECT_NE(GetUserFontCache(), GetSystemFontCache());
    EXPECT_EQ(GetUserFontCache(), GetUserFontCache());
}

TEST(CFontFamilyList, ListsTheInstalledFaces)
{
    CFontFamilyList& list = *GetFontFamilyList();
    ASSERT_GT(list.GetCount(), 0);
    EXPECT_EQ(nullptr, list.GetName(-1));
    EXPECT_EQ(nullptr, list.GetName(list.GetCount()));
    // Entries may have an empty name, so the test asks for at least one that is filled.
    int named = 0;
    for (int i = 0; i < list.GetCount(); ++i)
        named += list.GetName(i)[0] != 0;
    EXPECT_GT(named, 0);

    CFontFamilyList again;
    EXPECT_EQ(list.GetCount(), again.GetCount());
    again.Clear();
    EXPECT_EQ(0, again.GetCount());
    EXPECT_EQ(nullptr, again.GetName(0));
}

} // namespace
