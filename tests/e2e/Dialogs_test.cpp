#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;
using tarvel::test::FindShownView;
using tarvel::test::FindSoftKeyBar;
using tarvel::test::Narrow;
using tarvel::test::OptionsFileBytes;
using tarvel::test::TarvelHarness;
using tarvel::test::WaitFor;
using tarvel::test::WaitForFinishedView;

namespace {

constexpr WPARAM kCmdOptions = 10003;
constexpr WPARAM kCmdAllOptions = 9600;
constexpr WPARAM kCmdClosePage = 11005;

struct Edition {
    const wchar_t* name;
    const wchar_t* profile;
    RECT screen;
};

const Edition kEditions[] = {
    {L"ppc", L"--profile Device.Edition=PocketPC", {0, 0, 240, 320}},
    {L"sp",
     L"--profile Device.Edition=Smartphone --profile Device.ScreenWidth=176 "
     L"--profile Device.ScreenHeight=220",
     {0, 0, 176, 220}},
};

// The sample device of the edition, whose options keep the first start's
// questions and the splash away.
void MakeDevice(TarvelHarness& tarvel, const Edition& edition)
{
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", std::wstring(L"--sample ") + edition.profile));
    ASSERT_TRUE(tarvel::test::WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                                         OptionsFileBytes(L"App.SplashDelay=0\r\n")));
}

// The oid of the sample's item with that subject, in decimal.
std::wstring OidOf(TarvelHarness& tarvel, const std::string& subject)
{
    std::string dump;
    const bool dumped = tarvel.RunDeviceTool(L"dump", L"", &dump);
    const size_t at = dump.find("subject=\"" + subject + "\"");
    const size_t line = at == std::string::npos ? at : dump.rfind('\n', at);
    if (!dumped || line == std::string::npos) {
        ADD_FAILURE() << "no item \"" << subject << "\" in the device's dump ("
                      << (dumped ? "ended well" : "failed") << "):\n"
                      << dump;
        return {};
    }
    return std::to_wstring(std::strtoul(dump.c_str() + line + 1, nullptr, 16));
}

bool Inside(HWND window, const RECT& screen)
{
    RECT r{};
    GetWindowRect(window, &r);
    return r.left >= screen.left && r.top >= screen.top && r.right <= screen.right &&
           r.bottom <= screen.bottom && r.right > r.left;
}

// Opens the right soft key's menu of a dialog and waits until it shows.
HWND OpenRightMenu(TarvelHarness& tarvel, HWND dialog)
{
    HWND bar = FindSoftKeyBar(dialog);
    if (!bar)
        return nullptr;
    RECT r{};
    GetClientRect(bar, &r);
    const LPARAM at = MAKELPARAM(r.right - 10, r.bottom / 2);
    PostMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageW(bar, WM_LBUTTONUP, 0, at);
    HWND menu = tarvel.WaitForWindow(L"#32768", kStateWaitMs);
    WaitFor([&] { return menu && IsWindowVisible(menu); }, kStateWaitMs);
    return menu;
}

// Runs the verb on the sample's item with that subject and waits for its
// dialog, which must show on the device screen; a picture of it is kept for
// a person to look at.
HWND ShowItem(TarvelHarness& tarvel, const Edition& edition, const wchar_t* verb,
              const std::string& subject, const wchar_t* shot)
{
    const std::wstring oid = OidOf(tarvel, subject);
    if (oid.empty())
        return nullptr;
    if (!tarvel.Launch(std::wstring(verb) + L" " + oid)) {
        ADD_FAILURE() << Narrow(tarvel.Error());
        return nullptr;
    }
    HWND dialog = tarvel.WaitForShownDialog(kStateWaitMs);
    if (!dialog) {
        ADD_FAILURE() << "Tarvel.exe " << Narrow(verb) << " showed no dialog (exit code "
                      << tarvel.WaitForExit(0) << ", -1 while it runs); its log:\n"
                      << tarvel.ReadLog();
        return nullptr;
    }
    EXPECT_TRUE(Inside(dialog, edition.screen)) << Narrow(shot);
    // The picture is for a person: it is taken once the dialog has drawn.
    EXPECT_TRUE(WaitForFinishedView(dialog)) << Narrow(shot);
    EXPECT_FALSE(
        tarvel.Screenshot(std::wstring(L"e2e-dialogs-") + edition.name + L"-" + shot).empty());
    return dialog;
}

void ClosePage(TarvelHarness& tarvel, HWND page)
{
    PostMessageW(page, WM_COMMAND, kCmdClosePage, 0);
    EXPECT_EQ(0, tarvel.WaitForExit());
}

void PressBack(HWND window)
{
    const LPARAM scan = MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC) << 16;
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 1 | scan);
    PostMessageW(window, WM_KEYUP, VK_ESCAPE, 1 | scan | (1u << 30) | (1u << 31));
}

class Dialogs : public testing::TestWithParam<Edition> {};

// The details page of an appointment: on the screen, its menu on the screen,
// and Back with the menu open closes the menu alone.
TEST_P(Dialogs, TheDetailsPageSitsOnTheScreenAndBackClosesOnlyItsMenu)
{
    const Edition& edition = GetParam();
    TarvelHarness tarvel;
    MakeDevice(tarvel, edition);
    HWND page = ShowItem(tarvel, edition, L"open", "Dentist", L"details");
    ASSERT_NE(nullptr, page);
    EXPECT_NE(nullptr, FindWindowExW(page, nullptr, L"DISPLAYCLASS", nullptr));

    HWND menu = OpenRightMenu(tarvel, page);
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(Inside(menu, edition.screen));
    EXPECT_FALSE(
        tarvel.Screenshot(std::wstring(L"e2e-dialogs-") + edition.name + L"-details-menu").empty());
    PressBack(menu);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(menu); }, kStateWaitMs));
    // The release of Back comes after the press that closed the menu: the
    // page has had it once its pixels hold.
    WaitForFinishedView(page);
    EXPECT_TRUE(IsWindow(page)) << "Back closed the page along with its menu";
    EXPECT_TRUE(tarvel.IsRunning());
    ClosePage(tarvel, page);
}

// A series' page: its recurrence sentence and labels read whole.
TEST_P(Dialogs, TheDetailsOfASeriesShowOnTheScreen)
{
    const Edition& edition = GetParam();
    TarvelHarness tarvel;
    MakeDevice(tarvel, edition);
    HWND page = ShowItem(tarvel, edition, L"open", "Daily stand-up", L"series");
    ASSERT_NE(nullptr, page);
    ClosePage(tarvel, page);
}

TEST_P(Dialogs, TheEditorAndTheOptionsListShowOnTheScreen)
{
    const Edition& edition = GetParam();
    TarvelHarness tarvel;
    MakeDevice(tarvel, edition);
    HWND editor = ShowItem(tarvel, edition, L"edit", "Dentist", L"editor");
    ASSERT_NE(nullptr, editor);
    ClosePage(tarvel, editor);

    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    HWND main = tarvel.MainWindow();
    PostMessageW(main, WM_KEYUP, VK_DOWN, 0);
    ASSERT_TRUE(WaitFor([&] { return FindShownView(main) != nullptr; }, 15000));
    PostMessageW(main, WM_COMMAND, kCmdOptions, 0);
    HWND viewPage = tarvel.WaitForShownDialog();
    ASSERT_NE(nullptr, viewPage);
    PostMessageW(viewPage, WM_COMMAND, kCmdAllOptions, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(viewPage); }, kStateWaitMs));
    HWND options = tarvel.WaitForShownDialog();
    ASSERT_NE(nullptr, options);
    EXPECT_TRUE(Inside(options, edition.screen));
    EXPECT_TRUE(WaitForFinishedView(options));
    EXPECT_FALSE(
        tarvel.Screenshot(std::wstring(L"e2e-dialogs-") + edition.name + L"-options").empty());
    PostMessageW(options, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(options); }, kStateWaitMs));
    EXPECT_EQ(1, tarvel.Stop());
}

// The verbs take an oid as the device tool shows it, and say so when no item
// has the oid they were given.
TEST_P(Dialogs, AnUnknownOidIsReportedOnTheScreen)
{
    const Edition& edition = GetParam();
    TarvelHarness tarvel;
    MakeDevice(tarvel, edition);
    ASSERT_TRUE(tarvel.Launch(L"open 3221225000"));
    HWND box = tarvel.WaitForMessageBox(L"Tarvel");
    ASSERT_NE(nullptr, box);
    EXPECT_NE(std::wstring::npos, TarvelHarness::MessageBoxText(box).find(L"3221225000"));
    EXPECT_TRUE(Inside(box, edition.screen));
    EXPECT_FALSE(
        tarvel.Screenshot(std::wstring(L"e2e-dialogs-") + edition.name + L"-unknown-oid").empty());
    TarvelHarness::Answer(box, IDOK);
    EXPECT_EQ(0, tarvel.WaitForExit());

    std::string oid;
    ASSERT_TRUE(tarvel.RunDeviceTool(L"add", L"task \"subject=Call the plumber\"", &oid)) << oid;
    oid.erase(oid.find_last_not_of("\r\n") + 1);
    ASSERT_TRUE(tarvel.Launch(L"open " + std::wstring(oid.begin(), oid.end())));
    HWND page = tarvel.WaitForShownDialog();
    ASSERT_NE(nullptr, page);
    PostMessageW(page, WM_COMMAND, kCmdClosePage, 0);
    EXPECT_EQ(0, tarvel.WaitForExit());
}

INSTANTIATE_TEST_SUITE_P(Editions, Dialogs, testing::ValuesIn(kEditions),
                         [](const testing::TestParamInfo<Edition>& info) {
                             return std::string(info.param.name[0] == L'p' ? "PocketPC"
                                                                           : "Smartphone");
                         });

} // namespace
