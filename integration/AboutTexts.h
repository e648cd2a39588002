#pragma once

#include "core/RefString.h"

// The product's identity and the maker's web pages. They live in the
// executable, not in the language module, so every language shows the same.

constexpr UINT kIdsVersionLabel = 707;

enum WebPage : int {
    kWebProductPage = 0,
    kWebMakerDomain = 1,
    kWebHomeNoScheme = 2,
    kWebExtraMenuPage = 3,
    kWebUpdatePage = 4,
    kWebSupportPage = 5,
    kWebSupportMail = 6,
    kWebMakerPrefix = 9,
    kWebHomeWithScheme = 11,
};

// "display name\nnotice\nweb host".
void GetAboutText(RefString& text);
// "<string 707>: 2.1.8274".
void GetVersionLine(RefString& text);
// The entry of the web-page table; "" for an empty entry or an unknown index.
const wchar_t* GetWebPageAddress(int index);
// The maker's themes page, as the theme pages open it in the browser.
const wchar_t* GetThemesWebPageAddress();
// Opens that page in the device's browser; false when the browser can't start.
bool OpenThemesWebPage();
