/*
 * Pins down what setting items have in common: the key, the labels, the measuring of texts and the
 * entry in a store. Switches and colors serve as examples, and a store is used only where loading,
 * strings or lookup matter.
 */
#include <gtest/gtest.h>

#include "settings/CSettingsStore.h"
#include "settings/ColorSetting.h"
#include "settings/ToggleSetting.h"
#include "tests/settings/SettingsTestSupport.h"

using tarvel::test::TempDir;
using tarvel::test::WithLanguageModule;
using tarvel::test::WriteSettingsText;

namespace {

class SettingItemBase : public WithLanguageModule {};

TEST_F(SettingItemBase, LongKeyIsCutTo31AndFoundUnderThem)
{
    const wchar_t* key = L"Area.ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghi"; // 40 characters
    CSettingsStore store;
    ToggleSetting toggle;
    toggle.Define(&store, true, 1, key, L"Long", 0, true);
    // "Area." and the capital letters make 5 + 26 = 31 characters, so the kept key ends at Z.
    EXPECT_EQ(std::wstring(key, 31), toggle.GetKey());

    TempDir dir;
    std::wstring path = dir / L"long.dat";
    // The file says 1 while the default is 0, so the value shows that the line found its item.
    ASSERT_TRUE(WriteSettingsText(path, std::wstring(key, 31) + L"=1\r\n"));
    store.SetFilePath(path.c_str());
    EXPECT_TRUE(store.Load());
    EXPECT_EQ(1, toggle.GetValue());
}

TEST_F(SettingItemBase, LabelsFallBackFromShortToFullToEmpty)
{
    ToggleSetting plain;
    plain.Define(nullptr, false, 1, L"Plain", L"Plain label", 0, true);
    EXPECT_STREQ(L"Plain label", plain.GetShortLabel());

    ToggleSetting bare;
    bare.Define(nullptr, false, 1, L"Bare", nullptr, 0, true);
    EXPECT_STREQ(L"", bare.GetLabel());
    EXPECT_STREQ(L"", bare.GetShortLabel());

    ToggleSetting grouped;
    grouped.Define(nullptr, false, 1, L"Grouped", nullptr, 0, true);
    // The group goes in front of the full label only; the short label stays without it.
    grouped.SetGroupedLabel(L"Busy", L"Appointments");
    EXPECT_STREQ(L"Appointments: Busy", grouped.GetLabel());
    EXPECT_STREQ(L"Busy", grouped.GetShortLabel());
    grouped.SetLabels(L"Other", nullptr);
    EXPECT_STREQ(L"Busy", grouped.GetShortLabel()) << "a null short label keeps the old one";
}

TEST_F(SettingItemBase, ColorLabelTakesItsGroup)
{
    CSettingsStore store;
    store.SetSource(Module(), nullptr, nullptr);
    ColorSetting color;
    // String 400 is the color's own name, "Yes", and string 401 is its group, "No". Both are read
    // from the module given to SetSource.
    color.Define(&store, true, 1000, L"Appt.Busy", 400, RGB(1, 2, 3), 401);
    EXPECT_STREQ(L"No: Yes", color.GetLabel());
    EXPECT_STREQ(L"Yes", color.GetShortLabel());
    EXPECT_EQ(1000, color.GetId());
    EXPECT_EQ(&store, color.GetOwner());
}

TEST_F(SettingItemBase, MeasureTextsOnlyForItemsWithChoices)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, dc);
    HFONT font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));

    ToggleSetting toggle;
    toggle.Define(nullptr, false, 1, L"Toggle", L"Label", 1, true);
    // No measurement gives -1, so a field that was left alone can be recognised.
    SettingTextMetrics metrics{-1, -1, -1};
    ASSERT_TRUE(toggle.MeasureTexts(dc, font, font, &metrics));
    EXPECT_EQ(3, metrics.longestChoiceChars) << "\"Yes\" is longer than \"No\"";
    SIZE yes{};
    // GetTextExtentPoint32W measures with the font selected in the device context, so the
    // comparison needs the same font that MeasureTexts was given.
    SelectObject(dc, font);
    GetTextExtentPoint32W(dc, L"Yes", 3, &yes);
    EXPECT_EQ(yes.cx, metrics.widestChoicePixels);
    EXPECT_GT(metrics.labelPixels, 0);

    ColorSetting color;
    color.Define(nullptr, false, 1, L"Color", 0, 0, 0);
    SettingTextMetrics untouched{-1, -1, -1};
    EXPECT_FALSE(color.MeasureTexts(dc, font, font, &untouched));
    EXPECT_EQ(-1, untouched.widestChoicePixels);
    DeleteDC(dc);
}

TEST_F(SettingItemBase, DefineWithoutAddFlagLeavesTheStoreAlone)
{
    CSettingsStore store;
    ToggleSetting kept, left;
    kept.Define(&store, true, 5, L"Kept", L"Kept", 0, true);
    // The owner is passed here too, but without the add flag the store can find the item neither
    // by position nor by key.
    left.Define(&store, false, 6, L"Left", L"Left", 0, true);
    EXPECT_EQ(1, store.Count());
    EXPECT_EQ(&kept, store.GetItem(0));
    EXPECT_EQ(nullptr, store.GetItem(1));
    EXPECT_EQ(nullptr, store.FindByKey(L"Left"));
    EXPECT_EQ(&kept, store.FindById(5));
}

} // namespace
