#include <gtest/gtest.h>

#include "tests/e2e/TarvelHarness.h"

using tarvel::test::TarvelHarness;

TEST(Startup, MainWindowHasTheDeviceScreenAndASecondStartHandsOver)
{
    TarvelHarness tarvel;
    ASSERT_TRUE(tarvel.Start()) << std::string(tarvel.Error().begin(), tarvel.Error().end());

    RECT client{};
    GetClientRect(tarvel.MainWindow(), &client);
    EXPECT_EQ(240, client.right - client.left);
    EXPECT_EQ(320, client.bottom - client.top);

    // A second start finds the running program and leaves it running.
    EXPECT_EQ(0, tarvel.RunSecond(L"goto today"));
    EXPECT_TRUE(tarvel.IsRunning());

    EXPECT_FALSE(tarvel.Screenshot(L"e2e-startup").empty());
    EXPECT_EQ(0, tarvel.Stop());
}
