/*
 * Checks the per-day task query against a slow but simple reference: a walk of the whole cache
 * followed by an exchange sort. CompareDays runs both over many days and option combinations and
 * compares the resulting pointers in order. The tests call it on a fresh cache, after changes to
 * tasks and to the list, and while another thread holds the cache lock. Further tests drive the
 * query through store notifications and check that sorting keeps equal tasks in place. A fixed
 * clock and a fixed number sequence make the generated data the same on each run.
 */
#include "pim/TaskDayIndex.h"

#include "core/CommaList.h"
#include "core/DateTime.h"
#include "pim/DayQuery.h"
#include "pim/ItemPtrArray.h"
#include "pim/ListEntry.h"
#include "pim/TaskCache.h"
#include "pim/TaskItem.h"
#include "tests/pim/PimTestFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <deviceprofile.h>

namespace tarvel::test {
namespace {

// The day's tasks as a plain walk of the cache finds them, ordered by the
// exchange sort the lists always had: the answer the index must give.
std::vector<PimItem*> ReferenceDay(TaskCache& cache, int day, const TaskDayFilter& filter,
                                   const TaskSortKeys* keys)
{
    // The query treats today differently from other days, so the reference has to work out the
    // same flag from the same clock.
    const bool isToday = static_cast<int>(std::floor(DateNow())) == day;
    std::vector<PimItem*> out;
    for (PimItem* item = cache.GetHead(); item; item = item->next)
        if (TakesTaskOnDay(static_cast<TaskItem*>(item), day, isToday, filter))
            out.push_back(item);
    if (!keys)
        return out;
    // Each pass carries one task to its final place at the end, so the next pass can stop one
    // earlier. A negative comparison means the pair is in the wrong order. Equal tasks give 0 and
    // are not swapped, so they keep the cache's order. With no tasks or one, the loop does not
    // run.
    for (size_t n = out.size(); n > 1; --n)
        for (size_t j = 1; j < n; ++j)
            if (TaskItem::CompareByKeys(static_cast<TaskItem*>(out[j - 1]),
                                        static_cast<TaskItem*>(out[j]), keys->key1, keys->order1,
                                        keys->key2, keys->order2, keys->key3, keys->order3) < 0)
                std::swap(out[j - 1], out[j]);
    return out;
}

class TaskDayIndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed before today is read, because Fill, the queries and the reference all
        // measure from it. The assertion below stops the test if the profile did not take effect.
        ASSERT_TRUE(LoadDeviceProfileFromText(L"Device.Clock=2024-03-01 12:00\n"));
        today = static_cast<int>(std::floor(DateNow()));
        ASSERT_EQ(today, static_cast<int>(Day(2024, 3, 1)));
    }
    void TearDown() override { LoadDeviceProfileFromText(L""); }

    // A pseudo-random but fixed spread of tasks around today: overdue,
    // undated, due, spanning (short and long), completed, with few distinct
    // subjects and importances so that many keys are equal.
    void Fill(int count)
    {
        unsigned seed = 12345;
        // A linear congruential generator. The unsigned arithmetic wraps by definition, and the
        // upper bits are used because the low bits of such a sequence repeat quickly. The data
        // depends on the order of the calls, so an added or removed call changes everything
        // generated after it.
        auto next = [&seed](unsigned range) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 16) % range);
        };
        static const wchar_t* const kSubjects[] = {L"call", L"Call", L"pay", L"write"};
        for (int i = 0; i < count; ++i) {
            auto* task = static_cast<TaskItem*>(cache.CreateItem(true));
            task->SetSubject(kSubjects[next(4)]);
            task->importance = next(3);
            if (next(5) != 0) {
                // Due days run from 60 days before today to 59 days after it, and about half carry
                // a time of noon, so the query must cope with fractions of a day.
                const int due = today - 60 + next(120);
                task->SetDueDate(due + (next(2) ? 0.5 : 0.0));
                // Shape 0 leaves the task without a start. Shape 1 starts 0 to 9 days before the
                // due day and shape 2 65 to 124 days before it.
                const int shape = next(4);
                if (shape == 1)
                    task->SetStartDate(due - next(10));
                else if (shape == 2)
                    task->SetStartDate(due - 65 - next(60));
                else if (shape == 3)
                    task->SetStartDate(due + 1 + next(3)); // starts after it is due
            } else if (next(3) == 0) {
                // These tasks have a start but no due date, from 5 days before today to 4 days
                // after it.
                task->SetStartDate(today - 5 + next(10));
            }
            if (next(4) == 0) {
                SYSTEMTIME done{};
                // Completion falls between 3 days before today and 2 days after it, at six in the
                // morning.
                DateToSystemTime(today - 3 + next(6) + 0.25, done);
                SetTaskCompletionDate(task, &done);
            }
            if (next(3) == 0)
                task->Categories().Parse(next(2) ? L"Work" : L"Home");
        }
        // No loader runs in this fixture, so the cache is marked as loaded by hand once the tasks
        // are in.
        cache.SetLoaded();
    }

    // Every day of a table around today under every option, against the
    // reference; the label of the first case that differs, or "".
    std::string CompareDays(int first, int last)
    {
        CommaList128 work;
        work.Add(L"Work", false);
        // The first entry is a keys object with nothing set, which is a different call from
        // passing no keys at all. The others cover one, two and three keys in both directions.
        const TaskSortKeys orders[] = {{},
                                       {kTaskKeyDue, 1},
                                       {kTaskKeySubject, 0, kTaskKeyImportance, 1},
                                       {kTaskKeyComplete, 1, kTaskKeyStart, 0, kTaskKeyDue, 1}};
        const int spans[] = {0, 2, 7, 90};
        ItemPtrArray array;
        array.Reserve(4);
        for (int day = first; day <= last; ++day) {
            // The four low bits are the four yes/no options, so "options 5" in a failure label
            // means completed and overdue. With 4 spans and 5 orders this makes 320 combinations
            // for one day.
            for (int bits = 0; bits < 16; ++bits) {
                for (int days : spans) {
                    for (int o = 0; o < 5; ++o) {
                        TaskDayFilter filter;
                        filter.completed = bits & 1;
                        filter.undated = bits & 2;
                        filter.overdue = bits & 4;
                        filter.taskSpan = bits & 8;
                        filter.taskDays = days;
                        // The fifth round has no sort keys and takes tasks by category instead, so
                        // it tests the filter with the cache's own order.
                        if (o == 4) {
                            filter.filterMode = kFilterInCategories;
                            filter.categories = &work;
                        }
                        const TaskSortKeys* keys = o < 4 ? &orders[o] : nullptr;
                        const std::vector<PimItem*> expected =
                            ReferenceDay(cache, day, filter, keys);
                        // The array is reused without being cleared, so the query has to replace
                        // what the previous call left in it.
                        const int n = GetTasksForDay(
                            &cache, day, &array, filter.completed, filter.undated, filter.overdue,
                            filter.taskSpan, filter.categories, filter.filterMode, days, keys);
                        std::vector<PimItem*> got;
                        for (int i = 0; i < array.GetCount(); ++i)
                            got.push_back(array.GetAt(i));
                        // The same query without an array must give the same count.
                        const int counted = GetTasksForDay(
                            &cache, day, nullptr, filter.completed, filter.undated, filter.overdue,
                            filter.taskSpan, filter.categories, filter.filterMode, days, keys);
                        if (got != expected || n != static_cast<int>(expected.size()) ||
                            counted != n)
                            return "day " + std::to_string(day - today) + " options " +
                                   std::to_string(bits) + " days " + std::to_string(days) +
                                   " order " + std::to_string(o) + ": " +
                                   std::to_string(got.size()) + " tasks, expected " +
                                   std::to_string(expected.size());
                    }
                }
            }
        }
        return "";
    }

    // Counts from zero along the list as it is at that moment, so the same number can mean another
    // task after a move or removal. Returns nullptr past the end.
    TaskItem* Nth(int n)
    {
        PimItem* item = cache.GetHead();
        while (item && n-- > 0)
            item = item->next;
        return static_cast<TaskItem*>(item);
    }

    TaskCache cache;
    int today = 0;
};

TEST_F(TaskDayIndexTest, GivesTheTasksAndOrderOfAPlainWalk)
{
    Fill(250);
    EXPECT_EQ(CompareDays(today - 45, today + 45), "");
}

TEST_F(TaskDayIndexTest, FollowsTasksChangedInPlaceAndTheListChanging)
{
    Fill(120);
    // This first comparison makes the index answer before anything changes. Without it, the later
    // comparisons could not show an index that has gone stale.
    ASSERT_EQ(CompareDays(today - 2, today + 2), "");

    // What the views do to a cached task before the store's notification.
    for (int i = 0; i < 12; ++i) {
        TaskItem* task = Nth(i * 7);
        if (task->IsComplete())
            SetTaskCompleteFlag(task, false);
        else
            task->SetDueDate(today - 1 - i);
    }
    EXPECT_EQ(CompareDays(today - 2, today + 2), "");
    // Written straight into the field, as the Tasks view does.
    for (PimItem* item = cache.GetHead(); item; item = item->next)
        static_cast<TaskItem*>(item)->importance = 2 - static_cast<TaskItem*>(item)->importance;
    // The loop above swaps importance 0 and 2 and leaves 1 alone, without calling a setter. The
    // order by subject and then importance is the one that shows whether the query noticed.
    EXPECT_EQ(CompareDays(today - 2, today + 2), "");
    Nth(4)->SetSubject(L"aardvark");
    Nth(5)->SetStartDate(today - 30);
    EXPECT_EQ(CompareDays(today - 2, today + 2), "");

    // Removed, deleted, added and moved tasks.
    TaskItem* moved = Nth(8);
    // The task goes from ninth place to the front. The insertion point is looked up after the
    // unlink, so it is the head of the remaining list. The dates stay the same, so what can differ
    // is the order of equal tasks.
    cache.Unlink(moved);
    cache.InsertBefore(Nth(0), moved);
    cache.Remove(Nth(10));
    // A deleted task stays linked and just carries the flag, unlike the removed one before it.
    Nth(11)->SetDeleted(true);
    auto* added = static_cast<TaskItem*>(cache.CreateItem(true));
    added->SetSubject(L"new");
    added->SetDueDate(today);
    EXPECT_EQ(CompareDays(today - 2, today + 2), "");
}

TEST_F(TaskDayIndexTest, AQueryWhileALoaderHoldsTheCacheWalksItAlike)
{
    Fill(120);
    struct Holder {
        TaskCache* cache;
        HANDLE taken;
        HANDLE release;
    } holder{&cache, CreateEventW(nullptr, TRUE, FALSE, nullptr),
             CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HANDLE loader = CreateThread(
        nullptr, 0,
        [](void* parameter) -> DWORD {
            auto* h = static_cast<Holder*>(parameter);
            // The lock is held until the thread returns, which happens after release is set.
            PimItemCacheLock lock(h->cache);
            SetEvent(h->taken);
            WaitForSingleObject(h->release, INFINITE);
            return 0;
        },
        &holder, 0, nullptr);
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(WaitForSingleObject(holder.taken, kStateWaitMs), WAIT_OBJECT_0);
    // This thread sets release after the comparison, so a query that waited for the lock would
    // hang here. An EXPECT is used so that a mismatch still reaches the release below.
    EXPECT_EQ(CompareDays(today - 2, today + 2), "");
    SetEvent(holder.release);
    // The thread works on the holder and the cache through pointers, so it must end before they go
    // out of scope and before the handles are closed.
    WaitForSingleObject(loader, INFINITE);
    for (HANDLE h : {loader, holder.taken, holder.release})
        CloseHandle(h);
}

class TaskDayNotificationTest : public PimTest {
protected:
    CEOID SaveTask(const wchar_t* subject, double due)
    {
        ComPtr<ITask> t(connection.CreateTask());
        t->put_Subject(Bstr(subject));
        t->put_DueDate(due);
        EXPECT_EQ(t->Save(), S_OK);
        CEOID oid = 0;
        t->get_Oid(&oid);
        return oid;
    }
    // Lists the subjects due on the day, joined by commas, as in "a,b". No sort keys are passed,
    // so the text also shows the cache's order.
    std::wstring DueOn(TaskCache* cache, int day)
    {
        ItemPtrArray array;
        array.Reserve(1);
        GetTasksForDay(cache, day, &array, false, false, false, false, nullptr, 0, 0);
        std::wstring out;
        for (int i = 0; i < array.GetCount(); ++i)
            out += std::wstring(out.empty() ? L"" : L",") +
                   static_cast<TaskItem*>(array.GetAt(i))->GetSubject();
        return out;
    }
};

TEST_F(TaskDayNotificationTest, ChangedCreatedAndDeletedTasksMoveBetweenDays)
{
    const int day = static_cast<int>(Day(2030, 5, 1));
    const CEOID a = SaveTask(L"a", day);
    const CEOID b = SaveTask(L"b", day);
    TaskCache tasks(&connection);
    TaskCache* cache = &tasks;
    StartTaskLoad(cache, false, nullptr, 0);
    ASSERT_EQ(DueOn(cache, day), L"a,b");

    ComPtr<ITask> moved = Open<ITask>(b, IID_ITask);
    ASSERT_TRUE(moved);
    moved->put_DueDate(day + 1);
    ASSERT_EQ(moved->Save(), S_OK);
    // Saving changes the store, and this call makes the cache reload the task. Its new due day
    // must take it out of one day's answer and put it into the next.
    OnTaskNotification(cache, b, PIM_ITEM_CHANGED_REMOTE);
    EXPECT_EQ(DueOn(cache, day), L"a");
    EXPECT_EQ(DueOn(cache, day + 1), L"b");

    const CEOID c = SaveTask(L"c", day + 1);
    OnTaskNotification(cache, c, PIM_ITEM_CREATED_LOCAL);
    EXPECT_EQ(DueOn(cache, day + 1), L"b,c");

    ComPtr<ITask> gone = Open<ITask>(a, IID_ITask);
    ASSERT_TRUE(gone);
    ASSERT_EQ(gone->Delete(), S_OK);
    OnTaskNotification(cache, a, PIM_ITEM_DELETED_LOCAL);
    EXPECT_EQ(DueOn(cache, day), L"");
}

TEST_F(TaskDayIndexTest, SortingKeepsTheOrderOfEqualTasks)
{
    // Equal due days in a known order, and a today query that takes many
    // overdue and undated tasks at once.
    std::vector<TaskItem*> made;
    for (int i = 0; i < 60; ++i) {
        auto* task = static_cast<TaskItem*>(cache.CreateItem(true));
        task->SetSubject(i % 2 ? L"b" : L"a");
        // Every third task has no due date, 20 in all. The other 40 fall on four overdue days, ten
        // on each, so there are many ties to keep in order.
        if (i % 3)
            task->SetDueDate(today - 1 - (i % 4));
        made.push_back(task);
    }
    cache.SetLoaded();
    const TaskSortKeys byDue{kTaskKeyDue, 1};
    ItemPtrArray array;
    array.Reserve(1);
    ASSERT_EQ(
        GetTasksForDay(&cache, today, &array, false, true, true, false, nullptr, 0, 0, &byDue), 60);
    for (int i = 1; i < array.GetCount(); ++i) {
        auto* a = static_cast<TaskItem*>(array.GetAt(i - 1));
        auto* b = static_cast<TaskItem*>(array.GetAt(i));
        const int c = TaskItem::Compare(a, b, kTaskKeyDue);
        ASSERT_LE(c, 0) << i;
        if (c == 0) { // equal due days stay in the cache's order
            EXPECT_LT(std::find(made.begin(), made.end(), a) - made.begin(),
                      std::find(made.begin(), made.end(), b) - made.begin())
                << i;
        }
    }

    // The same through the array's own sort, from the reverse order.
    ItemPtrArray reversed;
    reversed.Reserve(1);
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        reversed.Add(*it);
    // The array starts as 59, 58 down to 0. Sorted by subject, the even numbers ("a") come first
    // as 58, 56 to 0, then the odd ones ("b") as 59, 57 to 1. Equal subjects thus keep the
    // reversed order they came in with.
    reversed.SortTasks(kTaskKeySubject, 1, 0, 0, 0, 0);
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(reversed.GetAt(i), made[static_cast<size_t>(58 - 2 * i)]) << i;
        EXPECT_EQ(reversed.GetAt(30 + i), made[static_cast<size_t>(59 - 2 * i)]) << i;
    }
}

} // namespace
} // namespace tarvel::test
