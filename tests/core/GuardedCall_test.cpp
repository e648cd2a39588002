/*
 * Runs one guarded call that returns and two that throw, then searches the default log for what
 * each left there. The log is not emptied first, so the standard exception carries a tick count
 * that tells its entry from those of earlier runs.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/GuardedCall.h"
#include "core/LogFile.h"
#include "tests/support/TestSupport.h"

namespace {

std::string ReadLog()
{
    wchar_t path[MAX_PATH];
    LogFile::GetDefaultPath(path);
    return tarvel::test::ReadBytes(path);
}

} // namespace

TEST(GuardedCall, AnswersWithTheFallbackAndLogsWhatWasStopped)
{
    EXPECT_EQ(5, GuardedCall(
                     L"GuardedCallTest.none", [] { return 5; }, [] { return -1; }));

    // A standard exception is logged with its own text, anything else as the
    // catch blocks log it; both name the boundary and the guarded call's line.
    const std::string marker = "guarded call test " + std::to_string(GetTickCount());
    // The logged line is the one where GuardedCall is written, so that call must stay directly
    // below this constant. A line slipped in between makes the search further down fail.
    const int standardLine = __LINE__ + 1;
    EXPECT_EQ(-1, GuardedCall(
                      L"GuardedCallTest.standard",
                      [&]() -> int { throw std::runtime_error(marker); }, [] { return -1; }));
    const int otherLine = __LINE__ + 1;
    EXPECT_EQ(-2, GuardedCall(
                      L"GuardedCallTest.other", []() -> int { throw 42; }, [] { return -2; }));
    const std::string log = ReadLog();
    EXPECT_NE(std::string::npos,
              log.find("[EXCEPTION] " + marker + " -- File:GuardedCallTest.standard Line " +
                       std::to_string(standardLine) + "\r\nException Error: 0\r\n"));
    EXPECT_NE(std::string::npos,
              log.find("[EXCEPTION] Exception thrown. -- File:GuardedCallTest.other Line " +
                       std::to_string(otherLine) + "\r\nException Error: 0\r\n"));
    EXPECT_EQ(std::string::npos, log.find("GuardedCallTest.none"));
}
