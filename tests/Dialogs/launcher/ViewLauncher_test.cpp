/*
 * Tests the launcher's layout as a plain calculation and then the launcher itself as a modal
 * dialog. Each dialog test creates a DialogDriver with its script before opening the launcher,
 * because the opening call returns only once the dialog has closed. The script moves through the
 * icon grid with arrow keys and confirms with IDOK, and the test then compares the returned view
 * or entry. The fixture supplies seven views with the Agenda current, and a message box hook that
 * records each question and declines it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Dialogs/launcher/ViewLauncher.h"
#include "Views/base/CViewManager.h"
#include "Views/base/ViewManagerAccess.h"
#include "Views/agenda/CView_Agenda.h"
#include "Views/contacts/CView_Contacts.h"
#include "Views/month/CView_Month.h"
#include "Views/search/CView_Search.h"
#include "Views/tasks/CView_Tasks.h"
#include "Views/today/CView_Today.h"
#include "Views/week/CView_Week.h"
#include "Views/base/ViewIds.h"
#include "core/AppServices.h"
#include "app/CApplication.h"
#include "core/LanguageModule.h"
#include "tests/support/DialogDriver.h"

namespace {

using tarvel::test::DialogDriver;

TEST(LauncherLayout, IconsShrinkForManyEntriesOnShortScreensAndWideScreensGetFourColumns)
{
    struct Case {
        int views;
        bool keeper, notes, update;
        int dpiY, height;
        bool landscape;
        LauncherLayout expected;
    };
    // The count is the views plus one for each flag that is set, so 7 views with all three give
    // 10. The icon size starts from the vertical dpi, 32 at 96, 44 at 131 and 64 at 192, and drops
    // one step where many entries meet a short screen.
    const Case cases[] = {
        {7, false, true, false, 131, 240, true, {8, 32, 3}},  // 44 shrinks to 32
        {7, false, false, false, 96, 320, false, {7, 32, 3}}, // tall enough: kept
        {6, false, false, false, 131, 240, true, {6, 44, 3}}, // few entries: kept
        {7, false, false, false, 96, 240, true, {7, 32, 3}},  // 32 shrinks only below 240
        {7, false, false, false, 96, 220, true, {7, 22, 3}},
        {7, true, true, true, 192, 240, true, {10, 44, 4}},  // 64 shrinks to 44
        {7, true, true, true, 192, 640, false, {10, 64, 3}}, // portrait keeps 3 columns
        {7, true, true, false, 96, 320, true, {9, 32, 3}},
    };
    for (const Case& c : cases) {
        LauncherLayout layout = ChooseLauncherLayout(c.views, c.keeper, c.notes, c.update, c.dpiY,
                                                     c.height, c.landscape);
        EXPECT_EQ(layout.count, c.expected.count) << c.views << " " << c.dpiY << " " << c.height;
        EXPECT_EQ(layout.iconSize, c.expected.iconSize) << c.dpiY << " " << c.height;
        EXPECT_EQ(layout.columns, c.expected.columns) << c.dpiY << " " << c.height;
    }
}

// A step on the launcher once it shows, with its icon grid.
DialogDriver::Step OnLauncher(std::function<void(HWND dialog, HWND grid)> action)
{
    // The action is captured by value because the step runs long after this function has returned.
    return [action](HWND dialog) {
        HWND grid = GetDlgItem(dialog, 2000);
        // Answering false makes the driver try the step again, so no key is sent before the grid
        // is there.
        if (!IsWindowVisible(dialog) || !grid)
            return false;
        action(dialog, grid);
        return true;
    };
}

// Keys are sent rather than posted, so the selection has moved by the time this returns and Choose
// can follow at once.
void Press(HWND grid, UINT key, int times = 1)
{
    for (int i = 0; i < times; ++i)
        SendMessageW(grid, WM_KEYDOWN, key, 0);
}

void Choose(HWND dialog)
{
    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
}

// The hook is a plain function without a context, so it leaves its texts here for the tests; SetUp
// empties the list.
std::vector<std::wstring> g_shown;

int AnswerNo(HWND, const wchar_t* text, const wchar_t*, UINT)
{
    g_shown.push_back(text);
    return IDNO;
}

class Launcher : public testing::Test {
protected:
    void SetUp() override
    {
        // Loaded only when no module is set, and TearDown leaves it in place for the tests that
        // follow.
        if (!GetLanguageModuleHandle())
            SetLanguageModuleHandle(LoadLanguageModule(kFallbackLanguage));
        for (CViewBase* view : std::initializer_list<CViewBase*>{&today, &agenda, &week, &month,
                                                                 &tasks, &contacts, &search})
            manager.AddView(view);
        // The arrow key counts in the tests rest on this order: Today comes first, then the
        // Agenda, the Week and the Month.
        const int order[] = {2, 1, 3, 6, 8, 9, 11};
        manager.SetViewOrder(kViewAgenda, order, 7);
        SetAppMessageBoxHook(AnswerNo);
        g_shown.clear();
        // The options belong to the application and outlive a test. With these values the grid
        // holds the seven views alone; a test that wants a further entry turns it on itself.
        App().SafrelLink.SetValue(0);
        App().UpdatesCheckInterval.SetValue(0);
        App().UpdatesAvailable.SetValue(0);
    }
    void TearDown() override
    {
        SetAppMessageBoxHook(nullptr);
        App().SafrelLink.SetValue(1);
    }
    static AppOptions& App() { return GetApp()->GetOptions().App; }

    CView_Tasks tasks;
    CView_Contacts contacts;
    CView_Week week;
    CView_Agenda agenda;
    CView_Month month;
    CView_Today today;
    CView_Search search;
    // Declared after the views, whose addresses it is given, so it is destroyed before them;
    // ViewManagerAccess needs it in turn and comes last.
    CViewManager manager;
    ViewManagerAccess views{&manager};
};

TEST_F(Launcher, AChosenViewIsReturnedAndTheBackKeyChoosesNothing)
{
    {
        DialogDriver script({OnLauncher([](HWND dialog, HWND grid) {
            ASSERT_TRUE(grid);
            Press(grid, VK_RIGHT); // from the current view, the Agenda, to the Week
            // A rotation rebuilds the entries and keeps the selection.
            SendMessageW(dialog, WM_SETTINGCHANGE, 0x3002, 0);
            EXPECT_TRUE(IsWindowVisible(dialog));
            Press(grid, VK_RIGHT); // on to the Month
            Choose(dialog);
        })});
        EXPECT_EQ(manager.OpenViewLauncher(nullptr), kViewMonth);
    }
    {
        DialogDriver script({OnLauncher([](HWND dialog, HWND) {
            // The Back key arrives as a hotkey message with Escape in the high word and the key-up
            // modifier in the low word.
            SendMessageW(dialog, WM_HOTKEY, 0, MAKELPARAM(MOD_KEYUP, VK_ESCAPE));
        })});
        EXPECT_EQ(ViewLauncher::ShowViewLauncher(nullptr, &views), 0);
    }
    {
        DialogDriver script({OnLauncher([](HWND dialog, HWND) {
            SendMessageW(dialog, WM_HOTKEY, 0, MAKELPARAM(MOD_KEYUP, VK_ESCAPE));
        })});
        // Still the Agenda although the first launcher returned the Month: that call reported the
        // choice without changing the current view here.
        EXPECT_EQ(manager.OpenViewLauncher(nullptr), kViewAgenda) << "nothing chosen: no switch";
    }
}

TEST_F(Launcher, DecliningThePasswordKeepersPromotionRemovesItsEntry)
{
    App().SafrelLink.SetValue(1);
    {
        // From the Agenda past the other five views to the promotion entry.
        DialogDriver script({OnLauncher([](HWND dialog, HWND grid) {
            // The Agenda is at index 1, so six steps reach index 7, the eighth entry.
            Press(grid, VK_RIGHT, 6);
            Choose(dialog);
        })});
        EXPECT_EQ(ViewLauncher::ShowViewLauncher(nullptr, &views), kLauncherPasswordKeeper);
    }
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_NE(g_shown[0].find(L"Would you like to try Safrel Pro?"), std::wstring::npos);
    // The refusal is kept in the option, which is why the next launcher has no such entry.
    EXPECT_EQ(App().SafrelLink.GetValue(), 0);
    {
        DialogDriver script({OnLauncher([](HWND dialog, HWND grid) {
            Press(grid, VK_RIGHT, 6);
            Choose(dialog);
        })});
        // Seven entries now: the same steps wrap round to the first view.
        EXPECT_EQ(ViewLauncher::ShowViewLauncher(nullptr, &views), kViewToday);
    }
    // Still one: the second launcher asked nothing.
    EXPECT_EQ(g_shown.size(), 1u);
}

TEST_F(Launcher, TheUpdateEntryChecksAgainBeforeOffering)
{
    App().UpdatesCheckInterval.SetValue(1);
    App().UpdatesAvailable.SetValue(1);
    DialogDriver script({OnLauncher([](HWND dialog, HWND grid) {
        // The promotion is off here, so the update entry is the eighth and takes the same six
        // steps.
        Press(grid, VK_RIGHT, 6);
        Choose(dialog);
    })});
    EXPECT_EQ(ViewLauncher::ShowViewLauncher(nullptr, &views), kLauncherUpdate);
    // The check asks first; declined, it reads nothing.
    ASSERT_EQ(g_shown.size(), 1u);
    // The expected text is built from the string resource, so the comparison holds for whichever
    // language module is loaded.
    wchar_t question[512];
    _snwprintf(question, 512, GetResString(18999), GetProductName());
    EXPECT_EQ(g_shown[0], question);
}

} // namespace
