#include <gtest/gtest.h>

#include "core/FitText.h"
#include "core/GdiHolders.h"
#include "tests/support/Canvas.h"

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

// A text that fits its width is drawn whole in it: the letters stand where
// the measuring put them, so nothing of the last one falls past the edge.
// The platform's own drawing puts some texts a few pixels wider.
TEST(TextToWidth, ATextThatFitsIsDrawnWhole)
{
    const wchar_t* texts[] = {L"Thu, Dec 17, 2026", L"Daily stand-up", L"Gym (Fitness First)"};
    for (bool bold : {false, true}) {
        OwnedFont font(CreateFontW(-9, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, 0, 0, 0,
                                   DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, L"Tahoma"));
        for (const wchar_t* text : texts) {
            auto inkIn = [&](int slack, UINT align) {
                tarvel::test::Canvas canvas(200, 20);
                ScopedSelectObject selected(canvas.Dc(), font.Get());
                SIZE whole = {};
                GetTextExtentPoint32W(canvas.Dc(), text, static_cast<int>(wcslen(text)), &whole);
                DrawFittedText(canvas.Dc(), text, {20, 0, 20 + whole.cx + slack, 20}, align);
                int ink = 0;
                for (int y = 0; y < canvas.Height(); ++y)
                    for (int x = 0; x < canvas.Width(); ++x)
                        ink += canvas.Pixel(x, y) != RGB(255, 255, 255);
                return ink;
            };
            EXPECT_EQ(inkIn(0, DT_LEFT), inkIn(60, DT_LEFT)) << bold << " " << text;
            EXPECT_EQ(inkIn(0, DT_RIGHT), inkIn(0, DT_LEFT)) << bold << " " << text;
        }
    }
}

} // namespace
