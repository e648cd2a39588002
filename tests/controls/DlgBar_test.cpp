/*
 * Checks the dialog bar in two ways: as plain layout arithmetic from ComputeDlgBarLayout, and as
 * live windows under a parent 240 pixels wide. InitDlgBar sets state shared by all bars, so the
 * tests that create one call it first with the 96 DPI base height. The first test also replaces
 * the device profile, and puts an empty one back at the end.
 */
#include <gtest/gtest.h>

#include <deviceprofile.h>

#include "controls/DlgBar.h"

namespace {

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A parent of the device screen's width for the bars under test.
class BarParent {
public:
    BarParent()
    {
        // The static's initializer registers the class once, for the first object; later ones
        // reuse the atom, since a second registration would fail.
        static ATOM atom = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"TvlDlgBarParent";
            return RegisterClassW(&wc);
        }();
        EXPECT_NE(0, atom);
        // The parent is visible so that UpdateWindow on a bar inside it really paints.
        m_window = CreateWindowExW(0, L"TvlDlgBarParent", L"", WS_POPUP | WS_VISIBLE, 0, 0, 240,
                                   294, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~BarParent() { DestroyWindow(m_window); }
    HWND Get() const { return m_window; }

private:
    HWND m_window = nullptr;
};

} // namespace

TEST(DlgBar, HeightAndSeparatorLinesFollowTheScreenDpi)
{
    // The heights fit 22 * dpi / 96 rounded down: 131 gives 30.02 and 132 gives 30.25, both 30.
    // The line count changes between those same two values, from 1 to 2.
    struct Case {
        int dpi;
        int height;
        int lines;
    } cases[] = {{96, 22, 1}, {131, 30, 1}, {132, 30, 2}, {192, 44, 2}};
    for (const Case& c : cases) {
        std::wstring profile = L"Device.DPI=" + std::to_wstring(c.dpi);
        ASSERT_TRUE(LoadDeviceProfileFromText(profile));
        InitDlgBar(DlgBarBaseHeight(c.dpi), nullptr);
        EXPECT_EQ(c.height, GetDlgBarHeight()) << c.dpi;
        EXPECT_EQ(c.lines, GetDlgBarLineCount()) << c.dpi;
    }
    LoadDeviceProfileFromText(L"");
    InitDlgBar(DlgBarBaseHeight(96), nullptr);
}

TEST(DlgBar, LayoutAt96And192Dpi)
{
    // 96 DPI: a 16-pixel icon at (4, 2), the title from x = 25, 5 pixels at
    // the right end and 3 pixels between the right-hand icons.
    DlgBarLayout low = ComputeDlgBarLayout(96, 96, 240, 22, 1, true, false, 16, 2);
    EXPECT_EQ(16, low.iconSize);
    EXPECT_EQ(4, low.icon.x);
    EXPECT_EQ(2, low.icon.y);
    EXPECT_TRUE(SameRect({0, 0, 240, 21}, low.background));
    EXPECT_TRUE(SameRect({25, 0, 235, 20}, low.text));
    ASSERT_EQ(2, low.rightCount);
    EXPECT_EQ(217, low.rightIcons[1].x);
    EXPECT_EQ(198, low.rightIcons[0].x);
    EXPECT_EQ(2, low.rightIcons[0].y);

    DlgBarLayout high = ComputeDlgBarLayout(192, 192, 480, 44, 2, true, false, 32, 2);
    EXPECT_EQ(32, high.iconSize);
    EXPECT_EQ(8, high.icon.x);
    EXPECT_EQ(5, high.icon.y);
    EXPECT_TRUE(SameRect({0, 0, 480, 43}, high.background));
    // The text ends at 41, which is the background's 43 less the two separator lines.
    EXPECT_TRUE(SameRect({50, 0, 470, 41}, high.text));
    EXPECT_EQ(433, high.rightIcons[1].x);
    EXPECT_EQ(433 - 38, high.rightIcons[0].x);
}

TEST(DlgBar, IconSizeAndPlacesWithoutALeftIcon)
{
    // The size doesn't grow steadily with the DPI: 128 gives 22, 130 drops back to 16 and 131
    // gives 22 again. So 128 is a case of its own and not a threshold.
    struct Case {
        int dpi;
        int iconSize;
    } sizes[] = {{96, 16}, {127, 16}, {128, 22}, {130, 16}, {131, 22}, {132, 32}, {192, 32}};
    for (const Case& c : sizes)
        EXPECT_EQ(c.iconSize,
                  ComputeDlgBarLayout(c.dpi, c.dpi, 240, 22, 1, false, false, 0, 0).iconSize)
            << c.dpi;

    DlgBarLayout bare = ComputeDlgBarLayout(96, 96, 240, 22, 1, false, false, 16, 1);
    EXPECT_EQ(5, bare.text.left);
    EXPECT_EQ(0, bare.rightIcons[0].y) << "right-hand icons sit at the top edge";

    DlgBarLayout listed = ComputeDlgBarLayout(96, 96, 240, 22, 1, false, true, 16, 1);
    EXPECT_EQ(21, listed.text.left) << "an image-list icon at the corner, then the margin";
    EXPECT_EQ(0, listed.rightIcons[0].y);
}

TEST(DlgBar, CreatedAcrossItsParentAndHoldsItsContent)
{
    InitDlgBar(DlgBarBaseHeight(96), nullptr);
    BarParent parent;
    HWND bar = CreateDlgBar(parent.Get(), L"Title", GetModuleHandleW(nullptr), 0, 0, 0);
    ASSERT_NE(nullptr, bar);
    RECT client = {};
    GetClientRect(parent.Get(), &client);
    RECT rect = {};
    GetWindowRect(bar, &rect);
    // A RECT is laid out as two points, so one call converts both corners from screen to parent
    // coordinates.
    MapWindowPoints(nullptr, parent.Get(), reinterpret_cast<POINT*>(&rect), 2);
    // The bar is expected to reach one pixel past the parent's right edge.
    EXPECT_TRUE(SameRect({0, 0, client.right + 1, 22}, rect));
    EXPECT_EQ(nullptr, GetDlgBarData(bar)) << "no record until content is set";

    SetDlgBarContent(bar, L"First", 0, nullptr, nullptr, nullptr, 0);
    const DlgBarData* first = GetDlgBarData(bar);
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ(L"First", first->title);
    SetDlgBarContent(bar, L"Second", 0, nullptr, nullptr, nullptr, 0);
    // Asks for the record again, so the test doesn't depend on the earlier pointer outliving the
    // second call.
    EXPECT_STREQ(L"Second", GetDlgBarData(bar)->title);
    UpdateWindow(bar);
    DestroyWindow(bar);
}

TEST(DlgBar, KeepsAtMostTenRightIcons)
{
    InitDlgBar(DlgBarBaseHeight(96), nullptr);
    BarParent parent;
    HWND bar = CreateDlgBar(parent.Get(), L"", GetModuleHandleW(nullptr), 0, 0, 0);
    // The count of 3 comes with a null array, so this call must return without reading any icons.
    SetDlgBarRightIcons(bar, 16, 3, nullptr);
    EXPECT_EQ(nullptr, GetDlgBarData(bar)) << "nothing to hold them before the content";

    SetDlgBarContent(bar, L"Details", 0, nullptr, nullptr, nullptr, 0);
    HICON icons[12];
    // Icons loaded from the system with a null module are shared, so they aren't destroyed
    // afterwards.
    for (HICON& icon : icons)
        icon = LoadIconW(nullptr, IDI_APPLICATION);
    // Twelve are offered, and the count is cut to kMaxRightIcons; storing them all would run past
    // the space for ten.
    SetDlgBarRightIcons(bar, 16, 12, icons);
    const DlgBarData* data = GetDlgBarData(bar);
    EXPECT_EQ(DlgBarData::kMaxRightIcons, data->rightCount);
    EXPECT_TRUE(data->hasRightIcons);
    // Forces a repaint, so the painting code also runs with the icon list full.
    InvalidateRect(bar, nullptr, TRUE);
    UpdateWindow(bar);
    DestroyWindow(bar);
}
