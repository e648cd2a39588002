#include <gtest/gtest.h>

#include <string>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;
using tarvel::test::FindShownView;
using tarvel::test::Narrow;
using tarvel::test::OptionsFileBytes;
using tarvel::test::ReadBytes;
using tarvel::test::TarvelHarness;
using tarvel::test::WaitFor;
using tarvel::test::WriteBytes;

namespace {

constexpr WPARAM kCmdOptions = 10003;
constexpr WPARAM kCmdAllOptions = 9600;

// The post-start step has run once the title is the product name alone.
bool WaitForPostStart(TarvelHarness& tarvel)
{
    return WaitFor([&] { return TarvelHarness::WindowText(tarvel.MainWindow()) == L"Tarvel"; },
                   kStateWaitMs);
}

// The title an option page shows in its header bar, once the page made it.
std::wstring HeaderTitle(HWND page)
{
    std::wstring title;
    WaitFor(
        [&] {
            HWND header = FindWindowExW(page, nullptr, L"DlgBar.2", nullptr);
            title = header ? TarvelHarness::WindowText(header) : L"";
            return !title.empty();
        },
        kStateWaitMs);
    return title;
}

} // namespace

TEST(Commands, OptionsOffersTheViewsPageThenAllOptionsAndSavesWhenClosed)
{
    TarvelHarness tarvel;
    // An options file keeps the first start's questions away and shows, by
    // its size, when the program writes it again.
    const std::wstring path = tarvel.AppFile(L"tarvel.dat");
    const std::string written = OptionsFileBytes(L"Agenda.Days=9\r\n");
    ASSERT_TRUE(WriteBytes(path, written));
    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    ASSERT_TRUE(WaitForPostStart(tarvel));
    ASSERT_TRUE(WaitFor([&] { return FindShownView(tarvel.MainWindow()) != nullptr; }, kStateWaitMs));

    PostMessageW(tarvel.MainWindow(), WM_COMMAND, kCmdOptions, 0);
    HWND viewPage = tarvel.WaitForShownDialog();
    ASSERT_NE(nullptr, viewPage);
    EXPECT_EQ(tarvel.MainWindow(), GetWindow(viewPage, GW_OWNER));
    const std::wstring viewTitle = HeaderTitle(viewPage);
    EXPECT_NE(L"Options", viewTitle);

    // The page's "all options" item hands over to the full options dialog.
    PostMessageW(viewPage, WM_COMMAND, kCmdAllOptions, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(viewPage); }, kStateWaitMs));
    HWND options = tarvel.WaitForShownDialog();
    ASSERT_NE(nullptr, options);
    EXPECT_EQ(tarvel.MainWindow(), GetWindow(options, GW_OWNER));
    EXPECT_EQ(L"Options", HeaderTitle(options)) << Narrow(viewTitle);
    // The picture is for a person: it is taken once the dialog has drawn its rows.
    EXPECT_TRUE(tarvel::test::WaitForFinishedView(options));
    EXPECT_FALSE(tarvel.Screenshot(L"e2e-all-options").empty());
    EXPECT_EQ(written, ReadBytes(path)) << "nothing is saved while the dialog is open";

    PostMessageW(options, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(options); }, kStateWaitMs));
    std::string saved;
    EXPECT_TRUE(WaitFor(
        [&] {
            saved = ReadBytes(path);
            return saved.size() > written.size();
        },
        kStateWaitMs));
    std::wstring text(reinterpret_cast<const wchar_t*>(saved.data()), saved.size() / 2);
    EXPECT_NE(std::wstring::npos, text.find(L"Application=Tarvel\r\n"));
    EXPECT_NE(std::wstring::npos, text.find(L"\r\nAgenda.Days=9\r\n"));
    EXPECT_TRUE(tarvel.IsRunning());
    EXPECT_EQ(1, tarvel.Stop());
}
