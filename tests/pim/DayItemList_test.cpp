/*
 * Checks a one-day appointment list: how it marks quarter-hour busy slots with a status and
 * colour, finds conflicts, orders its entries and refuses duplicates. A shared helper builds the
 * appointments and keeps ownership, while the list works with plain pointers to them. The two uses
 * are fed separately: AddBusyTime fills the slots, whereas Add stores entries for Sort and
 * MarkConflicts. SetDay opens a day and forgets what was there, so the tests call it between cases
 * as well as at the start. Several results are held against a slower rule written out in the test
 * or against the system's own collation.
 */
#include "pim/DayItemList.h"

#include "pim/AppointmentItem.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "tests/pim/PimTestFixture.h"

#include <memory>
#include <vector>

namespace tarvel::test {
namespace {

constexpr int kDay = 39510; // 2008-03-03

// GoogleTest builds a new fixture for each test, so the list starts empty on kDay and the oids
// begin again from the same number.
class DayItemListTest : public PimTest {
protected:
    void SetUp() override
    {
        PimTest::SetUp();
        ASSERT_TRUE(list.Reserve(7));
        list.SetDay(kDay, kDay);
    }
    void TearDown() override
    {
        // A test may have registered options and a category table that live on its own stack, so
        // the environment must let go of them before the next test runs.
        SetPimEnvironment(nullptr, nullptr);
        PimTest::TearDown();
    }

    // Times are hours and minutes counted from midnight of kDay, and an hour of 24 or more runs
    // into the next day: 24:00 gives kDay + 1 and 25:00 is one o'clock on the day after. The
    // returned pointer stays valid until the fixture is destroyed.
    AppointmentItem* Appt(int h1, int m1, int h2, int m2, int busy = 2, bool allDay = false,
                          const wchar_t* subject = L"s", const wchar_t* categories = nullptr)
    {
        auto a = std::make_unique<AppointmentItem>();
        // Start and end use the same formula, so one clock time gives the identical double in
        // both. The tests with touching appointments depend on this: 10:00 as an end equals 10:00
        // as a start exactly.
        a->start = kDay + (h1 * 60 + m1) / 1440.0;
        a->end = kDay + (h2 * 60 + m2) / 1440.0;
        a->busyStatus = busy;
        a->SetFlags(kItemAllDay, allDay);
        a->SetSubject(subject);
        // The oid grows with the number of items made, so appointments differ for the duplicate
        // check unless a test copies an oid on purpose.
        a->SetOid(static_cast<CEOID>(0x40000000 + m_items.size() + 1));
        if (categories)
            a->Categories().Parse(categories);
        m_items.push_back(std::move(a));
        return m_items.back().get();
    }
    // Lists the marked slots in rising order. A slot is a quarter of an hour, so its number is
    // hour * 4 + minute / 15; 9:10 falls into slot 36.
    std::vector<int> SetSlots() const
    {
        std::vector<int> set;
        for (int i = 0; i < DayItemList::kSlots; ++i)
            if (list.GetSlot(i))
                set.push_back(i);
        return set;
    }

    // Declared before the list and so destroyed after it, which keeps the list's pointers valid
    // for its whole life. Growing the vector moves only the unique_ptrs, not the appointments.
    std::vector<std::unique_ptr<AppointmentItem>> m_items;
    DayItemList list;
};

TEST_F(DayItemListTest, SlotsCoveredByTimedAppointments)
{
    // The end is exclusive: 9:15 to 9:30 marks slot 37 but not 38. An appointment without length
    // still marks its quarter, and exactly on a boundary it marks both neighbours, so 10:00 to
    // 10:00 gives 39 and 40, while 10:05 gives 40 alone.
    const struct {
        int h1, m1, h2, m2;
        std::vector<int> slots;
    } cases[] = {
        {9, 10, 9, 20, {36, 37}}, {9, 15, 9, 30, {37}},   {10, 5, 10, 5, {40}},
        {10, 0, 10, 0, {39, 40}}, {23, 45, 23, 59, {95}}, {0, 0, 0, 15, {0}},
    };
    for (const auto& c : cases) {
        list.ClearBusySlots();
        list.SetDay(kDay, kDay);
        list.AddBusyTime(Appt(c.h1, c.m1, c.h2, c.m2));
        EXPECT_EQ(SetSlots(), c.slots) << c.h1 << ":" << c.m1;
    }
    // Parts on other days mark nothing here.
    list.SetDay(kDay, kDay);
    // Runs until one o'clock the next day, so it is cut off at midnight. Slot 88 is 22:00 and 95
    // the last quarter of the day.
    AppointmentItem* overnight = Appt(22, 0, 24 + 1, 0);
    list.AddBusyTime(overnight);
    // The last case of the table marked slot 0, so this also shows that SetDay alone empties the
    // slots.
    EXPECT_EQ(SetSlots().front(), 88);
    EXPECT_EQ(SetSlots().back(), 95);
}

TEST_F(DayItemListTest, StrongerStatusWinsAndEqualKeepsTheFirstColour)
{
    COptions options;
    // Mode 2 is the one in which slots take colours from categories; the end of this test switches
    // to 0 and gets none.
    options.Cal.HrStatColorMode.SetValue(2);
    CategoryTable table;
    TempDir icons;
    table.Load(icons.Path().c_str(), &connection);
    SetPimEnvironment(&options, &table);
    table.Add(L"Red", false);
    table.Add(L"Blue", false);
    table.Add(L"Plain", false);
    table.SetColorByName(L"Red", 0xFF);
    table.SetColorByName(L"Blue", 0xFF0000);

    // All three cover slot 36. Status 2 replaces 1 and brings Blue with it; the third has status 2
    // as well, which is not stronger, so its Red is ignored.
    list.AddBusyTime(Appt(9, 0, 9, 15, 1, false, L"t", L"Red"));
    list.AddBusyTime(Appt(9, 0, 9, 15, 2, false, L"b", L"Blue"));
    list.AddBusyTime(Appt(9, 0, 9, 15, 2, false, L"b2", L"Red"));
    // The start values are ones no correct answer has, so an output that is not written shows up.
    // For the colour, -1 would not do, because that means "no colour".
    int status = -1, color = -2;
    ASSERT_TRUE(list.GetQuarterStatus(9, 10, &status, &color));
    EXPECT_EQ(status, 2);
    EXPECT_EQ(color, table.IndexOf(L"Blue"));

    // Colour chain: first without colour, second unknown, third present.
    list.SetDay(kDay, kDay);
    // A category without a colour passes the choice on to the next name, but an unknown name ends
    // the search. Red is never reached and the slot stays at 255, its empty value.
    list.AddBusyTime(Appt(10, 0, 10, 15, 2, false, L"c", L"Plain, Unknown, Red"));
    EXPECT_EQ(list.GetColorSlot(40), 255);
    // The slots must be emptied between these cases, since with an equal status the earlier colour
    // would be kept.
    list.SetDay(kDay, kDay);
    list.AddBusyTime(Appt(10, 0, 10, 15, 2, false, L"c", L"Plain, Blue"));
    EXPECT_EQ(list.GetColorSlot(40), table.IndexOf(L"Blue"));
    list.SetDay(kDay, kDay);
    // With no later name to turn to, the category's own index is stored even though it has no
    // colour.
    list.AddBusyTime(Appt(10, 0, 10, 15, 2, false, L"c", L"Plain"));
    EXPECT_EQ(list.GetColorSlot(40), table.IndexOf(L"Plain"));

    // Any other colour mode leaves every colour slot empty.
    options.Cal.HrStatColorMode.SetValue(0);
    list.SetDay(kDay, kDay);
    list.AddBusyTime(Appt(11, 0, 12, 0, 2, false, L"c", L"Red"));
    ASSERT_TRUE(list.GetHourStatus(11, &status, &color));
    // An empty colour slot holds 255, but the status call reports it as -1. The variable still
    // held Blue's index, so this proves that it was overwritten.
    EXPECT_EQ(color, -1);
    EXPECT_EQ(list.GetColorSlot(44), 255);
}

TEST_F(DayItemListTest, HalfHoursSplitAtThirtyAndAllDayCountsOnlyAsBusy)
{
    // Fills slots 36 and 37, the first half of the hour. Minute 29 asks for that half and minute
    // 30 for slots 38 and 39, which are empty.
    list.AddBusyTime(Appt(9, 0, 9, 30, 3));
    int status = -1;
    EXPECT_TRUE(list.GetHalfHourStatus(9, 29, &status, nullptr));
    EXPECT_EQ(status, 3);
    status = -1;
    EXPECT_FALSE(list.GetHalfHourStatus(9, 30, &status, nullptr));
    // When nothing is marked, the call returns false and leaves the output as it was.
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(list.GetHourStatus(10, &status, nullptr));

    // No Reserve here: busy time is kept apart from the stored entries and needs no room for them.
    DayItemList allDay;
    allDay.SetDay(kDay, kDay);
    // The strongest all-day status wins, here 3 over 1. It makes the day busy as a whole but
    // counts for neither the morning nor the afternoon.
    allDay.AddBusyTime(Appt(0, 0, 24, 0, 1, true));
    allDay.AddBusyTime(Appt(0, 0, 24, 0, 3, true));
    EXPECT_TRUE(allDay.HasBusyTime());
    EXPECT_FALSE(allDay.HasBusyTimeBeforeNoon());
    EXPECT_FALSE(allDay.HasBusyTimeAfterNoon());
    EXPECT_EQ(allDay.GetAllDayStatus(), 3);
}

TEST_F(DayItemListTest, ConflictsNeedARealOverlap)
{
    // The second lies within the first, so both are flagged. The third starts at the instant the
    // first ends, which is no overlap, and an all-day entry takes no part although it covers them
    // all.
    AppointmentItem* a = Appt(9, 0, 10, 0);
    AppointmentItem* inside = Appt(9, 30, 9, 45);
    AppointmentItem* touching = Appt(10, 0, 11, 0);
    AppointmentItem* allDay = Appt(0, 0, 24, 0, 2, true);
    for (AppointmentItem* x : {a, inside, touching, allDay})
        ASSERT_TRUE(list.Add(x, true));
    list.MarkConflicts();
    EXPECT_EQ(a->conflict, 1);
    EXPECT_EQ(inside->conflict, 1);
    EXPECT_EQ(touching->conflict, 0);
    EXPECT_EQ(allDay->conflict, 0);
}

TEST_F(DayItemListTest, SortsAllDayFirstThenByStartAndSubject)
{
    // Added in exactly the reverse of the expected order, so every entry has to move.
    AppointmentItem* ten = Appt(10, 0, 11, 0, 2, false, L"x");
    AppointmentItem* nineB = Appt(9, 0, 10, 0, 2, false, L"beta");
    AppointmentItem* nineA = Appt(9, 0, 10, 0, 2, false, L"Alpha");
    AppointmentItem* allDay = Appt(0, 0, 24, 0, 2, true, L"z");
    for (AppointmentItem* x : {ten, nineB, nineA, allDay})
        list.Add(x, true);
    list.Sort();
    EXPECT_EQ(list.GetItem(0), allDay);
    EXPECT_EQ(list.GetItem(1), nineA);
    EXPECT_EQ(list.GetItem(2), nineB);
    EXPECT_EQ(list.GetItem(3), ten);
}

TEST_F(DayItemListTest, CompareShownAnswersBothWaysAtOnce)
{
    AppointmentItem* nineA = Appt(9, 0, 10, 0, 2, false, L"alpha");
    // Differs from the first in case and in its end, and neither counts: the two must compare as
    // equal.
    AppointmentItem* nineAlike = Appt(9, 0, 11, 0, 2, false, L"ALPHA");
    AppointmentItem* nineB = Appt(9, 0, 10, 0, 2, false, L"Beta");
    AppointmentItem* ten = Appt(10, 0, 11, 0, 2, false, L"a");
    AppointmentItem* allDay = Appt(0, 0, 24, 0, 2, true, L"z");
    struct Case {
        AppointmentItem* a;
        AppointmentItem* b;
        int order;
    };
    const Case cases[] = {
        {allDay, nineA, -1},   {nineA, ten, -1},       {nineA, nineB, -1},
        {nineA, nineAlike, 0}, {nineAlike, nineB, -1}, {ten, ten, 0},
    };
    for (const Case& c : cases) {
        const int forward = DayItemList::CompareShown(c.a, c.b);
        const int backward = DayItemList::CompareShown(c.b, c.a);
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 before
        // comparing.
        EXPECT_EQ((forward > 0) - (forward < 0), c.order) << c.a->GetSubject();
        EXPECT_EQ((backward > 0) - (backward < 0), -c.order) << c.a->GetSubject();
        // ShowsBefore is strict: for entries that show alike it is false in both directions, as a
        // sort needs.
        EXPECT_EQ(DayItemList::ShowsBefore(c.a, c.b), c.order < 0);
        EXPECT_EQ(DayItemList::ShowsBefore(c.b, c.a), c.order > 0);
    }
}

// Subjects of one start order as the system's collation orders them, for
// texts of spaces, digits and letters (compared without it) and for others.
TEST_F(DayItemListTest, SubjectsOfOneStartFollowTheCollation)
{
    const wchar_t* const subjects[] = {L"",
                                       L" ",
                                       L"a",
                                       L"A",
                                       L"a ",
                                       L" a",
                                       L"ab",
                                       L"a b",
                                       L"a0",
                                       L"a9",
                                       L"0",
                                       L"9",
                                       L"10",
                                       L"Meeting 12",
                                       L"meeting 123",
                                       L"MEETING 2",
                                       L"Meeting",
                                       L"Meetings",
                                       L"zz",
                                       L"Z",
                                       L"a-b",
                                       L"co-op",
                                       L"coop",
                                       L"it's",
                                       L"its",
                                       L"\u00e9t\u00e9",
                                       L"ete",
                                       L"\u00c4rger",
                                       L"Arger",
                                       L"x!",
                                       L"x",
                                       L"Zeta 7",
                                       L"ab-",
                                       L"ac",
                                       L"ab\u00e9",
                                       L"a\u0308b",
                                       L"ab\u0308",
                                       L"abc\u00df",
                                       L"abd",
                                       L"Review 4",
                                       L"Review-4"};
    std::vector<AppointmentItem*> items;
    for (const wchar_t* subject : subjects)
        items.push_back(Appt(9, 0, 10, 0, 2, false, subject));
    // Each subject meets every other in both directions, and itself. The start is the same
    // throughout, so the subject alone decides.
    for (AppointmentItem* a : items)
        for (AppointmentItem* b : items) {
            // The expected order is asked of the system at run time and so follows the user's
            // locale instead of a fixed table.
            const int system = CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a->GetSubject(),
                                              -1, b->GetSubject(), -1);
            const int expected = system == CSTR_LESS_THAN      ? -1
                                 : system == CSTR_GREATER_THAN ? 1
                                                               : 0;
            const int shown = DayItemList::CompareShown(a, b);
            EXPECT_EQ((shown > 0) - (shown < 0), expected)
                << "\"" << a->GetSubject() << "\" and \"" << b->GetSubject() << "\"";
        }
}

TEST_F(DayItemListTest, DuplicateCheckKeepsOtherOccurrences)
{
    AppointmentItem* one = Appt(9, 0, 10, 0);
    EXPECT_TRUE(list.Add(one, true));
    EXPECT_FALSE(list.Add(one, true));
    // With the check switched off, the same pointer is stored a second time.
    EXPECT_TRUE(list.Add(one, false));
    // Occurrences of a series share one oid, so for recurring items the start is compared too. The
    // second at 11:00 is refused, the one at 13:00 is kept.
    AppointmentItem* occurrence = Appt(11, 0, 12, 0);
    occurrence->SetFlags(kItemRecurring, true);
    AppointmentItem* sameStart = Appt(11, 0, 12, 0);
    sameStart->SetFlags(kItemRecurring, true);
    sameStart->SetOid(occurrence->GetOid());
    AppointmentItem* later = Appt(13, 0, 14, 0);
    later->SetFlags(kItemRecurring, true);
    later->SetOid(occurrence->GetOid());
    EXPECT_TRUE(list.Add(occurrence, true));
    EXPECT_FALSE(list.Add(sameStart, true));
    EXPECT_TRUE(list.Add(later, true));
    EXPECT_FALSE(list.Add(nullptr, true));
    // A list that has been given neither room nor a day takes nothing, even without the duplicate
    // check.
    DayItemList empty;
    EXPECT_FALSE(empty.Add(one, false));
}

TEST_F(DayItemListTest, ConflictsAgreeWithEveryPairCompared)
{
    struct Span {
        int h1, m1, h2, m2;
        bool allDay = false;
    };
    // In the third case 12:00 to 11:00 clashes with neither neighbour, so nobody is flagged. In
    // the last, 6:00 to 23:00 is added at the end yet covers the other nine, so all ten are.
    const std::vector<std::vector<Span>> cases = {
        // A long one holding two that do not meet each other.
        {{9, 0, 17, 0}, {10, 0, 10, 30}, {11, 0, 11, 30}, {18, 0, 19, 0}},
        // No length: at the end of another it clashes, at the same instant
        // as another of no length it does not.
        {{9, 0, 10, 0}, {10, 0, 10, 0}, {12, 0, 12, 0}, {12, 0, 12, 0}},
        // Ends before it starts, next to a normal one.
        {{12, 0, 11, 0}, {11, 30, 11, 45}, {11, 0, 11, 15}},
        // Touching ones and an all-day one over everything.
        {{8, 0, 9, 0}, {9, 0, 10, 0}, {10, 0, 11, 0}, {0, 0, 24, 0, true}},
        // Many at once, some beginning together.
        {{8, 0, 9, 0},
         {8, 0, 8, 30},
         {8, 30, 9, 30},
         {9, 30, 10, 0},
         {7, 0, 8, 0},
         {13, 0, 15, 0},
         {14, 59, 16, 0},
         {16, 0, 16, 0},
         {15, 0, 15, 0},
         {6, 0, 23, 0}},
    };
    // Tests whether one end of a lies within b, so it must be asked both ways. With a from 9:00 to
    // 17:00 and b from 10:00 to 10:30, clash(a, b) is false and only clash(b, a) finds the
    // overlap.
    auto clash = [](const AppointmentItem* a, const AppointmentItem* b) {
        return (a->start >= b->start && a->start < b->end) ||
               (a->end > b->start && a->end <= b->end);
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        DayItemList day;
        day.Reserve(2);
        day.SetDay(kDay, kDay);
        std::vector<AppointmentItem*> items;
        for (const Span& span : cases[c]) {
            items.push_back(Appt(span.h1, span.m1, span.h2, span.m2, 2, span.allDay));
            day.Add(items.back(), true);
        }
        day.MarkConflicts();
        for (AppointmentItem* a : items) {
            int expected = 0;
            for (AppointmentItem* b : items)
                if (a != b && !a->HasFlag(kItemAllDay) && !b->HasFlag(kItemAllDay) &&
                    (clash(a, b) || clash(b, a)))
                    expected = 1;
            EXPECT_EQ(a->conflict, expected)
                << "case " << c << ", " << (a->start - kDay) * 24 << "h";
        }
    }
}

TEST_F(DayItemListTest, SortKeepsTheOrderOfEntriesThatShowAlike)
{
    const wchar_t* subjects[] = {L"b", L"A", L"a", L"B", L"a"};
    std::vector<AppointmentItem*> added;
    DayItemList day;
    day.Reserve(4);
    day.SetDay(kDay, kDay);
    // Entries 2 and 8 both start at 11:00 with subjects "A" and "a", so they show alike and 2 must
    // stay ahead of 8.
    for (int i = 0; i < 24; ++i) {
        // A scattered but fixed order of a few starts and subjects.
        const int hour = 9 + (i * 7) % 3;
        AppointmentItem* a = Appt(hour, 0, hour + 1, 0, 2, i % 5 == 0, subjects[(i * 3) % 5]);
        added.push_back(a);
        ASSERT_TRUE(day.Add(a, true));
    }
    // The rule written out, applied by a plain insertion sort.
    auto after = [](const AppointmentItem* x, const AppointmentItem* y) {
        const bool xAll = x->HasFlag(kItemAllDay), yAll = y->HasFlag(kItemAllDay);
        if (xAll != yAll)
            return yAll;
        if (x->start != y->start)
            return x->start > y->start;
        return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, x->GetSubject(), -1,
                              y->GetSubject(), -1) == CSTR_GREATER_THAN;
    };
    std::vector<AppointmentItem*> expected;
    for (AppointmentItem* a : added) {
        auto at = expected.end();
        // Stops at the first entry that is not strictly behind the new one, so equal entries keep
        // the order in which they were added.
        while (at != expected.begin() && after(*(at - 1), a))
            --at;
        expected.insert(at, a);
    }
    day.Sort();
    for (int i = 0; i < day.GetCount(); ++i)
        EXPECT_EQ(day.GetItem(i), expected[static_cast<size_t>(i)]) << i;
    day.Sort();
    EXPECT_EQ(day.GetItem(0), expected[0]);
}

TEST_F(DayItemListTest, DuplicateCheckHoldsForShortAndLongLists)
{
    // Both lengths outgrow the reserved two places, so the list must grow by itself and still give
    // the same answers.
    for (int length : {3, 40}) {
        DayItemList day;
        day.Reserve(2);
        day.SetDay(kDay, kDay);
        AppointmentItem* first = nullptr;
        AppointmentItem* series = nullptr;
        for (int i = 0; i < length; ++i) {
            AppointmentItem* a = Appt(8, i % 60, 9, 0);
            // The second entry, at 8:01, stands for a series; the rest are single appointments.
            if (i == 1) {
                a->SetFlags(kItemRecurring, true);
                series = a;
            }
            first = first ? first : a;
            ASSERT_TRUE(day.Add(a, true));
        }
        // Same oid and start as the series but a later end, which does not make it a different
        // occurrence.
        AppointmentItem* sameStart = Appt(8, 1, 9, 30);
        sameStart->SetOid(series->GetOid());
        sameStart->SetFlags(kItemRecurring, true);
        AppointmentItem* otherStart = Appt(10, 0, 11, 0);
        otherStart->SetOid(series->GetOid());
        otherStart->SetFlags(kItemRecurring, true);
        // For single appointments the oid alone decides, so another start does not help.
        AppointmentItem* sameOid = Appt(12, 0, 13, 0);
        sameOid->SetOid(first->GetOid());
        EXPECT_FALSE(day.Add(first, true)) << length;
        EXPECT_FALSE(day.Add(sameStart, true)) << length;
        EXPECT_FALSE(day.Add(sameOid, true)) << length;
        EXPECT_TRUE(day.Add(otherStart, true)) << length;
        EXPECT_FALSE(day.Add(otherStart, true)) << length;
        EXPECT_EQ(day.GetCount(), length + 1);
        // A list begun again forgets what it held.
        day.SetDay(kDay + 1, kDay + 1);
        // Accepted although it lies on the day before: Add does not compare an entry with the
        // list's day.
        EXPECT_TRUE(day.Add(first, true)) << length;
        EXPECT_TRUE(day.Add(sameStart, true)) << length;
    }
}

} // namespace
} // namespace tarvel::test
