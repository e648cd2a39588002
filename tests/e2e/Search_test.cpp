#include <gtest/gtest.h>

#include <string>

#include "tests/support/TarvelHarness.h"

using tarvel::test::kStateWaitMs;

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

// A shown menu of the menu's program other than that one: its submenu.
HWND OtherShownMenu(HWND menu)
{
    struct Search {
        HWND menu;
        DWORD pid;
        HWND found;
    } search{menu, 0, nullptr};
    GetWindowThreadProcessId(menu, &search.pid);
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            DWORD pid = 0;
            GetWindowThreadProcessId(window, &pid);
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (window != s->menu && pid == s->pid && wcscmp(name, L"#32768") == 0 &&
                IsWindowVisible(window)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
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
    EXPECT_TRUE(WaitFor([&] { return EditText(edit) == L"Insurance"; }, kStateWaitMs))
        << Narrow(EditText(edit));
    Key(edit, VK_RETURN);
    // The band is read off a finished frame: one read while a frame reached
    // the screen once gave a band that no later frame matched.
    ASSERT_TRUE(WaitForFinishedView(list)) << "the search did not end: " << AskViewState(list);
    Band first = SettledBand(list);
    ASSERT_GE(first.top, 0) << "no result selected";
    tarvel.Screenshot(L"search-" + Name() + L"-found");

    // The dentist by its notes, then the renewal task by its subject: Down
    // from the edit box selects the first, Down again the second, and no third.
    // Each key is handled before the next is posted, as a person's would be.
    Key(edit, VK_DOWN);
    ASSERT_TRUE(WaitForIdleView(list));
    Key(list, VK_DOWN);
    Band second = WaitForOtherBand(list, first);
    EXPECT_GT(second.top, first.bottom);
    Key(list, VK_DOWN);
    EXPECT_EQ(WaitForOtherBand(list, second), second) << "two results";
    Key(list, VK_UP);
    EXPECT_EQ(WaitForOtherBand(list, second), first);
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
                menu = tarvel.WaitForWindow(L"#32768", 0);
                return menu && IsWindowVisible(menu);
            },
            4000);
    }
    EXPECT_TRUE(shown);
    if (!menu)
        return;
    WaitForFinishedView(menu);
    tarvel.Screenshot(L"search-" + Name() + L"-menu");
    // The third item opens the match options, contains and all items marked.
    // A Smartphone's soft-key menu opens on its first item.
    const int downs = Name() == L"smartphone" ? 2 : 3;
    for (int i = 0; i < downs; ++i)
        PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RIGHT, 0);
    HWND options = nullptr;
    EXPECT_TRUE(WaitFor(
        [&] {
            options = OtherShownMenu(menu);
            return options != nullptr;
        },
        kStateWaitMs))
        << "no match options";
    if (options)
        WaitForFinishedView(options);
    tarvel.Screenshot(L"search-" + Name() + L"-match");
    for (int i = 0; i < 2; ++i)
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
}

INSTANTIATE_TEST_SUITE_P(Profiles, SearchE2E,
                         ::testing::Values(L"Device.Edition=PocketPC",
                                           L"Device.Edition=Smartphone"));

} // namespace
} // namespace tarvel::test
