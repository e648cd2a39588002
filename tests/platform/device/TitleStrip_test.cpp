#include <devicecompat.h>
#include <devicehooks.h>
#include <deviceprofile.h>

#include <gtest/gtest.h>

#include "tests/platform/RectAssert.h"

#include <string>

namespace {

class TitleStrip : public testing::Test {
protected:
    void TearDown() override
    {
        PinDeviceClock(nullptr);
        LoadDeviceProfileFromText(L"");
    }
    static void Use(const wchar_t* profile) { ASSERT_TRUE(LoadDeviceProfileFromText(profile)); }
};

// A program's main window: a top-level window at the device's default place.
HWND MainWindow(const wchar_t* caption)
{
    return CreateWindowExW(0, L"STATIC", caption, WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                           CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}

std::wstring StripText()
{
    wchar_t text[256] = L"";
    GetWindowTextW(GetDeviceTitleStrip(), text, 256);
    return text;
}

void Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void Repaint(HWND strip)
{
    RedrawWindow(strip, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    GdiFlush();
}

// Waits until what the screen shows meets the condition: a painted window
// reaches the screen a moment after its paint.
template <typename Pred> bool WaitForScreen(Pred pred)
{
    for (int tries = 0; tries < 200; ++tries) {
        Pump();
        if (pred())
            return true;
        Sleep(25);
    }
    return false;
}

// Pixels of the strip's columns [from, to) that differ from its background,
// read off the screen.
int MarkedPixels(HWND strip, int from, int to)
{
    RECT r{};
    GetWindowRect(strip, &r);
    HDC screen = GetDC(nullptr);
    const COLORREF background = GetSysColor(COLOR_ACTIVECAPTION);
    int marked = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left + from; x < r.left + to; ++x)
            marked += GetPixel(screen, x, y) != background;
    ReleaseDC(nullptr, screen);
    return marked;
}

TEST_F(TitleStrip, TheWorkAreaLiesBelowTheStripOnEveryScreen)
{
    struct Case {
        const wchar_t* profile;
        RECT screen;
        int strip;
    } cases[] = {
        {L"", {0, 0, 240, 320}, 26},
        {L"Device.ScreenWidth=480\nDevice.ScreenHeight=640\nDevice.DPI=192", {0, 0, 480, 640}, 52},
        {L"Device.Edition=Smartphone\nDevice.ScreenWidth=176\nDevice.ScreenHeight=220",
         {0, 0, 176, 220},
         20},
    };
    for (const Case& c : cases) {
        Use(c.profile);
        const RECT work{c.screen.left, c.strip, c.screen.right, c.screen.bottom};
        RECT answer{};
        ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &answer, 0));
        EXPECT_TRUE(SameRect(work, answer));
        EXPECT_EQ(nullptr, GetDeviceTitleStrip()) << "no strip without a window below it";

        HWND main = MainWindow(L"main");
        ASSERT_NE(nullptr, main);
        RECT window{}, client{}, strip{};
        GetWindowRect(main, &window);
        GetClientRect(main, &client);
        EXPECT_TRUE(SameRect(work, window));
        EXPECT_EQ(work.bottom - work.top, client.bottom) << "no desktop caption on a device window";
        HWND stripWindow = GetDeviceTitleStrip();
        ASSERT_NE(nullptr, stripWindow);
        GetWindowRect(stripWindow, &strip);
        EXPECT_TRUE(SameRect({c.screen.left, c.screen.top, c.screen.right, c.strip}, strip));
        EXPECT_TRUE(IsWindowVisible(stripWindow));

        // The strip goes with the last window below it.
        DestroyWindow(main);
        Pump();
        EXPECT_EQ(nullptr, GetDeviceTitleStrip());
        EXPECT_FALSE(IsWindow(stripWindow));
    }
}

// The strip's next look at the caption, as its clock ticks.
void Tick()
{
    SendMessageW(GetDeviceTitleStrip(), WM_TIMER, 1, 0);
}

TEST_F(TitleStrip, ShowsTheCaptionOfTheForegroundWindow)
{
    HWND main = MainWindow(L"Tarvel");
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(L"Tarvel", StripText());
    SetWindowTextW(main, L"Agenda");
    EXPECT_TRUE(WaitForScreen([] { return StripText() == L"Agenda"; })) << "with the clock's tick";
    // A move of the focus, as to a view just shown, shows a caption changed
    // before it at once.
    SetWindowTextW(main, L"Month");
    SetFocus(nullptr);
    SetFocus(main);
    EXPECT_EQ(L"Month", StripText());

    // A question over the window takes the strip while it is in front.
    HWND question = CreateWindowExW(0, L"STATIC", L"Delete?", WS_POPUP | WS_CAPTION, 20, 100, 200,
                                    80, main, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, question);
    ShowWindow(question, SW_SHOW);
    SetActiveWindow(question);
    EXPECT_EQ(L"Delete?", StripText());
    // A window behind it changes its caption unseen.
    SetWindowTextW(main, L"Tasks");
    Tick();
    EXPECT_EQ(L"Delete?", StripText());

    DestroyWindow(question);
    SetActiveWindow(main);
    EXPECT_EQ(L"Tasks", StripText());
    DestroyWindow(main);
    Pump();
}

TEST_F(TitleStrip, DrawsTheCaptionAndTheClockWhereBothFit)
{
    SYSTEMTIME nine{2026, 6, 1, 15, 9, 41, 0, 0};
    PinDeviceClock(&nine);
    HWND main = MainWindow(L"");
    ASSERT_NE(nullptr, main);
    HWND strip = GetDeviceTitleStrip();
    ASSERT_NE(nullptr, strip);
    const int width = 240;
    Repaint(strip);
    ASSERT_TRUE(WaitForScreen([&] { return MarkedPixels(strip, 0, width) > 20; }))
        << "the clock is drawn";
    // Without a caption the first mark from the left is the clock's.
    int clockLeft = 0;
    while (clockLeft < width && MarkedPixels(strip, clockLeft, clockLeft + 1) == 0)
        ++clockLeft;
    EXPECT_GT(clockLeft, width / 2) << "the clock on the right";
    const int clock = MarkedPixels(strip, clockLeft, width);

    // A caption that fits beside the clock leaves it as it was.
    SetWindowTextW(main, L"Tasks");
    Repaint(strip);
    EXPECT_TRUE(WaitForScreen([&] { return MarkedPixels(strip, 0, clockLeft) > 20; }))
        << "the caption on the left";
    EXPECT_EQ(0, MarkedPixels(strip, clockLeft - 20, clockLeft));
    EXPECT_EQ(clock, MarkedPixels(strip, clockLeft, width));

    // One that does not takes the clock's place.
    SetWindowTextW(main, L"Wednesday, September 30, 2026 and more");
    Repaint(strip);
    EXPECT_TRUE(WaitForScreen([&] { return MarkedPixels(strip, clockLeft, width) != clock; }))
        << "the caption runs on where the clock was";
    DestroyWindow(main);
    Pump();
}

} // namespace
