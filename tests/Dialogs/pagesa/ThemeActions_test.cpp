/*
 * Tests applying a theme folder, backing up the current look and restoring the default one, using
 * real files in the test's program folder. A look is seen here as the ContactEvent colour, the
 * Theme name and three picture options. The tests set these to recognisable values, call the
 * action and compare the options, the files on disk and the message boxes the fixture recorded.
 * Colours and options belong to the shared application object, so helpers that borrow them must
 * put them back.
 */
#include <gtest/gtest.h>

#include <string>

#include "Dialogs/themes/ThemeActions.h"
#include "tests/Dialogs/pagesa/PagesFixture.h"
#include "tests/platform/PictureFiles.h"

using namespace tarvel::test;

namespace {

// Themes made in the test's program folder: a colour file that sets one
// colour, and pictures as asked.
class ThemeActions : public PagesTest {
protected:
    // Ends in a backslash, so a folder name can be appended directly.
    std::wstring Themes() { return ProgramFolder() + L"Themes\\"; }

    // Borrows the live colour scheme to write the file: the event colour and file path are changed
    // for one Save and then put back. Without that, later saves would go into the theme and the
    // test would start from the theme's colour. EXPECT is used because ASSERT needs a function
    // returning void.
    std::wstring MakeTheme(const std::wstring& name, COLORREF event)
    {
        std::wstring folder = Themes() + name;
        CreateDirectoryW(folder.c_str(), nullptr);
        CColorScheme& colors = App().GetColors();
        std::wstring own = colors.GetFilePath();
        COLORREF before = colors.ContactEvent.GetValue();
        colors.ContactEvent.SetValue(event);
        colors.SetFilePath((folder + L"\\colors.dat").c_str());
        EXPECT_TRUE(colors.Save());
        colors.SetFilePath(own.c_str());
        colors.ContactEvent.SetValue(before);
        return folder;
    }
    COLORREF Event() { return App().GetColors().ContactEvent.GetValue(); }
};

TEST_F(ThemeActions, ApplyingAThemeBacksUpTheLookAndTakesOverItsPictures)
{
    std::wstring theme = MakeTheme(L"Ocean", RGB(1, 2, 3));
    // Wider than the screen: converted. Small: used from the theme. None for tasks.
    ASSERT_TRUE(
        WriteBytes(theme + L"\\noitems.jpg", EncodePicture(GUID_ContainerFormatJpeg, 800, 200,
                                                           RGB(0, 0, 255), RGB(255, 0, 0))));
    ASSERT_TRUE(
        WriteBytes(theme + L"\\apptbkg.gif",
                   EncodePicture(GUID_ContainerFormatGif, 8, 8, RGB(0, 0, 255), RGB(255, 0, 0))));
    AppOptions& options = Options().App;
    // The theme has no task picture, so this old name must be gone after applying; the check for
    // an empty ImgTaskPrv below relies on it.
    options.ImgTaskPrv.SetText(L"\\old\\task.bmp");
    // Marks the look from before the theme, so the backup can be recognised later by this colour.
    App().GetColors().ContactEvent.SetValue(RGB(7, 7, 7));
    // An older converted picture goes.
    std::wstring noItems = ProgramFolder() + L"Images\\NoItems\\";
    CreateDirectoryW((ProgramFolder() + L"Images").c_str(), nullptr);
    CreateDirectoryW(noItems.c_str(), nullptr);
    ASSERT_TRUE(WriteBytes(noItems + L"older.bmp", "old"));

    ASSERT_EQ(ThemeApplyResult::Applied, ApplyThemeFolder(nullptr, theme.c_str(), L"Ocean"));
    // The first box is the question, the second the news that it is done. The question carries an
    // additional text here because a backup will be written.
    ASSERT_EQ(2u, s_boxes.size());
    EXPECT_EQ(std::wstring(L"Apply the theme Ocean?\n\n") + GetResString(22008), s_boxes[0]);
    EXPECT_EQ(UINT(MB_YESNO | MB_ICONQUESTION), s_boxFlags[0]);
    EXPECT_EQ(UINT(MB_OK | MB_ICONINFORMATION), s_boxFlags[1]);

    EXPECT_EQ(RGB(1, 2, 3), Event());
    EXPECT_STREQ(L"Ocean", options.Theme.GetText());
    // The 800 pixel wide JPEG was converted, so the option names a .bmp in the program's Images
    // folder and not the theme's own file.
    EXPECT_EQ(noItems + L"noitems.bmp", options.ImgNoItems.GetText());
    EXPECT_TRUE(FileExists(noItems + L"noitems.bmp"));
    EXPECT_FALSE(FileExists(noItems + L"older.bmp"));
    // One that fits is copied as it is: the theme folder may go later.
    const std::wstring appt = ProgramFolder() + L"Images\\Appt\\apptbkg.gif";
    EXPECT_EQ(appt, options.ImgApptPrv.GetText());
    EXPECT_EQ(ReadBytes(theme + L"\\apptbkg.gif"), ReadBytes(appt));
    EXPECT_STREQ(L"", options.ImgTaskPrv.GetText());

    // The backup holds the look from before; applying it brings it back
    // without asking about a backup or writing one.
    std::wstring backup = Themes() + L"My Backup";
    ASSERT_TRUE(FileExists(backup + L"\\colors.dat"));
    // Clears the earlier texts so that index 0 below is the question about the backup.
    s_boxes.clear();
    ASSERT_EQ(ThemeApplyResult::Applied, ApplyThemeFolder(nullptr, backup.c_str(), L"My Backup"));
    EXPECT_EQ(L"Apply the theme My Backup?", s_boxes[0]);
    EXPECT_EQ(RGB(7, 7, 7), Event());
    EXPECT_STREQ(L"My Backup", options.Theme.GetText());
}

TEST_F(ThemeActions, NoAnswerChangesNothing)
{
    std::wstring theme = MakeTheme(L"Forest", RGB(1, 2, 3));
    App().GetColors().ContactEvent.SetValue(RGB(7, 7, 7));
    // Both calls below ask first and get No. The missing backup file at the end shows that nothing
    // is written before the answer.
    s_answer = IDNO;
    EXPECT_EQ(ThemeApplyResult::Declined, ApplyThemeFolder(nullptr, theme.c_str(), L"Forest"));
    EXPECT_FALSE(RestoreDefaultLook(nullptr));
    EXPECT_EQ(RGB(7, 7, 7), Event());
    EXPECT_FALSE(FileExists(Themes() + L"My Backup\\colors.dat"));
}

TEST_F(ThemeActions, OnlyTheBackupFolderItselfIsTheBackup)
{
    // The comparison ignores case and a trailing backslash. A longer name and a shorter one that
    // is its beginning are both refused, so matching a prefix would not be enough.
    struct Case {
        std::wstring folder;
        bool backup;
    } cases[] = {
        {Themes() + L"My Backup", true},
        {Themes() + L"MY BACKUP\\", true},
        {Themes() + L"My Backup2", false},
        {Themes() + L"My Back", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.backup, IsBackupThemeFolder(c.folder.c_str())) << c.folder;
}

TEST_F(ThemeActions, TheDefaultLookIsRestoredAfterABackup)
{
    CColorScheme& colors = App().GetColors();
    // Read straight after SetUp has reverted the colours, so this is the default value that the
    // restore must bring back.
    const COLORREF standard = colors.ContactEvent.GetValue();
    colors.ContactEvent.SetValue(RGB(7, 7, 7));
    AppOptions& options = Options().App;
    options.Theme.SetText(L"Ocean");
    options.ImgNoItems.SetText(L"a.bmp");
    options.ImgApptPrv.SetText(L"b.bmp");
    options.ImgTaskPrv.SetText(L"c.bmp");

    ASSERT_TRUE(RestoreDefaultLook(nullptr));
    EXPECT_EQ(GetResString(22010), s_boxes.at(0));
    EXPECT_EQ(standard, colors.ContactEvent.GetValue());
    for (TextSetting* option :
         {&options.Theme, &options.ImgNoItems, &options.ImgApptPrv, &options.ImgTaskPrv})
        EXPECT_STREQ(L"", option->GetText());
    EXPECT_TRUE(FileExists(Themes() + L"My Backup\\colors.dat"));

    // Deletion removes the whole folder, not just the colour file, and renewal has to be able to
    // create it again from nothing.
    DeleteThemeBackup();
    EXPECT_FALSE(FileExists(Themes() + L"My Backup"));
    RenewThemeBackup();
    EXPECT_TRUE(FileExists(Themes() + L"My Backup\\colors.dat"));
}

// Pictures in use that live in the backup (as an older start left them)
// survive its renewal, which copies them into the new backup, and its
// deletion, after which the options still name files that exist.
TEST_F(ThemeActions, PicturesInUseOutliveTheBackupsRenewalAndDeletion)
{
    const std::wstring backup = Themes() + L"My Backup";
    // CreateDirectoryW makes just the last folder of a path, so the parent has to be created
    // first.
    CreateDirectoryW(Themes().c_str(), nullptr);
    CreateDirectoryW(backup.c_str(), nullptr);
    CreateDirectoryW((ProgramFolder() + L"Images").c_str(), nullptr);
    const std::string gif =
        EncodePicture(GUID_ContainerFormatGif, 8, 8, RGB(0, 0, 255), RGB(255, 0, 0));
    ASSERT_TRUE(WriteBytes(backup + L"\\apptbkg.gif", gif));
    ASSERT_TRUE(WriteBytes(backup + L"\\taskbkg.bmp", "gone already"));
    AppOptions& options = Options().App;
    options.ImgApptPrv.SetText((backup + L"\\apptbkg.gif").c_str());
    options.ImgTaskPrv.SetText((backup + L"\\taskbkg.bmp").c_str());
    // Deleted after the option was set, so the option now names a file that no longer exists.
    DeleteFileW((backup + L"\\taskbkg.bmp").c_str());

    // Renewing replaces the folder in which the appointment picture lives. The picture has to end
    // up in two places: in the new backup, and under Images\\Appt, where the option points from
    // then on.
    RenewThemeBackup();
    EXPECT_EQ(gif, ReadBytes(backup + L"\\apptbkg.gif"));
    const std::wstring inUse = options.ImgApptPrv.GetText();
    EXPECT_EQ(ProgramFolder() + L"Images\\Appt\\apptbkg.gif", inUse);
    EXPECT_EQ(gif, ReadBytes(inUse));
    EXPECT_STREQ(L"", options.ImgTaskPrv.GetText()) << "a file already lost is no longer named";

    // Points the option into the backup once more, where the renewal has just put a copy. Deleting
    // the folder must move the option back to the picture under Images, with the same bytes.
    options.ImgApptPrv.SetText((backup + L"\\apptbkg.gif").c_str());
    DeleteThemeBackup();
    EXPECT_FALSE(FileExists(backup));
    EXPECT_EQ(inUse, options.ImgApptPrv.GetText());
    EXPECT_EQ(gif, ReadBytes(inUse));
}

} // namespace
