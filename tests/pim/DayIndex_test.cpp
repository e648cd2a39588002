/*
 * Checks that day queries answered from the index of days equal a walk over every loaded
 * appointment. Both ways fill a DayView for each day of a span under three filter settings, and
 * the views are compared. Between comparisons the tests load ranges, change appointments here or
 * through a separate tool, send the matching notification, and push days out of the ring of loaded
 * ranges. Both views point at entries of the same list, so nothing may load or change between the
 * walk and the query of one day.
 */
#include "tests/pim/PimTestFixture.h"
#include "tests/platform/pimstore/RunTool.h"

#include "core/CommaList.h"
#include "pim/AppointmentCache.h"
#include "pim/AppointmentItem.h"
#include "pim/CategoryTable.h"
#include "pim/DayQuery.h"
#include "pim/PimEnvironment.h"
#include "pim/PimItemCache.h"
#include "settings/COptions.h"

#include <deviceprofile.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace tarvel::test {
namespace {

constexpr UINT kLoaded = 0x8003;

// What a day query shows of one day.
struct DayView {
    // Held as pointers, so two views are equal only when they show the very same loaded entries,
    // in the same order.
    std::vector<AppointmentItem*> items;
    std::vector<int> slots;
    std::vector<int> colors;
    // Presence, status and colour of all-day entries, in the order in which Read fills them.
    int allDay[3] = {};
    std::set<AppointmentItem*> conflicts;

    bool operator==(const DayView& o) const
    {
        return items == o.items && slots == o.slots && colors == o.colors &&
               allDay[0] == o.allDay[0] && allDay[1] == o.allDay[1] && allDay[2] == o.allDay[2] &&
               conflicts == o.conflicts;
    }
};

// Text for a failed comparison: an exclamation mark follows a subject in conflict, and slots are
// listed only when set, so slot 3 with value 2 and colour 1 reads 3:2/1.
std::string Describe(const DayView& view)
{
    std::ostringstream out;
    for (AppointmentItem* a : view.items) {
        const wchar_t* s = a->GetSubject() ? a->GetSubject() : L"";
        out << std::string(s, s + wcslen(s)) << (view.conflicts.count(a) ? "!" : "") << " ";
    }
    out << "| slots";
    for (size_t i = 0; i < view.slots.size(); ++i)
        if (view.slots[i])
            out << " " << i << ":" << view.slots[i] << "/" << view.colors[i];
    out << " | all day " << view.allDay[0] << "/" << view.allDay[1] << "/" << view.allDay[2];
    return out.str();
}

struct QueryCase {
    // When false, entries that have already ended today are left out.
    bool past;
    const wchar_t* categories;
    int filterMode;
};

// Rule of two timed appointments that clash, as a day shows it.
bool Clash(const AppointmentItem* a, const AppointmentItem* b)
{
    // True when a starts or ends inside b. Entries that only touch, 10 to 11 and 11 to 12, do not
    // clash. If a encloses b, as 8 to 12 does 9 to 10, this gives false and only the swapped call
    // gives true, so callers have to try both orders.
    return (a->start >= b->start && a->start < b->end) || (a->end > b->start && a->end <= b->end);
}

class DayIndexTest : public PimTest {
protected:
    void SetUp() override
    {
        // Today is the last day of March 2030 at noon: the past rule shows.
        ASSERT_TRUE(LoadDeviceProfileFromText(L"Device.Clock=2030-03-31 12:00\n"));
        PimTest::SetUp();
        options.Cal.HrStatColorMode.SetValue(2);
        table.Load(icons.Path().c_str(), &connection);
        SetPimEnvironment(&options, &table);
        table.Add(L"Work", false);
        table.Add(L"Home", false);
        table.SetColorByName(L"Work", 0xFF);
        table.SetColorByName(L"Home", 0xFF0000);
        Cache()->SetLoadFlags(0x10 | 0x01);
    }
    void TearDown() override
    {
        // Options and table were handed over by address and are withdrawn here, before the members
        // are destroyed.
        SetPimEnvironment(nullptr, nullptr);
        PimTest::TearDown();
        LoadDeviceProfileFromText(L"");
    }

    AppointmentCache* Cache() { return connection.GetAppointmentCache(); }
    LoadedAppointments* Store() { return Cache()->GetLoadedAppointments(); }
    // Requests a range and waits for the message that ends its load. The list may be compared only
    // after this has returned true.
    bool Load(double first, double last)
    {
        if (RequestAppointmentRange(Cache(), first, last, main.Get(), kLoaded, 0) == 1)
            return WaitForMessage(main.Get(), kLoaded, nullptr, 100);
        return WaitForMessage(main.Get(), kLoaded, nullptr);
    }

    // The default recurrence of -1 is for a single appointment. For a series, 0 occurrences does
    // not mean none: Weekly starts on March 4 with 0 and still has an occurrence on April 1.
    CEOID Save(const wchar_t* subject, double start, double end, const wchar_t* categories,
               bool allDay = false, long recurrence = -1, int occurrences = 0)
    {
        return SaveAppointmentWith(subject, start, end,
                                   AppointmentFields{categories, allDay, recurrence, occurrences});
    }
    // Moves one occurrence of a series elsewhere, which makes an exception.
    void MoveOccurrence(CEOID oid, double original, double start, double end)
    {
        auto series = Open<IAppointment>(oid, IID_IAppointment);
        ComPtr<IRecurrencePattern> p;
        ASSERT_EQ(series->GetRecurrencePattern(p.Out()), S_OK);
        ComPtr<IAppointment> occurrence;
        // The occurrence is found by its original start, hour included, so callers pass 9:00 on
        // the day and not the day alone.
        ASSERT_EQ(p->GetOccurrence(original, occurrence.Out()), S_OK);
        occurrence->put_Start(start);
        occurrence->put_End(end);
        // The occurrence is saved first and then the series it belongs to.
        ASSERT_EQ(occurrence->Save(), S_OK);
        ASSERT_EQ(series->Save(), S_OK);
    }
    // Lets another process change the store. The oid goes as eight hex digits and the path in
    // quotes, so that a blank in it does not split the argument.
    void Tool(const std::wstring& verb, CEOID oid, const std::wstring& fields = L"")
    {
        wchar_t text[16];
        swprintf(text, 16, L"%08X", oid);
        RunTool(verb + L" \"" + m_device.Path() + L"\" " + text + L" " + fields);
    }

    // The day as a walk over every loaded entry finds it.
    DayView Walk(int day, const QueryCase& q)
    {
        DayView view;
        DayItemList list;
        list.Reserve(7);
        list.SetDay(day, day);
        CommaList128 categories;
        if (q.categories)
            categories.Parse(q.categories);
        const double now = DateNow();
        const double midnight = std::floor(now);
        const bool isToday = static_cast<int>(midnight) == day;
        // A day that is not loaded has to show nothing, even when a long entry from a loaded day
        // reaches into it.
        if (Store()->IsDateLoaded(day)) {
            for (PimItem* i = Store()->GetHead(); i; i = i->next) {
                auto* a = static_cast<AppointmentItem*>(i);
                if (a->IsDeleted() || !a->OccursOnDay(day) ||
                    !PassesCategoryFilter(a, q.filterMode, &categories))
                    continue;
                // Applies to today only and drops what ended after midnight and before now. At
                // noon on March 31, Morning from 8 to 9 goes, while Trip, which ends in April,
                // stays.
                if (!q.past && isToday && a->end < now && a->end > midnight)
                    continue;
                list.Add(a, true);
                list.AddBusyTime(a);
            }
        }
        // The walk finds entries in list order, so they are sorted before Read, as the views
        // compare their order too.
        list.Sort();
        Read(list, &view);
        // Goes over every ordered pair, so Clash is asked both ways round and finds enclosing
        // entries too. All-day entries never conflict.
        for (AppointmentItem* a : view.items)
            for (AppointmentItem* b : view.items)
                if (a != b && !a->HasFlag(kItemAllDay) && !b->HasFlag(kItemAllDay) && Clash(a, b))
                    view.conflicts.insert(a), view.conflicts.insert(b);
        return view;
    }
    // The day as the query reads it from the index.
    DayView Query(int day, const QueryCase& q)
    {
        DayView view;
        DayItemList list;
        list.Reserve(7);
        CommaList128 categories;
        if (q.categories)
            categories.Parse(q.categories);
        // Nothing is sorted here afterwards, so the order the query gives is part of what the
        // comparison checks.
        GetAppointmentsForDay(Cache(), day, &list, q.past, true, &categories, q.filterMode);
        // The marks are kept on the entries themselves and would last from the day queried before,
        // so all are cleared before MarkConflicts sets them for this list.
        for (PimItem* i = Store()->GetHead(); i; i = i->next)
            static_cast<AppointmentItem*>(i)->conflict = 0;
        list.MarkConflicts();
        Read(list, &view);
        for (AppointmentItem* a : view.items)
            if (a->conflict)
                view.conflicts.insert(a);
        return view;
    }
    // Appends to the view, so it has to be given an empty one.
    static void Read(const DayItemList& list, DayView* view)
    {
        for (int i = 0; i < list.GetCount(); ++i)
            view->items.push_back(list.GetItem(i));
        for (int i = 0; i < DayItemList::kSlots; ++i) {
            view->slots.push_back(list.GetSlot(i));
            view->colors.push_back(list.GetColorSlot(i));
        }
        view->allDay[0] = list.HasAllDay();
        view->allDay[1] = list.GetAllDayStatus();
        view->allDay[2] = list.GetAllDayColor();
    }
    // Every day of the span, with and without the past rule and a category
    // filter, as the index and as the walk find it; the number of days that
    // showed anything.
    int ExpectSameDays(int first, int last, const char* stage)
    {
        const QueryCase queries[] = {{true, nullptr, kFilterNone},
                                     {false, L"Work", kFilterInCategories},
                                     {false, L"Work", kFilterNotInCategories}};
        int shown = 0;
        for (int day = first; day <= last; ++day) {
            for (const QueryCase& q : queries) {
                const DayView walked = Walk(day, q);
                const DayView indexed = Query(day, q);
                EXPECT_TRUE(walked == indexed)
                    << stage << ", day " << day - first << "\n  walk:  " << Describe(walked)
                    << "\n  index: " << Describe(indexed);
                // Counted under the unfiltered query only, so a day adds at most 1 however many
                // filters show it.
                shown += q.filterMode == kFilterNone && !walked.items.empty();
            }
        }
        return shown;
    }
    // The largest number of live entries that share an oid and a start. Occurrences of a series
    // share the oid but differ in start, so 1 means nothing was loaded twice.
    int LiveCopies()
    {
        std::map<std::pair<CEOID, double>, int> seen;
        int most = 0;
        for (PimItem* i = Store()->GetHead(); i; i = i->next)
            if (!i->IsDeleted())
                most =
                    std::max(most, ++seen[{i->GetOid(), static_cast<AppointmentItem*>(i)->start}]);
        return most;
    }

    COptions options;
    CategoryTable table;
    TempDir icons;
    MessageWindow main;
};

TEST_F(DayIndexTest, IndexedDaysMatchAWalkThroughLoadsChangesAndWindowMoves)
{
    // Wider than the range loaded below, March 20 to April 10, so days outside it are compared as
    // well.
    const int first = static_cast<int>(Day(2030, 3, 18)), last = static_cast<int>(Day(2030, 4, 12));
    const CEOID weekly =
        Save(L"Weekly", Day(2030, 3, 4, 9), Day(2030, 3, 4, 10), L"Work", false, olRecursWeekly, 0);
    const CEOID nightly = Save(L"Night shift", Day(2030, 3, 28, 23), Day(2030, 3, 29, 1), L"Home",
                               false, olRecursDaily, 6);
    Save(L"Holidays", Day(2030, 3, 30), Day(2030, 4, 2), L"Home", true);
    Save(L"Bank day", Day(2030, 4, 1), Day(2030, 4, 2), L"Work", true);
    const CEOID trip = Save(L"Trip", Day(2030, 3, 29, 12), Day(2030, 4, 3, 12), L"Home");
    // Ends exactly at midnight, where the next day begins, while Instant below starts and ends at
    // that same moment. Both test on which side of the boundary an entry belongs.
    const CEOID toMidnight = Save(L"To midnight", Day(2030, 3, 31, 22), Day(2030, 4, 1), L"Work");
    Save(L"Instant", Day(2030, 4, 1), Day(2030, 4, 1), nullptr);
    // Three entries start at 10:00, two with subjects that differ only in case, so their order
    // rests on the sort's further rules.
    const CEOID alpha = Save(L"alpha", Day(2030, 4, 1, 10), Day(2030, 4, 1, 11), L"Work");
    Save(L"Alpha", Day(2030, 4, 1, 10), Day(2030, 4, 1, 12), L"Home");
    Save(L"beta", Day(2030, 4, 1, 10), Day(2030, 4, 1, 10, 30), L"Home");
    Save(L"Morning", Day(2030, 3, 31, 8), Day(2030, 3, 31, 9), L"Work");
    // Out of the 25th into the 27th.
    MoveOccurrence(weekly, Day(2030, 3, 25, 9), Day(2030, 3, 27, 14), Day(2030, 3, 27, 15));

    ASSERT_TRUE(Load(Day(2030, 3, 20), Day(2030, 4, 10)));
    // The nine days are March 27 with the moved occurrence, March 28 to April 3 with the night
    // shift and the longer entries, and April 8 with the next weekly one.
    EXPECT_EQ(ExpectSameDays(first, last, "loaded"), 9);

    // Changes from this process.
    {
        auto t = Open<IAppointment>(trip, IID_IAppointment);
        // Makes an entry longer that is already indexed, so April 4 and 5 have to gain it while
        // its earlier days keep it.
        t->put_End(Day(2030, 4, 5, 12));
        ASSERT_EQ(t->Save(), S_OK);
        OnAppointmentNotification(Cache(), trip, PIM_ITEM_CHANGED_LOCAL);
    }
    // Out of the 1st of April into the 3rd, and the 27th back to the 26th.
    MoveOccurrence(weekly, Day(2030, 4, 1, 9), Day(2030, 4, 3, 9), Day(2030, 4, 3, 10));
    OnAppointmentNotification(Cache(), weekly, PIM_ITEM_CHANGED_LOCAL);
    const CEOID late = Save(L"Late", Day(2030, 4, 1, 10), Day(2030, 4, 1, 11), L"Work");
    OnAppointmentNotification(Cache(), late, PIM_ITEM_CREATED_LOCAL);
    // The store keeps this series; only the cache is told that it is gone, so all its loaded
    // occurrences have to leave their days.
    OnAppointmentNotification(Cache(), nightly, PIM_ITEM_DELETED_LOCAL);
    ExpectSameDays(first, last, "changed here");

    // Changes from another process: one moves, one goes, and a created
    // notification meets an entry that is loaded already.
    Tool(L"change", alpha, L"start=2030-04-02T08:00 end=2030-04-02T09:00");
    OnAppointmentNotification(Cache(), alpha, PIM_ITEM_CHANGED_REMOTE);
    Tool(L"change", toMidnight, L"start=2030-04-04T22:00 end=2030-04-05T00:00");
    OnAppointmentNotification(Cache(), toMidnight, PIM_ITEM_CREATED_REMOTE);
    Tool(L"delete", late);
    OnAppointmentNotification(Cache(), late, PIM_ITEM_DELETED_REMOTE);
    const int shown = ExpectSameDays(first, last, "changed elsewhere");
    // The index keeps only days that hold something, so its size equals the number of days shown.
    EXPECT_EQ(Store()->CountIndexedDays(), shown);
    EXPECT_EQ(LiveCopies(), 1);

    // The window moves on and the old ranges leave the ring: their days are
    // freed, and loading them again brings the same days back.
    Store()->SetWindow(Day(2030, 6, 1), Day(2030, 6, 30));
    // As many one-day ranges as the ring holds push out all the older ones. Their day numbers lie
    // far beyond 2030, where no entry falls, so the index ends up empty.
    for (int i = 0; i < kRingSize; ++i)
        Store()->AddRange(60000 + i, 60000 + i);
    EXPECT_EQ(Store()->CountIndexedDays(), 0);
    EXPECT_EQ(ExpectSameDays(first, last, "unloaded"), 0);
    Store()->SetWindow(Day(2030, 3, 20), Day(2030, 4, 10));
    ASSERT_TRUE(Load(Day(2030, 3, 20), Day(2030, 4, 10)));
    const int shownAgain = ExpectSameDays(first, last, "loaded again");
    // At least as many days as before: the night shift was deleted by notification alone, so the
    // store brings it back and March 28 fills again.
    EXPECT_GE(shownAgain, shown);
    EXPECT_EQ(Store()->CountIndexedDays(), shownAgain);
    EXPECT_EQ(LiveCopies(), 1);
}

// Entries added straight to the list before their days are loaded, and a
// day ring that forgets and learns days without a load in between.
TEST_F(DayIndexTest, DaysJoiningTheRingAreFilledFromTheList)
{
    // Puts an entry straight into the loaded list, with no store behind it. The raw pointer is
    // left to the list, and the test does not free it.
    auto add = [&](CEOID oid, const wchar_t* subject, double start, double end) {
        auto* a = new AppointmentItem();
        a->SetOid(oid);
        a->SetSubject(subject);
        a->start = start;
        a->end = end;
        Store()->Append(a);
        return a;
    };
    const int d = static_cast<int>(Day(2030, 5, 1));
    add(1, L"b", d + 0.5, d + 0.6);
    // Same times as the entry before it but an earlier subject, so the day must not simply keep
    // the order of adding.
    add(2, L"a", d + 0.5, d + 0.6);
    AppointmentItem* span = add(3, L"span", d - 3 + 0.5, d + 2.5);
    add(1, L"b again", d + 0.3, d + 0.4); // the same oid: the first loaded stays
    EXPECT_EQ(Store()->CountIndexedDays(), 0);
    Store()->AddRange(d - 1, d + 1);
    // The span covers six days, from d - 3 to d + 2, but only the three days in the ring may show
    // it.
    EXPECT_EQ(ExpectSameDays(d - 4, d + 3, "ring"), 3);
    span->SetDeleted(true); // behind the index's back
    // No notification was sent, so the query itself has to pass over entries that are marked
    // deleted but still indexed.
    ExpectSameDays(d - 4, d + 3, "marked");
    for (int i = 0; i < kRingSize; ++i)
        Store()->AddRange(60000 + i, 60000 + i);
    // Only one day returns to the ring. It is filled again from entries still in the list, and
    // with the span deleted the two timed ones are what it shows.
    Store()->AddRange(d, d);
    EXPECT_EQ(Store()->CountIndexedDays(), 1);
    EXPECT_EQ(ExpectSameDays(d - 4, d + 3, "one day"), 1);
}

} // namespace
} // namespace tarvel::test
