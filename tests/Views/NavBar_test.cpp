/*
 * Checks the navigation band from its bare geometry up to a live window. The first tests set
 * metrics, paint into a memory canvas and read back areas, hit results and pixels. The window
 * tests create the band inside a hidden parent, send it taps and look for the message it posts to
 * that parent. BandColors fixes the colours the pixel checks depend on and puts the old ones back
 * when it goes out of scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Views/bars/CNavBar.h"
#include "core/AppMessages.h"
#include "core/DateTime.h"
#include "settings/CColorScheme.h"
#include "settings/SettingsServices.h"
#include "tests/support/Canvas.h"

namespace {

using tarvel::test::Canvas;

constexpr COLORREF kBlack = RGB(0, 0, 0);

// A vector can be compared with EXPECT_EQ and printed on failure, which a plain RECT cannot.
std::vector<LONG> Edges(const RECT& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// The band's colours set for the test: white to grey with black text.
class BandColors {
public:
    BandColors()
    {
        // The old values are read before they are overwritten. The new gradient stays between 160
        // and 255, so a black pixel in the band can come only from the title, a line or another
        // mark drawn in the text colour.
        TitleBarColors& opt = GetColorScheme()->Opt;
        m_saved[0] = opt.TitleBar1.GetValue();
        m_saved[1] = opt.TitleBar2.GetValue();
        m_saved[2] = opt.TitleBarTxt.GetValue();
        opt.TitleBar1.SetValue(RGB(255, 255, 255));
        opt.TitleBar2.SetValue(RGB(160, 160, 160));
        opt.TitleBarTxt.SetValue(kBlack);
    }
    ~BandColors()
    {
        TitleBarColors& opt = GetColorScheme()->Opt;
        opt.TitleBar1.SetValue(m_saved[0]);
        opt.TitleBar2.SetValue(m_saved[1]);
        opt.TitleBarTxt.SetValue(m_saved[2]);
    }
    // A copy would write the saved colours back a second time, perhaps in the middle of another
    // test.
    BandColors(const BandColors&) = delete;
    BandColors& operator=(const BandColors&) = delete;

private:
    COLORREF m_saved[3];
};

TEST(CNavBar, SizesFollowTheDpi)
{
    struct Case {
        int dpi, barHeight;
        int icon, cell, line, height;
    };
    // The height is the bar plus the line, 36 + 1 = 37 in the second row. That row also pins the
    // rounding: 16 × 131/96 = 21.8 gives an icon of 22, while the line of 1.4 stays 1. The cell of
    // 28 fits the icon plus two margins of 3, not 20 × 131/96 = 27.3.
    const Case cases[] = {
        {96, 26, 16, 20, 1, 27},
        {131, 36, 22, 28, 1, 37},
        {192, 52, 32, 40, 2, 54},
        {96, 18, 16, 18, 1, 19}, // the cell is never higher than the bar
    };
    for (const Case& c : cases) {
        CNavBar band;
        band.SetMetrics(c.barHeight, c.dpi, c.dpi, 0);
        EXPECT_EQ(c.icon, band.GetIconSize()) << c.dpi;
        EXPECT_EQ(c.cell, band.GetCellSize()) << c.dpi;
        EXPECT_EQ(c.line, band.GetLineThickness()) << c.dpi;
        EXPECT_EQ(c.height, band.GetHeight()) << c.dpi;
    }
}

TEST(CNavBar, TapsOnTheAreasAndTheTitle)
{
    BandColors colors;
    Canvas canvas(240, 27);
    CNavBar band;
    band.SetMetrics(26, 96, 96, 0);
    band.SetTitle(L"Agenda");
    RECT client = {0, 0, 240, 27};
    band.Paint(canvas.Dc(), client);

    // Forward at the right edge, then back and today, each one cell and two
    // pixels further left.
    EXPECT_EQ((std::vector<LONG>{221, 3, 238, 22}), Edges(band.GetForwardArea()));
    EXPECT_EQ((std::vector<LONG>{199, 3, 216, 22}), Edges(band.GetBackArea()));
    EXPECT_EQ((std::vector<LONG>{177, 3, 194, 22}), Edges(band.GetTodayArea()));
    const RECT& title = band.GetTitleArea();
    // These bounds make the tap points below valid whatever the font measures: (5, 4) must lie in
    // the title and x = 160 beyond it.
    ASSERT_GT(title.right, 10);
    ASSERT_LT(title.right, 150);
    ASSERT_GT(title.bottom, 5) << title.top;

    struct Case {
        int x, y;
        UINT message;
    };
    const Case cases[] = {
        {230, 10, WM_NAVBAR_HOT1},
        {205, 10, WM_NAVBAR_HOT2},
        {180, 10, WM_NAVBAR_HOT3},
        {5, 4, WM_NAVBAR_TITLE},
        {160, 10, 0}, // between title and today
        {218, 10, 0}, // the gap between back and forward
        {230, 24, 0}, // below the areas
    };
    for (const Case& c : cases) {
        // Starts at 99 to show that HitTest writes 0 itself, also when nothing is hit.
        WPARAM wParam = 99;
        EXPECT_EQ(c.message, band.HitTest(c.x, c.y, &wParam)) << c.x << "," << c.y;
        EXPECT_EQ(0u, wParam);
    }
}

TEST(CNavBar, TheBottomLinesAndTheClippedTitle)
{
    BandColors colors;
    struct Case {
        int dpi, barHeight, width;
    };
    for (const Case& c : {Case{96, 26, 240}, Case{192, 52, 480}}) {
        CNavBar band;
        band.SetMetrics(c.barHeight, c.dpi, c.dpi, 0);
        int height = band.GetHeight();
        Canvas canvas(c.width, height);
        band.SetTitle(L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
        RECT client = {0, 0, c.width, height};
        band.Paint(canvas.Dc(), client);
        int lines = 0;
        // Counts upwards from the bottom edge and stops at the first pixel that is not black, so
        // the result is the thickness of the line.
        for (int y = height - 1; y >= 0 && canvas.Pixel(c.width / 2, y) == kBlack; --y)
            ++lines;
        EXPECT_EQ(c.dpi > 131 ? 2 : 1, lines) << c.dpi;
        // The long title stops short of the today area.
        int right = band.GetTodayArea().left - 1;
        // One column just left of the today area is scanned above the line. A title that ran on
        // too far would leave black there.
        bool drawn = false;
        for (int y = 0; y < height - lines; ++y)
            drawn = drawn || canvas.Pixel(right - 1, y) == kBlack;
        EXPECT_FALSE(drawn) << c.dpi;
    }
}

class NavBarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 200, nullptr, nullptr,
                                   nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(m_parent); }

    // The band's message posted to the parent, or 0.
    UINT Posted(WPARAM* wParam)
    {
        MSG msg;
        // The filter takes in the message numbers from the first hot area to the day message, so
        // the messages tested here must lie in that range. The message is removed, so a second
        // call does not see it again; wParam stays untouched when there is none.
        if (!PeekMessageW(&msg, m_parent, WM_NAVBAR_HOT1, WM_NAVBAR_DAY, PM_REMOVE))
            return 0;
        *wParam = msg.wParam;
        return msg.message;
    }

    HWND m_parent = nullptr;
};

TEST_F(NavBarWindowTest, WeekdayCellsPostTheirOffsetFromTheBandsDay)
{
    CNavBar band;
    // 2008-03-05, a Wednesday.
    double wednesday = DateFromParts(3, 5, 2008);
    HWND window = band.Create(m_parent, WS_CHILD | WS_VISIBLE, CNavBar::kControlId, nullptr, 0,
                              true, wednesday);
    ASSERT_NE(nullptr, window);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(240, client.right);
    EXPECT_EQ(band.GetHeight(), client.bottom);
    EXPECT_TRUE(IsRectEmpty(&band.GetForwardArea()));

    RECT sunday = band.GetCell(0);
    ASSERT_FALSE(IsRectEmpty(&sunday));
    EXPECT_EQ(band.GetCell(6).right, client.right - 2);
    // SendMessage returns after the band has handled the tap, so its posted message is already in
    // the queue when Posted looks.
    SendMessageW(window, WM_LBUTTONDOWN, 0, MAKELPARAM(sunday.left + 1, sunday.top + 1));
    WPARAM wParam = 0;
    EXPECT_EQ(WM_NAVBAR_DAY, Posted(&wParam));
    // Sunday is three days before Wednesday, hence -3. The offset travels in an unsigned WPARAM
    // and needs the signed casts to come back negative.
    EXPECT_EQ(-3, static_cast<int>(static_cast<INT_PTR>(wParam)));

    // The parent grows: the band follows its width.
    MoveWindow(m_parent, 0, 0, 320, 200, FALSE);
    // Windows does not resize a child along with its parent, so the band has to be told.
    band.FitWidth();
    GetClientRect(window, &client);
    EXPECT_EQ(320, client.right);

    // The band may go with its parent; the object forgets it.
    DestroyWindow(m_parent);
    // Cleared so that TearDown does not pass on a handle that is already destroyed.
    m_parent = nullptr;
    EXPECT_EQ(nullptr, band.GetHwnd());
}

TEST_F(NavBarWindowTest, ATapOnTheTodayAreaReachesTheView)
{
    CNavBar band;
    HWND window =
        band.Create(m_parent, WS_CHILD | WS_VISIBLE, CNavBar::kControlId, nullptr, 0, false, 0.0);
    ASSERT_NE(nullptr, window);
    UpdateWindow(window);
    RECT today = band.GetTodayArea();
    SendMessageW(window, WM_LBUTTONDOWN, 0, MAKELPARAM(today.left + 2, today.top + 2));
    // Starts at 1, so the 0 checked below must come from the message.
    WPARAM wParam = 1;
    EXPECT_EQ(WM_NAVBAR_HOT3, Posted(&wParam));
    EXPECT_EQ(0u, wParam);
    band.Destroy();
    EXPECT_FALSE(IsWindow(window));
}

} // namespace
