#include <gtest/gtest.h>

#include "tests/platform/RectAssert.h"

#include <string>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;

namespace tarvel::test {
namespace {

constexpr WORD kSoftKeysId = 0x0441;
constexpr wchar_t kLinksCaption[] = L"Default Programs";

struct Edition {
    const wchar_t* name;
    const wchar_t* profile;
    RECT screen;
    bool softKeys;
};

const Edition kEditions[] = {
    {L"pocketpc", L"--profile Device.Edition=PocketPC", {0, 0, 240, 320}, false},
    {L"smartphone",
     L"--profile Device.Edition=Smartphone --profile Device.ScreenWidth=176 "
     L"--profile Device.ScreenHeight=220",
     {0, 0, 176, 220},
     true},
};

class MessageBoxesE2E : public ::testing::TestWithParam<Edition> {
protected:
    void TearDown() override
    {
        if (tarvel.IsRunning())
            tarvel.Stop();
    }
    TarvelHarness tarvel;
};

// The first start's question lies on the screen with both its answers: its
// buttons on a Pocket PC, the soft keys on a Smartphone, where the right soft
// key answers No; the program goes on without taking the links.
TEST_P(MessageBoxesE2E, TheFirstStartQuestionIsAnsweredOnTheScreen)
{
    const Edition& edition = GetParam();
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", edition.profile));
    ASSERT_TRUE(tarvel.Start()) << Narrow(tarvel.Error());
    HWND box = tarvel.WaitForMessageBox(kLinksCaption);
    ASSERT_NE(nullptr, box);
    EXPECT_NE(std::wstring::npos, TarvelHarness::MessageBoxText(box).find(L"Tarvel"));
    // The box has its text before it has placed and shown its buttons.
    WaitForFinishedView(box);
    const RECT outer = WindowRectOf(box);
    EXPECT_TRUE(Inside(outer, edition.screen))
        << outer.left << "," << outer.top << " - " << outer.right << "," << outer.bottom;
    EXPECT_TRUE(Inside(WindowRectOf(GetDlgItem(box, 0xFFFF)), outer));
    if (edition.softKeys) {
        HWND keys = GetDlgItem(box, kSoftKeysId);
        EXPECT_EQ(L"Yes\tNo", TarvelHarness::WindowText(keys));
        EXPECT_TRUE(Inside(WindowRectOf(keys), outer));
        EXPECT_EQ(nullptr, GetDlgItem(box, IDNO)) << "no buttons beside the soft keys";
    } else {
        for (int id : {IDYES, IDNO}) {
            HWND button = GetDlgItem(box, id);
            EXPECT_TRUE(button && IsWindowVisible(button) && Inside(WindowRectOf(button), outer))
                << id;
        }
    }
    tarvel.Screenshot(std::wstring(L"messagebox-") + edition.name + L"-default-programs");

    if (edition.softKeys) {
        PostMessageW(box, WM_KEYDOWN, VK_F2, 0x003C0001);
        PostMessageW(box, WM_KEYUP, VK_F2, 0xC03C0001);
    } else {
        PostMessageW(GetDlgItem(box, IDNO), BM_CLICK, 0, 0);
    }
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }, kStateWaitMs));
    // No takes nothing over, so no confirmation stops the first start on its
    // way to the first view.
    EXPECT_TRUE(WaitFor([&] { return FindShownView(tarvel.MainWindow()) != nullptr; }, kStateWaitMs));
    EXPECT_EQ(nullptr, tarvel.WaitForMessageBox(kLinksCaption, 0));
}

INSTANTIATE_TEST_SUITE_P(Editions, MessageBoxesE2E, ::testing::ValuesIn(kEditions),
                         [](const ::testing::TestParamInfo<Edition>& info) {
                             return Narrow(info.param.name);
                         });

} // namespace
} // namespace tarvel::test
