/*
 * Opens the general options page and checks what closing it leaves behind: the shell's links in
 * the registry, the options file, the font cache and the stored language. GeneralPage saves and
 * restores the state outside the program, since the page writes to the machine's registry and
 * beside the test program. Steps run while Show is blocking, and most expectations follow once it
 * has returned. The first test needs no page and covers only the text of a language choice.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Dialogs/pages/GeneralOptionsPage.h"
#include "core/CFontCache.h"
#include "core/DeviceTraits.h"
#include "tests/support/DialogDriver.h"
#include "tests/Dialogs/pagesa/PagesFixture.h"

using namespace tarvel::test;

namespace {

constexpr wchar_t kRai[] = L"SOFTWARE\\Microsoft\\Shell\\Rai";

TEST(LanguageChoice, TheCountryIsAddedUnlessTheNameHasABracket)
{
    struct Case {
        const wchar_t* language;
        const wchar_t* country;
        const wchar_t* text;
    } cases[] = {
        {L"Deutsch", L"Deutschland", L"Deutsch (Deutschland)"},
        {L"English (United States)", L"United States", L"English (United States)"},
        {L"?", L"?", L"? (?)"},
    };
    for (const Case& c : cases) {
        wchar_t text[64];
        FormatLanguageChoice(c.language, c.country, text, 64);
        EXPECT_STREQ(c.text, text);
    }
    // Cut to the buffer.
    wchar_t small[8];
    // Seven letters and the terminator fill the eight places exactly, so the cut falls right
    // behind the language.
    FormatLanguageChoice(L"Deutsch", L"Deutschland", small, 8);
    EXPECT_STREQ(L"Deutsch", small);
}

// The shell's links start empty and are left empty; "language.dat" beside
// the test program is put back as it was.
class GeneralPage : public PagesTest {
protected:
    // The bytes are saved before a test can write another language, and the links are cleared so
    // that leftovers do not count as results.
    void SetUp() override
    {
        PagesTest::SetUp();
        CleanLinks();
        m_languageFile = ExeDir() + L"\\language.dat";
        m_hadLanguageFile = tarvel::test::FileExists(m_languageFile);
        m_languageBytes = ReadBytes(m_languageFile);
    }
    void TearDown() override
    {
        CleanLinks();
        if (m_hadLanguageFile)
            WriteBytes(m_languageFile, m_languageBytes);
        else
            DeleteFileW(m_languageFile.c_str());
        // One test points the language list at a temporary folder, so it is led back to the
        // program's own folder here.
        App().GetLanguageList().SetFolder((ExeDir() + L"\\").c_str());
        PagesTest::TearDown();
    }
    static void CleanLinks() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRai); }
    static std::wstring Link(const wchar_t* key)
    {
        wchar_t text[512] = {};
        DWORD bytes = sizeof text;
        std::wstring path = std::wstring(kRai) + L"\\" + key;
        if (RegGetValueW(HKEY_LOCAL_MACHINE, path.c_str(), L"1", RRF_RT_REG_SZ, nullptr, text,
                         &bytes) != ERROR_SUCCESS)
            return L"<none>";
        return text;
    }
    // Creates the key if it is missing. The size is in bytes and includes the terminator.
    static void SetLink(const wchar_t* key, const std::wstring& text)
    {
        std::wstring path = std::wstring(kRai) + L"\\" + key;
        RegSetKeyValueW(HKEY_LOCAL_MACHINE, path.c_str(), L"1", REG_SZ, text.c_str(),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    // Compares addresses, not values, so the caller must pass the very object that the page shows.
    static bool HasRowFor(HWND dialog, const SettingItem& setting)
    {
        CSettingsList& list = PageOf(dialog)->GetList();
        for (int i = 0; i < list.GetRowCount(); ++i)
            if (list.GetSettingAt(i) == &setting)
                return true;
        return false;
    }
    // Selects the row of the setting and steps its value once.
    static void StepSetting(HWND dialog, const SettingItem& setting)
    {
        CSettingsList& list = PageOf(dialog)->GetList();
        for (int i = 0; i < list.GetRowCount(); ++i)
            if (list.GetSettingAt(i) == &setting) {
                // The row is selected first because the key acts on the selection. The key is only
                // posted, so the value changes after the calling step has returned; closing the
                // dialog belongs in a later step.
                list.SelectRowAndFocus(i);
                PostKey(list.GetWindow(), VK_RIGHT);
            }
    }
    std::string LanguageFile() { return ReadBytes(m_languageFile); }

    std::wstring m_languageFile;
    // Tells a file that was missing, and must be deleted again, from one that was merely empty.
    bool m_hadLanguageFile = false;
    std::string m_languageBytes;
};

TEST_F(GeneralPage, ClosingUnchangedRewritesNothingButSavesAndAppliesTheFonts)
{
    WriteLanguageId(0x409);
    CFontCache* fonts = GetUserFontCache();
    // The cache is made to differ from the options in both face and ClearType, so that agreement
    // afterwards can come only from the page.
    fonts->SetFaceName(L"Courier New");
    fonts->SetClearType(!Options().App.Cleartype.IsOn());
    const std::wstring options = App().GetDataFile(kOptionsFile, false);
    // With the file gone, its presence after closing proves that it was saved even though nothing
    // was changed.
    DeleteFileW(options.c_str());

    DialogDriver driver;
    driver.Key(1, VK_ESCAPE);
    GeneralOptionsPage page;
    EXPECT_EQ(1, page.Show(nullptr));

    EXPECT_TRUE(s_boxes.empty());
    EXPECT_EQ(L"<none>", Link(L":MSCALENDAR"));
    EXPECT_EQ(L"<none>", Link(L":MSCONTACTS"));
    EXPECT_EQ(L"<none>", Link(L":MSTASKS"));
    EXPECT_TRUE(tarvel::test::FileExists(options));
    EXPECT_STREQ(Options().App.Font.GetText(), fonts->GetFaceName());
    EXPECT_EQ(Options().App.Cleartype.IsOn(), fonts->GetClearType());
    // An octal escape ends after three digits, so this reads 0, 4, 0, 9 with a zero byte behind
    // each: the wide text of 0x409. The length is given because the zeros would otherwise end the
    // string at once.
    EXPECT_EQ(std::string("0\0004\0000\0009\000", 8), LanguageFile());
}

TEST_F(GeneralPage, SwitchingContactsOnTakesOverOnlyTheContactsLink)
{
    // All three links start with a foreign target, so one that was overwritten by mistake would
    // show.
    SetLink(L":MSCALENDAR", L":MSPOUTLOOK calendar");
    SetLink(L":MSCONTACTS", L":MSPOUTLOOK contacts");
    SetLink(L":MSTASKS", L":MSPOUTLOOK tasks");
    DialogDriver driver;
    driver.At(1, [](HWND dialog) { StepRow(dialog, kRowDefaultContacts); })
        .Command(1, kCmdDialogOk);
    GeneralOptionsPage page;
    page.Show(nullptr);
    EXPECT_TRUE(Options().App.AsDefContacts.IsOn());
    // The program's path is quoted because it may contain spaces.
    EXPECT_EQ(L"\"" + ExeDir() + L"\\Tarvel.exe\" goto contacts", Link(L":MSCONTACTS"));
    EXPECT_EQ(L":MSPOUTLOOK calendar", Link(L":MSCALENDAR"));
    EXPECT_EQ(L":MSPOUTLOOK tasks", Link(L":MSTASKS"));
}

TEST_F(GeneralPage, TheRowsShowTheShellsLinksAsTheyAre)
{
    // Another program pointed the calendar here since the options were saved.
    const std::wstring ours = L"\"" + ExeDir() + L"\\Tarvel.exe\" goto calendar";
    SetLink(L":MSCALENDAR", ours);
    // Both options contradict the registry, in opposite directions: the calendar is off although
    // its link is ours, and tasks are on although there is no link. The page must turn them into 1
    // and 0.
    Options().App.AsDefCalendar.SetValue(0);
    Options().App.AsDefTasks.SetValue(1);
    int shownCalendar = -1, shownTasks = -1;
    DialogDriver driver;
    driver
        .At(1,
            [&](HWND) {
                shownCalendar = Options().App.AsDefCalendar.GetValue();
                shownTasks = Options().App.AsDefTasks.GetValue();
            })
        .Command(1, kCmdDialogOk);
    GeneralOptionsPage page;
    page.Show(nullptr);
    EXPECT_EQ(1, shownCalendar);
    EXPECT_EQ(0, shownTasks);
    // Closing with OK must not touch links that already match the rows.
    EXPECT_EQ(ours, Link(L":MSCALENDAR"));
    EXPECT_EQ(L"<none>", Link(L":MSTASKS"));
}

TEST_F(GeneralPage, AnotherLanguageIsStoredForTheNextStart)
{
    TempDir modules;
    // The number in the name is the language id in hexadecimal, so these two modules offer 0x409
    // and 0x407.
    for (const wchar_t* name : {L"Tarvel.exe.0409.mui", L"Tarvel.exe.0407.mui"})
        ASSERT_TRUE(WriteBytes(modules / name, "module"));
    App().GetLanguageList().SetFolder((modules.Path() + L"\\").c_str());
    // Starting from one of only two choices, a single step can lead only to the other, 0x407.
    WriteLanguageId(0x409);

    std::vector<std::wstring> choices;
    DialogDriver driver;
    driver
        .At(1,
            [&](HWND dialog) {
                auto* general = static_cast<GeneralOptionsPage*>(PageOf(dialog));
                ChoiceSetting& language = general->GetLanguageSetting();
                EXPECT_EQ(0x409, language.GetValue());
                for (int i = 0; i < language.GetChoiceCount(); ++i) {
                    wchar_t text[64] = {};
                    language.GetChoiceText(i, text, 64);
                    choices.push_back(text);
                }
                StepSetting(dialog, language);
            })
        .Command(1, kCmdDialogOk);
    GeneralOptionsPage page;
    page.Show(nullptr);

    // An assertion, since the loop below would pass without checking anything if the list were
    // empty.
    ASSERT_EQ(2u, choices.size());
    for (const std::wstring& choice : choices)
        EXPECT_NE(std::wstring::npos, choice.find(L" (")) << choice;
    EXPECT_EQ(0x407, ReadLanguageId());
    EXPECT_EQ((std::vector<std::wstring>{GetResString(2413)}), s_boxes);
    // at() throws when no box was shown, where an index would read past the end.
    EXPECT_EQ(UINT(MB_OK | MB_ICONINFORMATION), s_boxFlags.at(0));
}

TEST_F(GeneralPage, TheEditionDecidesBetweenInputModeAndNavigationBar)
{
    struct Case {
        bool touchScreen;
        bool inputMode;
        bool navBar;
    } cases[] = {{true, false, true}, {false, true, false}};
    for (const Case& c : cases) {
        DeviceTraits traits;
        traits.touchScreen = c.touchScreen;
        // Set before the page is created, so that its rows are chosen for this edition.
        SetDeviceTraits(traits);
        bool inputMode = false, navBar = false, viewOrder = false;
        DialogDriver driver;
        driver
            .At(1,
                [&](HWND dialog) {
                    inputMode = HasRowFor(dialog, Options().App.InputModePref);
                    navBar = HasRowFor(dialog, Options().App.PPCNavBar);
                    // The view order row is expected at index 5 in both editions, so swapping the
                    // one row for the other must not shift it.
                    viewOrder = RowIndex(dialog, kRowViewOrder) == 5;
                })
            .Command(1, kCmdDialogOk);
        GeneralOptionsPage page;
        page.Show(nullptr);
        EXPECT_EQ(c.inputMode, inputMode) << c.touchScreen;
        EXPECT_EQ(c.navBar, navBar) << c.touchScreen;
        EXPECT_TRUE(viewOrder) << c.touchScreen;
    }
}

} // namespace
