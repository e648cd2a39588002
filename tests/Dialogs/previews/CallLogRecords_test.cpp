/*
 * Checks the functions that turn a logged call into the texts and pictures of a list entry, add up
 * talk time, match names and build the export page. No dialog is opened and no log is read: the
 * helpers make a record with a fixed start and a chosen length, plus a fixed set of labels.
 * MakeCallLogEntry returns the entry and adds to the totals passed in, so a test that checks sums
 * needs fresh totals for each record.
 */
#include <gtest/gtest.h>

#include "Dialogs/previews/CallLogRecords.h"
#include "core/CImageCache.h"

#include <string>

namespace {

// The UTC file time of a local time, as the phone's log keeps it.
FILETIME LocalTime(int year, int month, int day, int hour, int minute, int second = 0)
{
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(year);
    local.wMonth = static_cast<WORD>(month);
    local.wDay = static_cast<WORD>(day);
    local.wHour = static_cast<WORD>(hour);
    local.wMinute = static_cast<WORD>(minute);
    local.wSecond = static_cast<WORD>(second);
    // The first conversion knows no time zone and yields a file time that is still local; the
    // second shifts it to UTC. The expected texts can then name the same 9:05 that was put in.
    FILETIME localTime{}, utc{};
    SystemTimeToFileTime(&local, &localTime);
    LocalFileTimeToFileTime(&localTime, &utc);
    return utc;
}

// Fixed labels keep the expected texts independent of the user's language. The icon size has to
// agree with the 16 used to look up the expected bitmaps.
CallLogTexts Texts(bool dayFirst)
{
    CallLogTexts texts;
    texts.notConnected = L"No answer";
    texts.missed = L"Missed";
    texts.incoming = L"In";
    texts.outgoing = L"Out";
    texts.dateSeparator = L"/";
    texts.timeSeparator = L":";
    texts.dayFirst = dayFirst;
    texts.iconSize = 16;
    return texts;
}

// Direction and outgoing bit are separate arguments because a record holds both and they may
// disagree. A negative length puts the end before the start.
CALLLOGENTRY Call(IOM direction, bool outgoingBit, bool connectedBit, int seconds)
{
    CALLLOGENTRY record{};
    record.cbSize = sizeof record;
    record.ftStartTime = LocalTime(2008, 1, 16, 9, 5);
    ULARGE_INTEGER end;
    end.LowPart = record.ftStartTime.dwLowDateTime;
    end.HighPart = record.ftStartTime.dwHighDateTime;
    // File times count units of 100 nanoseconds, so 125 seconds add 1,250,000,000. The sum is made
    // on the joined 64-bit value so that a carry out of the low half is not lost.
    end.QuadPart += static_cast<LONGLONG>(seconds) * 10000000LL;
    record.ftEndTime.dwLowDateTime = end.LowPart;
    record.ftEndTime.dwHighDateTime = end.HighPart;
    record.iom = direction;
    record.fOutgoing = outgoingBit;
    record.fConnected = connectedBit;
    // The record only points at its texts. String literals live as long as the program, so
    // returning the record by value leaves the pointers valid.
    record.pszNumber = const_cast<wchar_t*>(L"0301234567");
    record.pszNameType = const_cast<wchar_t*>(L"w");
    return record;
}

} // namespace

TEST(CallLogRecords, EachCallGetsItsTypeStatusPicturesAndTotal)
{
    const UINT in = GetStripBitmapId(0, 16), out = GetStripBitmapId(1, 16),
               failed = GetStripBitmapId(4, 16);
    // The connected bit decides only for outgoing calls: the incoming row has it clear and still
    // counts as connected. An unanswered outgoing call adds its 20 seconds to the total, while a
    // call logged as missed adds nothing, even with the outgoing bit set. A status icon of 0
    // stands for no picture. As a worked length, 3725 seconds are 1 hour, 2 minutes and 5 seconds.
    struct Case {
        const char* name;
        CALLLOGENTRY record;
        const wchar_t* type;
        bool connected;
        const wchar_t* status;
        UINT direction;
        UINT statusIcon;
        LONGLONG incoming, outgoing;
        const wchar_t* duration;
    } cases[] = {
        {"incoming", Call(IOM_INCOMING, false, false, 125), L"In", true, L"", in, 0, 125, 0,
         L"00:02:05"},
        {"outgoing, connected", Call(IOM_OUTGOING, true, true, 3725), L"Out", true, L"", out, 0,
         0, 3725, L"01:02:05"},
        {"outgoing, not connected", Call(IOM_OUTGOING, true, false, 20), L"Out", false,
         L"No answer", out, failed, 0, 20, L"00:00:20"},
        {"missed incoming", Call(IOM_MISSED, false, false, 15), L"In", false, L"Missed", in,
         failed, 0, 0, L"00:00:15"},
        {"logged with no direction, outgoing", Call(IOM_MISSED, true, true, 30), L"Out", true,
         L"", out, 0, 0, 0, L"00:00:30"},
        // A clock set back during the call: no negative time in the totals.
        {"clock moved back", Call(IOM_INCOMING, false, true, -600), L"In", true, L"", in, 0, 0,
         0, L"00:00:00"},
    };
    for (const Case& c : cases) {
        // New for every row, so the sums show what this one call contributed.
        CallLogTotals totals;
        const CallLogEntry entry = MakeCallLogEntry(c.record, Texts(false), totals);
        EXPECT_STREQ(c.type, entry.typeText) << c.name;
        EXPECT_EQ(c.connected, entry.connected != 0) << c.name;
        EXPECT_STREQ(c.status, entry.statusText) << c.name;
        EXPECT_EQ(c.direction, entry.directionIcon) << c.name;
        EXPECT_EQ(c.statusIcon, entry.statusIcon) << c.name;
        EXPECT_EQ(c.incoming, totals.incoming) << c.name;
        EXPECT_EQ(c.outgoing, totals.outgoing) << c.name;
        EXPECT_STREQ(c.duration, entry.duration) << c.name;
        EXPECT_STREQ(L"0301234567  w", entry.numberText) << c.name;
    }
}

TEST(CallLogRecords, DatesFollowTheLocaleOrder)
{
    CallLogTotals totals;
    const CALLLOGENTRY record = Call(IOM_INCOMING, false, true, 60);
    EXPECT_STREQ(L"16/01/2008 09:05", MakeCallLogEntry(record, Texts(true), totals).sortKey);
    const CallLogEntry monthFirst = MakeCallLogEntry(record, Texts(false), totals);
    EXPECT_STREQ(L"01/16/2008 09:05", monthFirst.sortKey);
    // Unlike the sort key, the displayed time has no leading zero in the hour. Only the beginning
    // is compared, so more text may follow.
    EXPECT_EQ(0, std::wstring(monthFirst.dateTime).find(L"01/16/2008 9:05"));

    wchar_t text[16];
    FormatCallDuration(0, text, 16);
    EXPECT_STREQ(L"00:00:00", text);
    FormatCallDuration(-5, text, 16);
    EXPECT_STREQ(L"00:00:00", text);
}

TEST(CallLogRecords, NamesMatchIgnoringCase)
{
    EXPECT_TRUE(IsCallFromContact(L"LEE, ann", L"Lee, Ann"));
    // The whole name has to match; sharing the first eight characters is not enough.
    EXPECT_FALSE(IsCallFromContact(L"Lee, Anne", L"Lee, Ann"));
    EXPECT_FALSE(IsCallFromContact(nullptr, L"Lee, Ann"));
}

TEST(CallLogRecords, ExportPageIsEscapedAndSortsByTheLocaleDates)
{
    CallLogSummary summary{};
    summary.count = 1;
    // Markup in a name must reach the page as text, not as a script element.
    wcscpy(summary.contactName, L"<script>alert(1)</script> Zo\u00eb \u4e2d");
    wcscpy(summary.incomingTotal, L"00:00:00");
    wcscpy(summary.outgoingTotal, L"00:00:20");
    CallLogTotals totals;
    std::vector<CallLogEntry> entries = {
        MakeCallLogEntry(Call(IOM_OUTGOING, true, false, 20), Texts(true), totals)};

    const std::wstring dayFirst =
        BuildCallLogExportPage(summary, entries, L"http://example.org/", L"1/16/2008", true);
    EXPECT_EQ(std::wstring::npos, dayFirst.find(L"<script>alert"));
    // Needed beside the check above, which would also pass if the name were left out altogether.
    EXPECT_NE(std::wstring::npos, dayFirst.find(L"&lt;script&gt;alert(1)&lt;/script&gt;"));
    // The page's sort script puts the month before the day. From 16/01/2008 it takes "01" at
    // position 3 and "16" at position 0, giving 0116; the month-first script reads 01/16/2008 in
    // the opposite order and gets 0116 too.
    EXPECT_NE(std::wstring::npos, dayFirst.find(L"aa.substr(3,2)+aa.substr(0,2)"));
    EXPECT_NE(std::wstring::npos,
              dayFirst.find(L"<td align=\"left\" valign=\"middle\">16/01/2008 09:05</td>"));
    EXPECT_NE(std::wstring::npos,
              dayFirst.find(L"<font color=\"#FF0000\">No answer</font></td>"));
    const std::wstring monthFirst =
        BuildCallLogExportPage(summary, entries, L"http://example.org/", L"1/16/2008", false);
    EXPECT_NE(std::wstring::npos, monthFirst.find(L"aa.substr(0,2)+aa.substr(3,2)"));

    // Latin letters keep their one byte; others become character references.
    const std::string bytes = ToWindows1252Html(L"Zo\u00eb \u4e2d \U0001F600");
    // U+00EB becomes the single byte EB, and 4E2D is 20013 in decimal. The last character takes
    // two UTF-16 units but must come out as one reference, 128512.
    EXPECT_EQ(std::string("Zo\xeb &#20013; &#128512;"), bytes);
}
