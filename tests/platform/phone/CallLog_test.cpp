/*
 * Checks how records become calls and what survives a trip through the log file. The first test
 * hands records straight to ParseCallLogRecord; the second writes, reads and damages a file in the
 * test's device folder. A record holds, in order, start, end, direction, flags, caller id, number,
 * name, name type and note, and fields after the direction may be left off.
 */
#include "platform/phone/CallLog.h"
#include "tests/platform/DeviceFolderScope.h"

#include <gtest/gtest.h>

using namespace tarvel::phone;
using tarvel::devfiles::Record;

TEST(CallLog, ParsesCallsAndRefusesDamagedOnes)
{
    // The cases fill these members by position, so their order matters. A refused case gives just
    // the record and false, as nothing else is compared for it.
    struct Case {
        Record record;
        bool ok = false;
        IOM direction = IOM_MISSED;
        bool outgoing = false, connected = false;
        CALLERIDTYPE callerId = CALLERIDTYPE_UNAVAILABLE;
    };
    // The first record uses all nine fields. The refused ones have, in turn, no direction, an end
    // before the start, an unreadable time, an unknown direction, an unknown flag, an unknown
    // caller id and a tenth field. "Outgoing" shows that letter case does not matter, and
    // "outgoing, roam,ended" that flags are split at commas with or without a space.
    const Case cases[] = {
        {{L"2008-01-16 09:05", L"2008-01-16 09:07:30", L"incoming", L"connected", L"",
          L"+49 30 1234567", L"Jones, Ann", L"w", L"note"},
         true,
         IOM_INCOMING,
         false,
         true,
         CALLERIDTYPE_AVAILABLE},
        // An outgoing call has the outgoing bit without saying so.
        {{L"2008-01-16 10:00", L"2008-01-16 10:00", L"Outgoing", L"", L"", L"555"},
         true,
         IOM_OUTGOING,
         true,
         false,
         CALLERIDTYPE_AVAILABLE},
        // A missed call may carry the outgoing bit; no number means no caller id.
        {{L"2008-01-16 11:00", L"2008-01-16 11:00", L"missed", L"outgoing, roam,ended"},
         true,
         IOM_MISSED,
         true,
         false,
         CALLERIDTYPE_UNAVAILABLE},
        {{L"2008-01-16 11:00", L"2008-01-16 11:00", L"missed", L"", L"blocked"},
         true,
         IOM_MISSED,
         false,
         false,
         CALLERIDTYPE_BLOCKED},
        {{L"2008-01-16 11:00", L"2008-01-16 11:00"}, false},
        {{L"2008-01-16 11:00", L"2008-01-16 10:59", L"incoming"}, false},
        {{L"yesterday", L"2008-01-16 11:00", L"incoming"}, false},
        {{L"2008-01-16 11:00", L"2008-01-16 11:00", L"sideways"}, false},
        {{L"2008-01-16 11:00", L"2008-01-16 11:00", L"incoming", L"loud"}, false},
        {{L"2008-01-16 11:00", L"2008-01-16 11:00", L"incoming", L"", L"secret"}, false},
        {{L"2008-01-16 11:00", L"2008-01-16 11:00", L"incoming", L"", L"", L"1", L"2", L"3", L"4",
          L"5"},
         false},
    };
    for (const Case& c : cases) {
        // A new call for each case keeps values of an earlier record from passing a later check.
        CallLogCall call;
        std::wstring error;
        ASSERT_EQ(ParseCallLogRecord(c.record, call, error), c.ok) << c.record[0] << L" " << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(call.direction, c.direction);
        EXPECT_EQ(call.outgoing, c.outgoing);
        EXPECT_EQ(call.connected, c.connected);
        EXPECT_EQ(call.callerId, c.callerId);
    }
}

TEST(CallLog, FileRoundTripKeepsAbsentTextsAbsent)
{
    tarvel::test::DeviceFolderScope device;
    CallLogCall call;
    ASSERT_TRUE(tarvel::devfiles::ParseUtcTime(L"2008-01-16 09:05", call.start));
    ASSERT_TRUE(tarvel::devfiles::ParseUtcTime(L"2008-01-16 09:06", call.end));
    call.direction = IOM_OUTGOING;
    call.outgoing = call.connected = true;
    // Tabs separate fields and line ends separate records in the file, so both characters must be
    // escaped on writing or the record would fall apart.
    call.number = L"555\t0100";
    call.note = L"two\nlines";

    // The checks below look at the second copy, which is right just when the first one ended where
    // it should.
    ASSERT_TRUE(WriteCallLog(CallLogPath(), {call, call}));
    std::vector<CallLogCall> read;
    std::wstring error;
    ASSERT_TRUE(ReadCallLog(CallLogPath(), read, error)) << error;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].number, call.number);
    EXPECT_EQ(read[1].note, call.note);
    // The name lies between the number and the note, so the file has an empty field for it. It has
    // to come back as no value, not as an empty text.
    EXPECT_FALSE(read[1].name.has_value());
    EXPECT_FALSE(read[1].nameType.has_value());
    EXPECT_TRUE(read[1].connected);

    ASSERT_TRUE(tarvel::test::WriteBytes(device / L"calllog.txt",
                                         "2008-01-16 09:05\t2008-01-16 09:06\tincoming\n"
                                         "2008-01-16 09:05\tsoon\tincoming\n"));
    // One unreadable call refuses the whole file, and the message counts calls from one. Since
    // read still held two calls, this also shows that a failure empties it.
    EXPECT_FALSE(ReadCallLog(CallLogPath(), read, error));
    EXPECT_NE(error.find(L"call 2"), std::wstring::npos) << error;
    EXPECT_TRUE(read.empty());
}
