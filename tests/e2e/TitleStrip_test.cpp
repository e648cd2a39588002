/*
 * Starts the program once as a Pocket PC and once as a Smartphone and checks, from outside through
 * window texts and screen pixels, that the device's title strip names what is on the screen. The
 * parameter brings the device profile, the rectangle the strip must fill and whether calendar
 * views have a date band. A run creates sample data and writes the options before the start, then
 * posts a view switch for each entry of kViews and polls until strip and band agree with that
 * entry. It ends with a dialog, whose caption has to reach the same strip.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/ViewTitles.h"
#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;
using tarvel::test::FindShownView;
using tarvel::test::IsTitleOf;
using tarvel::test::kSwitchView;
using tarvel::test::kViews;
using tarvel::test::Narrow;
using tarvel::test::OptionsFileBytes;
using tarvel::test::TarvelHarness;
using tarvel::test::ViewCase;
using tarvel::test::WaitFor;

namespace {

constexpr WPARAM kCmdOptions = 10003;

// One device to test. The strip is in screen coordinates, its bottom being also the row where the
// main window must begin: 26 on the Pocket PC, 20 on the Smartphone.
struct Edition {
    const wchar_t* name;
    const wchar_t* profile;
    RECT strip; // where the device's title strip lies
    bool pocketPC;
};

const Edition kEditions[] = {
    {L"ppc", L"--profile Device.Edition=PocketPC", {0, 0, 240, 26}, true},
    {L"sp",
     L"--profile Device.Edition=Smartphone --profile Device.ScreenWidth=176 "
     L"--profile Device.ScreenHeight=220",
     {0, 0, 176, 20},
     false},
};

// The date band's title, or an empty text when the view has no band.
std::wstring BandTitle(HWND view)
{
    // A missing or hidden band gives an empty text, which IsTitleOf refuses for every entry of
    // kViews, so a poll goes on until the band is there.
    HWND band = FindWindowExW(view, nullptr, L"NavBar.1", nullptr);
    return band && IsWindowVisible(band) ? TarvelHarness::WindowText(band) : std::wstring();
}

// The pixels of the strip's left half that differ from the strip's
// background, which its top left corner shows: the caption's letters.
int CaptionPixels(HWND strip)
{
    // GetWindowRect gives screen coordinates, as GetPixel needs them on the screen's DC. For a
    // strip from 0 to 240 the columns 0 to 119 are read.
    RECT r{};
    GetWindowRect(strip, &r);
    HDC screen = GetDC(nullptr);
    const COLORREF background = GetPixel(screen, r.left, r.top);
    int marked = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < (r.left + r.right) / 2; ++x)
            marked += GetPixel(screen, x, y) != background;
    ReleaseDC(nullptr, screen);
    return marked;
}

class TitleStrip : public testing::TestWithParam<Edition> {};

// Each view's title is on the screen: in the strip, or on a Pocket PC in the
// calendar views' date band while the strip shows the product's name. A
// dialog shows its caption in the strip too.
TEST_P(TitleStrip, EveryViewsTitleIsOnTheScreen)
{
    const Edition& edition = GetParam();
    TarvelHarness tarvel;
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", std::wstring(L"--sample ") + edition.profile));
    ASSERT_TRUE(tarvel::test::WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                                         OptionsFileBytes(L"App.SplashDelay=0\r\n")));
    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    HWND main = tarvel.MainWindow();
    // The key ends the splash. The first view has to be up before the loop posts its own switches,
    // or the start-up's switch could come after them.
    PostMessageW(main, WM_KEYUP, VK_DOWN, 0);
    ASSERT_TRUE(WaitFor([&] { return FindShownView(main) != nullptr; }, 15000));
    HWND strip = tarvel.WaitForWindow(L"HHTaskBar");
    ASSERT_NE(nullptr, strip);
    RECT stripRect{}, mainRect{};
    GetWindowRect(strip, &stripRect);
    GetWindowRect(main, &mainRect);
    EXPECT_TRUE(EqualRect(&edition.strip, &stripRect));
    EXPECT_TRUE(IsWindowVisible(strip));
    EXPECT_EQ(edition.strip.bottom, mainRect.top) << "the main window begins below the strip";

    for (const ViewCase& v : kViews) {
        PostMessageW(main, kSwitchView, static_cast<WPARAM>(v.id), 0);
        // With a band the strip must read "Tarvel" and the band the title; otherwise the strip
        // itself has the title. So Today's ", " is looked for in the band on a Pocket PC and in
        // the strip on a Smartphone.
        const bool band = edition.pocketPC && v.calendar;
        HWND view = nullptr;
        const bool shown = WaitFor(
            [&] {
                // Looked up anew at each poll, since the view shown before may still be there
                // after the posted switch.
                view = FindShownView(main);
                if (!view)
                    return false;
                wchar_t name[32] = L"";
                GetClassNameW(view, name, 32);
                const std::wstring text = TarvelHarness::WindowText(strip);
                return std::wstring(name) == v.windowClass &&
                       (band ? text == L"Tarvel" && IsTitleOf(BandTitle(view), v)
                             : IsTitleOf(text, v));
            },
            15000);
        EXPECT_TRUE(shown) << Narrow(v.windowClass) << " strip \""
                           << Narrow(TarvelHarness::WindowText(strip)) << "\" band \""
                           << Narrow(view ? BandTitle(view) : L"") << "\"";
        EXPECT_EQ(TarvelHarness::WindowText(main), TarvelHarness::WindowText(strip))
            << "the strip shows the main window's caption";
        // The window text can be right before anything is drawn, so the letters are waited for
        // separately.
        EXPECT_TRUE(WaitFor([&] { return CaptionPixels(strip) > 20; }, kStateWaitMs))
            << Narrow(v.windowClass) << ": the caption is drawn";
        // The + 4 skips "Tvl:", as a colon can't stand in a Windows file name: Tvl:Today gives
        // e2e-strip-ppc-Today.
        EXPECT_FALSE(
            tarvel
                .Screenshot(std::wstring(L"e2e-strip-") + edition.name + L"-" + (v.windowClass + 4))
                .empty());
    }

    PostMessageW(main, WM_COMMAND, kCmdOptions, 0);
    HWND page = tarvel.WaitForShownDialog();
    ASSERT_NE(nullptr, page);
    const std::wstring caption = TarvelHarness::WindowText(page);
    EXPECT_FALSE(caption.empty());
    // The caption is read from the dialog, not written here, and must be non-empty, or an empty
    // strip would match it.
    EXPECT_TRUE(WaitFor([&] { return TarvelHarness::WindowText(strip) == caption; }, kStateWaitMs))
        << Narrow(TarvelHarness::WindowText(strip));
    RECT pageRect{};
    GetWindowRect(page, &pageRect);
    EXPECT_GE(pageRect.top, edition.strip.bottom) << "the dialog leaves the strip uncovered";
    EXPECT_FALSE(
        tarvel.Screenshot(std::wstring(L"e2e-strip-") + edition.name + L"-dialog").empty());
    EXPECT_EQ(1, tarvel.Stop());
}

// The generator names the runs by device instead of by index; the names must differ and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Editions, TitleStrip, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<Edition>& info) {
                             return std::string(info.param.pocketPC ? "PocketPC" : "Smartphone");
                         });

} // namespace
