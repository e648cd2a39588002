/*
 * Checks that an unhandled exception on a secondary thread ends the whole program with the
 * exception's code and leaves a report in its output. The crash would end the test run too, so the
 * second test starts this same executable again with a filter for the first, disabled one, and
 * then reads the exit code and the captured output.
 */
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

using tarvel::test::kStateWaitMs;
using tarvel::test::TempDir;

constexpr DWORD kCrashCode = 0xE0C0FFEE;

// A crash that no test body's handler takes: it happens on a thread of its
// own. Run only by the test below, in a program of its own.
TEST(CrashReport, DISABLED_CrashesOnAThreadOfItsOwn)
{
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void*) -> DWORD {
            RaiseException(kCrashCode, EXCEPTION_NONCONTINUABLE, 0, nullptr);
            return 0;
        },
        nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, kStateWaitMs);
    CloseHandle(thread);
}

TEST(CrashReport, ACrashOnAnyThreadEndsTheProgramWithItsCodeAndSaysWhere)
{
    TempDir dir;
    const std::wstring outputPath = dir / L"output.txt";
    // The child writes through this handle, which takes both the TRUE here and the TRUE for
    // inheriting handles in CreateProcessW.
    SECURITY_ATTRIBUTES inherited{sizeof(inherited), nullptr, TRUE};
    HANDLE output = CreateFileW(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) +
                           L"\" --gtest_filter=CrashReport.DISABLED_CrashesOnAThreadOfItsOwn"
                           L" --gtest_also_run_disabled_tests";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = output;
    si.hStdError = output;
    PROCESS_INFORMATION pi{};
    const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    // Closed before the assertion, so a failed start leaves no open handle that would keep the
    // temporary file in use.
    CloseHandle(output);
    ASSERT_TRUE(started);
    const DWORD waited = WaitForSingleObject(pi.hProcess, kStateWaitMs);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    // A child that hangs would hold the output file open and outlive the test. The wait result is
    // asserted only after the handles are closed.
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);

    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the crashed program did not end";
    EXPECT_EQ(code, kCrashCode);
    const std::string text = tarvel::test::ReadBytes(outputPath);
    EXPECT_NE(text.find("Unhandled exception 0xe0c0ffee"), std::string::npos) << text;
    // The report gives the module and an offset in it, so this expects the test program to be
    // named core_tests.exe.
    EXPECT_NE(text.find("core_tests.exe+0x"), std::string::npos) << text;
}

} // namespace
