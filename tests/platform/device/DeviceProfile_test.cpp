/*
 * Feeds profile text to the parser and the loaders and checks the device that comes out. There are
 * two routes: ParseDeviceProfile fills a profile that the test owns and reports errors as text,
 * while the LoadDeviceProfile functions replace the current device that GetDeviceProfile returns.
 * That current device outlives a test, so the fixture resets it after each one. The last test
 * covers where the device folder is looked for.
 */
#include <deviceprofile.h>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

class DeviceProfileTest : public testing::Test {
protected:
    // Empty text loads the default device, so a Smartphone loaded by one test is not still current
    // in the next.
    void TearDown() override { LoadDeviceProfileFromText(L""); }
};

// `base` is the folder that relative card folders are joined to. The check is an EXPECT because
// ASSERT macros only work in functions returning void; after a failed parse the caller still gets
// a profile and goes on with its own checks.
DeviceProfile Parse(const std::wstring& text, const std::wstring& base = L"C:\\dev")
{
    DeviceProfile profile;
    std::wstring error;
    EXPECT_TRUE(ParseDeviceProfile(text, base, profile, error)) << text << "\n" << error.c_str();
    return profile;
}

TEST_F(DeviceProfileTest, EmptyProfileIsTheDefaultPocketPc)
{
    DeviceProfile p = Parse(L"");
    EXPECT_FALSE(p.IsSmartphone());
    EXPECT_STREQ(L"PocketPC", p.PlatformType());
    EXPECT_EQ(240, p.screenWidth);
    EXPECT_EQ(320, p.screenHeight);
    EXPECT_EQ(96, p.dpi);
    EXPECT_TRUE(p.hasPhone);
    EXPECT_FALSE(p.hasKeyboard);
    EXPECT_EQ(5u, p.osMajor);
    EXPECT_EQ(2u, p.osMinor);
    EXPECT_FALSE(p.clock.has_value());
    EXPECT_TRUE(p.cards.empty());
    // Only the relation of the default sizes is fixed here, not their values.
    EXPECT_LE(p.storeFree, p.storeSize);
}

TEST_F(DeviceProfileTest, ReadsEveryKey)
{
    // The text mixes both line endings, key and value case, and spaces around the equals sign, all
    // of which must be accepted.
    DeviceProfile p = Parse(L"# a Smartphone\r\n"
                            L"device.edition = smartPHONE\r\n"
                            L"Device.CEVersion=5.1.14847\n"
                            L"Device.ServicePack=Service Pack 2\n"
                            L"Device.OEM=Moto Q9h\n"
                            L"Device.Platform=Windows Mobile 5 Smartphone\n"
                            L"Device.ScreenWidth=176\nDevice.ScreenHeight=220\nDevice.DPI=131\n"
                            L"Device.Phone=no\nDevice.Keyboard=yes\nDevice.Rotation=on\n"
                            L"Device.KeyRows=0\nDevice.Language=0411\n"
                            L"Device.StoreSize=1000\nDevice.StoreFree=999\n"
                            L"Device.Clock=2024-02-29 21:30\n"
                            L"Device.Card=Storage Card|cards\\sd\n"
                            L"Device.Card=SD 2 | D:\\sd2\n"
                            L"; comments and other services' keys are not the device's\n"
                            L"Phone.CallPrompt=yes\n\n");
    EXPECT_TRUE(p.IsSmartphone());
    EXPECT_STREQ(L"Smartphone", p.PlatformType());
    EXPECT_EQ(5u, p.osMajor);
    EXPECT_EQ(1u, p.osMinor);
    EXPECT_EQ(14847u, p.osBuild);
    EXPECT_EQ(L"Service Pack 2", p.servicePack);
    EXPECT_EQ(L"Moto Q9h", p.oemInfo);
    EXPECT_EQ(L"Windows Mobile 5 Smartphone", p.PlatformText());
    EXPECT_EQ(176, p.screenWidth);
    EXPECT_EQ(220, p.screenHeight);
    EXPECT_EQ(131, p.dpi);
    EXPECT_FALSE(p.hasPhone);
    EXPECT_TRUE(p.hasKeyboard);
    EXPECT_TRUE(p.canRotate);
    EXPECT_FALSE(p.keyRows);
    // The language is read as hexadecimal, without a prefix: 0411 gives 0x411, which is Japanese
    // and so East Asian.
    EXPECT_EQ(0x411, p.language);
    EXPECT_TRUE(p.IsEastAsian());
    EXPECT_EQ(1000u, p.storeSize);
    EXPECT_EQ(999u, p.storeFree);
    ASSERT_TRUE(p.clock.has_value());
    EXPECT_EQ(2024, p.clock->wYear);
    EXPECT_EQ(29, p.clock->wDay);
    EXPECT_EQ(21, p.clock->wHour);
    EXPECT_EQ(30, p.clock->wMinute);
    // The weekday is not in the text but worked out from the date; SYSTEMTIME counts from Sunday
    // as 0.
    EXPECT_EQ(4, p.clock->wDayOfWeek); // a Thursday
    ASSERT_EQ(2u, p.cards.size());
    EXPECT_EQ(L"Storage Card", p.cards[0].name);
    // The relative folder is joined to the base, while the second card's absolute one is kept and
    // loses the spaces around the bar.
    EXPECT_EQ(L"C:\\dev\\cards\\sd", p.cards[0].folder);
    EXPECT_EQ(L"SD 2", p.cards[1].name);
    EXPECT_EQ(L"D:\\sd2", p.cards[1].folder);
}

TEST_F(DeviceProfileTest, MalformedLinesAreRefusedWithTheirLine)
{
    // `errorHas` need only occur somewhere in the message. Blank lines count towards line numbers,
    // 4294967296 is one more than 32 bits hold, 2023 has no 29 February, and card names differing
    // only in case are duplicates.
    struct Case {
        const wchar_t* text;
        const wchar_t* errorHas;
    } cases[] = {
        {L"Device.Edition=Tablet", L"line 1"},
        {L"\n\nDevice.Colour=blue", L"line 3: unknown key"},
        {L"Device.ScreenWidth=abc", L"Device.ScreenWidth"},
        {L"Device.ScreenWidth=-240", L"Device.ScreenWidth"},
        {L"Device.ScreenHeight=99999999999999999999", L"Device.ScreenHeight"},
        {L"Device.DPI=4", L"Device.DPI"},
        {L"Device.Phone=maybe", L"Device.Phone"},
        {L"Device.CEVersion=5", L"Device.CEVersion"},
        {L"Device.CEVersion=5.x.1", L"Device.CEVersion"},
        {L"Device.Language=0", L"Device.Language"},
        {L"Device.Language=xyz", L"Device.Language"},
        {L"Device.StoreSize=4294967296", L"Device.StoreSize"},
        {L"Device.StoreSize=10\nDevice.StoreFree=11", L"StoreFree"},
        {L"Device.Clock=2023-02-29 10:00", L"Device.Clock"},
        {L"Device.Clock=2024-04-31 10:00", L"Device.Clock"},
        {L"Device.Clock=2024-04-01 24:00", L"Device.Clock"},
        {L"Device.Clock=tomorrow", L"Device.Clock"},
        {L"Device.Card=Storage Card", L"Device.Card"},
        {L"Device.Card=|D:\\x", L"Device.Card"},
        {L"Device.Card=A\\B|D:\\x", L"Device.Card"},
        {L"Device.Card=SD|a\nDevice.Card=sd|b", L"line 2"},
        {L"just some words", L"line 1"},
    };
    for (const Case& c : cases) {
        DeviceProfile p;
        // A width that is neither the default 240 nor set by any case, so that a parser writing to
        // the profile before it fails is noticed.
        p.screenWidth = 1;
        std::wstring error;
        EXPECT_FALSE(ParseDeviceProfile(c.text, L"", p, error)) << c.text;
        EXPECT_NE(std::wstring::npos, error.find(c.errorHas))
            << c.text << " gave " << error.c_str();
        EXPECT_EQ(1, p.screenWidth) << "a refused profile changes nothing";
    }
}

TEST_F(DeviceProfileTest, AMalformedProfileGivesTheDefaultDevice)
{
    ASSERT_TRUE(LoadDeviceProfileFromText(L"Device.Edition=Smartphone\nDevice.ScreenWidth=176"));
    EXPECT_TRUE(GetDeviceProfile().IsSmartphone());

    // The edition line is valid and comes before the bad one, yet neither it nor the Smartphone
    // loaded above survives: a failed load falls back to the default, unlike a failed parse, which
    // leaves its profile alone.
    EXPECT_FALSE(LoadDeviceProfileFromText(L"Device.Edition=Smartphone\nDevice.DPI=lots"));
    EXPECT_FALSE(GetDeviceProfile().IsSmartphone());
    EXPECT_EQ(240, GetDeviceProfile().screenWidth);
}

TEST_F(DeviceProfileTest, ReadsTheFolderProfileInUtf8OrUtf16)
{
    tarvel::test::TempDir dir;
    EXPECT_TRUE(LoadDeviceProfileFromFolder(dir.Path())) << "no profile: the default device";
    EXPECT_FALSE(GetDeviceProfile().IsSmartphone());

    // The literal is split after the byte order mark because a hex escape takes in every hex digit
    // that follows, and "De" would be two more.
    ASSERT_TRUE(tarvel::test::WriteBytes(dir / L"device.txt", "\xEF\xBB\xBF"
                                                              "Device.OEM=Caf\xC3\xA9\r\n"
                                                              "Device.Card=Storage Card|card\r\n"));
    ASSERT_TRUE(LoadDeviceProfileFromFolder(dir.Path()));
    EXPECT_EQ(L"Caf\u00E9", GetDeviceProfile().oemInfo);
    ASSERT_EQ(1u, GetDeviceProfile().cards.size());
    // For a profile read from a folder, that folder is the base of relative card paths.
    EXPECT_EQ(dir / L"card", GetDeviceProfile().cards[0].folder);

    std::wstring wide = L"\xFEFF"
                        L"Device.Edition=Smartphone\r\n";
    // Windows wchar_t is a two-byte UTF-16 unit, hence the doubled size; the terminator is not
    // written.
    ASSERT_TRUE(tarvel::test::WriteBytes(
        dir / L"device.txt",
        std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2)));
    ASSERT_TRUE(LoadDeviceProfileFromFolder(dir.Path()));
    EXPECT_TRUE(GetDeviceProfile().IsSmartphone());

    // FF and FE never occur in UTF-8, and here they stand in mid-file, where they are no byte
    // order mark.
    ASSERT_TRUE(tarvel::test::WriteBytes(dir / L"device.txt", "Device.OEM=\xFF\xFE\xFD\x80"
                                                              "abc"));
    EXPECT_FALSE(LoadDeviceProfileFromFolder(dir.Path())) << "neither UTF-8 nor UTF-16";
    EXPECT_EQ(L"Tarvel Device Emulator", GetDeviceProfile().oemInfo);
}

TEST_F(DeviceProfileTest, DeviceFolderComesFromTheEnvironment)
{
    // The trailing backslash is dropped from the result.
    SetEnvironmentVariableW(L"TARVEL_DEVICE", L"C:\\some\\device\\");
    EXPECT_EQ(L"C:\\some\\device", GetDeviceFolder());
    // A null value removes the variable, which leaves the "device" folder beside the executable.
    SetEnvironmentVariableW(L"TARVEL_DEVICE", nullptr);
    EXPECT_EQ(tarvel::test::ExeDir() + L"\\device", GetDeviceFolder());
}

} // namespace
