/*
 * Fills a store with made-up appointments, series, contacts and tasks, in that order. Each value
 * comes from one seeded generator or from the item's index, so the same day and sizes give the
 * same items. Because the kinds share a single sequence, an added, removed or reordered draw
 * changes whatever is generated after it. ItemWriter does the writing and counts failures, which
 * are looked at only at the end.
 */
#include "tools/tarveldev/GeneratedDevice.h"

#include "tools/tarveldev/ItemWriter.h"

#include <cmath>
#include <cstdint>

namespace tarvel::devtool {

namespace {

// A small fixed generator: the same store every time.
class Random {
public:
    explicit Random(uint32_t seed) : m_state(seed) {}
    uint32_t Next()
    {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on. The lowest eight
        // bits are dropped because they repeat after short cycles in a generator of this kind.
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    // Gives 0 to n - 1. For n of zero or less it gives 0 without a draw, so the sequence does not
    // move on.
    int Below(int n) { return n > 0 ? static_cast<int>(Next() % static_cast<uint32_t>(n)) : 0; }

private:
    uint32_t m_state;
};

// The order and length of these lists are part of the result: adding an entry changes which ones
// get picked.
const wchar_t* const kSubjects[] = {L"Meeting",  L"Call",      L"Lunch",    L"Review",
                                    L"Workshop", L"Interview", L"Training", L"Dentist",
                                    L"Dinner",   L"Planning",  L"Demo",     L"Sync"};
const wchar_t* const kPlaces[] = {L"Room 1", L"Room 2", L"Cafe", L"Office", L"Online", L""};
const wchar_t* const kCategories[] = {L"Work", L"Personal", L"Family", L"Travel", L"Health", L""};
const wchar_t* const kFirst[] = {L"Anna",  L"Ben",  L"Clara",  L"David", L"Emma", L"Felix",
                                 L"Grace", L"Hugo", L"Ines",   L"Jack",  L"Kira", L"Liam",
                                 L"Maria", L"Nils", L"Olivia", L"Paul"};
const wchar_t* const kLast[] = {L"Adams",  L"Berg",   L"Costa", L"Dubois", L"Evans",  L"Fischer",
                                L"Garcia", L"Horvat", L"Ito",   L"Jones",  L"Keller", L"Lopez",
                                L"Meyer",  L"Novak",  L"Olsen", L"Petrov"};

template <class T, size_t N> const T& Pick(Random& r, const T (&list)[N])
{
    return list[r.Below(static_cast<int>(N))];
}

void AddSeries(ItemWriter& w, Random& r, double first, double span, int i)
{
    ItemWriter::Appointment a;
    a.subject = std::wstring(L"Series ") + Pick(r, kSubjects) + L" " + std::to_wstring(i);
    double day = std::floor(first + r.Below(static_cast<int>(span)));
    // Starts on a full hour from 7:00 to 17:00 and, by the next line, lasts 15 to 120 minutes.
    a.start = day + (7 + r.Below(11)) / 24.0;
    a.minutes = 15 * (1 + r.Below(8));
    a.location = Pick(r, kPlaces);
    a.categories = Pick(r, kCategories);
    int type = i % 6;
    // 0 leaves the series without an end, 1 ends it after `count` occurrences (10 to 59), 2 ends
    // it `count` weeks after its first day. The count and the mask are drawn even when unused, so
    // the number of draws does not depend on the type.
    int ends = r.Below(3);
    int count = 10 + r.Below(50);
    // One bit of seven, which stands for a single weekday.
    int mask = 1 << r.Below(7);
    a.pattern = [=](IRecurrencePattern* p) {
        static const long types[] = {olRecursDaily,    olRecursWeekly, olRecursMonthly,
                                     olRecursMonthNth, olRecursYearly, olRecursYearNth};
        // The type goes first, because it decides which of the other settings apply.
        p->put_RecurrenceType(types[type]);
        p->put_Interval(type == 0 ? 1 + i % 3 : 1);
        if (type == 1)
            p->put_DayOfWeekMask(mask | (i % 2 ? olFriday : 0));
        if (type == 3 || type == 5) {
            p->put_DayOfWeekMask(mask);
            // Runs from 1 to 5: series 3 gets the fourth such weekday, series 5 the first.
            p->put_Instance(1 + i % 5);
        }
        if (ends != 0) {
            p->put_NoEndDate(VARIANT_FALSE);
            if (ends == 1)
                p->put_Occurrences(count);
            else
                p->put_PatternEndDate(day + count * 7);
        }
    };
    w.Add(a);
}

} // namespace

HRESULT GenerateStore(ToolSession& session, const StoreSize& size, double today)
{
    ItemWriter w(session);
    Random r(20080116);
    double span = 365.25 * size.years;
    // Centres the span on today. Three years make 1095.75 days, so for a whole `today` the items
    // start at most 548 days before it and 546 after.
    double first = std::floor(today - span / 2);

    for (int i = 0; i < size.appointments; ++i) {
        ItemWriter::Appointment a;
        a.subject = std::wstring(Pick(r, kSubjects)) + L" " + std::to_wstring(i);
        double day = first + r.Below(static_cast<int>(span));
        int kind = r.Below(100);
        // Eight in a hundred last all day, and two of those run for 2 to 5 days.
        if (kind < 8) {
            a.allDay = true;
            a.allDayDays = kind < 2 ? 2 + r.Below(4) : 1;
            a.start = day;
        } else {
            // Counts in quarter hours, 96 to a day: 28 to 79 gives starts from 7:00 to 19:45.
            a.start = day + (7 * 4 + r.Below(13 * 4)) / 96.0;
            a.minutes = 15 * (1 + r.Below(12));
        }
        a.location = Pick(r, kPlaces);
        a.categories = Pick(r, kCategories);
        a.busy = r.Below(10) == 0 ? olTentative : olBusy;
        a.reminderMinutes = r.Below(2) ? 15 : -1;
        w.Add(a);
    }
    for (int i = 0; i < size.series; ++i)
        AddSeries(w, r, first, span, i);
    for (int i = 0; i < size.contacts; ++i) {
        std::wstring f = Pick(r, kFirst), l = Pick(r, kLast);
        std::wstring n = std::to_wstring(i);
        // About one in three has a birthday, an OLE date between October 1954 and July 2009.
        double birthday = r.Below(3) == 0 ? 20000 + r.Below(20000) : 0;
        // A braced list is evaluated from left to right, which keeps the draws inside it in a
        // fixed order. The index in the last name and numbers tells apart contacts that drew the
        // same names.
        w.AddContact(
            {{PIMPR_FIRST_NAME, f},
             {PIMPR_LAST_NAME, l + L" " + n},
             {PIMPR_COMPANY_NAME, r.Below(2) ? L"Company " + std::to_wstring(r.Below(200)) : L""},
             {PIMPR_MOBILE_TELEPHONE_NUMBER, L"(555) 1" + n},
             {PIMPR_BUSINESS_TELEPHONE_NUMBER, r.Below(2) ? L"(555) 2" + n : L""},
             {PIMPR_EMAIL1_ADDRESS, f + L"." + l + n + L"@example.com"},
             {PIMPR_HOME_ADDRESS_CITY, r.Below(3) == 0 ? L"Springfield" : L""},
             {PIMPR_CATEGORIES, Pick(r, kCategories)}},
            birthday);
    }
    for (int i = 0; i < size.tasks; ++i) {
        ItemWriter::Task t;
        t.subject = std::wstring(L"Task ") + Pick(r, kSubjects) + L" " + std::to_wstring(i);
        int kind = r.Below(10);
        // Two in ten tasks get no due date here. Four in ten also get a start, 0 to 9 days before
        // the due date.
        if (kind >= 2)
            t.due = first + r.Below(static_cast<int>(span));
        if (kind >= 6 && t.due < PIM_NO_DATE)
            t.start = t.due - r.Below(10);
        t.complete = r.Below(3) == 0;
        t.importance = r.Below(3);
        t.categories = Pick(r, kCategories);
        if (i % 40 == 0 && t.due < PIM_NO_DATE)
            t.pattern = [](IRecurrencePattern* p) { p->put_RecurrenceType(olRecursWeekly); };
        w.Add(t);
    }
    // One failed item does not stop the others, so E_FAIL can come with a store that is largely
    // filled.
    return w.Failures() == 0 ? S_OK : E_FAIL;
}

} // namespace tarvel::devtool
