/*
 * Checks how CompanionApps finds and starts two companion programs from registry values and from
 * files in a pretend device folder. A test sets the values, installs program copies and then makes
 * a new CompanionApps for each state it wants seen, because an object keeps its first answer. That
 * a program really started is shown by the number of recorded starts, as the return value alone
 * would not prove it.
 */
#include <gtest/gtest.h>

#include <deviceprofile.h>

#include <string>
#include <vector>

#include "integration/CompanionApps.h"
#include "platform/deviceshell/ProgramStarts.h"
#include "tests/integration/ProgramStartsWait.h"
#include "tests/platform/DeviceFolderScope.h"

using tarvel::test::DeviceFolderScope;
using tarvel::test::ExeDir;

namespace {

constexpr wchar_t kNotesKey[] = L"Software\\Pellucy\\Jotrel";
constexpr wchar_t kKeeperKey[] = L"Software\\Corvane\\Safrel Pro 5";
constexpr wchar_t kOlderKeeperKey[] = L"Software\\Corvane\\Safrel Pro";

// The companions are looked for in the registry and on the device's storage
// card; a started companion is a copy of the device's browser stand-in, which
// records its start.
class Companions : public testing::Test {
protected:
    void SetUp() override
    {
        Clean();
        // The profile declares the card and ties it to this test's device folder. The card's
        // folder is then made, so that it exists even when a test installs nothing on it.
        ASSERT_TRUE(
            LoadDeviceProfileFromText(L"Device.Card=Storage Card|Storage Card\n", m_device.Path()));
        CreateDirectoryW((m_device / L"Storage Card").c_str(), nullptr);
    }
    void TearDown() override
    {
        Clean();
        LoadDeviceProfileFromText(L"");
    }
    static void Clean()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kNotesKey);
        RegDeleteTreeW(HKEY_CURRENT_USER, kKeeperKey);
        RegDeleteTreeW(HKEY_CURRENT_USER, kOlderKeeperKey);
    }
    // The key is created when it is missing, so no test has to make it first. The byte count
    // includes the terminating zero: a text of 3 characters takes (3 + 1) * 2 = 8 bytes.
    static void SetText(const wchar_t* key, const wchar_t* name, const std::wstring& text)
    {
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetKeyValueW(HKEY_CURRENT_USER, key, name, REG_SZ, text.c_str(),
                                  static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))));
    }
    static std::wstring GetText(const wchar_t* key, const wchar_t* name)
    {
        wchar_t text[MAX_PATH] = {};
        DWORD bytes = sizeof text;
        if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, text, &bytes) !=
            ERROR_SUCCESS)
            return L"<none>";
        return text;
    }
    static void SetVersion(DWORD version)
    {
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, kNotesKey, L"Version",
                                                 REG_DWORD, &version, sizeof version));
    }
    // Puts a program at a device path ("\Program Files\x.exe"), making its folders.
    void Install(const std::wstring& devicePath, DWORD folderAttributes = 0)
    {
        std::wstring path = m_device.Path();
        // Each turn makes one folder. For "\Program Files\Jotrel\jotrel.exe" the path grows by
        // "\Program Files" and then by "\Jotrel"; the last part has no backslash after it and is
        // left as the file's name. The search starts at 1 to step over the leading backslash,
        // which devicePath must have. A folder that exists already makes CreateDirectoryW fail,
        // and that is ignored.
        size_t at = 1;
        for (size_t slash; (slash = devicePath.find(L'\\', at)) != std::wstring::npos;
             at = slash + 1) {
            path += L"\\" + devicePath.substr(at, slash - at);
            CreateDirectoryW(path.c_str(), nullptr);
        }
        // The path now ends at the innermost folder, so the attributes apply to that one and not
        // to its parents.
        if (folderAttributes) {
            ASSERT_TRUE(SetFileAttributesW(path.c_str(), folderAttributes));
        }
        ASSERT_TRUE(CopyFileW((ExeDir() + L"\\iexplore.exe").c_str(),
                              (m_device.Path() + devicePath).c_str(), FALSE));
    }
    // Returns how many starts are recorded once there are at least the expected number or the wait
    // has run out. The record adds up within a test, so the second launch is waited for with 2.
    size_t Started(size_t expected)
    {
        return tarvel::test::WaitForProgramStarts(tarvel::deviceshell::BrowserStartsPath(),
                                                  expected)
            .size();
    }

    DeviceFolderScope m_device;
};

TEST_F(Companions, TheNoteTakerCountsFromVersionTwoPointOneAndStartsFromItsFolderOrProgram)
{
    CompanionApps none;
    EXPECT_FALSE(none.IsNotesAppInstalled());
    EXPECT_FALSE(none.LaunchNotesApp());

    // This is one below 0x2010000, the lowest version that counts: 2 in the top byte and 1 in the
    // next.
    SetVersion(0x200FFFF);
    CompanionApps old;
    EXPECT_FALSE(old.IsNotesAppInstalled());

    SetVersion(0x2010000);
    EXPECT_FALSE(old.IsNotesAppInstalled()) << "the first answer holds until the next start";
    CompanionApps withoutDir;
    EXPECT_TRUE(withoutDir.IsNotesAppInstalled());
    // The version alone makes the program count as installed, but without a Dir value there is
    // nothing to start.
    EXPECT_FALSE(withoutDir.LaunchNotesApp());

    Install(L"\\Program Files\\Jotrel\\jotrel.exe");
    Install(L"\\Program Files\\Jotrel\\Jotrel Beta.exe");
    SetText(kNotesKey, L"Dir", L"\\Program Files\\Jotrel");
    CompanionApps folder;
    EXPECT_TRUE(folder.LaunchNotesApp());
    EXPECT_EQ(Started(1), 1u);
    // Dir may also name the program itself, here a file other than the jotrel.exe used for a
    // folder.
    SetText(kNotesKey, L"Dir", L"\\Program Files\\Jotrel\\Jotrel Beta.exe");
    CompanionApps program;
    EXPECT_TRUE(program.LaunchNotesApp());
    EXPECT_EQ(Started(2), 2u);
    SetText(kNotesKey, L"Dir", L"\\Program Files\\Gone");
    CompanionApps gone;
    EXPECT_FALSE(gone.LaunchNotesApp());
}

TEST_F(Companions, ThePasswordKeeperIsFoundOnTheCardWhenItsPathIsStale)
{
    CompanionApps none;
    EXPECT_FALSE(none.FindPasswordKeeper());
    EXPECT_FALSE(none.LaunchPasswordKeeper());

    // A hidden folder is not searched, even when it holds the program.
    SetText(kOlderKeeperKey, L"InstallPath", L"\\Storage Card\\Program Files\\Old\\corvsfpro.exe");
    Install(L"\\Storage Card\\Program Files\\Safrel Hidden\\corvsfpro.exe",
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    CompanionApps hidden;
    EXPECT_FALSE(hidden.FindPasswordKeeper());

    Install(L"\\Storage Card\\Program Files\\Safrel Pro\\corvsfpro5.exe");
    CompanionApps stale;
    // The recorded path leads nowhere, so this one comes from searching the card, and under
    // another file name than the recorded one. The find is written back to the key that held the
    // stale path.
    ASSERT_TRUE(stale.FindPasswordKeeper());
    const std::wstring found = L"\\Storage Card\\Program Files\\Safrel Pro\\corvsfpro5.exe";
    EXPECT_EQ(std::wstring(stale.GetPasswordKeeperPath()), found);
    EXPECT_EQ(GetText(kOlderKeeperKey, L"InstallPath"), found);
    EXPECT_TRUE(stale.LaunchPasswordKeeper());
    EXPECT_EQ(Started(1), 1u);

    // The newer key comes first and its path is used as it stands.
    SetText(kKeeperKey, L"InstallPath",
            L"\\Storage Card\\Program Files\\Safrel Pro\\corvsfpro5.exe");
    CompanionApps current;
    EXPECT_TRUE(current.FindPasswordKeeper());
}

} // namespace
