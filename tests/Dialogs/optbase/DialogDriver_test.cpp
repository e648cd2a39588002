/*
 * Tests the driver on a bare modal dialog: steps are retried until they answer true, and a dialog
 * that has to be ended by the driver is reported as a test failure.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/support/DialogDriver.h"

using tarvel::test::DialogDriver;

namespace {

INT_PTR CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// A modal dialog that answers nothing itself: only a step can end it.
INT_PTR RunPlainDialog()
{
    // The three zero words after the template stand for no menu, the default class and an empty
    // title.
    struct {
        DLGTEMPLATE dialog;
        WORD menu, windowClass, title;
    } plain = {};
    plain.dialog.style = WS_POPUP | WS_VISIBLE | WS_CAPTION;
    plain.dialog.cx = 100;
    plain.dialog.cy = 60;
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &plain.dialog, nullptr,
                                   PlainDialogProc, 0);
}

} // namespace

TEST(DialogDriver, StepsRunInTheDialogsLoopAndADialogLeftOpenFailsTheTest)
{
    {
        DialogDriver driver;
        int waits = 0;
        // The first step answers false twice, so Check runs only after its third call.
        driver.Then([&](HWND) { return ++waits == 3; }).Check([](HWND dialog) {
            EndDialog(dialog, 7);
        });
        EXPECT_EQ(RunPlainDialog(), 7);
        EXPECT_EQ(waits, 3);
        EXPECT_TRUE(driver.Finished());
        EXPECT_EQ(driver.OpenedCount(), 1);
        EXPECT_FALSE(driver.TimedOut());
    }
    // Expects exactly one failure, so the checks inside the block must themselves pass.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogDriver driver;
            driver.Idle().EndLeftOpenAfter(1000);
            EXPECT_EQ(RunPlainDialog(), DialogDriver::kAbandoned);
            EXPECT_TRUE(driver.TimedOut());
        },
        "had to end a dialog");
}
