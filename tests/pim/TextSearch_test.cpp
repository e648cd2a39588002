/*
 * Checks which fields of a stored appointment or task a text search looks at, by way of
 * LoadAndMatchText. Each test saves its items through the connection, opens them again by oid for
 * each table row and compares the answer with the row. The two modes want opposite casing from the
 * caller: contains rows match on upper-case search text, prefix rows on lower-case text. After
 * each call the item must still know its oid but hold no notes text.
 */
#include "tests/pim/PimTestFixture.h"

#include "pim/AppointmentItem.h"
#include "pim/TaskItem.h"

#include <memory>
#include <string>

using namespace tarvel::test;

namespace {

constexpr ULONG kScratchBytes = 65536;

class TextSearchTest : public PimTest {
protected:
    // Both kinds get the same fields and the same recipient, so a different match result can only
    // come from sending instead of saving. A failed save marks the test as failed but does not
    // stop it.
    CEOID SaveWithAttendee(const wchar_t* subject, bool meeting)
    {
        ComPtr<IAppointment> a(connection.CreateAppointment());
        a->put_Subject(Bstr(subject));
        a->put_Location(Bstr(L"Room 4"));
        a->put_Body(Bstr(L"bring slides"));
        a->put_Categories(Bstr(L"Work, Travel"));
        a->put_Start(Day(2030, 3, 4, 9));
        a->put_End(Day(2030, 3, 4, 10));
        ComPtr<IRecipients> list;
        a->get_Recipients(list.Out());
        ComPtr<IRecipient> r;
        list->Add(Bstr(L"Zed Zulu"), r.Out());
        r->put_Address(Bstr(L"zz@corp.example"));
        EXPECT_EQ(meeting ? a->Send() : a->Save(), S_OK);
        CEOID oid = 0;
        a->get_Oid(&oid);
        return oid;
    }

    // The trailing () zeroes the buffer; without it the first case would start on arbitrary bytes.
    std::unique_ptr<BYTE[]> scratch{new BYTE[kScratchBytes]()};
};

} // namespace

TEST_F(TextSearchTest, AppointmentFieldsThatCount)
{
    const CEOID meeting = SaveWithAttendee(L"Quarterly Review", true);
    const CEOID plain = SaveWithAttendee(L"Quarterly Review", false);
    struct Case {
        const wchar_t* search;
        int mode;
        bool meetingMatches, plainMatches;
    } cases[] = {
        {L"REVIEW", kMatchContains, true, true},   // subject
        {L"ROOM", kMatchContains, true, true},     // location
        {L"SLIDES", kMatchContains, true, true},   // notes
        {L"TRAVEL", kMatchContains, true, true},   // categories
        {L"ZULU", kMatchContains, true, false},    // attendees of meetings only
        {L"ZZ@CORP", kMatchContains, true, false}, // their addresses too
        {L"review", kMatchContains, false, false}, // the caller upper-cases
        {L"NOWHERE", kMatchContains, false, false},
        {L"QUARTERLY REVIEW, AGAIN", kMatchContains, false, false},
        {L"quar", kMatchPrefix, true, true},
        {L"room 4", kMatchPrefix, true, true},
        {L"REVIEW", kMatchPrefix, false, false},
        {L"zed", kMatchPrefix, true, false},
    };
    for (const Case& c : cases) {
        for (CEOID oid : {meeting, plain}) {
            // The two loops share the same expectations, so a failure needs the kind of item and
            // the search text beside it. Narrowing by character is enough because the search
            // strings are plain ASCII.
            SCOPED_TRACE(testing::Message() << (oid == meeting ? "meeting " : "plain ")
                                            << std::string(c.search, c.search + wcslen(c.search)));
            auto a = Open<IAppointment>(oid, IID_IAppointment);
            ASSERT_TRUE(a);
            // A new item for each round, so no field loaded for the round before can take part in
            // this match.
            AppointmentItem item;
            EXPECT_EQ(
                item.LoadAndMatchText(a.Get(), c.search, c.mode, scratch.get(), kScratchBytes),
                oid == meeting ? c.meetingMatches : c.plainMatches);
            EXPECT_EQ(item.GetOid(), oid);
            EXPECT_EQ(item.GetNotesText(), nullptr); // freed after the test
            // Clears what the call left in the buffer, so the next round starts from the same
            // zeroes as the first.
            memset(scratch.get(), 0, kScratchBytes);
        }
    }
}

TEST_F(TextSearchTest, TaskFieldsThatCount)
{
    ComPtr<ITask> t(connection.CreateTask());
    t->put_Subject(Bstr(L"Buy milk"));
    t->put_Body(Bstr(L"two litres"));
    t->put_Categories(Bstr(L"Home, Errands"));
    ASSERT_EQ(t->Save(), S_OK);
    CEOID oid = 0;
    t->get_Oid(&oid);
    struct Case {
        const wchar_t* search;
        int mode;
        bool matches;
    } cases[] = {
        {L"MILK", kMatchContains, true},    {L"LITRES", kMatchContains, true},
        {L"ERRANDS", kMatchContains, true}, {L"milk", kMatchContains, false},
        {L"BREAD", kMatchContains, false},  {L"buy", kMatchPrefix, true},
        {L"home", kMatchPrefix, true},      {L"MILK", kMatchPrefix, false},
    };
    TaskItem item; // one item reused, as the search does
    for (const Case& c : cases) {
        auto task = Open<ITask>(oid, IID_ITask);
        ASSERT_TRUE(task);
        // Neither the item nor the buffer is cleared between rounds. A row such as BREAD, which
        // follows successful ones, must still come out false on the reused state.
        EXPECT_EQ(item.LoadAndMatchText(task.Get(), c.search, c.mode, scratch.get(), kScratchBytes),
                  c.matches)
            << c.mode;
        EXPECT_EQ(item.GetOid(), oid);
        EXPECT_EQ(item.GetNotesText(), nullptr);
    }
}
