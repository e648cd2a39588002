// The program's ordinary shell calls, made through the compat header as the
// product makes them, must answer as the device and never reach the host.
#include <devicecompat.h>

#include "platform/cemapi/Outbox.h"
#include "platform/deviceshell/ProgramStarts.h"
#include "tests/platform/DeviceFolderScope.h"

#include <gtest/gtest.h>

using tarvel::test::DeviceFolderScope;
using tarvel::test::kStateWaitMs;

TEST(DeviceShellRoutes, TheProgramsShellCallsReachTheDevice)
{
    DeviceFolderScope device;

    wchar_t path[MAX_PATH] = L"";
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PROGRAM_FILES, FALSE));
    EXPECT_STREQ(path, L"\\Program Files");

    SHELLEXECUTEINFO info{};
    info.cbSize = sizeof info;
    info.lpVerb = L"open";
    info.lpFile = L"mailto:ann@example.com?subject=Routed";
    ASSERT_TRUE(ShellExecuteEx(&info));
    std::vector<tarvel::cemapi::OutboxMessage> outbox;
    ASSERT_TRUE(tarvel::cemapi::ReadOutbox(outbox));
    ASSERT_EQ(outbox.size(), 1u);
    EXPECT_EQ(outbox[0].subject, L"Routed");

    // The device's installer exists only as the device's stand-in.
    std::wstring package = L"\\Update.cab";
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcess(L"\\windows\\wceload.exe", package.data(), nullptr, nullptr, FALSE, 0,
                              nullptr, nullptr, nullptr, &process));
    EXPECT_EQ(WaitForSingleObject(process.hProcess, kStateWaitMs), WAIT_OBJECT_0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::vector<tarvel::deviceshell::ProgramStart> installs;
    ASSERT_TRUE(tarvel::deviceshell::ReadProgramStarts(tarvel::deviceshell::InstallRecordsPath(),
                                                       installs));
    ASSERT_EQ(installs.size(), 1u);
    EXPECT_EQ(installs[0].commandLine, L"\\Update.cab");
}
