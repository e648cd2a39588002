/*
 * Checks the connection to the item store: folders and caches over a logon, the kind bits in item
 * ids, notes, copies and beaming. The fixture logs on to a fresh device folder, and the item tests
 * save something and then ask the connection about the id they got back. The last test needs no
 * logon, since its helpers only format or classify plain values.
 */
#include "tests/pim/PimTestFixture.h"

#include "pim/AppointmentCache.h"
#include "pim/PimItemCache.h"

#include <cwchar>

using namespace tarvel::test;

class PimConnectionTest : public PimTest {};

TEST_F(PimConnectionTest, LogonIsIdempotentAndLogoffDropsFoldersAndCaches)
{
    // The fixture has already logged on, so this second logon must succeed without starting over.
    EXPECT_TRUE(connection.Logon(nullptr, true, nullptr, 0, nullptr));
    EXPECT_TRUE(connection.GetCalendarFolder());
    EXPECT_EQ(connection.GetCalendarFolder(), connection.GetFolder(kFolderCalendar));
    EXPECT_EQ(connection.GetFolder(101), nullptr);
    EXPECT_FALSE(connection.GetFolderInfo(101, nullptr, nullptr));
    AppointmentCache* cache = connection.GetAppointmentCache();
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache, connection.GetAppointmentCache());
    connection.Logoff();
    EXPECT_FALSE(connection.IsLoggedOn());
    EXPECT_EQ(connection.GetAppointmentCache(), nullptr);
}

TEST_F(PimConnectionTest, CachesNeedALogonAndNeverLogOn)
{
    PimConnection other;
    // Asking for a cache gives null here and must not log on as a side effect, which the next line
    // checks.
    EXPECT_EQ(other.GetAppointmentCache(), nullptr);
    EXPECT_FALSE(other.IsLoggedOn());
}

TEST_F(PimConnectionTest, OidsCarryTheKindBits)
{
    CEOID appointment = SaveAppointment(L"Lunch", Day(2008, 1, 16, 12), Day(2008, 1, 16, 13));
    EXPECT_EQ(appointment & PIM_OID_KIND_MASK, PIM_OID_APPOINTMENT);
    EXPECT_EQ(connection.GetItemType(appointment), olAppointmentItem);
    ComPtr<ITask> task(connection.CreateTask());
    task->put_Subject(Bstr(L"Call"));
    ASSERT_EQ(task->Save(), S_OK);
    CEOID taskOid = 0;
    task->get_Oid(&taskOid);
    EXPECT_EQ(taskOid & PIM_OID_KIND_MASK, PIM_OID_TASK);
    EXPECT_EQ(connection.GetItemType(taskOid), olTaskItem);
    // An id with no item behind it gives type 0 and not an error, so callers have to treat 0 as no
    // item.
    EXPECT_EQ(connection.GetItemType(0x40FFFFFF), 0);
}

TEST_F(PimConnectionTest, NotesCountFromFiveCharacters)
{
    // The limit lies between four and five characters: shorter notes are stored but do not count
    // as notes.
    struct Case {
        const wchar_t* notes;
        bool has;
    } cases[] = {{L"", false}, {L"abcd", false}, {L"abcde", true}, {L"a longer text", true}};
    for (const Case& c : cases) {
        CEOID oid = SaveAppointment(L"N", Day(2008, 1, 16, 9), Day(2008, 1, 16, 10), c.notes);
        EXPECT_EQ(connection.ItemHasNotes(oid), c.has) << c.notes;
    }
    EXPECT_FALSE(connection.ItemHasNotes(0x40FFFFFF));
}

TEST_F(PimConnectionTest, DuplicateCopiesTheNotesOfAnAppointment)
{
    CEOID oid = SaveAppointment(L"Copy me", Day(2008, 1, 16, 9), Day(2008, 1, 16, 10),
                                L"bring the slides");
    CEOID copy = connection.DuplicateItem(oid);
    ASSERT_NE(copy, 0u);
    ASSERT_NE(copy, oid);
    auto a = Open<IAppointment>(copy, IID_IAppointment);
    Bstr body;
    a->get_Body(body.Out());
    EXPECT_STREQ(body.Text(), L"bring the slides");
    // Zero is both the id of no item and the failure result, so it must be tested before a copy is
    // used.
    EXPECT_EQ(connection.DuplicateItem(0), 0u);
}

TEST_F(PimConnectionTest, BeamingWithoutAnInfraredPortFails)
{
    CEOID oid = SaveAppointment(L"Beam", Day(2008, 1, 16, 9), Day(2008, 1, 16, 10));
    EXPECT_TRUE(FAILED(connection.BeamItem(oid)));
}

TEST(PimHelpers, RestrictionTextsAndDates)
{
    wchar_t text[32];
    // 39448.75 is January 1, 2008 at 18:00. Both formatters drop the time, so a restriction starts
    // at midnight of that day.
    FormatRestrictDay(39448.75, text);
    EXPECT_STREQ(text, L"<39448.0");
    EXPECT_TRUE(FormatRestrictDateText(39448.75, text, 32));
    EXPECT_STREQ(text, L"\"1/1/2008 12:00 AM\"");
    // Whole or not at all: a cut date would ask for other days.
    EXPECT_TRUE(FormatRestrictDateText(47838, text, 22));
    EXPECT_STREQ(text, L"\"12/21/2030 12:00 AM\"");
    EXPECT_FALSE(FormatRestrictDateText(47838, text, 21));
    EXPECT_STREQ(text, L"");
    // The result would be eight characters, which leaves no room for the terminator in a buffer of
    // 8. As above, failure empties the text.
    EXPECT_FALSE(FormatRestrictDay(39448.75, text, 8));
    EXPECT_STREQ(text, L"");
    // Past the year 9999 there is no date text.
    EXPECT_FALSE(FormatRestrictDateText(2958466, text, 32));

    SYSTEMTIME none;
    // January 1, 4501 is the date that Outlook's object model uses for no date, so code that
    // compares dates has to expect it.
    SetNoDate(none);
    EXPECT_EQ(none.wYear, 4501);
    EXPECT_EQ(none.wMonth, 1);
    EXPECT_EQ(none.wDay, 1);
    EXPECT_EQ(none.wHour, 0);
    // Both ends belong to the range: 1900 and 2999 pass, their outer neighbours do not.
    for (auto [year, inRange] : {std::pair{1899, false}, {1900, true}, {2999, true}, {3000, false}}) {
        SYSTEMTIME st{};
        st.wYear = static_cast<WORD>(year);
        EXPECT_EQ(IsYearInRange(st), inRange) << year;
    }
    EXPECT_TRUE(IsItemEntryKind(3));
    EXPECT_FALSE(IsItemEntryKind(0));
    EXPECT_FALSE(IsItemEntryKind(4));
}
