#include <gtest/gtest.h>

#include <string>

#include "core/RegistryKey.h"

namespace {

// Each test program has its own key: others use keys beside it at the same time.
std::wstring TestKey()
{
    return L"Software\\TarvelTests\\RegistryKey-" + std::to_wstring(GetCurrentProcessId());
}

// A key that is closed can no longer be read through its handle.
bool IsOpen(HKEY key)
{
    DWORD values = 0;
    return RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                            nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

} // namespace

TEST(RegistryKey, ClosesTheKeyItHolds)
{
    // Wine hands a closed key's handle value to the next key opened, so each
    // check looks before another key is opened.
    HKEY created = nullptr;
    {
        RegistryKey key;
        DWORD disposition = 0;
        ASSERT_EQ(ERROR_SUCCESS,
                  key.Create(HKEY_CURRENT_USER, TestKey().c_str(), KEY_ALL_ACCESS, &disposition));
        ASSERT_TRUE(key);
        created = key.Get();
        EXPECT_TRUE(IsOpen(created));
    }
    EXPECT_FALSE(IsOpen(created));

    HKEY released = nullptr;
    {
        RegistryKey key;
        ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, TestKey().c_str(), KEY_READ));
        released = key.Release();
        EXPECT_FALSE(key);
    }
    EXPECT_TRUE(IsOpen(released));
    RegistryKey adopted(released);
    adopted.Reset();
    EXPECT_FALSE(IsOpen(released));

    // A key that is not there leaves the holder empty.
    RegistryKey missing;
    EXPECT_NE(ERROR_SUCCESS,
              missing.Open(HKEY_CURRENT_USER, (TestKey() + L"\\Missing").c_str(), KEY_READ));
    EXPECT_FALSE(missing);
    RegDeleteTreeW(HKEY_CURRENT_USER, TestKey().c_str());
}
