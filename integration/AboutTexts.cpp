/*
 * Builds the about and version texts and hands out web addresses from constants. The texts are
 * formatted into the caller's RefString; the addresses are pointers to static strings, so callers
 * neither free nor change them. The version label and number come from GetResString and
 * GetVersionText.
 */
#include "integration/AboutTexts.h"

#include "core/LanguageModule.h"
#include "integration/WebAccess.h"

namespace {

// The maker's identity: product settings, kept in one place.
constexpr wchar_t kDisplayName[] = L"Tarvel\u00AE for Windows Mobile\u2122";
constexpr wchar_t kNoticeLine[] = L"\u00A9 Corvane Software. All rights reserved.";
constexpr wchar_t kWebHost[] = L"www.corvane.com";

// WebPage values index this table by position, so an entry inserted in the middle would shift the
// later pages.
constexpr const wchar_t* kWebPages[] = {
    L"http://www.corvane.com/mobile/tarvel.htm",  // 0
    L"corvane.com",                               // 1
    L"www.corvane.com/tarvel",                    // 2
    L"",                                          // 3
    L"http://www.corvane.com/tarvel/updates_mobile.htm",
    L"http://www.corvane.com/support",
    L"support@corvane.com",
    L"",  // 7: never set
    L"",
    L"Crv",
    L"",
    L"http://www.corvane.com/tarvel",  // 11
};

}  // namespace

void GetAboutText(RefString& text)
{
    text.Format(L"%ls\n%ls\n%ls", kDisplayName, kNoticeLine, kWebHost);
}

void GetVersionLine(RefString& text)
{
    text.Format(L"%ls: %ls", GetResString(kIdsVersionLabel), GetVersionText());
}

const wchar_t* GetWebPageAddress(int index)
{
    // The table has 12 entries, so 0 to 11 pass.
    if (index < 0 || index >= static_cast<int>(sizeof kWebPages / sizeof kWebPages[0]))
        return L"";
    return kWebPages[index];
}

const wchar_t* GetThemesWebPageAddress()
{
    return L"http://www.corvane.com/tarvel/mobile/themes.htm";
}

bool OpenThemesWebPage()
{
    return OpenUrlInBrowser(GetThemesWebPageAddress());
}
