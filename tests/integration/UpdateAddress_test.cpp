#include <gtest/gtest.h>

#include "integration/UpdateAddress.h"

namespace {

TEST(UpdateAddress, PlainHttpIsTakenFromTheLoopbackAddressOnly)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* url;
        bool allowed;
    };
    const Case cases[] = {
        {L"www.corvane.com/files/TarvelUpdate.cab",
         L"https://www.corvane.com/files/TarvelUpdate.cab", true},
        {L"HTTPS://www.corvane.com:8443/a", L"HTTPS://www.corvane.com:8443/a", true},
        {L"http://127.0.0.1:8080/a", L"http://127.0.0.1:8080/a", true},
        {L"http://localhost/a", L"http://localhost/a", true},
        {L"http://[::1]:81/a", L"http://[::1]:81/a", true},
        {L"http://www.corvane.com/a", L"http://www.corvane.com/a", false},
        {L"http://127.0.0.1.example.com/a", L"http://127.0.0.1.example.com/a", false},
        {L"http://127.0.0.1@example.com/a", L"http://127.0.0.1@example.com/a", false},
        {L"http://127.0.0.1\\@example.com/a", L"http://127.0.0.1\\@example.com/a", false},
        {L"http://[::1]x/a", L"http://[::1]x/a", false},
        {L"ftp://127.0.0.1/a", L"ftp://127.0.0.1/a", false},
        {L"https:///a", L"https:///a", false},
        {L"", L"https://", false},
    };
    for (const Case& c : cases) {
        wchar_t url[256];
        FormatUpdateAddress(c.text, url, 256);
        EXPECT_STREQ(url, c.url);
        EXPECT_EQ(IsUpdateAddressAllowed(url), c.allowed) << c.text;
    }
    EXPECT_FALSE(IsUpdateAddressAllowed(nullptr));
}

} // namespace
