/*
 * Checks how the system's calendar, contacts and tasks links are turned over to this program and
 * given back. Each test writes registry values as a device would have them, calls the code and
 * compares the values afterwards. Three places are covered: the associations under Rai, the Today
 * keys and the button values of one handset. For the last two the old value is kept in a backup
 * beside the original, so the order of calls matters: a replacement makes the backup and a restore
 * uses it up.
 */
#include <gtest/gtest.h>

#include <deviceprofile.h>

#include <string>

#include "integration/DefaultLinks.h"
#include "tests/support/TestSupport.h"

using tarvel::test::ExeDir;

namespace {

constexpr wchar_t kRai[] = L"SOFTWARE\\Microsoft\\Shell\\Rai";
constexpr wchar_t kToday112[] = L"SOFTWARE\\Microsoft\\Today\\Keys\\112";
constexpr wchar_t kToday113[] = L"SOFTWARE\\Microsoft\\Today\\Keys\\113";
constexpr wchar_t kKeybd[] = L"ControlPanel\\Keybd";

// Each test starts from a shell without associations, Today keys or buttons
// and leaves none behind.
class DefaultLinks : public testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override
    {
        Clean();
        LoadDeviceProfileFromText(L"");
    }
    static void Clean()
    {
        // The whole keys go, including values that no test wrote. The associations are in
        // HKEY_LOCAL_MACHINE, so the tests need the right to write there.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kRai);
        RegDeleteTreeW(HKEY_CURRENT_USER, kToday112);
        RegDeleteTreeW(HKEY_CURRENT_USER, kToday113);
        RegDeleteTreeW(HKEY_CURRENT_USER, kKeybd);
    }
    static void Set(HKEY root, const std::wstring& key, const wchar_t* name, const wchar_t* text)
    {
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetKeyValueW(root, key.c_str(), name, REG_SZ, text,
                                  static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))));
    }
    static std::wstring Get(HKEY root, const std::wstring& key, const wchar_t* name)
    {
        wchar_t text[512] = {};
        DWORD bytes = sizeof text;
        if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &bytes) !=
            ERROR_SUCCESS)
            return L"<none>";
        return text;
    }
    static std::wstring Rai(const wchar_t* sub) { return std::wstring(kRai) + L"\\" + sub; }
    // Associations and Today keys hold a command line, so the path is in quotes in case a folder
    // has a space in it. The button values hold the bare path and keep the arguments in a value of
    // their own.
    static std::wstring Program() { return L"\"" + ExeDir() + L"\\Tarvel.exe\""; }
};

TEST_F(DefaultLinks, QueryTellsThePlatformsOwnThisProgramAndOthersApart)
{
    // Starts at -1, which is no valid answer, so the 0 below proves that it is written even when
    // no association exists.
    int own = -1;
    EXPECT_FALSE(QueryDefaultAppLink(kLinkCalendar, &own));  // no association at all
    EXPECT_EQ(0, own);

    struct Case {
        const wchar_t* value;
        bool platforms;
        int own;
    };
    // The return value marks the platform's link and own marks this program's; another program and
    // an empty value are neither. The path in the second row is not the folder the test runs from,
    // so the program has to be known without its full path.
    const Case cases[] = {
        {L":MSPOUTLOOK Calendar", true, 0},
        {L"\"\\Program Files\\Tarvel\\Tarvel.exe\" goto calendar", false, 1},
        {L"\\Windows\\other.exe", false, 0},
        {L"", false, 0},
    };
    for (const Case& c : cases) {
        Set(HKEY_LOCAL_MACHINE, Rai(L":MSCALENDAR"), L"1", c.value);
        EXPECT_EQ(c.platforms, QueryDefaultAppLink(kLinkCalendar, &own)) << c.value;
        EXPECT_EQ(c.own, own) << c.value;
    }
    EXPECT_FALSE(QueryDefaultAppLink(3, &own));
}

TEST_F(DefaultLinks, AssociationsAreReplacedAndRestored)
{
    Set(HKEY_LOCAL_MACHINE, Rai(L":MSCALENDAR"), L"1", L":MSPOUTLOOK calendar");
    Set(HKEY_LOCAL_MACHINE, Rai(L":MSTASKS"), L"1", L":MSPOUTLOOK tasks");

    // The kinds are flags that can be combined. Tasks is not among those passed and keeps its link
    // although it has an association.
    ReplaceDefaultAppLinks(true, kLinkCalendar | kLinkContacts);
    EXPECT_EQ(Program() + L" goto calendar", Get(HKEY_LOCAL_MACHINE, Rai(L":MSCALENDAR"), L"1"));
    EXPECT_EQ(L":MSPOUTLOOK tasks", Get(HKEY_LOCAL_MACHINE, Rai(L":MSTASKS"), L"1"));
    // A kind without its association key is left without one.
    EXPECT_EQ(L"<none>", Get(HKEY_LOCAL_MACHINE, Rai(L":MSCONTACTS"), L"1"));

    ReplaceDefaultAppLinks(false, kLinkCalendar);
    EXPECT_EQ(L":MSPOUTLOOK calendar", Get(HKEY_LOCAL_MACHINE, Rai(L":MSCALENDAR"), L"1"));
}

TEST_F(DefaultLinks, TodayKeysKeepTheirFirstBackup)
{
    Set(HKEY_CURRENT_USER, kToday112, L"Open", L"\\Windows\\poutlook.exe calendar");
    Set(HKEY_CURRENT_USER, kToday113, L"Open", L"\\Windows\\solitaire.exe");

    ReplaceTodayKeys(true);
    // The second call finds this program in Open already. If it made a backup of that, the
    // platform's link would be lost and a restore would bring back this program.
    ReplaceTodayKeys(true);
    EXPECT_EQ(Program(), Get(HKEY_CURRENT_USER, kToday112, L"Open"));
    EXPECT_EQ(L"\\Windows\\poutlook.exe calendar",
              Get(HKEY_CURRENT_USER, kToday112, L"Open.TvlBackup"));
    // A key that starts another program is not the calendar's to take.
    EXPECT_EQ(L"\\Windows\\solitaire.exe", Get(HKEY_CURRENT_USER, kToday113, L"Open"));
    EXPECT_EQ(L"<none>", Get(HKEY_CURRENT_USER, kToday113, L"Open.TvlBackup"));

    ReplaceTodayKeys(false);
    EXPECT_EQ(L"\\Windows\\poutlook.exe calendar", Get(HKEY_CURRENT_USER, kToday112, L"Open"));
    EXPECT_EQ(L"<none>", Get(HKEY_CURRENT_USER, kToday112, L"Open.TvlBackup"));
    // Restoring a key without a backup only drops the mark.
    EXPECT_FALSE(ReplaceTodayKey(false, kToday113));
    // No test writes this key, so there is nothing to replace and the answer is false.
    EXPECT_FALSE(ReplaceTodayKey(true, L"SOFTWARE\\Microsoft\\Today\\Keys\\999"));
}

TEST_F(DefaultLinks, PimLinksByWhatTheyStart)
{
    struct Case {
        const wchar_t* value;
        int linkClass;
    };
    // Class 0 is the calendar, 1 contacts, 2 tasks and -1 none of them. The argument after
    // poutlook.exe decides in either letter case, and Calendar.lnk counts by its name. The bare
    // poutlook.exe does not say which part it opens, and tasks.exe is another program despite its
    // name.
    const Case cases[] = {
        {L"\\Windows\\Calendar.lnk", 0},   {L"\\Windows\\poutlook.exe CONTACTS", 1},
        {L"\\Windows\\poutlook.exe tasks", 2}, {L"\\Windows\\poutlook.exe calendar", 0},
        {L"\\Windows\\poutlook.exe", -1},  {L"\\Windows\\tasks.exe", -1},
    };
    for (const Case& c : cases) {
        Set(HKEY_CURRENT_USER, kToday112, L"Open", c.value);
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kToday112, 0, KEY_READ, &key));
        EXPECT_EQ(c.linkClass, ClassifyPimLink(key, L"Open")) << c.value;
        // A value that is missing gets the same -1 as a link to something else.
        EXPECT_EQ(-1, ClassifyPimLink(key, L"Missing"));
        RegCloseKey(key);
    }
}

TEST_F(DefaultLinks, TheHandsetsButtonsOneAtATime)
{
    Set(HKEY_CURRENT_USER, kKeybd, L"APP4_Path", L"\\Windows\\calendar.exe");
    Set(HKEY_CURRENT_USER, kKeybd, L"APP5_Path", L"\\Windows\\contacts.exe");
    Set(HKEY_CURRENT_USER, kKeybd, L"APP5_CmdLine", L"-list");
    std::wstring program = ExeDir() + L"\\Tarvel.exe";

    // Any other device leaves the buttons alone.
    ReplaceDefaultAppLinks(true, kLinkCalendar);
    EXPECT_EQ(L"\\Windows\\calendar.exe", Get(HKEY_CURRENT_USER, kKeybd, L"APP4_Path"));

    // The check for the handset follows the loaded profile, so a replacement that left the button
    // alone above takes it from here on.
    ASSERT_TRUE(LoadDeviceProfileFromText(L"Device.OEM=MotoQ9h\n"));
    ASSERT_TRUE(IsButtonRemapHandset());
    // With both kinds passed only the calendar's button changes. The contacts button needs a call
    // of its own, which follows below.
    ReplaceDefaultAppLinks(true, kLinkCalendar | kLinkContacts);
    EXPECT_EQ(program, Get(HKEY_CURRENT_USER, kKeybd, L"APP4_Path"));
    EXPECT_EQ(L"goto calendar", Get(HKEY_CURRENT_USER, kKeybd, L"APP4_CmdLine"));
    EXPECT_EQ(L"\\Windows\\contacts.exe", Get(HKEY_CURRENT_USER, kKeybd, L"APP5_Path"));

    ReplaceDefaultAppLinks(true, kLinkContacts);
    ReplaceDefaultAppLinks(true, kLinkContacts);  // the path names us now: no new backup
    EXPECT_EQ(L"goto contacts", Get(HKEY_CURRENT_USER, kKeybd, L"APP5_CmdLine"));
    // Path and command line have separate backups and have to come back together, or contacts.exe
    // would be started with "goto contacts" in place of its "-list".
    EXPECT_EQ(L"\\Windows\\contacts.exe", Get(HKEY_CURRENT_USER, kKeybd, L"APP5_Path.Backup"));
    EXPECT_EQ(L"-list", Get(HKEY_CURRENT_USER, kKeybd, L"APP5_CmdLine.Backup"));

    ReplaceDefaultAppLinks(false, kLinkContacts);
    ReplaceDefaultAppLinks(false, kLinkCalendar);
    EXPECT_EQ(L"\\Windows\\contacts.exe", Get(HKEY_CURRENT_USER, kKeybd, L"APP5_Path"));
    EXPECT_EQ(L"-list", Get(HKEY_CURRENT_USER, kKeybd, L"APP5_CmdLine"));
    EXPECT_EQ(L"\\Windows\\calendar.exe", Get(HKEY_CURRENT_USER, kKeybd, L"APP4_Path"));
    // This button had no command line at first, so restoring removes the one that was written and
    // does not leave it to calendar.exe.
    EXPECT_EQ(L"<none>", Get(HKEY_CURRENT_USER, kKeybd, L"APP4_CmdLine"));

    // A command line of the calendar button's own comes back with it.
    Set(HKEY_CURRENT_USER, kKeybd, L"APP4_CmdLine", L"-week");
    ReplaceDefaultAppLinks(true, kLinkCalendar);
    EXPECT_EQ(L"goto calendar", Get(HKEY_CURRENT_USER, kKeybd, L"APP4_CmdLine"));
    ReplaceDefaultAppLinks(false, kLinkCalendar);
    EXPECT_EQ(L"-week", Get(HKEY_CURRENT_USER, kKeybd, L"APP4_CmdLine"));
    // The backup goes once it has been restored, so the next replacement cannot take it for a
    // current one.
    EXPECT_EQ(L"<none>", Get(HKEY_CURRENT_USER, kKeybd, L"APP4_CmdLine.Backup"));
}

}  // namespace
