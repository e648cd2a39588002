/*
 * Builds appointments, series and one recurring task through the Outlook item interfaces, then
 * compares what the store gives back with dates worked out by hand. Series creates an unsaved
 * appointment and leaves its recurrence pattern in the fixture, where the test fills it in, saves
 * the appointment and may then reach single days through MoveOccurrence. Range asks the calendar
 * folder for a span of days and copies each item into a Hit, and Starts turns the hits into text
 * for comparison. A test that has to hold on to an occurrence, or to add terms of its own, builds
 * its restriction itself.
 */
#include "tests/platform/pimstore/PoomFixture.h"

#include <algorithm>
#include <cmath>

using namespace tarvel::test;

namespace {

struct Hit {
    CEOID oid;
    double start;
    std::wstring subject;
    bool recurring;
};

// Writes a date as "2008-01-14 09:30", so that a failed comparison can be read. The time is
// rounded to whole minutes before it is split: 09:30 is 0.3958333 of a day, a fraction that binary
// cannot hold exactly, and cutting 569.9999 down instead of rounding it to 570 would print 09:29.
std::wstring DayText(double date)
{
    tarvel::pimstore::CivilDate c = tarvel::pimstore::CivilFromDay(tarvel::pimstore::DayOf(date));
    wchar_t text[32];
    swprintf(text, 32, L"%04d-%02d-%02d %02d:%02d", c.year, c.month, c.day,
             static_cast<int>(std::lround(tarvel::pimstore::TimeOfDayOf(date) * 1440)) / 60,
             static_cast<int>(std::lround(tarvel::pimstore::TimeOfDayOf(date) * 1440)) % 60);
    return text;
}

} // namespace

class PoomCalendarTest : public PoomTest {
protected:
    // The appointments of [first, last + 1) as the appointment loader asks
    // for them, with or without one item per occurrence.
    // Operands as the program writes them: "<39448.0", or on some devices
    // the locale's short date and time in quotes.
    static std::wstring Operand(double day, bool quoted)
    {
        wchar_t text[64];
        if (!quoted) {
            // A whole day is written with a plain ".0", as in "<39448.0" for 1 January 2008. A day
            // with a time gets six decimals, which is finer than a tenth of a second, so noon on
            // 10 March 2008 becomes "<39517.500000".
            if (day == std::floor(day))
                swprintf(text, 64, L"<%d.0", static_cast<int>(day));
            else
                swprintf(text, 64, L"<%.6f", day);
            return text;
        }
        SYSTEMTIME st;
        // The quoted form drops the time of day through floor, so it stands for midnight at the
        // start of the day. Use it for whole-day bounds; a bound such as noon would silently move
        // back twelve hours.
        VariantTimeToSystemTime(std::floor(day), &st);
        wchar_t date[64], time[64];
        GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, date, 64);
        GetTimeFormatW(LOCALE_USER_DEFAULT, TIME_NOSECONDS, &st, nullptr, time, 64);
        swprintf(text, 64, L"\"%ls %ls\"", date, time);
        return text;
    }

    // Both days are inclusive: the restriction keeps what ends at or after the start of first and
    // begins before last + 1. For 14 to 20 January that means an end from the 14th at 00:00 on and
    // a start before the 21st at 00:00, so an appointment running in from the evening of the 13th
    // is in the result.
    std::vector<Hit> Range(double first, double last, bool occurrences, bool quoted = false)
    {
        auto items = Items(olFolderCalendar);
        // The choice between series and occurrences is made on the collection before Restrict is
        // called on it, and the restricted collection is then read as it comes.
        items->put_IncludeRecurrences(occurrences ? VARIANT_TRUE : VARIANT_FALSE);
        wchar_t text[128];
        swprintf(text, 128, L"[End] >= %ls AND [Start] < %ls", Operand(first, quoted).c_str(),
                 Operand(last + 1, quoted).c_str());
        IPOutlookItemCollection* r = nullptr;
        EXPECT_EQ(items->Restrict(Bstr(text), &r), S_OK);
        ComPtr<IPOutlookItemCollection> restricted(r);
        std::vector<Hit> hits;
        IDispatch* d = nullptr;
        // Items are counted from 1, and the walk ends at the first index that fails or gives no
        // item. The check of r is needed because a failed EXPECT_EQ does not leave the function;
        // without it a refused restriction would be followed by a call through a null pointer.
        for (int i = 1; r && SUCCEEDED(restricted->Item(i, &d)) && d; ++i) {
            auto appt = Query<IAppointment>(d, IID_IAppointment);
            // The reference that Item handed out is given back here, since appt holds its own from
            // the query. Leaving this out would leak one reference for each item of the range.
            d->Release();
            Hit h{};
            appt->get_Oid(&h.oid);
            appt->get_Start(&h.start);
            Bstr s;
            appt->get_Subject(s.Out());
            h.subject = s.Text();
            VARIANT_BOOL rec = VARIANT_FALSE;
            appt->get_IsRecurring(&rec);
            h.recurring = rec != VARIANT_FALSE;
            hits.push_back(h);
        }
        return hits;
    }
    static std::vector<std::wstring> Starts(const std::vector<Hit>& hits)
    {
        std::vector<std::wstring> out;
        for (const Hit& h : hits)
            out.push_back(DayText(h.start));
        return out;
    }

    // Creates the appointment and opens its pattern, but saves neither: the caller sets the
    // pattern and then saves the appointment. The length is given in minutes and turned into a
    // fraction of a day, so 30 minutes adds 30 / 1440. EXPECT_EQ is used because the ASSERT macros
    // return without a value and so cannot stand in a function that returns one.
    ComPtr<IAppointment> Series(const wchar_t* subject, double start, double minutes)
    {
        auto a = NewAppointment(subject, start, start + minutes / 1440);
        IRecurrencePattern* p = nullptr;
        EXPECT_EQ(a->GetRecurrencePattern(&p), S_OK);
        pattern = ComPtr<IRecurrencePattern>(p);
        return a;
    }
    // A saved series of the given number of days in a row.
    ComPtr<IAppointment> DailySeries(const wchar_t* subject, double start, double minutes,
                                     long days)
    {
        auto daily = Series(subject, start, minutes);
        pattern->put_RecurrenceType(olRecursDaily);
        pattern->put_Interval(1);
        pattern->put_NoEndDate(VARIANT_FALSE);
        pattern->put_Occurrences(days);
        EXPECT_EQ(daily->Save(), S_OK);
        return daily;
    }
    // Moves the series' occurrence of day to start under another subject.
    void MoveOccurrence(double day, double start, const wchar_t* subject)
    {
        IAppointment* o = nullptr;
        // The day names the occurrence by its original date, not by where an earlier move has put
        // it. A failed ASSERT_EQ leaves just this helper, and the calling test goes on.
        ASSERT_EQ(pattern->GetOccurrence(day, &o), S_OK);
        ComPtr<IAppointment> occurrence(o);
        occurrence->put_Start(start);
        occurrence->put_Subject(Bstr(subject));
        ASSERT_EQ(occurrence->Save(), S_OK);
    }
    // The pattern of the series made last. A second call to Series replaces it, so MoveOccurrence
    // and direct settings then act on the newer series.
    ComPtr<IRecurrencePattern> pattern;
};

TEST_F(PoomCalendarTest, RestrictGivesOneItemPerOccurrenceOnlyWhenAsked)
{
    CEOID single = SaveAppointment(L"Dentist", OleDate(2008, 1, 16, 9), OleDate(2008, 1, 16, 10));
    SaveAppointment(L"Outside", OleDate(2008, 2, 16, 9), OleDate(2008, 2, 16, 10));
    SaveAppointment(L"Overnight", OleDate(2008, 1, 13, 22), OleDate(2008, 1, 14, 2));
    auto weekly = Series(L"Standup", OleDate(2008, 1, 7, 9, 30), 15); // Mondays
    pattern->put_RecurrenceType(olRecursWeekly);
    pattern->put_DayOfWeekMask(olMonday | olThursday);
    ASSERT_EQ(weekly->Save(), S_OK);
    CEOID series = 0;
    weekly->get_Oid(&series);

    std::vector<Hit> plain = Range(OleDate(2008, 1, 14), OleDate(2008, 1, 20), false);
    // The series is missing from the plain answer because it is weighed as one item by its own
    // times, which are those of 7 January. The overnight appointment is there because it ends at
    // 02:00 on the 14th, and the one in February starts too late.
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].subject, L"Overnight");
    EXPECT_EQ(plain[1].oid, single);

    std::vector<Hit> hits = Range(OleDate(2008, 1, 14), OleDate(2008, 1, 20), true);
    // The 14th is a Monday and the 17th a Thursday, so the series adds two items. They come merged
    // with the single appointments in order of start, not grouped by series.
    EXPECT_EQ(Starts(hits), (std::vector<std::wstring>{L"2008-01-13 22:00", L"2008-01-14 09:30",
                                                       L"2008-01-16 09:00", L"2008-01-17 09:30"}));
    EXPECT_EQ(hits[1].oid, series); // occurrences carry the series' oid
    EXPECT_EQ(hits[3].oid, series);
    EXPECT_TRUE(hits[1].recurring);
    EXPECT_FALSE(hits[2].recurring);

    // The device's quoted date-and-time operands give the same answer.
    std::vector<Hit> quoted = Range(OleDate(2008, 1, 14), OleDate(2008, 1, 20), true, true);
    EXPECT_EQ(Starts(quoted), Starts(hits));
}

// Saves one series for each recurrence type and compares its starts in a range. The cases also pin
// down days that a month lacks: day 31 falls on 29 February and 30 April, and 29 February falls on
// the 28th in 2009. Instance 5 means the last such weekday, so April 2008 with its four Mondays
// gives the 28th. The weekly case leaves out Saturday 1 March, because that series begins on the
// 3rd.
TEST_F(PoomCalendarTest, EachRecurrenceTypeThroughThePattern)
{
    struct Case {
        const wchar_t* name;
        double start;
        long type, interval, mask, day, instance, month;
        double first, last;
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {L"daily",
         OleDate(2008, 3, 1, 8),
         olRecursDaily,
         3,
         0,
         0,
         0,
         0,
         OleDate(2008, 3, 1),
         OleDate(2008, 3, 10),
         {L"2008-03-01 08:00", L"2008-03-04 08:00", L"2008-03-07 08:00", L"2008-03-10 08:00"}},
        {L"weekly",
         OleDate(2008, 3, 3, 8),
         olRecursWeekly,
         1,
         olTuesday | olSaturday,
         0,
         0,
         0,
         OleDate(2008, 3, 1),
         OleDate(2008, 3, 10),
         {L"2008-03-04 08:00", L"2008-03-08 08:00"}},
        {L"monthly",
         OleDate(2008, 1, 31, 8),
         olRecursMonthly,
         1,
         0,
         31,
         0,
         0,
         OleDate(2008, 2, 1),
         OleDate(2008, 4, 30),
         {L"2008-02-29 08:00", L"2008-03-31 08:00", L"2008-04-30 08:00"}},
        {L"monthly nth",
         OleDate(2008, 1, 1, 8),
         olRecursMonthNth,
         1,
         olMonday,
         0,
         5,
         0,
         OleDate(2008, 3, 1),
         OleDate(2008, 4, 30),
         {L"2008-03-31 08:00", L"2008-04-28 08:00"}},
        {L"yearly",
         OleDate(2008, 2, 29, 8),
         olRecursYearly,
         1,
         0,
         29,
         0,
         2,
         OleDate(2009, 1, 1),
         OleDate(2009, 12, 31),
         {L"2009-02-28 08:00"}},
        {L"yearly nth",
         OleDate(2008, 1, 1, 8),
         olRecursYearNth,
         1,
         olSunday,
         0,
         2,
         5,
         OleDate(2008, 1, 1),
         OleDate(2009, 12, 31),
         {L"2008-05-11 08:00", L"2009-05-10 08:00"}},
    };
    for (const Case& c : cases) {
        auto a = Series(c.name, c.start, 30);
        pattern->put_RecurrenceType(c.type);
        pattern->put_Interval(c.interval);
        // A zero in the table means that the recurrence type does not use the field, and its
        // setter is then not called at all.
        if (c.mask)
            pattern->put_DayOfWeekMask(c.mask);
        if (c.day)
            pattern->put_DayOfMonth(c.day);
        if (c.instance)
            pattern->put_Instance(c.instance);
        if (c.month)
            pattern->put_MonthOfYear(c.month);
        // The pattern takes a date without a time, so the 8 o'clock is cut off here. The expected
        // starts still say 08:00, as the time of day comes from the appointment itself.
        pattern->put_PatternStartDate(std::floor(c.start));
        ASSERT_EQ(a->Save(), S_OK);
        std::vector<std::wstring> starts;
        // Series saved by earlier cases stay in the calendar and may run into this range, as the
        // endless daily one does in the weekly case. The subject picks out the series under test.
        for (const Hit& h : Range(c.first, c.last, true))
            if (h.subject == c.name)
                starts.push_back(DayText(h.start));
        EXPECT_EQ(starts, c.expected) << std::wstring(c.name).size();
    }
}

TEST_F(PoomCalendarTest, ExceptionsMoveOccurrencesInAndOutOfARangeAndDeleteThem)
{
    // Ten days from 1 May end on 10 May, which the pattern works out from the count alone.
    auto daily = DailySeries(L"Walk", OleDate(2008, 5, 1, 7), 30, 10); // 1 to 10 May
    DATE end = 0;
    pattern->get_PatternEndDate(&end);
    EXPECT_EQ(end, OleDate(2008, 5, 10));

    // 3 May moves out to the 20th, 12 May... is no occurrence, 8 May moves
    // into the 1st-4th range, and 2 May is deleted; each is written with
    // the series.
    MoveOccurrence(OleDate(2008, 5, 3), OleDate(2008, 5, 20, 18), L"Evening walk");
    IAppointment* o = nullptr;
    // The occurrence is asked for with its time here and by the bare day elsewhere; both name the
    // same one.
    ASSERT_EQ(pattern->GetOccurrence(OleDate(2008, 5, 8, 7), &o), S_OK);
    ComPtr<IAppointment> eighth(o);
    eighth->put_Start(OleDate(2008, 5, 4, 12));
    ASSERT_EQ(eighth->Save(), S_OK);
    ASSERT_EQ(pattern->GetOccurrence(OleDate(2008, 5, 2), &o), S_OK);
    ComPtr<IAppointment> second(o);
    ASSERT_EQ(second->Delete(), S_OK);
    ASSERT_EQ(daily->Save(), S_OK);
    // A day outside the series, no date at all and a day whose occurrence has been deleted are
    // refused alike. The last check depends on the deletion above having been done.
    EXPECT_EQ(pattern->GetOccurrence(OleDate(2008, 5, 12), &o), E_INVALIDARG);
    EXPECT_EQ(pattern->GetOccurrence(PIM_NO_DATE, &o), E_INVALIDARG);
    EXPECT_EQ(pattern->GetOccurrence(OleDate(2008, 5, 2), &o), E_INVALIDARG);

    // 2 May is deleted and 3 May has moved away, while 4 May shows twice: its own walk at 07:00
    // and the one moved from the 8th at 12:00.
    std::vector<Hit> early = Range(OleDate(2008, 5, 1), OleDate(2008, 5, 4), true);
    EXPECT_EQ(Starts(early), (std::vector<std::wstring>{L"2008-05-01 07:00", L"2008-05-04 07:00",
                                                        L"2008-05-04 12:00"}));
    // The moved walk lies ten days after the end of the pattern. A range must therefore look at
    // the exceptions too and cannot skip a series just because its pattern has ended.
    std::vector<Hit> late = Range(OleDate(2008, 5, 19), OleDate(2008, 5, 25), true);
    ASSERT_EQ(late.size(), 1u);
    EXPECT_EQ(DayText(late[0].start), L"2008-05-20 18:00");
    EXPECT_EQ(late[0].subject, L"Evening walk");

    CEOID oid = 0;
    daily->get_Oid(&oid);
    auto stored = Open<IAppointment>(oid, IID_IAppointment);
    IRecurrencePattern* p = nullptr;
    ASSERT_EQ(stored->GetRecurrencePattern(&p), S_OK);
    ComPtr<IRecurrencePattern> storedPattern(p);
    IExceptions* e = nullptr;
    ASSERT_EQ(storedPattern->get_Exceptions(&e), S_OK);
    ComPtr<IExceptions> exceptions(e);
    int count = 0;
    exceptions->get_Count(&count);
    // Two moved occurrences and one deleted one make three, read from a freshly opened copy of the
    // series.
    EXPECT_EQ(count, 3);

    // A new pattern drops the exceptions of the old one.
    storedPattern->put_Interval(2);
    ASSERT_EQ(stored->Save(), S_OK);
    ASSERT_EQ(storedPattern->get_Exceptions(&e), S_OK);
    ComPtr<IExceptions> none(e);
    none->get_Count(&count);
    EXPECT_EQ(count, 0);
}

// An occurrence handed out by a range reads its series from the store only
// when it needs it: its pattern, a save as an exception, a delete; and it
// fails cleanly once the series is gone.
TEST_F(PoomCalendarTest, AnOccurrenceFromARangeReachesItsSeriesWhenAsked)
{
    auto daily = DailySeries(L"Swim", OleDate(2008, 6, 2, 8), 45, 5); // 2 to 6 June
    CEOID seriesOid = 0;
    daily->get_Oid(&seriesOid);

    // Fetches the occurrence at a position counted from 1 within 1 to 10 June, which covers the
    // whole series. Each call restricts the folder anew, so the positions follow the store as it
    // is at that moment, and a deletion shifts those after it.
    auto occurrence = [&](int index) {
        auto items = Items(olFolderCalendar);
        items->put_IncludeRecurrences(VARIANT_TRUE);
        IPOutlookItemCollection* r = nullptr;
        EXPECT_EQ(items->Restrict(Bstr(L"[End] >= <39600.0 AND [Start] < <39610.0"), &r), S_OK);
        ComPtr<IPOutlookItemCollection> range(r);
        IDispatch* d = nullptr;
        EXPECT_EQ(range->Item(index, &d), S_OK);
        auto appointment = Query<IAppointment>(d, IID_IAppointment);
        d->Release();
        return appointment;
    };

    auto third = occurrence(2); // 3 June
    IRecurrencePattern* p = nullptr;
    ASSERT_EQ(third->GetRecurrencePattern(&p), S_OK);
    ComPtr<IRecurrencePattern> seen(p);
    long type = -1;
    seen->get_RecurrenceType(&type);
    EXPECT_EQ(type, olRecursDaily);
    third->put_Subject(Bstr(L"Long swim"));
    ASSERT_EQ(third->Save(), S_OK);
    ASSERT_EQ(occurrence(4)->Delete(), S_OK); // 5 June, written at once

    std::vector<Hit> hits = Range(OleDate(2008, 6, 1), OleDate(2008, 6, 8), true);
    // The renamed swim keeps its place on 3 June and the deleted one on the 5th is gone. Neither
    // step saves the series by hand: Save and Delete on the occurrence have already written it.
    EXPECT_EQ(Starts(hits), (std::vector<std::wstring>{L"2008-06-02 08:00", L"2008-06-03 08:00",
                                                       L"2008-06-04 08:00", L"2008-06-06 08:00"}));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[1].subject, L"Long swim");
    EXPECT_EQ(hits[1].oid, seriesOid);

    // The occurrence is fetched while the series still exists, and the series is deleted
    // afterwards, so the object in hand outlives its record. The pointer starts as 1 to show that
    // a failed call sets it to null and does not just leave it alone.
    auto orphan = occurrence(1);
    ASSERT_EQ(Open<IAppointment>(seriesOid, IID_IAppointment)->Delete(), S_OK);
    p = reinterpret_cast<IRecurrencePattern*>(1);
    EXPECT_EQ(orphan->GetRecurrencePattern(&p), E_FAIL);
    EXPECT_EQ(p, nullptr);
    orphan->put_Subject(Bstr(L"Nowhere"));
    EXPECT_EQ(orphan->Save(), E_FAIL);
    EXPECT_EQ(orphan->Delete(), E_FAIL);
}

TEST_F(PoomCalendarTest, ARangeOfManyItemsComesAsAWalkOverThemFindsIt)
{
    // Enough appointments, with shared starts and some lasting days, that
    // the time index sorts them by day buckets.
    struct Stored {
        CEOID oid;
        double start;
        double end;
    };
    std::vector<Stored> stored;
    uint32_t seed = 7;
    // A small generator with a fixed seed, so that a failure can be repeated. It uses the upper 16
    // bits because the low bits of such a generator repeat after a few steps. The expected list is
    // built from the same appointments, so no result hangs on particular numbers.
    auto next = [&](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    const double first = OleDate(2008, 3, 1);
    for (int i = 0; i < 300; ++i) {
        // A third of them on the day before the range, where it begins looking.
        double start = first + (i % 3 == 0 ? 8 : next(40)) + next(48) / 48.0;
        // Starts fall on half hours, which makes equal starts likely. Every 25th item lasts 1.5 or
        // 2.5 days and so can reach into the range from a day well before it; the others last less
        // than a day, and some have no length at all.
        double end = start + (i % 25 == 0 ? 1.5 + next(2) : next(48) / 48.0);
        stored.push_back({SaveAppointment(L"Item", start, end), start, end});
    }

    // A bound within a day finds the first candidates inside a day's bucket.
    const double from = OleDate(2008, 3, 10, 12), to = OleDate(2008, 3, 21);
    std::vector<Stored> expected;
    for (const Stored& s : stored)
        if (s.end >= from && s.start < to)
            expected.push_back(s);
    // Equal starts are ordered by oid. Without that second key the expected order of such items
    // would be their order of creation, which the test does not want to rely on.
    std::stable_sort(expected.begin(), expected.end(), [](const Stored& a, const Stored& b) {
        return a.start < b.start || (a.start == b.start && a.oid < b.oid);
    });
    for (bool occurrences : {false, true}) {
        // Range adds a day to its last argument, so to - 1 puts the upper bound exactly at to.
        // There is no series in the store, so both settings must give the same list.
        std::vector<Hit> hits = Range(from, to - 1, occurrences);
        ASSERT_EQ(hits.size(), expected.size());
        for (size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].oid, expected[i].oid) << i;
            // The start is compared to within a millionth of a day, less than a tenth of a second,
            // and not bit for bit.
            EXPECT_NEAR(hits[i].start, expected[i].start, 1e-6) << i;
        }
    }
}

TEST_F(PoomCalendarTest, AnOccurrencesOwnFieldsDecideItsTerms)
{
    auto daily = Series(L"Walk", OleDate(2008, 5, 1, 7), 30);
    pattern->put_RecurrenceType(olRecursDaily);
    pattern->put_Interval(1);
    pattern->put_NoEndDate(VARIANT_FALSE);
    pattern->put_Occurrences(5);
    ASSERT_EQ(daily->Save(), S_OK);
    MoveOccurrence(OleDate(2008, 5, 3), OleDate(2008, 5, 3, 18), L"Evening walk");

    struct Case {
        const wchar_t* terms;
        std::vector<std::wstring> starts;
    };
    // The range runs from 1 May up to, but not including, 12 May. The value 39571.5 is noon on 3
    // May: the walk of that day counts because it was moved to 18:00, whereas its original 07:00
    // would have failed. The subject terms compare the whole text, so "Walk" does not take in
    // "Evening walk".
    const Case cases[] = {
        {L"[Subject] = \"Evening walk\"", {L"2008-05-03 18:00"}},
        {L"[Subject] = \"Walk\"",
         {L"2008-05-01 07:00", L"2008-05-02 07:00", L"2008-05-04 07:00", L"2008-05-05 07:00"}},
        // An occurrence's start is its own, not the series'.
        {L"[Start] >= <39571.5", {L"2008-05-03 18:00", L"2008-05-04 07:00", L"2008-05-05 07:00"}},
    };
    auto items = Items(olFolderCalendar);
    items->put_IncludeRecurrences(VARIANT_TRUE);
    for (const Case& c : cases) {
        std::wstring text = L"[End] >= <39569.0 AND [Start] < <39580.0 AND ";
        text += c.terms;
        IPOutlookItemCollection* r = nullptr;
        ASSERT_EQ(items->Restrict(Bstr(text.c_str()), &r), S_OK) << text;
        ComPtr<IPOutlookItemCollection> restricted(r);
        std::vector<std::wstring> starts;
        IDispatch* d = nullptr;
        for (int i = 1; SUCCEEDED(restricted->Item(i, &d)) && d; ++i) {
            auto appt = Query<IAppointment>(d, IID_IAppointment);
            d->Release();
            DATE start = 0;
            appt->get_Start(&start);
            starts.push_back(DayText(start));
        }
        EXPECT_EQ(starts, c.starts) << text;
    }
}

TEST_F(PoomCalendarTest, ThePatternWorksOutItsEndAndCount)
{
    auto a = Series(L"Course", OleDate(2008, 1, 7, 18), 90);
    pattern->put_RecurrenceType(olRecursWeekly);
    pattern->put_DayOfWeekMask(olMonday | olWednesday);
    pattern->put_NoEndDate(VARIANT_FALSE);
    pattern->put_Occurrences(5);
    DATE end = 0;
    pattern->get_PatternEndDate(&end);
    // Mondays and Wednesdays from 7 January are the 7th, 9th, 14th, 16th and 21st, so the fifth
    // occurrence gives the end.
    EXPECT_EQ(end, OleDate(2008, 1, 21));
    pattern->put_PatternEndDate(OleDate(2008, 1, 31));
    // Setting the count to zero after the end date lets the end decide. Up to 31 January there are
    // also the 23rd, 28th and 30th, which makes eight. Nothing has been saved, so the pattern
    // works this out from its own settings.
    pattern->put_Occurrences(0);
    long occurrences = 0;
    pattern->get_Occurrences(&occurrences);
    EXPECT_EQ(occurrences, 8);
    DATE time = 0;
    pattern->get_StartTime(&time);
    EXPECT_NEAR(time, 0.75, 1e-9);
    long minutes = 0;
    pattern->get_Duration(&minutes);
    EXPECT_EQ(minutes, 90);
}

TEST_F(PoomCalendarTest, ARecurringTaskSkipsToItsNextOccurrence)
{
    auto task = Create<ITask>(olTaskItem, IID_ITask);
    task->put_Subject(Bstr(L"Water the plants"));
    task->put_StartDate(OleDate(2008, 1, 7));
    task->put_DueDate(OleDate(2008, 1, 8));
    IRecurrencePattern* p = nullptr;
    ASSERT_EQ(task->GetRecurrencePattern(&p), S_OK);
    ComPtr<IRecurrencePattern> weekly(p);
    weekly->put_DayOfWeekMask(olTuesday);
    weekly->put_PatternStartDate(OleDate(2008, 1, 8));
    ASSERT_EQ(task->Save(), S_OK);
    // The due date goes from Tuesday the 8th to the next Tuesday, the 15th. The start keeps its
    // distance of one day before it and becomes the 14th. The skip changes the object, and the
    // save after it brings the change into the store, where the test reads it.
    ASSERT_EQ(task->SkipToNext(), S_OK);
    ASSERT_EQ(task->Save(), S_OK);
    CEOID oid = 0;
    task->get_Oid(&oid);
    auto stored = Open<ITask>(oid, IID_ITask);
    DATE due = 0, start = 0;
    stored->get_DueDate(&due);
    stored->get_StartDate(&start);
    EXPECT_EQ(due, OleDate(2008, 1, 15));
    EXPECT_EQ(start, OleDate(2008, 1, 14));
    VARIANT_BOOL recurring = VARIANT_FALSE;
    stored->get_IsRecurring(&recurring);
    EXPECT_TRUE(recurring);

    auto once = Create<ITask>(olTaskItem, IID_ITask);
    // A task without a pattern has no next occurrence, so the call fails.
    EXPECT_TRUE(FAILED(once->SkipToNext()));
}
