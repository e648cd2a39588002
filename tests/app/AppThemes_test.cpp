/*
 * Checks that applying a theme file and saving a theme backup change the colours and files they
 * should. The fixture builds a CApplication over a temporary folder, and the tests compare the
 * colour scheme, the category table and the files on disk. The scheme's file path is shared state:
 * both operations deal with other files, yet afterwards the path must be the program's own again,
 * or later saves would go elsewhere.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/CApplication.h"
#include "tests/support/TestSupport.h"

using namespace tarvel::test;

namespace {

// An application whose program folder is a temporary one, with its options
// and colours defined.
class AppThemes : public testing::Test {
protected:
    void SetUp() override
    {
        m_app = std::make_unique<CApplication>();
        DataFolders& paths = m_app->GetDataFolders();
        paths.Build((m_dir.Path() + L"\\").c_str());
        paths.CreateFolders();
        COptions& options = m_app->GetOptions();
        options.SetFilePath(paths.GetDataFile(kOptionsFile, false));
        options.DefineOptions(nullptr, nullptr, nullptr, OptionsEnvironment{});
        CColorScheme& colors = m_app->GetColors();
        colors.SetFilePath(paths.GetDataFile(kColorsFile, false));
        colors.DefineColors(nullptr, nullptr, nullptr);
        m_app->GetCategories().ApplyEventColor(colors);
    }
    // The options and colours must not outlive the folder they save into.
    void TearDown() override { m_app.reset(); }

    // Reads the colour from the category table, not from the scheme, so it shows whether the
    // change was passed on.
    COLORREF EventColor()
    {
        bool has = false;
        return m_app->GetCategories().GetSpecialColor(CategoryTable::kSpecialEvent, 0, &has);
    }

    TempDir m_dir;
    std::unique_ptr<CApplication> m_app;
};

TEST_F(AppThemes, AppliedColoursAreSavedInTheProgramsOwnFile)
{
    EXPECT_EQ(0, m_app->ApplyColorSchemeFile(nullptr));
    EXPECT_EQ(0, m_app->ApplyColorSchemeFile(L""));

    // A theme whose event colour differs from the current one.
    CColorScheme& colors = m_app->GetColors();
    std::wstring own = colors.GetFilePath();
    std::wstring theme = m_dir / L"Themes\\theme.dat";
    colors.ContactEvent.SetValue(RGB(1, 2, 3));
    colors.SetFilePath(theme.c_str());
    ASSERT_TRUE(colors.Save());
    colors.SetFilePath(own.c_str());
    // The live colour is changed after saving, so finding 1, 2, 3 again proves that the theme file
    // was read.
    colors.ContactEvent.SetValue(RGB(9, 9, 9));

    EXPECT_EQ(1, m_app->ApplyColorSchemeFile(theme.c_str()));
    EXPECT_EQ(RGB(1, 2, 3), colors.ContactEvent.GetValue());
    EXPECT_EQ(RGB(1, 2, 3), EventColor());
    EXPECT_EQ(own, colors.GetFilePath());
}

TEST_F(AppThemes, TheBackupHoldsTheColoursAndTheUsersPictures)
{
    ASSERT_TRUE(WriteBytes(m_dir / L"mine.jpg", "jpeg"));
    ASSERT_TRUE(WriteBytes(m_dir / L"plain", "no extension"));
    // An older backup's picture is replaced.
    ASSERT_TRUE(CreateDirectoryW((m_dir / L"Themes\\My Backup").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(m_dir / L"Themes\\My Backup\\noitems.jpg", "older"));
    AppOptions& options = m_app->GetOptions().App;
    options.ImgNoItems.SetText((m_dir / L"mine.jpg").c_str());
    options.ImgApptPrv.SetText((m_dir / L"missing.gif").c_str());
    options.ImgTaskPrv.SetText((m_dir / L"plain").c_str());

    // Returns 1 although the missing picture and the one without an extension are skipped;
    // mine.jpg takes the fixed name noitems plus its own extension.
    EXPECT_EQ(1, m_app->SaveThemeBackup());
    std::wstring backup = m_dir / L"Themes\\My Backup\\";
    // Position 0 means the file starts with the UTF-16 little-endian byte order mark.
    EXPECT_EQ(0u, ReadBytes(backup + L"colors.dat").find("\xFF\xFE"));
    EXPECT_EQ("jpeg", ReadBytes(backup + L"noitems.jpg"));
    EXPECT_FALSE(FileExists(backup + L"apptbkg.gif"));
    EXPECT_FALSE(FileExists(backup + L"taskbkg"));
    EXPECT_EQ(m_dir / L"tarvelcolors.dat", m_app->GetColors().GetFilePath());
}

}  // namespace
