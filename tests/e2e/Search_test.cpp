#include <gtest/gtest.h>

#include <string>

#include "tests/support/TarvelHarness.h"

namespace tarvel::test {
namespace {

std::wstring EditText(HWND edit)
{
    wchar_t text[128] = {};
    SendMessageW(edit, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text));
    return text;
}

HWND FindVisibleChild(HWND parent, const wchar_t* className)
{
    HWND child = parent ? FindWindowExW(parent, nullptr, className, nullptr) : nullptr;
    return child && IsWindowVisible(child) ? child : nullptr;
}

class SearchE2E : public ::testing::TestWithParam<const wchar_t*> {
protected:
    void TearDown() override
    {
        if (tarvel.IsRunning())
            tarvel.Stop();
    }
    bool StartOnSearch()
    {
        if (!WriteBytes(tarvel.AppFile(L"tarvel.dat"),
                        OptionsFileBytes(L"App.SplashDelay=0\r\n")) ||
            !tarvel.Start(L"goto search"))
            return false;
        // A key ends the splash at once.
        PostMessageW(tarvel.MainWindow(), WM_KEYUP, VK_DOWN, 0);
        if (!WaitFor(
                [&] {
                    view = FindVisibleChild(tarvel.MainWindow(), L"Tvl:Search");
                    edit = FindVisibleChild(view, L"CAPEDIT");
                    list = FindVisibleChild(view, L"Crv.MobileCalendarList");
                    return view && edit && list;
                },
                20000)) {
            tarvel.Screenshot(L"search-" + Name() + L"-no-view");
            ADD_FAILURE() << "no Search view with its edit box and list";
            return false;
        }
        return true;
    }
    std::wstring Name() const
    {
        return std::wstring(GetParam()).find(L"Smartphone") != std::wstring::npos ? L"smartphone"
                                                                                  : L"pocketpc";
    }
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text)
            PostMessageW(edit, WM_CHAR, c, 1);
    }

    TarvelHarness tarvel;
    HWND view = nullptr;
    HWND edit = nullptr;
    HWND list = nullptr;
};

// A word of the dentist appointment's notes finds it; Down goes from the edit
// box to the result and Enter opens its details.
TEST_P(SearchE2E, FindsASampleAppointmentByAWordOfItsNotesAndOpensIt)
{
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", L"--sample --profile " + std::wstring(GetParam())));
    ASSERT_TRUE(StartOnSearch()) << Narrow(tarvel.Error());
    tarvel.Screenshot(L"search-" + Name() + L"-empty");

    Type(L"insurance");
    EXPECT_TRUE(WaitFor([&] { return EditText(edit) == L"Insurance"; }, 10000))
        << Narrow(EditText(edit));
    Key(edit, VK_RETURN);
    Band first;
    EXPECT_TRUE(WaitFor([&] { return (first = SelectedBand(list)).top >= 0; }, 20000))
        << "no result selected";
    tarvel.Screenshot(L"search-" + Name() + L"-found");

    // The dentist by its notes, then the renewal task by its subject: Down
    // from the edit box selects the first, Down again the second, and no third.
    Key(edit, VK_DOWN);
    Sleep(300);
    Key(list, VK_DOWN);
    Band second;
    EXPECT_TRUE(WaitFor([&] { return (second = SelectedBand(list)).top > first.bottom; }, 10000));
    Key(list, VK_DOWN);
    Sleep(500);
    EXPECT_EQ(SelectedBand(list), second) << "two results";
    Key(list, VK_UP);
    EXPECT_TRUE(WaitFor([&] { return SelectedBand(list) == first; }, 10000));
    Key(list, VK_RETURN);
    HWND details = tarvel.WaitForShownDialog();
    ASSERT_TRUE(details) << "no details dialog";
    tarvel.Screenshot(L"search-" + Name() + L"-details");
    PostMessageW(details, WM_COMMAND, IDCANCEL, 0);
}

// The right soft key opens the view's menu: search, clear and the match
// options above the options and exit.
TEST_P(SearchE2E, RightSoftKeyOpensTheSearchMenu)
{
    ASSERT_TRUE(tarvel.RunDeviceTool(L"create", L"--profile " + std::wstring(GetParam())));
    ASSERT_TRUE(StartOnSearch()) << Narrow(tarvel.Error());
    // The start-up bar gives way to the view's own bar after the first view
    // switch: a tap that met the old one is tried again on the new one.
    HWND menu = nullptr;
    bool shown = false;
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        HWND bar = FindSoftKeyBar(tarvel.MainWindow());
        ASSERT_TRUE(bar);
        RECT keys{};
        GetClientRect(bar, &keys);
        Tap(bar, keys.right * 3 / 4, keys.bottom / 2);
        shown = WaitFor(
            [&] {
                menu = FindWindowW(L"#32768", nullptr);
                return menu && IsWindowVisible(menu);
            },
            4000);
    }
    EXPECT_TRUE(shown);
    Sleep(300);
    tarvel.Screenshot(L"search-" + Name() + L"-menu");
    if (!menu)
        return;
    // The third item opens the match options, contains and all items marked.
    for (UINT key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT})
        PostMessageW(menu, WM_KEYDOWN, key, 0);
    Sleep(500);
    tarvel.Screenshot(L"search-" + Name() + L"-match");
    for (int i = 0; i < 2; ++i)
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, SearchE2E,
                         ::testing::Values(L"Device.Edition=PocketPC",
                                           L"Device.Edition=Smartphone"));

} // namespace
} // namespace tarvel::test
