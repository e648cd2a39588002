/*
 * Checks the linked list of rows that a day view shows, the setting of a task's completion state,
 * and the building of rows from one day's items. The list tests append headers and items by hand,
 * then look them up by position, oid or day and unlink them. The day tests put items into a
 * DayItems, let BuildDayEntries turn it into rows and read back their order, day and link flags. A
 * row refers to its item by address, so the tests compare pointers.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Views/list/DayEntries.h"
#include "core/DateTime.h"
#include "pim/AppointmentItem.h"
#include "pim/ContactItem.h"
#include "pim/DayQuery.h"
#include "pim/ListEntry.h"
#include "pim/TaskItem.h"

namespace {

// A day is a number whose whole part is the date and whose fraction is the time of day, so kMonday
// + 1 is the Tuesday and kMonday + 14.5 / 24 is half past two on the Monday.
constexpr double kMonday = 39510; // 2008-03-03

// Items with oids of their own, owned by the test as a cache would own them.
struct Items {
    AppointmentItem appointments[3];
    TaskItem tasks[2];
    ContactItem contacts[1];

    Items()
    {
        // Raised before each use, so the appointments get 101 to 103, the tasks 104 and 105 and
        // the contact 106. None of them may be 0, which stands for no oid, or 999, which the tests
        // use as an unknown one.
        DWORD oid = 100;
        for (auto& a : appointments)
            a.SetOid(++oid);
        for (auto& t : tasks)
            t.SetOid(++oid);
        contacts[0].SetOid(++oid);
    }
};

TEST(EntryList, LooksUpByPositionAndSumsHeights)
{
    EntryList list;
    // Plain ints stand behind the header and the other entry, so the lookup by oid below must not
    // read these pointers as items.
    int header = 0;
    int other = 0;
    Items items;
    list.AppendHeader(kHeaderDate, &header, kMonday);
    list.AppendItem(kEntryAppointment, &items.appointments[0], kMonday);
    list.AppendItem(kEntryOther, &other, kMonday + 1);
    // Heights 10, 11 and 12 differ, so a sum shows which rows it took in: up to row 0 gives 10 and
    // up to row 2 gives 33, the row asked for included.
    int height = 10;
    for (ListEntry* e = list.Head(); e; e = e->next)
        e->height = height++;

    ASSERT_EQ(3, list.Count());
    EXPECT_EQ(kEntryHeader, list.GetAt(0)->kind);
    EXPECT_EQ(kHeaderDate, list.GetAt(0)->headerKind);
    EXPECT_EQ(&header, list.GetAt(0)->item);
    EXPECT_EQ(0, list.GetAt(1)->headerKind);
    EXPECT_EQ(nullptr, list.GetAt(-1));
    EXPECT_EQ(nullptr, list.GetAt(3));

    EXPECT_EQ(0, list.HeightUpTo(-1));
    EXPECT_EQ(10, list.HeightUpTo(0));
    EXPECT_EQ(33, list.HeightUpTo(2));
    EXPECT_EQ(33, list.HeightUpTo(7));
    EXPECT_EQ(12, list.HeightAt(2));
    EXPECT_EQ(0, list.HeightAt(3));
    EXPECT_EQ(kMonday + 1, list.DayAt(2));
    EXPECT_EQ(kNoDate, list.DayAt(3));

    EXPECT_EQ(list.GetAt(1), list.FindByOid(items.appointments[0].GetOid()));
    EXPECT_EQ(nullptr, list.FindByOid(999));
    EXPECT_EQ(nullptr, list.FindByOid(0)); // the header and the other entry have no oid
}

// A selection is kept as an oid, a day and a kind. The oid picks the item and the day picks among
// its rows; without a usable day the first row wins.
TEST(EntryList, IndexOfFindsAKeptSelectionOrSaysItIsGone)
{
    // One task shown on three days, between two date headers.
    Items items;
    TaskItem& task = items.tasks[0];
    const DWORD oid = task.GetOid();
    EntryList list;
    list.AppendHeader(kHeaderDate, nullptr, kMonday);           // 0
    list.AppendItem(kEntryTask, &task, kMonday);                // 1
    list.AppendHeader(kHeaderDate, nullptr, kMonday + 1);       // 2
    list.AppendItem(kEntryTask, &task, kMonday + 1);            // 3
    list.AppendItem(kEntryTask, &task, kMonday + 2);            // 4
    list.AppendItem(kEntryOther, &items.tasks[1], kMonday + 2); // 5

    struct Case {
        DWORD oid;
        double day;
        int kind;
        int expected;
    };
    // Headers are found by day alone: 1.75 days after the Monday is cut to the Tuesday, whose
    // header is at 2, while the Wednesday has only items and gives kNotFound. An entry of the
    // other kind is not found even though its item is a task with a real oid.
    const Case cases[] = {
        {oid, kMonday + 1, kEntryTask, 3},
        {oid, kNoDate, kEntryTask, 1},
        {oid, 0, kEntryTask, 1},
        {oid, kMonday + 9, kEntryTask, 4},    // a day it is not on: the last one
        {0, kMonday + 1.75, kEntryHeader, 2}, // headers by whole day
        {0, kMonday + 2, kEntryHeader, EntryList::kNotFound},
        {999, kMonday, kEntryTask, EntryList::kNotFound},
        {0, kMonday, kEntryTask, EntryList::kNotFound},
        {items.tasks[1].GetOid(), kMonday + 2, kEntryOther, EntryList::kNotFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, list.IndexOf(c.oid, c.day, c.kind))
            << c.oid << " " << c.day << " " << c.kind;

    EntryList empty;
    EXPECT_EQ(EntryList::kNotFound, empty.IndexOf(oid, kMonday, kEntryTask));
}

TEST(EntryList, RemovesEntriesAndKeepsItsEndsLinked)
{
    Items items;
    EntryList list;
    EXPECT_FALSE(list.Remove(nullptr));
    // Removing the sole entry has to clear both ends of the list at once.
    ListEntry* only = list.AppendItem(kEntryAppointment, &items.appointments[0], kMonday);
    EXPECT_TRUE(list.Remove(only));
    EXPECT_EQ(nullptr, list.Head());
    EXPECT_EQ(nullptr, list.Tail());

    // Every entry of the oid goes, whichever end it is at.
    AppointmentItem& shown = items.appointments[1];
    list.AppendItem(kEntryAppointment, &shown, kMonday);
    ListEntry* middle = list.AppendItem(kEntryTask, &items.tasks[0], kMonday);
    list.AppendItem(kEntryAppointment, &shown, kMonday + 1);
    EXPECT_TRUE(list.RemoveByOid(shown.GetOid()));
    // The entry left over had a neighbour on both sides, so its two links and both ends of the
    // list must be rewritten; a stale one would still point at a removed entry.
    EXPECT_EQ(middle, list.Head());
    EXPECT_EQ(middle, list.Tail());
    EXPECT_EQ(nullptr, middle->prev);
    EXPECT_EQ(nullptr, middle->next);
    EXPECT_FALSE(list.RemoveByOid(shown.GetOid()));
    EXPECT_EQ(1, list.Count());
}

TEST(EntryList, EntryItemOnlyForTheFiveKinds)
{
    Items items;
    EntryList list;
    // A value that shows whether GetEntryItem wrote to it: the kinds 0 and 6 leave it at 77, while
    // a header yields no item but does write its kind.
    int kind = 77;
    for (int k : {0, 6}) {
        ListEntry* e = list.AppendItem(k, &items.tasks[0], kMonday);
        e->item = &items.tasks[0]; // even a stray pointer is not handed out
        EXPECT_EQ(nullptr, GetEntryItem(e, &kind));
        EXPECT_EQ(77, kind);
    }
    ListEntry* header = list.AppendHeader(kHeaderTaskGroup, nullptr, kMonday);
    EXPECT_EQ(nullptr, GetEntryItem(header, &kind));
    EXPECT_EQ(kEntryHeader, kind);
    ListEntry* task = list.AppendItem(kEntryTask, &items.tasks[0], kMonday);
    // A caller that does not need the kind may pass null for it.
    EXPECT_EQ(&items.tasks[0], GetEntryItem(task, nullptr));
}

TEST(TaskCompletion, SetsTheStateGivenNeverAToggle)
{
    TaskItem task;
    // The third field is the day of the week, so this is Monday 3 March at 14:30, about 0.604 of a
    // day past kMonday. The tolerance of 1e-6 days is just under a tenth of a second.
    SYSTEMTIME when = {2008, 3, 1, 3, 14, 30, 0, 0};
    EXPECT_EQ(&task, SetTaskCompletionDate(&task, &when));
    EXPECT_TRUE(task.IsComplete());
    EXPECT_NEAR(kMonday + 14.5 / 24, task.completed, 1e-6);
    EXPECT_EQ(14, task.CompletionDate().wHour);

    // Setting what is already set leaves it set.
    SetTaskCompleteFlag(&task, true);
    EXPECT_TRUE(task.IsComplete());
    // The earlier date survives: setting the flag again must not stamp the task with the present
    // time.
    EXPECT_NEAR(kMonday + 14.5 / 24, task.completed, 1e-6);

    // Clearing the flag takes the date away too: completed goes back to kNoDate, which converts to
    // a date in the year 4501.
    SetTaskCompleteFlag(&task, false);
    EXPECT_FALSE(task.IsComplete());
    EXPECT_EQ(kNoDate, task.completed);
    EXPECT_EQ(4501, task.CompletionDate().wYear);

    SetTaskCompletionDate(&task, &when);
    // A null date clears the state just as the flag does.
    SetTaskCompletionDate(&task, nullptr);
    EXPECT_FALSE(task.IsComplete());
    EXPECT_EQ(kNoDate, task.completed);
    EXPECT_EQ(nullptr, SetTaskCompleteFlag(nullptr, true));
}

// One Monday without items, for each test to fill. The items are declared before the day and the
// list that point at them, so they are destroyed last.
class DayEntries : public testing::Test {
protected:
    void SetUp() override { day.SetQueriedDay(kMonday); }

    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (const ListEntry* e = list.Head(); e; e = e->next)
            kinds.push_back(e->kind);
        return kinds;
    }

    Items items;
    DayItems day;
    EntryList list;
};

TEST_F(DayEntries, AnEmptyDayIsItsHeaderOrNothing)
{
    // Without a day the build reports false. A day with no items still succeeds, and the third
    // argument decides whether its header row is made.
    EXPECT_FALSE(BuildDayEntries(&list, nullptr, true, false));
    EXPECT_TRUE(BuildDayEntries(&list, &day, false, false));
    EXPECT_EQ(0, list.Count());
    EXPECT_TRUE(BuildDayEntries(&list, &day, true, false));
    ASSERT_EQ(1, list.Count());
    EXPECT_EQ(&day.Header(), list.Head()->item);
    EXPECT_EQ(kMonday, list.Head()->day);
    EXPECT_EQ(&day, day.Header().container);
}

TEST_F(DayEntries, HeaderThenEventsThenAppointmentsThenTasks)
{
    // Added back to front and tasks first, so neither the order of adding nor the order of oids
    // can pass for the order of parts that the build gives.
    day.Tasks().Add(&items.tasks[1]);
    day.Tasks().Add(&items.tasks[0]);
    day.Add(&items.appointments[2], false);
    day.Add(&items.appointments[0], false);
    day.Contacts().Add(&items.contacts[0]);

    ASSERT_TRUE(BuildDayEntries(&list, &day, true, false));
    const std::vector<int> expected = {kEntryHeader,      kEntryContact, kEntryAppointment,
                                       kEntryAppointment, kEntryTask,    kEntryTask};
    EXPECT_EQ(expected, Kinds());
    // Each part keeps the container's order.
    EXPECT_EQ(&items.appointments[2], list.GetAt(2)->item);
    EXPECT_EQ(&items.tasks[1], list.GetAt(4)->item);
    for (const ListEntry* e = list.Head(); e; e = e->next)
        EXPECT_EQ(kMonday, e->day);

    // The counts are kept per part and leave the header row out: 1, 2 and 2 for the five items
    // behind it.
    const DayHeaderRecord& header = day.Header();
    EXPECT_EQ(1, header.contactCount);
    EXPECT_EQ(2, header.appointmentCount);
    EXPECT_EQ(2, header.taskCount);
    EXPECT_EQ(kMonday, header.day);
}

// The location counts only when the subject holds no link: in the second case the web address wins
// and the phone number in the location adds nothing to the flags.
TEST_F(DayEntries, LinkFlagsFromTheSubjectElseTheLocation)
{
    struct Case {
        const wchar_t* subject;
        const wchar_t* location;
        int flags;
    };
    const Case cases[] = {
        {L"Lunch", L"call 0301234567 soon", kEntryLinkPhone},
        {L"See www.example.org", L"call 0301234567 soon", kEntryLinkWeb},
        {L"", L"ann@example.com", kEntryLinkEmail},
        {L"Lunch", L"", 0},
    };
    for (const Case& c : cases) {
        AppointmentItem appointment;
        appointment.SetSubject(c.subject);
        appointment.SetLocation(c.location);
        DayItems one;
        one.Add(&appointment, false);
        EntryList entries;
        BuildDayEntries(&entries, &one, false, true);
        ASSERT_EQ(1, entries.Count());
        EXPECT_EQ(c.flags, entries.Head()->linkFlags) << c.subject << " / " << c.location;
        entries.Clear();
        // With the last argument false the flags stay 0, whatever the texts hold.
        BuildDayEntries(&entries, &one, false, false);
        EXPECT_EQ(0, entries.Head()->linkFlags);
    }
    items.tasks[0].SetSubject(L"Mail ann@example.com");
    day.Tasks().Add(&items.tasks[0]);
    BuildDayEntries(&list, &day, false, true);
    EXPECT_EQ(kEntryLinkEmail, list.Head()->linkFlags);
}

} // namespace
