/*
 * Opens the themes page on folders made by the test and checks which rows it lists, what its
 * commands do and when the list is read again. A DialogDriver works the page while Show is
 * running; lambdas copy ids and labels out, and the comparisons follow once the page has closed.
 * The row for the default look comes first and the theme folders after it. Results are also read
 * from the options, the recorded message boxes, the folders on disk and the recorded browser
 * starts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dialogs/pages/ThemesPage.h"
#include "integration/AboutTexts.h"
#include "platform/deviceshell/ProgramStarts.h"
#include "tests/support/DialogDriver.h"
#include "tests/support/TestSupport.h"
#include "tests/Dialogs/pagesa/PagesFixture.h"

using namespace tarvel::test;

namespace {

class ThemesPageTest : public PagesTest {
protected:
    std::wstring Themes() { return ProgramFolder() + L"Themes\\"; }
    // A theme folder, with a colour file when asked.
    void MakeFolder(const std::wstring& name, bool colors)
    {
        CreateDirectoryW((Themes() + name).c_str(), nullptr);
        if (colors) {
            // The current colours are saved unchanged under another path. The scheme's own path is
            // put back afterwards, so that later saves do not land in this theme.
            CColorScheme& scheme = App().GetColors();
            std::wstring own = scheme.GetFilePath();
            scheme.SetFilePath((Themes() + name + L"\\colors.dat").c_str());
            scheme.Save();
            scheme.SetFilePath(own.c_str());
        }
    }
    // A row without a label gives an empty string, so an index into the result is also the row's
    // index in the list.
    static std::vector<std::wstring> Labels(HWND dialog)
    {
        std::vector<std::wstring> labels;
        CSettingsList& list = PageOf(dialog)->GetList();
        for (int i = 0; i < list.GetRowCount(); ++i)
            labels.push_back(list.GetRowAt(i)->label ? list.GetRowAt(i)->label : L"");
        return labels;
    }
    // The row ids the folders should have: a folder without colours has no
    // row but keeps its place in the count.
    std::vector<DWORD> ExpectedIds()
    {
        // The default look has an id of its own; a theme's id is kRowFirstTheme plus its place in
        // the scan. With Autumn, Broken and Coast at places 0, 1 and 2, and Broken lacking
        // colours, the ids after the first are kRowFirstTheme and kRowFirstTheme + 2.
        std::vector<DWORD> ids{kRowDefaultLook};
        ThemeFolderList folders;
        folders.ScanFolder(Themes().c_str(), nullptr);
        for (int i = 0; i < folders.GetCount(); ++i)
            if (tarvel::test::FileExists(std::wstring(folders.GetFullPath(i)) + L"\\colors.dat"))
                ids.push_back(kRowFirstTheme + i);
        return ids;
    }
    std::vector<std::wstring> BrowserStarts()
    {
        std::vector<tarvel::deviceshell::ProgramStart> starts;
        // The start may be recorded a little later, so it is polled every 50 ms until an entry
        // appears or kStateWaitMs has passed. The unsigned subtraction stays right when
        // GetTickCount wraps to 0. After a timeout the result is empty and the caller's comparison
        // fails instead of hanging.
        for (DWORD start = GetTickCount(); GetTickCount() - start < kStateWaitMs; Sleep(50)) {
            starts.clear();
            tarvel::deviceshell::ReadProgramStarts(tarvel::deviceshell::BrowserStartsPath(),
                                                   starts);
            if (!starts.empty())
                break;
        }
        std::vector<std::wstring> urls;
        for (const auto& start : starts)
            urls.push_back(start.commandLine);
        return urls;
    }
};

TEST_F(ThemesPageTest, OnlyFoldersWithColoursAreListedAndKeepTheirPlace)
{
    MakeFolder(L"Autumn", true);
    MakeFolder(L"Broken", false);
    MakeFolder(L"Coast", true);
    std::vector<DWORD> ids;
    std::vector<std::wstring> labels;
    DialogDriver driver;
    driver
        .At(1,
            [&](HWND dialog) {
                ids = RowIds(dialog);
                labels = Labels(dialog);
            })
        .Command(1, kCmdDialogOk);
    ThemesPage page;
    EXPECT_EQ(1, page.Show(nullptr));
    EXPECT_EQ(ExpectedIds(), ids);
    // Stops the test here if the count is wrong, because the next line indexes up to 2.
    ASSERT_EQ(3u, ids.size());
    EXPECT_EQ(ids[1] + 2, ids[2]); // Broken's place is skipped
    EXPECT_EQ((std::vector<std::wstring>{L"Tarvel", L"Autumn", L"Coast"}), labels);
}

TEST_F(ThemesPageTest, ApplyingAThemeListsTheBackupWhoseDeleteIsOfferedOnItsRowOnly)
{
    MakeFolder(L"Autumn", true);
    std::vector<std::wstring> labels;
    std::vector<std::pair<UINT, bool>> onTheme, onBackup;
    DialogDriver driver;
    // Index 0 is the default look, so at(1) is the row of Autumn, the one theme folder so far.
    driver.At(1, [](HWND dialog) { ActivateRow(dialog, RowIds(dialog).at(1)); })
        .At(1,
            [&](HWND dialog) {
                labels = Labels(dialog);
                CSettingsList& list = PageOf(dialog)->GetList();
                for (int i = 0; i < list.GetRowCount(); ++i) {
                    // The page decides about the delete command by the selected row, so each row
                    // is selected before the pop-up is prepared.
                    list.SelectRow(i);
                    auto state = PreparePopup(dialog, {kCmdDeleteThemeBackup});
                    (labels[i] == L"My Backup" ? onBackup : onTheme).push_back(state.at(0));
                }
            })
        .At(1,
            [](HWND dialog) {
                // The backup's row is looked up by its label, since its position depends on the
                // folders found. It must be selected before the command is posted, because the
                // command works on the selection.
                for (size_t i = 0; i < Labels(dialog).size(); ++i)
                    if (Labels(dialog)[i] == L"My Backup")
                        PageOf(dialog)->GetList().SelectRow(static_cast<int>(i));
                PostMessageW(dialog, WM_COMMAND, kCmdDeleteThemeBackup, 0);
            })
        .At(1, [&](HWND dialog) { labels = Labels(dialog); })
        .Command(1, kCmdDialogOk);
    ThemesPage page;
    page.Show(nullptr);
    EXPECT_STREQ(L"Autumn", Options().App.Theme.GetText());
    EXPECT_EQ(2u, s_boxes.size()); // the question and the news
    ASSERT_EQ(1u, onBackup.size());
    EXPECT_FALSE(onBackup[0].second);
    // The two rows that are not the backup are Tarvel, the default look, and Autumn; deleting has
    // to be greyed on both.
    ASSERT_EQ(2u, onTheme.size());
    for (const auto& state : onTheme)
        EXPECT_TRUE(state.second);
    // Deleted with the command: the row went with the folder.
    EXPECT_EQ((std::vector<std::wstring>{L"Tarvel", L"Autumn"}), labels);
    EXPECT_FALSE(tarvel::test::FileExists(Themes() + L"My Backup"));
}

TEST_F(ThemesPageTest, TheDefaultLookRowRestoresTheColoursAfterABackup)
{
    CColorScheme& colors = App().GetColors();
    const COLORREF standard = colors.ContactEvent.GetValue();
    // Moves the colour away from its default, so that the restore has something to change.
    colors.ContactEvent.SetValue(RGB(7, 7, 7));
    Options().App.Theme.SetText(L"Autumn");
    std::vector<std::wstring> labels;
    DialogDriver driver;
    driver.At(1, [](HWND dialog) { ActivateRow(dialog, kRowDefaultLook); })
        .At(1, [&](HWND dialog) { labels = Labels(dialog); })
        .Command(1, kCmdBackUpLook)
        .Command(1, kCmdAboutThemes)
        .Command(1, kCmdDialogOk);
    ThemesPage page;
    page.Show(nullptr);
    EXPECT_EQ(standard, colors.ContactEvent.GetValue());
    EXPECT_STREQ(L"", Options().App.Theme.GetText());
    EXPECT_EQ((std::vector<std::wstring>{L"Tarvel", L"My Backup"}), labels);
    // The question of the default look row comes first. The two commands after it, backing up and
    // the text about themes, add just one box between them.
    EXPECT_EQ((std::vector<std::wstring>{GetResString(22010), GetResString(22006)}), s_boxes);
    EXPECT_TRUE(tarvel::test::FileExists(Themes() + L"My Backup\\colors.dat"));
}

TEST_F(ThemesPageTest, AfterTheWebPageTheListIsReadAgain)
{
    std::vector<std::wstring> before, after;
    DialogDriver driver;
    driver.Command(1, kCmdMoreThemes)
        .At(1,
            [&](HWND dialog) {
                before = Labels(dialog);
                // The folder appears while the page is open, as a download would. WM_SETFOCUS
                // stands for the user coming back from the browser, and as it is sent, not posted,
                // the list has been read again when Labels is called.
                MakeFolder(L"Downloaded", true);
                SendMessageW(dialog, WM_SETFOCUS, 0, 0);
                after = Labels(dialog);
            })
        .Command(1, kCmdDialogOk);
    ThemesPage page;
    page.Show(nullptr);
    EXPECT_EQ(std::vector<std::wstring>{L"Tarvel"}, before);
    EXPECT_EQ((std::vector<std::wstring>{L"Tarvel", L"Downloaded"}), after);
    // One start, with the address of the themes page, must have been recorded.
    EXPECT_EQ(std::vector<std::wstring>{GetThemesWebPageAddress()}, BrowserStarts());
}

TEST_F(ThemesPageTest, FoldersBeyondTheFortyEighthAreListedButNotApplied)
{
    for (int i = 0; i < 50; ++i) {
        wchar_t name[16];
        // The two digits with a leading zero make the names sort in number order, from T00 to T49.
        swprintf(name, 16, L"T%02d", i);
        MakeFolder(name, true);
    }
    std::vector<DWORD> ids;
    DialogDriver driver;
    driver
        .At(1,
            [&](HWND dialog) {
                ids = RowIds(dialog);
                // The last row is place 49, beyond the 48 that can be applied. Activating it must
                // not even ask.
                ActivateRow(dialog, ids.back());
            })
        .Command(1, kCmdDialogOk);
    ThemesPage page;
    page.Show(nullptr);
    // The default look and 50 folders make 51 rows, and the last one has the id kRowFirstTheme +
    // 49.
    ASSERT_EQ(51u, ids.size());
    EXPECT_EQ(kRowFirstTheme + 49, ids.back());
    EXPECT_TRUE(s_boxes.empty());
    EXPECT_STREQ(L"", Options().App.Theme.GetText());
}

} // namespace
