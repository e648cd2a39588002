#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/ViewTitles.h"
#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;
using tarvel::test::FindShownView;
using tarvel::test::FindSoftKeyBar;
using tarvel::test::IsTitleOf;
using tarvel::test::kSwitchView;
using tarvel::test::kViews;
using tarvel::test::Narrow;
using tarvel::test::OptionsFileBytes;
using tarvel::test::TarvelHarness;
using tarvel::test::ViewCase;
using tarvel::test::WaitFor;

namespace {

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

HWND FindChildOfClass(HWND parent, const wchar_t* className)
{
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (ClassOf(child) == className)
            return child;
    return nullptr;
}

// How many dark pixels (text) the half of the bar holds, read off the screen.
int DarkPixels(HWND bar, bool rightHalf)
{
    RECT r;
    GetWindowRect(bar, &r);
    int mid = (r.left + r.right) / 2;
    int left = rightHalf ? mid : r.left;
    int right = rightHalf ? r.right : mid;
    HDC screen = GetDC(nullptr);
    int dark = 0;
    // Below the bar's top line, which is a shadow.
    for (int y = r.top + 2; y < r.bottom; ++y)
        for (int x = left; x < right; ++x) {
            COLORREF c = GetPixel(screen, x, y);
            if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 200)
                ++dark;
        }
    ReleaseDC(nullptr, screen);
    return dark;
}

// A painted view shows its own background (white, or the lists' background
// of the default scheme) down most of a column where the splash had its
// tiles; rows of text cross the column only here and there. The Month's
// days have backgrounds of their own: this month's, the months around it,
// the selected day and today. The Week view's boxes have their fills and
// borders.
bool IsViewBackground(COLORREF c)
{
    const COLORREF backgrounds[] = {RGB(255, 255, 255),    RGB(0xFF, 0xFC, 0xEA),
                                    RGB(0xF0, 0xFD, 0xFF), RGB(0x8C, 0xCB, 0xF5),
                                    RGB(0xFF, 0xCC, 0xA3), RGB(0xFF, 0xE8, 0xA3),
                                    RGB(0x25, 0x4F, 0x81)};
    for (COLORREF b : backgrounds)
        if (c == b)
            return true;
    return false;
}

bool LooksPainted(HWND view)
{
    RECT r;
    GetWindowRect(view, &r);
    const int x = r.left + (r.right - r.left) * 3 / 4;
    HDC screen = GetDC(nullptr);
    int background = 0;
    int all = 0;
    for (int y = r.top + (r.bottom - r.top) / 4; y < r.bottom - 4; ++y, ++all) {
        COLORREF c = GetPixel(screen, x, y);
        if (IsViewBackground(c))
            ++background;
    }
    ReleaseDC(nullptr, screen);
    return all > 0 && background * 10 >= all * 7;
}

// Where the view's title is: the band's text, else the main window's caption.
std::wstring ShownTitle(HWND mainWindow, HWND view)
{
    if (HWND band = FindChildOfClass(view, L"NavBar.1"); band && IsWindowVisible(band))
        return TarvelHarness::WindowText(band);
    return TarvelHarness::WindowText(mainWindow);
}

// The view's title as its case says; an empty one stands for a date of
// the view's own (the Month's month and year).
bool HasTitle(HWND mainWindow, HWND view, const ViewCase& v)
{
    return IsTitleOf(ShownTitle(mainWindow, view), v);
}

void CheckEveryView(const wchar_t* profile, const wchar_t* shotPrefix, bool pocketPC)
{
    TarvelHarness tarvel;
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", std::wstring(L"--sample ") + profile));
    ASSERT_TRUE(tarvel::test::WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                                         OptionsFileBytes(L"App.SplashDelay=0\r\n")));
    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    HWND main = tarvel.MainWindow();
    // A key ends the splash at once; the start-up's own first switch comes
    // before the test's.
    PostMessageW(main, WM_KEYUP, VK_DOWN, 0);
    ASSERT_TRUE(WaitFor([&] { return FindShownView(main) != nullptr; }, 15000));

    for (const ViewCase& v : kViews) {
        PostMessageW(main, kSwitchView, static_cast<WPARAM>(v.id), 0);
        HWND view = nullptr;
        HWND bar = nullptr;
        bool shown = WaitFor(
            [&] {
                view = FindShownView(main);
                bar = FindSoftKeyBar(main);
                return view && ClassOf(view) == v.windowClass && bar && HasTitle(main, view, v);
            },
            15000);
        EXPECT_TRUE(shown) << Narrow(v.windowClass) << " title \""
                           << Narrow(view ? ShownTitle(main, view) : L"") << "\"";
        if (!shown)
            continue;
        bool band = FindChildOfClass(view, L"NavBar.1") != nullptr;
        EXPECT_EQ(pocketPC && v.calendar, band) << Narrow(v.windowClass);
        if (band) {
            EXPECT_EQ(L"Tarvel", TarvelHarness::WindowText(main));
        }
        // Both soft keys carry a text once the bar has painted.
        EXPECT_TRUE(WaitFor(
            [&] { return DarkPixels(bar, false) > 10 && DarkPixels(bar, true) > 10; }, kStateWaitMs))
            << Narrow(v.windowClass);
        EXPECT_TRUE(WaitFor([&] { return LooksPainted(view); }, kStateWaitMs)) << Narrow(v.windowClass);
        // A view just shown is blank until its painter's first frame: the
        // picture is of the finished one.
        EXPECT_TRUE(tarvel::test::WaitForFinishedView(main)) << Narrow(v.windowClass);
        EXPECT_FALSE(tarvel.Screenshot(std::wstring(shotPrefix) + (v.windowClass + 4)).empty());
    }

    // The right soft key builds the view's menu and opens it.
    HWND bar = FindSoftKeyBar(main);
    ASSERT_NE(nullptr, bar);
    RECT r;
    GetClientRect(bar, &r);
    LPARAM at = MAKELPARAM(r.right - 10, r.bottom / 2);
    PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(bar, WM_LBUTTONUP, 0, at);
    HWND menu = tarvel.WaitForWindow(L"#32768", kStateWaitMs);
    EXPECT_NE(nullptr, menu);
    EXPECT_TRUE(WaitFor([&] { return menu && IsWindowVisible(menu); }, kStateWaitMs));
    EXPECT_FALSE(tarvel.Screenshot(std::wstring(shotPrefix) + L"menu").empty());
    PostMessageW(main, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(WaitFor([&] { return !menu || !IsWindowVisible(menu); }, kStateWaitMs));
    EXPECT_EQ(1, tarvel.Stop());
}

} // namespace

TEST(Views, EveryViewShowsItsSoftKeysAndTitleOnAPocketPC)
{
    CheckEveryView(L"", L"e2e-views-ppc-", true);
}

TEST(Views, EveryViewShowsItsSoftKeysAndTitleOnASmartphone)
{
    CheckEveryView(L"--profile Device.Edition=Smartphone", L"e2e-views-sp-", false);
}
