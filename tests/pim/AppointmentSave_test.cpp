/*
 * Tests what saving an AppointmentItem writes to the store, which questions it asks first and
 * which meeting requests it sends. A hook takes the place of the message box: it records each
 * question in g_asked and takes its reply from g_answers, so a test fills the answers before it
 * saves. Results are read back by opening the appointment again by its oid, and sent requests are
 * counted in the device's outbox file. AttendeeList is also tested alone, on appointments that are
 * not saved.
 */
#include "tests/pim/PimTestFixture.h"

#include "core/LanguageModule.h"
#include "pim/AppointmentItem.h"
#include "pim/PimPrompt.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace tarvel::test;

namespace {

struct Question {
    std::wstring text, caption;
    UINT flags;
};
std::vector<Question> g_asked;
// Replies are used from the front, one for each question.
std::vector<int> g_answers;

int Answer(HWND, const wchar_t* text, const wchar_t* caption, UINT flags)
{
    // Null texts are recorded as empty ones, because a std::wstring must not be built from a null
    // pointer.
    g_asked.push_back({text ? text : L"", caption ? caption : L"", flags});
    // A question no test prepared for is answered with Cancel; it still shows up in g_asked.
    if (g_answers.empty())
        return IDCANCEL;
    int answer = g_answers.front();
    g_answers.erase(g_answers.begin());
    return answer;
}

AttendeeEntry Entry(const wchar_t* name, const wchar_t* address)
{
    AttendeeEntry e{};
    // Text too long for the entry's array is cut to fit and stays null-terminated.
    wcsncpy_s(e.name, name, _TRUNCATE);
    wcsncpy_s(e.address, address, _TRUNCATE);
    return e;
}

// "name <address>" of every recipient, in the appointment's order.
std::wstring Recipients(IAppointment* a)
{
    ComPtr<IRecipients> list;
    // A missing list gives "(none)", which keeps it apart from a list without recipients, which
    // gives an empty string.
    if (FAILED(a->get_Recipients(list.Out())) || !list)
        return L"(none)";
    int count = 0;
    list->get_Count(&count);
    std::wstring text;
    // The store's collections count from 1, unlike AttendeeList::GetEntry, which counts from 0.
    for (int i = 1; i <= count; ++i) {
        ComPtr<IRecipient> r;
        list->Item(i, r.Out());
        Bstr name, address;
        r->get_Name(name.Out());
        r->get_Address(address.Out());
        text += std::wstring(i > 1 ? L"; " : L"") + name.Text() + L" <" + address.Text() + L">";
    }
    return text;
}

class AppointmentSaveTest : public PimTest {
protected:
    // The English texts are loaded once for the whole suite. The tests compare the recorded
    // questions with GetResString, so both sides read the same module.
    static void SetUpTestSuite() { SetLanguageModuleHandle(LoadLanguageModule(0x409)); }
    void SetUp() override
    {
        PimTest::SetUp();
        // Both lists are globals and would otherwise carry questions and answers over from the
        // test before.
        g_asked.clear();
        g_answers.clear();
        SetPimMessageBoxHook(Answer);
    }
    void TearDown() override
    {
        SetPimMessageBoxHook(nullptr);
        PimTest::TearDown();
    }

    // Meeting mail the device sent, one line per request.
    int SentRequests()
    {
        std::ifstream in(std::filesystem::path(m_device.Path()) / L"outbox.txt");
        std::string line;
        int n = 0;
        // Only lines that begin with "request" count. If there is no outbox file yet, the loop
        // does not run and the result is 0.
        while (std::getline(in, line))
            n += line.rfind("request", 0) == 0;
        return n;
    }

    // Returns the caller's own item, or null when it could not be opened, so there is nothing to
    // free.
    AppointmentItem* OpenSeries(AppointmentItem& item, CEOID oid)
    {
        item.openOptions = 0;
        return item.Open(&connection, nullptr, oid, 0) ? &item : nullptr;
    }

    // Opens the appointment afresh, so the text is what the save stored and not what the edited
    // item holds.
    std::wstring Subject(CEOID oid)
    {
        auto a = Open<IAppointment>(oid, IID_IAppointment);
        Bstr subject;
        a->get_Subject(subject.Out());
        return subject.Text();
    }
    int Exceptions(CEOID oid)
    {
        auto a = Open<IAppointment>(oid, IID_IAppointment);
        ComPtr<IRecurrencePattern> p;
        ComPtr<IExceptions> list;
        // Stays -1 when there is no pattern or no exception list, so that a failure is not taken
        // for a series with no exceptions.
        int count = -1;
        if (SUCCEEDED(a->GetRecurrencePattern(p.Out())) && SUCCEEDED(p->get_Exceptions(list.Out())))
            list->get_Count(&count);
        return count;
    }
    // Drops the series' second occurrence, which makes an exception.
    void DeleteSecondWeek(CEOID oid, double firstStart)
    {
        auto series = Open<IAppointment>(oid, IID_IAppointment);
        ComPtr<IRecurrencePattern> p;
        ASSERT_EQ(series->GetRecurrencePattern(p.Out()), S_OK);
        ComPtr<IAppointment> week2;
        // Dates are counted in days, so adding 7 gives the same time a week later: 4 March 9:00
        // becomes 11 March 9:00.
        ASSERT_EQ(p->GetOccurrence(firstStart + 7, week2.Out()), S_OK);
        ASSERT_EQ(week2->Delete(), S_OK);
        // Deleting the occurrence is followed by saving the series, before Exceptions reads the
        // count through a fresh open. A failed ASSERT leaves only this helper, so the caller
        // checks that count itself.
        ASSERT_EQ(series->Save(), S_OK);
    }
    long Interval(CEOID oid)
    {
        auto a = Open<IAppointment>(oid, IID_IAppointment);
        ComPtr<IRecurrencePattern> p;
        a->GetRecurrencePattern(p.Out());
        // Zero is no interval the tests expect, so a failed read cannot pass for 1 or 2.
        long interval = 0;
        p->get_Interval(&interval);
        return interval;
    }
};

} // namespace

TEST_F(AppointmentSaveTest, AttendeesAreWrittenBackAsADifferenceByAddress)
{
    // The written field is the expected result of WriteBack: true only if recipients were added or
    // removed. Order and names do not count, so the reordered subset just loses B and stays A, C,
    // while "Bee" with B's address keeps the name B.
    struct Case {
        const char* name;
        bool edit;
        std::vector<AttendeeEntry> edited;
        bool written;
        const wchar_t* after;
    } cases[] = {
        {"never edited", false, {}, false, L"A <a@x.org>; B <b@x.org>; C <c@x.org>"},
        {"same set",
         true,
         {Entry(L"A", L"a@x.org"), Entry(L"B", L"b@x.org"), Entry(L"C", L"c@x.org")},
         false,
         L"A <a@x.org>; B <b@x.org>; C <c@x.org>"},
        // A renamed attendee with the same address in other case stays as it was.
        {"kept, removed and added",
         true,
         {Entry(L"Bee", L"B@X.ORG"), Entry(L"D", L"d@x.org")},
         true,
         L"B <b@x.org>; D <d@x.org>"},
        {"reordered subset",
         true,
         {Entry(L"C", L"c@x.org"), Entry(L"A", L"a@x.org")},
         true,
         L"A <a@x.org>; C <c@x.org>"},
        {"everyone removed", true, {}, true, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IAppointment> a(connection.CreateAppointment());
        ComPtr<IRecipients> list;
        ASSERT_EQ(a->get_Recipients(list.Out()), S_OK);
        for (const wchar_t* who : {L"A", L"B", L"C"}) {
            ComPtr<IRecipient> r;
            ASSERT_EQ(list->Add(Bstr(who), r.Out()), S_OK);
            std::wstring address = std::wstring(who) + L"@x.org";
            for (wchar_t& ch : address)
                ch = towlower(ch);
            r->put_Address(Bstr(address.c_str()));
        }

        AttendeeList attendees;
        // The list needs its appointment before Load can read the recipients from it.
        attendees.SetAppointment(a.Get());
        ASSERT_TRUE(attendees.Load());
        EXPECT_STREQ(attendees.GetEntry(1)->address, L"b@x.org");
        EXPECT_EQ(attendees.GetEntry(3), nullptr);
        if (c.edit) {
            // The size given here is the room for the new entries. Beginning an edit with 0
            // entries is not the same as no edit: it removes everyone, whereas without BeginEdit
            // the three loaded attendees stay.
            attendees.BeginEdit(static_cast<int>(c.edited.size()));
            for (const AttendeeEntry& e : c.edited)
                attendees.AddEditedEntry(&e);
        }
        int count = -1;
        attendees.GetEntries(&count);
        // Once an edit has begun, GetEntries reports the edited set, even before WriteBack has
        // touched the appointment.
        EXPECT_EQ(count, c.edit ? static_cast<int>(c.edited.size()) : 3);
        EXPECT_EQ(attendees.WriteBack(), c.written);
        EXPECT_EQ(Recipients(a.Get()), c.after);
    }
}

TEST_F(AppointmentSaveTest, MeetingUpdateIsAskedAndNoSavesWithoutSending)
{
    AppointmentItem item;
    item.SetSubject(L"Sync");
    item.start = Day(2030, 3, 4, 9);
    item.end = Day(2030, 3, 4, 10);
    // Makes room for one attendee only, so the second one added below does not reach the saved
    // meeting.
    item.Attendees().BeginEdit(1);
    AttendeeEntry ann = Entry(L"Ann", L"ann@x.org");
    AttendeeEntry bob = Entry(L"Bob", L"bob@x.org");
    item.Attendees().AddEditedEntry(&ann);
    item.Attendees().AddEditedEntry(&bob); // no room left: dropped
    ASSERT_EQ(item.Save(&connection, nullptr, true), S_OK);
    EXPECT_TRUE(g_asked.empty());
    EXPECT_EQ(SentRequests(), 1); // new attendees are invited
    // The first save gives the item its oid, which the steps below use to open the meeting again.
    const CEOID oid = item.GetOid();
    EXPECT_EQ(Recipients(Open<IAppointment>(oid, IID_IAppointment).Get()), L"Ann <ann@x.org>");

    // A plain appointment is saved without a question.
    CEOID plain = SaveAppointment(L"Plain", Day(2030, 3, 5, 9), Day(2030, 3, 5, 10));
    AppointmentItem other;
    ASSERT_TRUE(OpenSeries(other, plain));
    other.SetSubject(L"Still plain");
    EXPECT_EQ(other.Save(&connection, nullptr, false), S_OK);
    EXPECT_TRUE(g_asked.empty());

    struct Step {
        int answer;
        const wchar_t* subject;
        // A running total: the invitation made it 1, the answer No leaves it there and Yes raises
        // it to 2. The new subject is saved either way.
        int sent;
    } steps[] = {{IDNO, L"Sync moved", 1}, {IDYES, L"Sync moved again", 2}};
    for (const Step& s : steps) {
        g_asked.clear();
        g_answers = {s.answer};
        AppointmentItem meeting;
        ASSERT_TRUE(OpenSeries(meeting, oid));
        // Nothing here set the status: having an attendee made the saved appointment a meeting,
        // and that is what leads to the question.
        EXPECT_EQ(meeting.meetingStatus, olMeeting);
        meeting.SetSubject(s.subject);
        EXPECT_EQ(meeting.Save(&connection, nullptr, false), S_OK);
        ASSERT_EQ(g_asked.size(), 1u);
        EXPECT_EQ(g_asked[0].text, GetResString(5004));
        EXPECT_EQ(g_asked[0].caption, GetResString(1002));
        EXPECT_EQ(g_asked[0].flags, static_cast<UINT>(MB_YESNO | MB_ICONINFORMATION));
        EXPECT_EQ(Subject(oid), s.subject);
        EXPECT_EQ(SentRequests(), s.sent);
    }
}

TEST_F(AppointmentSaveTest, ChangingASeriesWithExceptionsAsksFirst)
{
    // Same dates as the series below but without an exception, to show that it is the exception
    // that brings up the question.
    CEOID bare = SaveWeekly(L"Bare", Day(2030, 3, 4, 9), Day(2030, 3, 4, 10));
    CEOID oid = SaveWeekly(L"Weekly", Day(2030, 3, 4, 9), Day(2030, 3, 4, 10));
    {
        auto series = Open<IAppointment>(oid, IID_IAppointment);
        ComPtr<IRecurrencePattern> p;
        ASSERT_EQ(series->GetRecurrencePattern(p.Out()), S_OK);
        ComPtr<IAppointment> week2;
        ASSERT_EQ(p->GetOccurrence(Day(2030, 3, 11, 9), week2.Out()), S_OK);
        ASSERT_EQ(week2->Delete(), S_OK); // an exception of the series
        ASSERT_EQ(series->Save(), S_OK);
    }

    // A series without exceptions changes its pattern without a question.
    AppointmentItem plain;
    ASSERT_TRUE(OpenSeries(plain, bare));
    plain.Recurrence().interval = 2;
    EXPECT_EQ(plain.Save(&connection, nullptr, false), S_OK);
    EXPECT_TRUE(g_asked.empty());
    EXPECT_EQ(Interval(bare), 2);

    // Nothing of the pattern changed: no question either.
    AppointmentItem same;
    ASSERT_TRUE(OpenSeries(same, oid));
    // A new subject leaves the pattern alone, so the deleted week stays deleted and nothing is
    // asked.
    same.SetSubject(L"Renamed");
    EXPECT_EQ(same.Save(&connection, nullptr, false), S_OK);
    EXPECT_TRUE(g_asked.empty());
    EXPECT_EQ(Exceptions(oid), 1);

    // The order matters. The declined steps leave the interval at 1, so the accepted one still has
    // a change to make; after it, setting 2 again would change nothing and bring no question.
    struct Step {
        const char* name;
        bool stopRecurring;
        int answer;
        HRESULT result;
        const wchar_t* subject;
    } steps[] = {
        {"declined change", false, IDCANCEL, S_FALSE, L"Renamed"},
        {"declined end of the series", true, IDCANCEL, S_FALSE, L"Renamed"},
        {"accepted change", false, IDOK, S_OK, L"Every two weeks"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        g_asked.clear();
        g_answers = {s.answer};
        AppointmentItem item;
        ASSERT_TRUE(OpenSeries(item, oid));
        item.SetSubject(L"Every two weeks");
        if (s.stopRecurring)
            item.SetFlags(kItemRecurring, false);
        else
            item.Recurrence().interval = 2;
        // S_FALSE also counts as success for SUCCEEDED, so the exact value is compared to tell a
        // declined save from a finished one.
        EXPECT_EQ(item.Save(&connection, nullptr, false), s.result);
        ASSERT_EQ(g_asked.size(), 1u);
        EXPECT_EQ(g_asked[0].text, GetResString(5000));
        EXPECT_EQ(g_asked[0].caption, GetResString(1002));
        EXPECT_EQ(g_asked[0].flags, static_cast<UINT>(MB_OKCANCEL | MB_ICONINFORMATION));
        // A declined save writes nothing at all.
        EXPECT_EQ(Subject(oid), s.subject);
        // Both declined steps must leave the weekly pattern, including the one that tried to turn
        // the series into a single appointment.
        EXPECT_EQ(Interval(oid), s.result == S_OK ? 2 : 1);
    }
}

TEST_F(AppointmentSaveTest, AnUnchangedSeriesThatEndsKeepsItsExceptions)
{
    // A zero in newOccurrences or newEndDate means that this part of the pattern is not edited. A
    // zero in occurrences goes with a series that ends by date.
    struct Case {
        const char* name;
        int occurrences;
        double endDate;
        int newOccurrences;
        double newEndDate;
        bool asked;
    } cases[] = {
        {"after a count, unchanged", 6, 0, 0, 0, false},
        {"by a date, unchanged", 0, Day(2030, 4, 1), 0, 0, false},
        {"after a count, count changed", 6, 0, 8, 0, true},
        {"by a date, date changed", 0, Day(2030, 4, 1), 0, Day(2030, 4, 15), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double start = Day(2030, 3, 4, 9);
        CEOID oid = SaveWeekly(L"Ending", start, Day(2030, 3, 4, 10), c.occurrences);
        // SaveWeekly is given only a count, so an end date is put on the stored pattern afterwards
        // and saved before the exception is made.
        if (c.endDate) {
            auto a = Open<IAppointment>(oid, IID_IAppointment);
            ComPtr<IRecurrencePattern> p;
            ASSERT_EQ(a->GetRecurrencePattern(p.Out()), S_OK);
            p->put_NoEndDate(VARIANT_FALSE);
            p->put_PatternEndDate(c.endDate);
            ASSERT_EQ(a->Save(), S_OK);
        }
        DeleteSecondWeek(oid, start);
        ASSERT_EQ(Exceptions(oid), 1);

        g_asked.clear();
        // With Cancel prepared, a question that should not come would also stop the save, and the
        // result below would differ.
        g_answers = {IDCANCEL};
        AppointmentItem item;
        ASSERT_TRUE(OpenSeries(item, oid));
        // Both kinds of ending have to come back from the store as an ending series; otherwise the
        // unchanged cases would prove nothing.
        ASSERT_FALSE(item.Recurrence().noEndDate);
        if (c.newOccurrences)
            item.Recurrence().occurrences = c.newOccurrences;
        if (c.newEndDate) {
            // The count is cleared so that the new end is given by the date alone. The date is a
            // day count and has to be turned into the SYSTEMTIME that the item holds.
            item.Recurrence().occurrences = 0;
            VariantTimeToSystemTime(c.newEndDate, &item.Recurrence().patternEnd);
        }
        // Gives the unchanged cases something to save, and in the declined ones shows that not
        // even the subject was written.
        item.SetSubject(L"Renamed");
        EXPECT_EQ(item.Save(&connection, nullptr, false), c.asked ? S_FALSE : S_OK);
        EXPECT_EQ(g_asked.size(), c.asked ? 1u : 0u);
        // One exception is left in every case: an unchanged pattern keeps it through the save, and
        // a declined save does not touch the series.
        EXPECT_EQ(Exceptions(oid), 1);
        EXPECT_EQ(Subject(oid), c.asked ? L"Ending" : L"Renamed");
    }
}
