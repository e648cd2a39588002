/*
 * Checks appointment and task items: defaults, loading, saving, occurrences of a series, date
 * rules, notes, the pointer array and the conversion of file times to dates. Items are filled
 * either from a stored object with Open or from property values with LoadByOid, LoadFromProps and
 * LoadFromDbRecord. Tests on ItemTest use a real store and scripted message box answers, and
 * reopen what they saved. The plain tests work on items in memory. Dates are OLE dates, which
 * count days from 30 December 1899 with the time of day as the fraction.
 */
#include "tests/pim/PimTestFixture.h"

#include "pim/AppointmentItem.h"
#include "pim/ItemPtrArray.h"
#include "pim/PimPrompt.h"
#include "pim/TaskItem.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

using namespace tarvel::test;

namespace {

std::vector<int> g_answers;
int g_asked = 0;
// Gives the replies in order and cancels once they run out, so an unplanned question can't choose
// between an occurrence and its series.
int Answer(HWND, const wchar_t*, const wchar_t*, UINT)
{
    ++g_asked;
    if (g_answers.empty())
        return IDCANCEL;
    int a = g_answers.front();
    g_answers.erase(g_answers.begin());
    return a;
}

// Sets the hook once the store is up and removes it before the store goes down. The replies are
// globals, so they are cleared for each test.
class ItemTest : public PimTest {
protected:
    void SetUp() override
    {
        PimTest::SetUp();
        g_answers.clear();
        g_asked = 0;
        SetPimMessageBoxHook(Answer);
    }
    void TearDown() override
    {
        SetPimMessageBoxHook(nullptr);
        PimTest::TearDown();
    }
};

} // namespace

// The reminder time is worked out on load as the start minus the minutes. 40000.5 is a noon, a day
// has 1440 minutes, and 30 of them earlier is 11:30. The comparison allows a tiny difference, as
// the start passes through other time formats.
TEST_F(ItemTest, NewAppointmentDefaultsAndReminderTime)
{
    AppointmentItem item;
    EXPECT_EQ(item.start, PIM_NO_DATE);
    EXPECT_EQ(item.reminderMinutes, 15);
    EXPECT_EQ(item.busyStatus, 2);
    EXPECT_EQ(item.duration, 60);
    EXPECT_EQ(item.openOptions, kOpenAskOccurrence);

    CEPROPVAL values[3] = {};
    values[0].propid = PIMPR_START;
    SYSTEMTIME st{};
    // The start property holds a FILETIME, so the date is converted by way of SYSTEMTIME.
    VariantTimeToSystemTime(40000.5, &st);
    SystemTimeToFileTime(&st, &values[0].val.filetime);
    values[1].propid = PIMPR_REMINDER_MINUTES_BEFORE_START;
    values[1].val.ulVal = 30;
    values[2].propid = PIMPR_SUBJECT;
    // Marks the subject as missing from the store, so it must stay null whatever the value field
    // holds.
    values[2].wFlags = CEDB_PROPNOTFOUND;
    item.LoadFromProps(values, 3);
    EXPECT_NEAR(item.reminderTime, 40000.5 - 30 / 1440.0, 1e-9);
    EXPECT_EQ(item.GetSubject(), nullptr);
}

// Reads one appointment through its object and then through two property tags. HasNotes is true in
// the second case although neither tag asks for the notes.
TEST_F(ItemTest, AppointmentReadsAliveThroughTypedAndPropertyLoads)
{
    CEOID oid = SaveAppointment(L"Review", Day(2030, 3, 4, 9), Day(2030, 3, 4, 10), L"agenda");
    AppointmentItem typed;
    ASSERT_TRUE(typed.Open(&connection, nullptr, oid, 0));
    EXPECT_STREQ(typed.GetSubject(), L"Review");
    EXPECT_STREQ(typed.GetNotesText(), L"agenda");
    EXPECT_DOUBLE_EQ(typed.start, Day(2030, 3, 4, 9));

    AppointmentItem byOid;
    const CEPROPID tags[2] = {PIMPR_SUBJECT, PIMPR_END};
    ASSERT_TRUE(byOid.LoadByOid(&connection, tags, 2, oid));
    EXPECT_EQ(byOid.GetOid(), oid);
    EXPECT_DOUBLE_EQ(byOid.end, Day(2030, 3, 4, 10));
    EXPECT_TRUE(byOid.HasNotes());
    // Review needs seven characters with its terminator, so it fits. A null buffer is refused.
    wchar_t title[8];
    EXPECT_TRUE(byOid.GetTitle(title, 8));
    EXPECT_STREQ(title, L"Review");
    EXPECT_FALSE(byOid.GetTitle(nullptr, 8));
}

// Loaded with the subject tag alone, the item was never given the text of its notes, and saving
// must leave them as stored. Setting an empty text is an edit and does clear them.
TEST_F(ItemTest, SavingKeepsNotesThatWereNotEdited)
{
    CEOID oid = SaveAppointment(L"Keep", Day(2030, 3, 4, 9), Day(2030, 3, 4, 10), L"keep me");
    AppointmentItem item;
    const CEPROPID tags[1] = {PIMPR_SUBJECT};
    ASSERT_TRUE(item.LoadByOid(&connection, tags, 1, oid));
    item.SetSubject(L"Kept");
    ASSERT_EQ(item.Save(&connection, nullptr, false), S_OK);
    auto a = Open<IAppointment>(oid, IID_IAppointment);
    Bstr body, subject;
    a->get_Body(body.Out());
    a->get_Subject(subject.Out());
    EXPECT_STREQ(subject.Text(), L"Kept");
    EXPECT_STREQ(body.Text(), L"keep me");

    item.SetNotesText(L"");
    ASSERT_EQ(item.Save(&connection, nullptr, false), S_OK);
    // Opened again, because the earlier object was read before the second save.
    a = Open<IAppointment>(oid, IID_IAppointment);
    a->get_Body(body.Out());
    EXPECT_STREQ(body.Text(), L"");
}

// The reminder is asked for, but a start in 2001 lies in the past, so the stored appointment must
// come without it.
TEST_F(ItemTest, PastAppointmentsAreSavedWithoutReminder)
{
    AppointmentItem item;
    item.SetSubject(L"Past");
    item.start = Day(2001, 1, 1, 9);
    item.end = Day(2001, 1, 1, 10);
    item.SetFlags(kItemReminder, true);
    ASSERT_EQ(item.Save(&connection, nullptr, true), S_OK);
    auto a = Open<IAppointment>(item.GetOid(), IID_IAppointment);
    // Starts as true, so a read that leaves the variable alone would fail the check.
    VARIANT_BOOL reminder = VARIANT_TRUE;
    a->get_ReminderSet(&reminder);
    EXPECT_FALSE(reminder);
}

// Opening with a date asks which part of the series is meant. Cancel makes Open fail and Yes opens
// the one occurrence. The date is passed without a time, and occurrenceStart still comes out as
// 9:00, the time of the series.
TEST_F(ItemTest, OccurrenceOpenAsksAndAMissingOccurrenceIsNotWrittenOverTheSeries)
{
    CEOID oid = SaveWeekly(L"Weekly", Day(2030, 3, 4, 9), Day(2030, 3, 4, 10));
    SYSTEMTIME week2{};
    VariantTimeToSystemTime(Day(2030, 3, 11), &week2);

    g_answers = {IDCANCEL};
    AppointmentItem cancelled;
    EXPECT_FALSE(cancelled.Open(&connection, nullptr, oid, 0, &week2));

    g_answers = {IDYES};
    AppointmentItem item;
    ASSERT_TRUE(item.Open(&connection, nullptr, oid, 0, &week2));
    EXPECT_EQ(item.editingOccurrence, 1);
    EXPECT_DOUBLE_EQ(item.occurrenceStart, Day(2030, 3, 11, 9));
    EXPECT_EQ(item.Recurrence().type, olRecursWeekly);

    // The occurrence moved away under the editor: the save fails whole.
    item.occurrenceStart = Day(2030, 3, 12, 9);
    // The weekly series has no occurrence on 12 March, so there is nothing to save these times to.
    item.start = Day(2030, 3, 12, 15);
    item.end = Day(2030, 3, 12, 16);
    EXPECT_TRUE(FAILED(item.Save(&connection, nullptr, false)));
    auto series = Open<IAppointment>(oid, IID_IAppointment);
    DATE start = 0;
    series->get_Start(&start);
    // Still the first start of the series and not the 15:00 of the failed save.
    EXPECT_DOUBLE_EQ(start, Day(2030, 3, 4, 9));
}

// A start date without a due date is not kept: the task reads back with neither, while subject and
// importance survive.
TEST_F(ItemTest, TaskSaveClearsStartWithoutDueAndReadsBack)
{
    TaskItem task;
    task.SetSubject(L"Write");
    task.SetStartDate(Day(2030, 1, 1));
    task.importance = 2;
    ASSERT_EQ(task.Save(&connection, nullptr, true), S_OK);
    ASSERT_NE(task.GetOid(), 0u);
    TaskItem read;
    ASSERT_TRUE(read.Open(&connection, nullptr, task.GetOid(), 0));
    EXPECT_STREQ(read.GetSubject(), L"Write");
    EXPECT_EQ(read.importance, 2);
    EXPECT_FALSE(read.HasStartDate());
    EXPECT_TRUE(read.HasNoDueDate());
}

// OverlapsDays takes a first day and a number of days: 12 and 3 cover days 12 to 14, inside 10 to
// 20, while 21 and 3 begin after the due day. A task is overdue from the day after its due date,
// so on 21 but not on 20, and not once it is complete.
TEST(TaskItemRules, DatePredicates)
{
    TaskItem t;
    t.SetStartDate(10);
    t.SetDueDate(20);
    EXPECT_TRUE(t.OverlapsDays(12, 3));
    EXPECT_FALSE(t.OverlapsDays(21, 3));
    EXPECT_TRUE(t.IsActiveOn(15));
    EXPECT_TRUE(t.IsOverdue(21));
    EXPECT_FALSE(t.IsOverdue(20));
    t.SetFlags(kItemComplete, true);
    EXPECT_FALSE(t.IsOverdue(21));

    // Without a start date the due date takes its place, so a task due on 15 begins after 14.
    TaskItem dueOnly;
    dueOnly.SetDueDate(15);
    EXPECT_TRUE(dueOnly.OverlapsDays(15, 1));
    EXPECT_TRUE(dueOnly.BeginsAfter(14));
    // Without dates a task is never overdue and overlaps no range, however wide.
    TaskItem undated;
    EXPECT_FALSE(undated.IsOverdue(100000));
    EXPECT_FALSE(undated.OverlapsDays(0, 100000));
}

// No date is a span of 365 days and not a single value. kNoDate + 364.9 still counts as none,
// while kNoDate + 365 and kNoDate - 0.01 are real dates.
TEST(TaskItemRules, AnyTimeOfTheNoDateYearIsNoDate)
{
    struct Case {
        double due;
        bool none;
    };
    const Case cases[] = {
        {kNoDate, true},       {kNoDate + 0.5, true}, {kNoDate + 364.9, true},
        {kNoDate - 0.01, false}, {kNoDate + 365, false}, {20, false},
    };
    for (const Case& c : cases) {
        TaskItem t;
        t.SetDueDate(c.due);
        EXPECT_EQ(c.none, t.HasNoDueDate()) << c.due;
        // The cast drops the time of day. A real date is due on that day, but a task without a due
        // date is not due even on the day its value falls on.
        EXPECT_EQ(c.none, !t.IsDueOn(static_cast<int>(c.due))) << c.due;
    }
}

// A completion date that holds the no-date value must not mark the task as done. The complete
// flag, added for the second load, does.
TEST(TaskItemRules, CompletionDateOfNoDateDoesNotComplete)
{
    TaskItem t;
    CEPROPVAL v[3] = {};
    SYSTEMTIME none;
    SetNoDate(none);
    v[0].propid = PIMPR_DATE_COMPLETED;
    SystemTimeToFileTime(&none, &v[0].val.filetime);
    v[1].propid = PIMPR_OID;
    v[1].val.ulVal = 7;
    t.LoadFromDbRecord(v, 2);
    EXPECT_FALSE(t.IsComplete());
    // The id of the record, 7, comes back with 0xC0000000 added to it.
    EXPECT_EQ(t.GetOid(), 0xC0000007u);
    v[2].propid = PIMPR_COMPLETE;
    v[2].val.boolVal = TRUE;
    t.LoadFromProps(v, 3);
    EXPECT_TRUE(t.IsComplete());
}

// Each tag comes twice, first with a value and then marked as not found with 0 or null. The second
// must change nothing, so the sensitivity stays 2. Both classes are loaded through their common
// base, and one set of checks serves for both.
TEST(PimItemRules, SharedTagsLoadAlikeAndARecordNotFoundKeepsTheEarlierValue)
{
    // The value fields share one union, so a number stored in ulVal also serves for the tags read
    // as flags or short numbers.
    auto record = [](CEPROPID tag, ULONG value, WORD flags) {
        CEPROPVAL v{};
        v.propid = tag;
        v.wFlags = flags;
        v.val.ulVal = value;
        return v;
    };
    const CEPROPVAL found[] = {
        record(PIMPR_SENSITIVITY, 2, 0),
        record(PIMPR_IS_RECURRING, 1, 0),
        record(PIMPR_REMINDER_SET, 1, 0),
        record(PIMPR_REMINDER_OPTIONS, 5, 0),
    };
    AppointmentItem appointment;
    TaskItem task;
    for (PimScheduledItem* item : std::initializer_list<PimScheduledItem*>{&appointment, &task}) {
        std::vector<CEPROPVAL> values(std::begin(found), std::end(found));
        CEPROPVAL subject{};
        subject.propid = PIMPR_SUBJECT;
        // lpwstr is not const, hence the cast. The literal must only be read through it.
        subject.val.lpwstr = const_cast<wchar_t*>(L"Dentist");
        values.push_back(subject);
        // The same tags again, not found by the store: nothing changes.
        for (const CEPROPVAL& v : found)
            values.push_back(record(v.propid, 0, CEDB_PROPNOTFOUND));
        subject.wFlags = CEDB_PROPNOTFOUND;
        subject.val.lpwstr = nullptr;
        values.push_back(subject);
        item->LoadFromProps(values.data(), static_cast<int>(values.size()));

        // Adds the item's kind to failure messages, as both classes run through the same checks.
        SCOPED_TRACE(item->GetKind());
        EXPECT_STREQ(item->GetSubject(), L"Dentist");
        EXPECT_EQ(item->sensitivity, 2);
        EXPECT_TRUE(item->HasFlag(kItemRecurring));
        EXPECT_EQ(item->Recurrence().recurring, 1);
        EXPECT_TRUE(item->HasFlag(kItemReminder));
        EXPECT_EQ(item->reminderOptions, 5);
    }
}

// Reading the pattern of an item that has none gives zeros, and writing to one must not show in
// another. The task's type is therefore set first and the single appointment read again after it.
TEST(PimItemRules, AnItemWithoutAPatternReadsAnEmptyOneOfItsOwn)
{
    CEPROPVAL recurring{};
    recurring.propid = PIMPR_IS_RECURRING;
    recurring.val.boolVal = TRUE;
    AppointmentItem series;
    series.LoadFromProps(&recurring, 1);
    series.Recurrence().interval = 3;
    // Being const, it can only be asked for its pattern, not given one.
    const AppointmentItem single;
    TaskItem task;
    EXPECT_EQ(0, single.Recurrence().recurring);
    EXPECT_EQ(0, single.Recurrence().interval);
    task.Recurrence().type = olRecursWeekly;
    EXPECT_EQ(0, single.Recurrence().type) << "a pattern written is the item's alone";
    EXPECT_EQ(3, series.Recurrence().interval);

    // A load that finds the item no longer recurring keeps the rest of the
    // pattern, as it did when the pattern lived in the item.
    recurring.val.boolVal = FALSE;
    series.LoadFromProps(&recurring, 1);
    EXPECT_EQ(0, series.Recurrence().recurring);
    EXPECT_EQ(3, series.Recurrence().interval);
}

// Text made of nothing but spaces, tabs and line breaks counts as no notes and reads back as null,
// while one visible character is enough to keep it. After any of these calls the notes are known,
// even if there are none.
TEST(PimItemRules, OnlyBlankRemnantsAreNoNotes)
{
    struct Case {
        const wchar_t* text;
        bool notes;
    };
    const Case cases[] = {
        {nullptr, false},    {L"", false},       {L"\r\n", false},  {L" \r\n\t\r\n ", false},
        {L"\r\r\r", false},  {L"ab\r\nc", true}, {L"Hi\r\n", true}, {L"\r\n1", true},
        {L"abc\r\nd", true}, {L"x", true},
    };
    for (const Case& c : cases) {
        TaskItem t;
        // Gives the item notes first, so a blank text must remove them and not just leave the item
        // empty.
        t.SetNotesText(L"earlier");
        t.SetNotesText(c.text);
        EXPECT_EQ(c.notes, t.HasNotes()) << (c.text ? c.text : L"(null)");
        EXPECT_EQ(c.notes, t.GetNotesText() != nullptr);
        EXPECT_TRUE(t.AreNotesKnown());
    }
}

// An array that was never reserved refuses items. One reserved for four takes a fifth by growing
// to 10. It holds the pointers it is given, and an index outside the items gives null.
TEST(ItemPtrArrayRules, GrowthBoundsAndTaskSorting)
{
    ItemPtrArray empty;
    TaskItem a, b, c, d, e;
    EXPECT_FALSE(empty.Add(&a));
    EXPECT_EQ(empty.GetCount(), 0);

    ItemPtrArray array;
    ASSERT_TRUE(array.Reserve(4));
    a.SetDueDate(30);
    b.SetDueDate(10);
    d.SetDueDate(20);
    for (TaskItem* t : {&a, &b, &c, &d, &e})
        ASSERT_TRUE(array.Add(t));
    EXPECT_EQ(array.GetCapacity(), 10);
    EXPECT_EQ(array.GetAt(2), &c);
    EXPECT_EQ(array.GetAt(-1), nullptr);
    EXPECT_EQ(array.GetAt(5), nullptr);

    // Without a key the order stays as it was added. For the due date, 1 sorts upward: 10, 20, 30,
    // then the two undated tasks. 0 sorts downward and puts the undated ones first, which leaves
    // the task due on 30 at index 2.
    array.SortTasks(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(array.GetAt(0), &a);
    array.SortTasks(kTaskKeyDue, 1, 0, 0, 0, 0);
    EXPECT_EQ(array.GetAt(0), &b);
    EXPECT_EQ(array.GetAt(1), &d);
    EXPECT_EQ(array.GetAt(2), &a);
    EXPECT_TRUE(static_cast<TaskItem*>(array.GetAt(4))->HasNoDueDate());
    array.SortTasks(kTaskKeyDue, 0, 0, 0, 0, 0);
    EXPECT_TRUE(static_cast<TaskItem*>(array.GetAt(0))->HasNoDueDate());
    EXPECT_EQ(array.GetAt(2), &a);
}

namespace tarvel::test {
namespace {

// Dates read from the store equal what the system's two conversions give,
// to the last bit, across the range and at its edges.
TEST(FileTimeToOleDate, MatchesTheSystemsConversion)
{
    // Covers the start of the FILETIME range, both sides of day zero, 30 December 1899, a leap
    // day, the last moment of 9999, where OLE dates end, and the year after it.
    const SYSTEMTIME times[] = {
        {1601, 1, 1, 1, 0, 0, 0, 0},   {1899, 12, 29, 5, 23, 59, 59, 999},
        {1899, 12, 30, 6, 0, 0, 0, 0}, {1899, 12, 30, 6, 12, 30, 15, 500},
        {1900, 1, 1, 1, 0, 0, 1, 0},   {2000, 2, 29, 2, 23, 59, 59, 999},
        {2008, 1, 16, 3, 9, 15, 0, 0}, {2026, 12, 17, 4, 17, 45, 30, 250},
        {2038, 1, 19, 2, 3, 14, 7, 0}, {9999, 12, 31, 5, 23, 59, 59, 999},
        {10000, 1, 1, 6, 0, 0, 0, 0},
    };
    std::vector<FILETIME> fileTimes;
    for (const SYSTEMTIME& time : times) {
        FILETIME ft{};
        ASSERT_TRUE(SystemTimeToFileTime(&time, &ft)) << time.wYear;
        fileTimes.push_back(ft);
    }
    // One more would set the top bit, and FileTimeToSystemTime rejects such values.
    fileTimes.push_back(FILETIME{0xFFFFFFFFu, 0x7FFFFFFFu}); // the last time there is
    for (const FILETIME& ft : fileTimes) {
        SYSTEMTIME back{};
        // Stays 0 when the file time can't be converted, and FileTimeToOleDate must then return 0
        // as well.
        double expected = 0;
        if (FileTimeToSystemTime(&ft, &back))
            SystemTimeToVariantTime(&back, &expected);
        const double date = FileTimeToOleDate(ft);
        // Compares the bytes, because == would take 0.0 and -0.0 for the same.
        EXPECT_EQ(std::memcmp(&date, &expected, sizeof date), 0)
            << ft.dwHighDateTime << ":" << ft.dwLowDateTime << ": " << date << " against "
            << expected;
    }
    // A time the system cannot convert gives no date.
    EXPECT_EQ(FileTimeToOleDate(FILETIME{0xFFFFFFFFu, 0xFFFFFFFFu}), 0.0);
}

} // namespace
} // namespace tarvel::test
