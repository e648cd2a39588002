/*
 * Covers the sample calls, the writing of them into the device's call log and the text lines that
 * describe calls and call requests. All times are fixed texts parsed by Time, so no result depends
 * on the clock. Calls go from MakeSampleCallLog through SeedCallLog to the file and come back
 * through ReadCallLog. The flag given to SeedCallLog chooses between appending and replacing.
 */
#include "platform/phone/CallLogSeed.h"
#include "tests/platform/DeviceFolderScope.h"

#include <gtest/gtest.h>

using namespace tarvel::phone;

namespace {

// A text that does not parse marks the test as failed but does not stop it.
FILETIME Time(const wchar_t* text)
{
    FILETIME time{};
    EXPECT_TRUE(tarvel::devfiles::ParseUtcTime(text, time)) << text;
    return time;
}

} // namespace

TEST(CallLogSeed, SampleLogHasEveryKindOfCallBeforeNow)
{
    const FILETIME now = Time(L"2008-01-16 12:00");
    std::vector<CallLogCall> calls = MakeSampleCallLog(
        {{L"Jones, Ann", L"555 0199", L"w"}, {L"Miller, Bo", L"555 0123", L"m"}}, now);
    ASSERT_EQ(calls.size(), 9u);
    int incoming = 0, outgoingConnected = 0, outgoingFailed = 0, missed = 0, anonymous = 0;
    for (const CallLogCall& call : calls) {
        EXPECT_LT(CompareFileTime(&call.start, &now), 0);
        // Start and end may be equal, as for a call that was never answered.
        EXPECT_LE(CompareFileTime(&call.start, &call.end), 0);
        // Each comparison adds 0 or 1. The four kinds exclude each other, and their expected
        // counts 2 + 2 + 2 + 3 make up all nine calls, so a connected missed call, for example,
        // would leave a sum short.
        incoming += call.direction == IOM_INCOMING && call.connected;
        outgoingConnected += call.direction == IOM_OUTGOING && call.connected;
        outgoingFailed += call.direction == IOM_OUTGOING && !call.connected;
        missed += call.direction == IOM_MISSED && !call.connected;
        anonymous += !call.name.has_value();
    }
    EXPECT_EQ(incoming, 2);
    EXPECT_EQ(outgoingConnected, 2);
    EXPECT_EQ(outgoingFailed, 2);
    EXPECT_EQ(missed, 3);
    EXPECT_EQ(anonymous, 1);
}

TEST(CallLogSeed, SeedingAppendsButNeverOverADamagedLog)
{
    tarvel::test::DeviceFolderScope device;
    std::vector<CallLogCall> calls =
        MakeSampleCallLog({{L"Jones, Ann", L"555 0199", L"w"}}, Time(L"2008-01-16 12:00"));
    std::wstring error;
    ASSERT_TRUE(SeedCallLog(calls, true, error)) << error;
    ASSERT_TRUE(SeedCallLog(calls, true, error)) << error;
    std::vector<CallLogCall> read;
    ASSERT_TRUE(ReadCallLog(CallLogPath(), read, error));
    // Appending does not drop duplicates: the same calls seeded twice are there twice.
    EXPECT_EQ(read.size(), 2 * calls.size());
    ASSERT_TRUE(SeedCallLog(calls, false, error));
    ASSERT_TRUE(ReadCallLog(CallLogPath(), read, error));
    EXPECT_EQ(read.size(), calls.size());

    // The end time cannot be read. Appending has to fail with a message and leave the file byte
    // for byte as it was.
    const std::string damaged = "2008-01-16 09:05\tlater\tincoming\n";
    ASSERT_TRUE(tarvel::test::WriteBytes(device / L"calllog.txt", damaged));
    EXPECT_FALSE(SeedCallLog(calls, true, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(tarvel::test::ReadBytes(device / L"calllog.txt"), damaged);
}

TEST(CallLogSeed, ListingLines)
{
    CallLogCall call;
    call.start = Time(L"2008-01-16 09:05");
    // From 09:05:00 to 10:07:09 is 1 hour, 2 minutes and 9 seconds, the 01:02:09 in the line.
    call.end = Time(L"2008-01-16 10:07:09");
    call.direction = IOM_INCOMING;
    call.connected = true;
    call.name = L"Jones, Ann";
    call.number = L"555 0199";
    call.nameType = L"w";
    EXPECT_EQ(DescribeCall(call),
              L"2008-01-16 09:05:00  incoming  connected  01:02:09  Jones, Ann  555 0199 (w)");
    // Name and number stay unset and show as placeholders, while the outgoing flag adds a remark
    // to the missed direction.
    CallLogCall missed;
    missed.start = missed.end = call.start;
    missed.direction = IOM_MISSED;
    missed.outgoing = true;
    EXPECT_EQ(
        DescribeCall(missed),
        L"2008-01-16 09:05:00  missed (outgoing)  not connected  00:00:00  (no name)  (no number)");

    CallRequest request;
    request.time = call.start;
    request.destination = L"555 0199";
    request.calledParty = L"Ann Jones";
    // The request was asked about but not marked as placed, which the line shows as declined.
    request.asked = true;
    EXPECT_EQ(DescribeCallRequest(request),
              L"2008-01-16 09:05:00  555 0199  Ann Jones  asked  declined");
}
