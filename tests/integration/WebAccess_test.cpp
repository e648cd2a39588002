#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "integration/WebAccess.h"
#include "platform/deviceshell/ProgramStarts.h"
#include "tests/support/TestSupport.h"

using namespace tarvel::test;

namespace {

// The device's browser records what it was asked to show in the device folder.
class Browser : public testing::Test {
protected:
    void SetUp() override { SetEnvironmentVariableW(L"TARVEL_DEVICE", m_device.Path().c_str()); }
    void TearDown() override { SetEnvironmentVariableW(L"TARVEL_DEVICE", nullptr); }

    std::vector<std::wstring> Shown(size_t expected)
    {
        // The browser runs on its own: wait for its record.
        std::vector<tarvel::deviceshell::ProgramStart> starts;
        for (DWORD start = GetTickCount(); GetTickCount() - start < 10000; Sleep(50)) {
            starts.clear();
            tarvel::deviceshell::ReadProgramStarts(tarvel::deviceshell::BrowserStartsPath(),
                                                   starts);
            if (starts.size() >= expected)
                break;
        }
        std::vector<std::wstring> urls;
        for (const auto& start : starts)
            urls.push_back(start.commandLine);
        return urls;
    }

    TempDir m_device;
};

TEST_F(Browser, AnAddressWithoutItsSchemeGetsOne)
{
    EXPECT_FALSE(OpenUrlInBrowser(nullptr));
    ASSERT_TRUE(OpenUrlInBrowser(L"www.corvane.com/tarvel"));
    ASSERT_EQ(1u, Shown(1).size());
    ASSERT_TRUE(OpenUrlInBrowser(L"HTTPS://www.corvane.com/support"));
    EXPECT_EQ((std::vector<std::wstring>{L"http://www.corvane.com/tarvel",
                                         L"HTTPS://www.corvane.com/support"}),
              Shown(2));
}

}  // namespace
