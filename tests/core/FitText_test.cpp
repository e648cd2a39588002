#include <gtest/gtest.h>

#include "core/FitText.h"
#include "core/GdiHolders.h"

namespace {

TEST(TextToWidth, ATextThatDoesNotFitLosesItsEndToAnEllipsis)
{
    // Ten pixels a character, an ellipsis of eight.
    auto width = [](void*, int count) { return count * 10; };
    struct Case {
        int length, width;
        int shown;
        bool ellipsis;
    } cases[] = {
        {5, 50, 5, false}, // fits exactly
        {5, 49, 4, true},  // 40 + 8 fit in 49
        {5, 47, 3, true},  // 40 + 8 do not fit in 47
        {5, 8, 0, true},   // the ellipsis alone
        {5, 7, 0, false},  // not even that
        {0, 100, 0, false},
    };
    for (const Case& c : cases) {
        const FittedLength fit = FitWithEllipsis(c.length, c.width, 8, width, nullptr);
        EXPECT_EQ(c.shown, fit.length) << c.length << " in " << c.width;
        EXPECT_EQ(c.ellipsis, fit.ellipsis) << c.length << " in " << c.width;
    }
}

TEST(TextToWidth, MeasuresInTheFontOfTheDc)
{
    HDC dc = CreateCompatibleDC(nullptr);
    OwnedFont font(
        CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma"));
    ScopedSelectObject selected(dc, font.Get());
    const wchar_t* date = L"Thu, Dec 17, 2026";
    SIZE whole = {};
    GetTextExtentPoint32W(dc, date, 17, &whole);

    EXPECT_EQ(date, FitTextToWidth(dc, date, whole.cx));
    for (int width : {whole.cx - 1, whole.cx / 2, whole.cx / 3}) {
        const std::wstring shown = FitTextToWidth(dc, date, width);
        ASSERT_FALSE(shown.empty()) << width;
        EXPECT_EQ(L'\x2026', shown.back()) << width;
        SIZE size = {};
        GetTextExtentPoint32W(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
        EXPECT_LE(size.cx, width);
        // Nothing dangles before the ellipsis.
        EXPECT_NE(L' ', shown[shown.size() - 2]) << width;
        EXPECT_NE(L',', shown[shown.size() - 2]) << width;
    }
    DeleteDC(dc);
}

} // namespace
