/*
 * Runs the reminders page and the preview page as dialogs and checks their rows against the stored
 * options. The reminders page turns on/off switches into none flags when it opens, and the
 * switches match the flags again once it has closed. The preview page shows picture options by
 * file name and lets them be reset or chosen anew, in the last test through the file chooser it
 * opens. Values seen during the dialog are kept in locals and compared after Show has returned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <devicecompat.h>
#include <objbase.h>

#include "tests/support/DialogDriver.h"
#include "Dialogs/pages/PreviewOptionsPage.h"
#include "Dialogs/pages/RemindersOptionsPage.h"
#include "PageFixture.h"
#include "core/Pictures.h"
#include "tests/platform/PictureFiles.h"
#include "tests/support/TestSupport.h"

using namespace tarvel::test;

namespace {

using RemindersPage = PageTest;

TEST_F(RemindersPage, SwitchesFollowTheValuesChosen)
{
    RmdOptions& r = options().Rmd;
    // Starts with a switched-off reminder that still stores a value, the case in which opening has
    // to change something.
    r.ApptOn.SetValue(0);
    r.Appt.SetValue(5);
    r.TaskOn.SetValue(1);
    RemindersOptionsPage page;
    DialogDriver driver;
    bool apptNone = false;
    DWORD apptValue = 0;
    int rows = 0;
    // Read while the page is open, because choosing 30 minutes later clears the flag and
    // overwrites the value.
    driver.Idle(2).Check([&](HWND) {
        apptNone = r.Appt.IsNone();
        apptValue = r.Appt.GetValue();
        rows = page.GetList().GetRowCount();
    });
    // What the reminder and time dialogs do on 30 minutes and on none.
    driver.Then([&](HWND) {
        r.Appt.SetValue(30);
        r.Task.SetNone(true);
        return true;
    });
    driver.BackKey();
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ(3, rows);
    EXPECT_TRUE(apptNone);
    EXPECT_EQ(r.Appt.GetDefault(), apptValue);
    EXPECT_EQ(1, r.ApptOn.GetValue());
    EXPECT_EQ(30u, r.Appt.GetValue());
    EXPECT_EQ(0, r.TaskOn.GetValue());
}

TEST_F(RemindersPage, ResetAllKeepsTheNoneFlags)
{
    RmdOptions& r = options().Rmd;
    r.ApptOn.SetValue(1);
    r.Appt.SetValue(90);
    r.EventOn.SetValue(0);
    // Must exist before Show: it answers the reset's confirmation box, and its count proves that
    // the question came exactly once.
    MessageBoxAnswer answer(IDYES);
    RemindersOptionsPage page;
    DialogDriver driver;
    driver.Idle(2).Command(kCmdResetAll).Idle(1).BackKey();
    page.Show(nullptr);
    EXPECT_EQ(1, answer.Count());
    // The reset replaces the 90 minutes with the default but leaves on and off as they were:
    // appointments stay on and events stay off.
    EXPECT_EQ(r.Appt.GetDefault(), r.Appt.GetValue());
    EXPECT_EQ(1, r.ApptOn.GetValue());
    EXPECT_EQ(0, r.EventOn.GetValue());
}

class PreviewPage : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // The content is no real picture, which does not matter here: a row's name depends on the
        // file existing, not on its being readable.
        ASSERT_TRUE(WriteBytes(dir / L"Sunset.bmp", "a picture"));
        options().App.ImgApptPrv.SetText((dir / L"Sunset.bmp").c_str());
        options().App.ImgTaskPrv.SetText((dir / L"Sunset.bmp").c_str());
        // This file is not created, which gives the case of a path whose picture has gone.
        options().App.ImgNoItems.SetText((dir / L"gone.bmp").c_str());
    }

    // A copy of what a row displays, kept so that it can be compared after the dialog has closed.
    struct Shown {
        std::wstring text;
        BOOL arrow = FALSE;
    };
    static Shown RowOf(PreviewOptionsPage& page, DWORD id)
    {
        // An id without a row gives index -1 and then a null row. The marker text below keeps that
        // apart from a row whose text is empty.
        SettingsRow* row = page.GetList().GetRowAt(RowIndex(page, id));
        if (!row)
            return {L"<none>", FALSE};
        return {row->valueText ? row->valueText : L"", row->arrow};
    }

    TempDir dir;
};

TEST_F(PreviewPage, PictureRowsShowTheirNamesAndResetEmptiesOne)
{
    PreviewOptionsPage page;
    DialogDriver driver;
    Shown appt, noItems, taskBefore, taskAfter;
    int rows = 0;
    driver.Idle(2).Check([&](HWND) {
        rows = page.GetList().GetRowCount();
        appt = RowOf(page, PreviewOptionsPage::kRowAppointmentPicture);
        noItems = RowOf(page, PreviewOptionsPage::kRowNoItemsPicture);
        taskBefore = RowOf(page, PreviewOptionsPage::kRowTaskPicture);
        // The reset command works on the selected row, so the selection is made before the command
        // is sent.
        page.GetList().SelectRowAndFocus(RowIndex(page, PreviewOptionsPage::kRowTaskPicture));
    });
    driver.Command(kCmdResetRow).Idle(1).Check([&](HWND) {
        taskAfter = RowOf(page, PreviewOptionsPage::kRowTaskPicture);
    });
    driver.BackKey();
    page.Show(nullptr);
    EXPECT_EQ(9, rows);
    EXPECT_EQ(L"Sunset", appt.text);
    EXPECT_FALSE(appt.arrow);
    EXPECT_EQ(L"Sunset", taskBefore.text);
    EXPECT_EQ(L"", taskAfter.text);
    // The arrow and the name take turns: a row without a picture name has the arrow, a row with
    // one does not.
    EXPECT_TRUE(taskAfter.arrow);
    EXPECT_STREQ(L"", options().App.ImgTaskPrv.GetText());
    // A picture that no longer exists shows nothing, but keeps its path.
    EXPECT_EQ(L"", noItems.text);
    EXPECT_TRUE(noItems.arrow);
    // An option is not cleared just because its file is missing.
    EXPECT_EQ(dir / L"gone.bmp", options().App.ImgNoItems.GetText());
    EXPECT_EQ(dir / L"Sunset.bmp", options().App.ImgApptPrv.GetText());
}

TEST_F(PreviewPage, ResetRowOnAColourGoesToThePageBase)
{
    ColorSetting& links = GetApp()->GetColors().Prv.Links;
    // Moves the colour away from its default, so that the reset has something to undo.
    links.SetValue(RGB(1, 2, 3));
    PreviewOptionsPage page;
    DialogDriver driver;
    driver.Idle(2).Then([&](HWND) {
        page.GetList().SelectRowAndFocus(SettingIndex(page, links));
        return true;
    });
    driver.Command(kCmdResetRow).Idle(1).BackKey();
    page.Show(nullptr);
    EXPECT_EQ(links.GetDefault(), links.GetValue());
    // The picture options are left alone when the selected row is a colour.
    EXPECT_EQ(dir / L"Sunset.bmp", options().App.ImgTaskPrv.GetText());
}

TEST_F(PreviewPage, ChosenPictureIsFittedIntoItsFolder)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // Points the application's data folders at the temporary directory, so the page looks for its
    // picture folder under the tree created below.
    GetApp()->GetDataFolders().Build((dir.Path() + L"\\").c_str());
    const std::wstring folder = dir / L"Images\\NoItems";
    CreateDirectoryW((dir / L"Images").c_str(), nullptr);
    CreateDirectoryW(folder.c_str(), nullptr);
    ASSERT_TRUE(WriteBytes(folder + L"\\older.bmp", "the picture chosen before"));
    const std::wstring picked = dir / L"holiday.jpg";
    ASSERT_TRUE(WriteBytes(
        picked, EncodePicture(GUID_ContainerFormatJpeg, 960, 720, RGB(255, 0, 0), RGB(0, 0, 255))));
    PreviewOptionsPage page;
    DialogDriver driver;
    Shown row;
    driver.Idle(2).Then(PressOnRow(page, PreviewOptionsPage::kRowNoItemsPicture, VK_RIGHT));
    // The press opens the file chooser as a nested dialog, and the idle rounds let it finish
    // setting up before its file name box is filled.
    driver.WaitForNested().Idle(3).Check([&](HWND chooser) {
        constexpr int kFileNameBox = 0x47C;
        SetDlgItemTextW(chooser, kFileNameBox, picked.c_str());
        // Posted, so that this step has returned before the chooser starts to close.
        PostMessageW(chooser, WM_COMMAND, IDOK, 0);
    });
    // Leaves time for the chooser to close and for the picture to be converted before the row is
    // read.
    driver.Idle(10).Check([&](HWND) { row = RowOf(page, PreviewOptionsPage::kRowNoItemsPicture); });
    driver.BackKey();
    page.Show(nullptr);
    CoUninitialize();

    const std::wstring stored = options().App.ImgNoItems.GetText();
    EXPECT_EQ(folder + L"\\holiday.bmp", stored);
    EXPECT_FALSE(FileExists(folder + L"\\older.bmp"));
    int width = 0, height = 0;
    ASSERT_TRUE(GetPictureFileSize(stored.c_str(), &width, &height));
    // The box is a square on the longer side of the screen. The 960 x 720 picture exceeds it and
    // keeps its 4:3 shape: with a side of 640 it becomes 640 x 480.
    const int side = std::max(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(side, width);
    EXPECT_EQ(side * 3 / 4, height);
    EXPECT_EQ(L"holiday", row.text);
    EXPECT_FALSE(row.arrow);
}

} // namespace
