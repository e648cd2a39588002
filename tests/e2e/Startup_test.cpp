#include <gtest/gtest.h>

#include "tests/e2e/TarvelHarness.h"

using tarvel::test::TarvelHarness;
using tarvel::test::WaitFor;

namespace {

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// The post-start step has run once the title is the product name alone.
bool WaitForPostStart(TarvelHarness& tarvel)
{
    return WaitFor([&] { return TarvelHarness::WindowText(tarvel.MainWindow()) == L"Tarvel"; },
                   10000);
}

TEST(Startup, AFirstStartMakesItsFoldersAndRemembersItsLanguage)
{
    TarvelHarness tarvel;
    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    ASSERT_TRUE(WaitForPostStart(tarvel));

    RECT client{};
    GetClientRect(tarvel.MainWindow(), &client);
    EXPECT_EQ(240, client.right - client.left);
    EXPECT_EQ(320, client.bottom - client.top);

    auto files = tarvel.Snapshot();
    EXPECT_EQ(std::string("0\0004\0000\0009\000", 8), files[L"language.dat"]);
    for (const wchar_t* folder : {L"Assigned\\", L"Themes\\", L"Updates\\", L"Images\\",
                                  L"Templates\\", L"Filters\\"})
        EXPECT_EQ(1u, files.count(folder)) << Narrow(folder);
    EXPECT_EQ(0u, files.count(L"Icons\\"));
    EXPECT_EQ(0u, files.count(L"OEM\\"));

    EXPECT_FALSE(tarvel.Screenshot(L"e2e-first-start").empty());
    // The message loop's result is the process's exit code.
    EXPECT_EQ(1, tarvel.Stop());
}

TEST(Startup, ASecondStartHandsOverAndWritesNothing)
{
    TarvelHarness tarvel;
    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    ASSERT_TRUE(WaitForPostStart(tarvel));
    // A package the running instance may be about to install.
    ASSERT_TRUE(tarvel::test::WriteBytes(tarvel.AppFile(L"Updates\\TarvelUpdate.cab"), "cab"));
    auto before = tarvel.Snapshot();

    EXPECT_EQ(0, tarvel.RunSecond(L"goto today"));
    EXPECT_EQ(0, tarvel.RunSecond(L""));
    EXPECT_TRUE(tarvel.IsRunning());
    EXPECT_TRUE(before == tarvel.Snapshot());

    EXPECT_EQ(1, tarvel.Stop());
}

TEST(Startup, WithoutALanguageModuleTheOneBuiltInMessageEndsTheProcess)
{
    TarvelHarness tarvel;
    ASSERT_TRUE(DeleteFileW(tarvel.AppFile(L"Tarvel.exe.0409.mui").c_str()));
    ASSERT_TRUE(tarvel.Launch());

    HWND box = tarvel.WaitForWindow(L"#32770");
    ASSERT_NE(nullptr, box);
    // The box may be found before its texts are set.
    std::wstring text;
    WaitFor(
        [&] {
            text = TarvelHarness::WindowText(GetDlgItem(box, 0xFFFF));
            return !text.empty();
        },
        5000);
    EXPECT_EQ(L"Unable to load language resources.  Please re-install.", text);
    EXPECT_EQ(L"Tarvel", TarvelHarness::WindowText(box));
    PostMessageW(box, WM_COMMAND, IDOK, 0);

    EXPECT_EQ(0, tarvel.WaitForExit());
    auto files = tarvel.Snapshot();
    EXPECT_EQ(0u, files.count(L"language.dat"));
    EXPECT_EQ(0u, files.count(L"Themes\\"));
}

}  // namespace
