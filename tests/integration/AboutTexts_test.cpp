/*
 * Checks the fixed texts and the table of web pages: the about text by its opening words, the
 * version line with an English language module set, and the page addresses by index.
 */
#include <gtest/gtest.h>

#include "integration/AboutTexts.h"
#include "core/LanguageModule.h"

namespace {

TEST(AboutTexts, IdentityAndVersionLine)
{
    RefString about;
    GetAboutText(about);
    const wchar_t* name = L"Tarvel\u00AE for Windows Mobile\u2122\n";
    EXPECT_EQ(0, wcsncmp(about.c_str(), name, wcslen(name)));

    HMODULE english = LoadLanguageModule(0x409);
    ASSERT_NE(nullptr, english);
    SetLanguageModuleHandle(english);
    RefString version;
    GetVersionLine(version);
    EXPECT_STREQ(L"Version: 2.1.8274", version.c_str());
    // The handle is cleared before FreeLibrary, so that no later text lookup uses an unloaded
    // module.
    SetLanguageModuleHandle(nullptr);
    FreeLibrary(english);
}

TEST(AboutTexts, WebPagesByIndex)
{
    EXPECT_NE(nullptr, wcsstr(GetWebPageAddress(0), L"/mobile/tarvel.htm"));
    EXPECT_EQ(nullptr, wcsstr(GetWebPageAddress(2), L"://")) << "entry 2 has no scheme";
    EXPECT_NE(nullptr, wcsstr(GetWebPageAddress(11), L"://"));
    EXPECT_STREQ(L"Crv", GetWebPageAddress(9));
    // Gaps in the table and indexes outside it give an empty string and not null.
    for (int index : {3, 7, 8, 10, 12, -1, 1000})
        EXPECT_STREQ(L"", GetWebPageAddress(index)) << index;
}

}  // namespace
