/*
 * Tests the message box helpers and the OK/Cancel menu against the texts of the language module.
 * The fixture loads the fallback language if none is set and puts Record in place of the real box,
 * so no test waits for a user. Record leaves what it was given in three globals, which the test
 * reads after a call.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/LanguageModule.h"

namespace {

std::wstring g_text, g_caption;
UINT g_flags = 0;

// IDNO goes back so that the first check can show the hook's answer reaching the caller of
// ResMessageBox.
int Record(HWND, const wchar_t* text, const wchar_t* caption, UINT flags)
{
    g_text = text;
    g_caption = caption;
    g_flags = flags;
    return IDNO;
}

class AppServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!GetLanguageModuleHandle())
            SetLanguageModuleHandle(LoadLanguageModule(kFallbackLanguage));
        SetAppMessageBoxHook(Record);
    }
    void TearDown() override { SetAppMessageBoxHook(nullptr); }
};

} // namespace

TEST_F(AppServicesTest, MessageBoxesFromStringIds)
{
    EXPECT_EQ(IDNO, ResMessageBox(nullptr, 5009, 0, MB_YESNO));
    EXPECT_EQ(std::wstring(GetResString(5009)), g_text);
    EXPECT_EQ(std::wstring(GetProductName()), g_caption) << "caption 0: the product's name";
    EXPECT_EQ(static_cast<UINT>(MB_YESNO), g_flags);

    ResMessageBox2(nullptr, 5016, 5023, 2100, MB_OK);
    EXPECT_EQ(std::wstring(GetResString(5016)) + L"\n" + GetResString(5023), g_text);
    EXPECT_EQ(std::wstring(GetResString(2100)), g_caption);

    ResMessageBox(nullptr, 65000, 0, MB_OK);
    EXPECT_EQ(L"", g_text) << "a missing id is an empty text";
}

TEST_F(AppServicesTest, OkCancelMenu)
{
    EXPECT_EQ(nullptr, CreateDialogMenu(1));
    HMENU menu = CreateDialogMenu(kDialogMenuOkCancel);
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(2, GetMenuItemCount(menu));
    EXPECT_EQ(kCmdDialogOk, GetMenuItemID(menu, 0));
    EXPECT_EQ(kCmdDialogCancel, GetMenuItemID(menu, 1));
    wchar_t text[32];
    GetMenuStringW(menu, 0, text, 32, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(GetResString(407)), text);
    GetMenuStringW(menu, 1, text, 32, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(GetResString(409)), text);
    // The menu is attached to no window, so nothing else would destroy it.
    DestroyMenu(menu);
}
