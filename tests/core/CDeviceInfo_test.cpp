/*
 * Checks how the device's edition, version, memory, storage, screen and security policy are
 * reported. Fixture tests describe a device as profile text through Use and then ask a CDeviceInfo
 * object or the free functions about it. The keyboard flag and the unsigned prompt policy come
 * from the registry instead, so their tests write there directly. Plain rules, such as version to
 * generation, are checked without a profile.
 */
#include <gtest/gtest.h>

#include <deviceprofile.h>

#include <string>

#include "core/CDeviceInfo.h"
#include "tests/support/TestSupport.h"

using namespace tarvel::test;

namespace {

// Each test describes its own device and leaves the default one behind.
class DeviceProfileTest : public testing::Test {
protected:
    void TearDown() override { LoadDeviceProfileFromText(L""); }

    // The folder is the base for card paths in the profile. A failed assertion leaves only this
    // helper: the test is marked as failed but its body runs on.
    void Use(const std::wstring& profile, const std::wstring& folder = {})
    {
        ASSERT_TRUE(LoadDeviceProfileFromText(profile, folder));
    }

    // Creates the key if it is missing. Set the value before the first HasKeyboard call, because
    // the object keeps its first answer. TearDown does not put the value back, so a test that
    // depends on it must set it.
    static void SetKeyboardKey(DWORD value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Shell",
                                                 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                                 nullptr));
        RegSetValueExW(key, L"HasKeyboard", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                       sizeof value);
        RegCloseKey(key);
    }
};

TEST_F(DeviceProfileTest, APocketPCOfGenerationFive)
{
    Use(L"Device.Edition=PocketPC\n"
        L"Device.CEVersion=5.1.1700\n"
        L"Device.OEM=Motorola Q\n"
        L"Device.Phone=no\n"
        L"Device.Rotation=yes\n"
        L"Device.Language=0409\n");
    SetKeyboardKey(1);
    CDeviceInfo device;
    EXPECT_TRUE(device.IsPocketPC());
    EXPECT_FALSE(device.IsSmartphone());
    EXPECT_TRUE(device.IsWM5());
    EXPECT_FALSE(device.IsWM6());
    EXPECT_FALSE(device.IsEastAsian());
    EXPECT_FALSE(device.HasPhone());
    EXPECT_TRUE(device.HasKeyboard());
    // The profile names no screen size, so 240x320 is the default. Build 1700 moves from the third
    // part of the version into brackets.
    EXPECT_STREQ(L"PocketPC 5.1 (1700) Motorola Q 240x320 R  <WM5>", device.GetDeviceSummary());

    // Both answers are kept from their first reading.
    SetKeyboardKey(0);
    EXPECT_TRUE(device.HasKeyboard());
}

TEST_F(DeviceProfileTest, AJapaneseSmartphoneOfGenerationSix)
{
    Use(L"Device.Edition=Smartphone\n"
        L"Device.CEVersion=5.2.1235\n"
        L"Device.OEM=O2 Xda Stealth\n"
        L"Device.ServicePack= AKU 1.0\n"
        L"Device.Phone=no\n"
        L"Device.Language=0411\n");
    // Set to 1 although HasKeyboard must answer false below: on a Smartphone this value does not
    // decide.
    SetKeyboardKey(1);
    CDeviceInfo device;
    EXPECT_TRUE(device.IsSmartphone());
    EXPECT_FALSE(device.IsPocketPC());
    EXPECT_TRUE(device.IsWM6());
    EXPECT_TRUE(device.IsEastAsian());
    EXPECT_TRUE(device.IsJapanese());
    EXPECT_TRUE(device.HasPhone());  // every Smartphone is a phone
    EXPECT_FALSE(device.HasKeyboard());
    EXPECT_FALSE(device.IsSipShown());
    EXPECT_TRUE(device.OemInfoContains(L"xda"));
    std::wstring expected = L"Smartphone 5.2 (1235) O2 Xda Stealth 240x320 (Phone enabled) ";
    expected += device.GetPlatformText();
    // The profile has a space before AKU, and the summary shows the text without it.
    expected += L" <WM6>AKU 1.0";
    EXPECT_EQ(expected, device.GetDeviceSummary());
}

TEST(CDeviceInfo, GenerationAndEditionRules)
{
    struct Version {
        DWORD major, minor;
        int generation;
    };
    // Major version 5 splits at minor 2: 5.1 is generation 5, while 5.2 and 5.3 are 6. Version 6.0
    // gives 7, and the older 4.2 gives 0.
    const Version versions[] = {{5, 0, 5}, {5, 1, 5}, {5, 2, 6}, {5, 3, 6}, {6, 0, 7}, {4, 2, 0}};
    for (const Version& v : versions)
        EXPECT_EQ(v.generation, GenerationOfVersion(v.major, v.minor)) << v.major << "." << v.minor;

    EXPECT_TRUE(IsSmartphonePlatformType(L"Smartphone"));
    EXPECT_TRUE(IsSmartphonePlatformType(L"SMARTPHONE"));
    EXPECT_FALSE(IsSmartphonePlatformType(L"PocketPC"));
    EXPECT_FALSE(IsSmartphonePlatformType(L"Pocket PC"));
    EXPECT_FALSE(IsSmartphonePlatformType(L""));
}

TEST_F(DeviceProfileTest, ModelTextsMatchIgnoringCase)
{
    // 73 characters: only the first 63 are searched.
    Use(L"Device.OEM=MOTOROLA Q9h Global Edition, a long description of the device: XYZ\n");
    CDeviceInfo device;
    EXPECT_TRUE(device.OemInfoContains(L"Moto"));
    EXPECT_FALSE(device.OemInfoContains(L"M"));  // one letter is no model
    EXPECT_FALSE(device.OemInfoContains(nullptr));
    EXPECT_FALSE(device.OemInfoContains(L"Samsung"));
    // XYZ starts at index 63, and the last character searched has index 62.
    EXPECT_FALSE(device.OemInfoContains(L"XYZ"));
    // Only the first 31 characters of a model are looked for.
    EXPECT_TRUE(device.OemInfoContains(L"motorola q9h global edition, a not in the text"));
}

TEST(FormatSize, ShortTexts)
{
    struct Case {
        DWORD bytes;
        const wchar_t* text;
    };
    // Digits are cut, not rounded: 500000 / 1024 is 488.28 and shows as 488.2, and one byte below
    // 100 MB still shows as 99.9. Decimals shrink as the number grows, and 0xFFFFFFFF stands for
    // no size at all.
    const Case cases[] = {
        {0xFFFFFFFF, L"None"},  {0, L"0.00 KB"},         {5000, L"4.88 KB"},
        {500000, L"488.2 KB"},  {1030000, L"1005 KB"},   {5295308, L"5.0 MB"},
        {104857599, L"99.9 MB"}, {104857600, L"100 MB"},
    };
    for (const Case& c : cases) {
        wchar_t text[32];
        FormatSize(c.bytes, text, 32);
        EXPECT_STREQ(c.text, text) << c.bytes;
    }
}

TEST(CDeviceInfo, MemoryShareIsTruncated)
{
    // 60 of 128 is 46.875 percent, cut to 46. A total of zero gives 0 instead of a division by
    // zero.
    EXPECT_EQ(46, MemoryPercent(128ull << 20, 60ull << 20));
    EXPECT_EQ(0, MemoryPercent(0, 10));
    SIZE_T total = 0, available = 0;
    int percent = -1;
    GetMemoryStatus(&total, &available, &percent);
    EXPECT_GT(total, 0u);
    // The machine's memory is not known beforehand, so the percentage is checked against the two
    // sizes from the same call.
    EXPECT_EQ(MemoryPercent(total, available), percent);
}

TEST_F(DeviceProfileTest, ObjectStoreAndStorageCards)
{
    TempDir dir;
    for (const wchar_t* name : {L"a", L"b", L"c"})
        ASSERT_TRUE(CreateDirectoryW((dir / name).c_str(), nullptr));
    // Each card line pairs a name with a folder, here one of those just created in the temporary
    // directory.
    Use(L"Device.StoreSize=1000000\n"
        L"Device.StoreFree=250000\n"
        L"Device.Card=Storage Card|a\n"
        L"Device.Card=Storage Card2|b\n"
        L"Device.Card=Storage Card3|c\n",
        dir.Path());

    DWORD size = 0, free = 0;
    int percent = -1;
    GetStorageStatus(&size, &free, &percent);
    EXPECT_EQ(1000000u, size);
    EXPECT_EQ(250000u, free);
    // The percentage is the free share: 250000 of 1000000.
    EXPECT_EQ(25, percent);

    StorageCardInfo cards[3] = {};
    // The second argument caps the count: three cards are described, but with room for two the
    // third is left out.
    ASSERT_EQ(2, GetStorageCards(cards, 2));
    EXPECT_STREQ(L"Storage Card", cards[0].name);
    EXPECT_STREQ(L"Storage Card2", cards[1].name);
    EXPECT_GT(cards[0].totalBytes, 0u);
    EXPECT_EQ(3, GetStorageCards(cards, 3));
    EXPECT_EQ(0, GetStorageCards(cards, 0));
}

TEST_F(DeviceProfileTest, ScreenShapeAndRotation)
{
    Use(L"Device.ScreenWidth=320\nDevice.ScreenHeight=240\nDevice.Rotation=no\n");
    EXPECT_TRUE(IsLandscapeScreen());
    EXPECT_FALSE(IsSquareScreen());
    EXPECT_FALSE(CanRotateScreen());
    // The new profile replaces the first one. Equal sides are square and not landscape, so
    // landscape needs a width above the height.
    Use(L"Device.ScreenWidth=240\nDevice.ScreenHeight=240\nDevice.Rotation=yes\n");
    EXPECT_FALSE(IsLandscapeScreen());
    EXPECT_TRUE(IsSquareScreen());
    EXPECT_TRUE(CanRotateScreen());
}

TEST(CDeviceInfo, UnsignedPromptPolicyIsOnUnlessSetToZero)
{
    const wchar_t* path = L"Security\\Policies\\Policies";
    // Starts from a missing value, which counts as on. The result is not checked because the value
    // may not exist yet.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, path, L"00001006");
    EXPECT_TRUE(IsUnsignedPromptPolicyOn());
    for (DWORD value : {0u, 1u}) {
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, path, L"00001006", REG_DWORD,
                                                 &value, sizeof value));
        EXPECT_EQ(value != 0, IsUnsignedPromptPolicyOn()) << value;
    }
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, path, L"00001006");
}

}  // namespace
