/*
 * Runs the options menu dialog through a DialogDriver and checks its rows, the dialogs they open,
 * how it closes and when a view switch is posted. The steps are queued before Show is called,
 * because Show returns only after the dialog has closed. The number given with a step is the
 * nesting depth it waits for: 1 is the options dialog, 2 a page opened from it, 3 a page opened
 * from that page. The fixture adds a main window to the shared page set-up, so that posted
 * WM_SWITCH_VIEW messages can be read back afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dialogs/about/CAboutDialog.h"
#include "Dialogs/categories/CCategoriesDialog.h"
#include "Dialogs/optbase/CColorSettingsDialog.h"
#include "Dialogs/pages/CalendarOptionsPage.h"
#include "Dialogs/pages/GeneralOptionsPage.h"
#include "Dialogs/pages/PreviewOptionsPage.h"
#include "Dialogs/pages/RemindersOptionsPage.h"
#include "Dialogs/templates/TemplateChooser.h"
#include "Dialogs/pages/OptionsMenuDialog.h"
#include "Dialogs/pages/ThemesPage.h"
#include "Dialogs/pages/ViewOrderPage.h"
#include "Views/base/ViewIds.h"
#include "core/AppMessages.h"
#include "tests/support/DialogDriver.h"
#include "tests/Dialogs/pagesa/PagesFixture.h"

using namespace tarvel::test;

namespace {

// A main window that only collects what is posted to it.
class OptionsDialog : public PagesTest {
protected:
    // The base set-up comes first because App() is used on the application it has prepared.
    // HWND_MESSAGE makes the window message-only: it is never shown, but it can still be posted
    // to.
    void SetUp() override
    {
        PagesTest::SetUp();
        m_main = CreateWindowExW(0, L"STATIC", L"main", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 nullptr, nullptr);
        App().SetMainWindow(m_main);
    }
    // The application lets go of the handle before the window is destroyed, so it never holds the
    // handle of a dead window. The base tear-down runs last, in the reverse order of SetUp.
    void TearDown() override
    {
        App().SetMainWindow(nullptr);
        DestroyWindow(m_main);
        PagesTest::TearDown();
    }
    // The view ids of the WM_SWITCH_VIEW messages posted to the main window.
    std::vector<WPARAM> Switches()
    {
        std::vector<WPARAM> views;
        MSG msg;
        // The filter takes nothing but WM_SWITCH_VIEW for this window, and PM_REMOVE takes it off
        // the queue, so a second call returns only what was posted since the first.
        while (PeekMessageW(&msg, m_main, WM_SWITCH_VIEW, WM_SWITCH_VIEW, PM_REMOVE))
            views.push_back(msg.wParam);
        return views;
    }
    // The window's user data is read as a CBaseDialog pointer, and dynamic_cast then tests the
    // real type. A window with no user data gives false, as the cast of a null pointer is null.
    template <class Dialog> static bool Is(HWND dialog)
    {
        return dynamic_cast<Dialog*>(reinterpret_cast<CBaseDialog*>(
                   GetWindowLongPtrW(dialog, GWLP_USERDATA))) != nullptr;
    }

    // Owned by the fixture: created in SetUp and destroyed in TearDown.
    HWND m_main = nullptr;
};

TEST_F(OptionsDialog, RowsNameTheAreasThenEveryView)
{
    std::vector<DWORD> rows;
    std::wstring about;
    // Two views are switched on, Agenda before Today, so the rows must follow this order and not
    // the default one. The temporary vector lives until the call returns, which keeps the pointer
    // from data() valid.
    App().GetViewManager().SetViewOrder(0, std::vector<int>{kViewAgenda, kViewToday}.data(), 2);
    DialogDriver driver;
    driver
        .At(1,
            [&](HWND dialog) {
                rows = RowIds(dialog);
                about = PageOf(dialog)->GetList().GetRowAt(0)->label;
            })
        .Command(1, kCmdDialogOk);
    OptionsMenuDialog dialog;
    EXPECT_EQ(1, dialog.Show(nullptr));
    // A view's row id is its view id combined with this flag, which tells it from the ids of the
    // area rows.
    const DWORD view = kRowViewFlag;
    // Switched-off views are listed too, after the switched-on ones.
    EXPECT_EQ((std::vector<DWORD>{kRowAbout, kRowGeneral, kRowColors, kRowCategories, kRowTemplates,
                                  kRowThemes, kRowCalendar, kRowReminders, kRowPreview,
                                  view | kViewAgenda, view | kViewToday, view | kViewWeek,
                                  view | kViewMonth, view | kViewTasks, view | kViewContacts,
                                  view | kViewSearch}),
              rows);
    EXPECT_EQ(L"About Tarvel\u00AE", about);
}

TEST_F(OptionsDialog, OkCancelAndBackAllCloseWithOne)
{
    for (int how = 0; how < 3; ++how) {
        DialogDriver driver;
        if (how == 0)
            driver.Command(1, kCmdDialogOk);
        else if (how == 1)
            driver.Command(1, IDCANCEL);
        else
            driver.Key(1, VK_ESCAPE);
        OptionsMenuDialog dialog;
        EXPECT_EQ(1, dialog.Show(nullptr)) << how;
        EXPECT_FALSE(driver.TimedOut()) << how;
    }
    // No run touched the views, so none of the three ways of closing may post a switch.
    EXPECT_TRUE(Switches().empty());
}

TEST_F(OptionsDialog, EndingWithAllOptionsRunsTheDialogOnceMore)
{
    int runs = 0;
    DialogDriver driver;
    driver
        .At(1,
            [&](HWND dialog) {
                ++runs;
                // Ending with this command makes Show start the dialog again instead of returning.
                // The second run replaces the first, so the next step waits at depth 1 too.
                PostMessageW(dialog, WM_COMMAND, kCmdAllOptions, 0);
            })
        .At(1,
            [&](HWND dialog) {
                ++runs;
                PostMessageW(dialog, WM_COMMAND, kCmdDialogOk, 0);
            });
    OptionsMenuDialog dialog;
    EXPECT_EQ(1, dialog.Show(nullptr));
    EXPECT_EQ(2, runs);
}

TEST_F(OptionsDialog, TheAboutRowAndTheAboutCommandOpenTheAboutDialog)
{
    int aboutOpened = 0;
    auto closeAbout = [&](HWND dialog) {
        // The bool adds 1 only if the dialog at depth 2 really is the About dialog; another dialog
        // would be closed as well but not counted.
        aboutOpened += Is<CAboutDialog>(dialog);
        PostMessageW(dialog, WM_COMMAND, kCmdDialogOk, 0);
    };
    DialogDriver driver;
    driver.At(1, [](HWND dialog) { ActivateRow(dialog, kRowAbout); })
        .At(2, closeAbout)
        .Command(1, kCmdOptionsAbout)
        .At(2, closeAbout)
        .Command(1, kCmdDialogOk);
    OptionsMenuDialog dialog;
    dialog.Show(nullptr);
    EXPECT_EQ(2, aboutOpened);
    EXPECT_TRUE(driver.Finished());
}

TEST_F(OptionsDialog, EachAreaRowOpensItsPage)
{
    // Each row is paired with an instance of Is for the expected class, held as a plain function
    // pointer so that one loop can check them all.
    struct Case {
        DWORD row;
        bool (*is)(HWND);
    } cases[] = {
        {kRowGeneral, Is<GeneralOptionsPage>},
        {kRowColors, Is<CColorSettingsDialog>},
        {kRowCategories, Is<CCategoriesDialog>},
        {kRowTemplates, Is<TemplateChooser>},
        {kRowThemes, Is<ThemesPage>},
        {kRowCalendar, Is<CalendarOptionsPage>},
        {kRowReminders, Is<RemindersOptionsPage>},
        {kRowPreview, Is<PreviewOptionsPage>},
    };
    for (const Case& c : cases) {
        bool opened = false;
        DialogDriver driver;
        driver.At(1, [&](HWND dialog) { ActivateRow(dialog, c.row); })
            .At(2,
                [&](HWND dialog) {
                    opened = c.is(dialog);
                    // Escape closes the page and leads back to the options dialog, where the next
                    // step runs at depth 1.
                    PostKey(dialog, VK_ESCAPE);
                })
            .At(1, [&](HWND dialog) {
                // The list has the focus again.
                EXPECT_EQ(PageOf(dialog)->GetList().GetWindow(), GetFocus()) << c.row;
                PostMessageW(dialog, WM_COMMAND, kCmdDialogOk, 0);
            });
        OptionsMenuDialog dialog;
        dialog.Show(nullptr);
        EXPECT_TRUE(opened) << c.row;
        EXPECT_TRUE(driver.Finished()) << c.row;
    }
}

TEST_F(OptionsDialog, AChangedCurrentViewIsShownOnceTheDialogCloses)
{
    // Options, General, view order: Today, the current view, switched off.
    DialogDriver driver;
    // Three dialogs are open at the deepest point. Depth 3 is closed with OK before depth 2, and
    // the last step at depth 1 runs while the options dialog is still open.
    driver.At(1, [](HWND dialog) { ActivateRow(dialog, kRowGeneral); })
        .At(2, [](HWND dialog) { ActivateRow(dialog, kRowViewOrder); })
        .At(3, [](HWND dialog) { StepRow(dialog, kViewToday); })
        .Command(3, kCmdDialogOk)
        .Command(2, kCmdDialogOk)
        .At(1, [&](HWND dialog) {
            // Nothing is posted while the options dialog is open.
            EXPECT_TRUE(Switches().empty());
            PostMessageW(dialog, WM_COMMAND, kCmdDialogOk, 0);
        });
    OptionsMenuDialog dialog;
    dialog.Show(nullptr);
    EXPECT_TRUE(driver.Finished());
    // Today was first and current, so switching it off makes the next view, Agenda, current.
    // Exactly one message carries its id.
    EXPECT_EQ(std::vector<WPARAM>{kViewAgenda}, Switches());
}

} // namespace
