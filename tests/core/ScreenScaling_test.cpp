/*
 * Checks how lengths meant for 96 dots per inch are converted to other resolutions, first with
 * fixed values and then with those of the current screen. The last screen test changes the device
 * profile that the others read, so it ends by loading an empty one, which brings back 96.
 */
#include <gtest/gtest.h>

#include <deviceprofile.h>

#include "core/ScreenScaling.h"

namespace {

TEST(ScreenScaling, MetricsRoundToTheScreen)
{
    struct Case {
        int dpi;
        // Entry k - 1 belongs to length k. At 131 dpi, 2 becomes 2.73 and rounds to 3, while 4
        // becomes 5.46 and rounds to 5.
        int lengths[12];
    } cases[] = {
        {96, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {131, {1, 3, 4, 5, 7, 8, 10, 11, 12, 14, 15, 16}},
        {192, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}},
    };
    for (const Case& c : cases) {
        // Only the horizontal value varies; Y must return k unchanged, which shows up any mix-up
        // of the axes.
        ScaledMetrics metrics = ScaledMetrics::ForDpi(c.dpi, 96);
        EXPECT_EQ(c.dpi, metrics.dpiX);
        for (int k = 1; k <= 12; ++k) {
            EXPECT_EQ(c.lengths[k - 1], metrics.X(k)) << c.dpi << " k=" << k;
            EXPECT_EQ(k, metrics.Y(k));
        }
        EXPECT_EQ(c.lengths[1], ScaleForDpi(2, c.dpi));
    }
    EXPECT_EQ(44, ScaledMetrics::ForDpi(192, 192).Y(22)); // beyond the table: computed
}

TEST(ScreenScaling, ScreenValuesAreReadOnceAndAgree)
{
    InitScaledMetrics();
    const ScaledMetrics& metrics = GetScaledMetrics();
    EXPECT_EQ(ScreenDpiX(), metrics.dpiX);
    EXPECT_EQ(ScreenDpiY(), metrics.dpiY);
    EXPECT_EQ(metrics.X(2), ScaledTwoPixels());
    EXPECT_EQ(GetScreenDeviceCaps(LOGPIXELSX), ScreenDpiX());
    InitScaledMetrics();
    EXPECT_EQ(&metrics, &GetScaledMetrics());
}

TEST(ScreenScaling, TheScreenIsTheDevicesScreen)
{
    ASSERT_TRUE(LoadDeviceProfileFromText(L"Device.DPI=131\n"));
    EXPECT_EQ(131, GetScreenDeviceCaps(LOGPIXELSX));
    EXPECT_EQ(131, GetScreenDeviceCaps(LOGPIXELSY));
    ASSERT_TRUE(LoadDeviceProfileFromText(L""));
    EXPECT_EQ(96, GetScreenDeviceCaps(LOGPIXELSY));
}

TEST(ScreenScaling, MulDivRoundRoundsHalfAwayFromZero)
{
    // The product 100000 * 100000 needs more than 32 bits before the division. A divisor of 0
    // gives 0, where Windows' own MulDiv returns -1.
    struct Case {
        int a, b, c, result;
    } cases[] = {
        {10, 131, 96, 14}, {-10, 131, 96, -14}, {1, 48, 96, 1},
        {-1, 48, 96, -1},  {1, 47, 96, 0},      {0, 5, 7, 0},
        {3, 1, 2, 2},      {-3, 1, 2, -2},      {100000, 100000, 100000, 100000},
        {7, 5, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, MulDivRound(c.a, c.b, c.c)) << c.a << "*" << c.b << "/" << c.c;
}

} // namespace
