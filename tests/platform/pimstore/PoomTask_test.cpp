/*
 * Checks what completing a monthly recurring task does to the tasks folder through the COM
 * interfaces. The fixture class saves a fixed task, completes or reopens tasks by oid, and lists
 * the folder as plain values. Each test completes the saved series, then reads it again by its oid
 * and looks for a second task beside it. The oid returned by the save is what ties these steps
 * together, since the series keeps it while its dates move.
 */
#include "tests/platform/pimstore/PoomFixture.h"

#include <vector>

using namespace tarvel::test;

namespace {

// Holds plain copies of a task's values, so that they can be compared after the interface pointers
// are gone.
struct TaskState {
    CEOID oid = 0;
    std::wstring subject;
    bool complete = false;
    bool recurring = false;
    bool reminder = false;
    double start = 0, due = 0, reminderTime = 0;
};

TaskState Read(ITask* task)
{
    TaskState s;
    task->get_Oid(&s.oid);
    Bstr subject;
    task->get_Subject(subject.Out());
    s.subject = subject.Text();
    // One flag serves three getters in turn, so each result has to be stored before the next call.
    // Comparing with VARIANT_FALSE takes every nonzero value as true; VARIANT_TRUE is -1, not 1.
    VARIANT_BOOL flag = VARIANT_FALSE;
    task->get_Complete(&flag);
    s.complete = flag != VARIANT_FALSE;
    task->get_IsRecurring(&flag);
    s.recurring = flag != VARIANT_FALSE;
    task->get_ReminderSet(&flag);
    s.reminder = flag != VARIANT_FALSE;
    task->get_StartDate(&s.start);
    task->get_DueDate(&s.due);
    task->get_ReminderTime(&s.reminderTime);
    return s;
}

} // namespace

class PoomTaskTest : public PoomTest {
protected:
    // "Back up laptop": monthly on the 18th, due on 18 December 2026 and
    // started two days before, reminding at nine on the day.
    CEOID SaveMonthly(long occurrences)
    {
        auto task = Create<ITask>(olTaskItem, IID_ITask);
        task->put_Subject(Bstr(L"Back up laptop"));
        task->put_Categories(Bstr(L"Work"));
        task->put_StartDate(OleDate(2026, 12, 16));
        task->put_DueDate(OleDate(2026, 12, 18));
        task->put_ReminderSet(VARIANT_TRUE);
        task->put_ReminderTime(OleDate(2026, 12, 18, 9));
        IRecurrencePattern* p = nullptr;
        EXPECT_EQ(task->GetRecurrencePattern(&p), S_OK);
        ComPtr<IRecurrencePattern> monthly(p);
        monthly->put_RecurrenceType(olRecursMonthly);
        monthly->put_DayOfMonth(18);
        // The pattern starts on the due day, the 18th, not on the task's start two days earlier,
        // so the dates of the series are due dates.
        monthly->put_PatternStartDate(OleDate(2026, 12, 18));
        // Zero leaves the pattern's end untouched; another count ends the series after that many
        // occurrences.
        if (occurrences) {
            monthly->put_NoEndDate(VARIANT_FALSE);
            monthly->put_Occurrences(occurrences);
        }
        EXPECT_EQ(task->Save(), S_OK);
        CEOID oid = 0;
        task->get_Oid(&oid);
        return oid;
    }
    HRESULT SetComplete(CEOID oid, bool complete)
    {
        // Opens the task afresh by its oid, so the change is made to the saved item and not to an
        // object the test still holds.
        auto task = Open<ITask>(oid, IID_ITask);
        if (!task)
            return E_FAIL;
        task->put_Complete(complete ? VARIANT_TRUE : VARIANT_FALSE);
        return task->Save();
    }
    std::vector<TaskState> AllTasks()
    {
        std::vector<TaskState> out;
        auto items = Items(olFolderTasks);
        int count = 0;
        items->get_Count(&count);
        // The collection counts from 1, so the last item is at count itself.
        for (int i = 1; i <= count; ++i) {
            IDispatch* d = nullptr;
            if (SUCCEEDED(items->Item(i, &d))) {
                ComPtr<IDispatch> item(d);
                out.push_back(Read(Query<ITask>(item.Get(), IID_ITask).Get()));
            }
        }
        return out;
    }
    // Returns the first task whose oid is not the series', or null if there is none. The pointer
    // goes into the caller's vector, which must outlive it.
    const TaskState* Other(const std::vector<TaskState>& tasks, CEOID series)
    {
        for (const TaskState& t : tasks)
            if (t.oid != series)
                return &t;
        return nullptr;
    }
};

// Completing the occurrence keeps it as a completed task of its own and
// moves the series on a month, its start and reminder alike; reopening the
// kept occurrence leaves the series where it went.
TEST_F(PoomTaskTest, CompletingARecurringTaskKeepsTheOccurrenceAndMovesTheSeriesOn)
{
    const CEOID series = SaveMonthly(0);
    ASSERT_EQ(SetComplete(series, true), S_OK);

    std::vector<TaskState> tasks = AllTasks();
    ASSERT_EQ(tasks.size(), 2u);
    TaskState moved = Read(Open<ITask>(series, IID_ITask).Get());
    EXPECT_FALSE(moved.complete);
    EXPECT_TRUE(moved.recurring);
    // From 18 December 2026 a month on is 18 January 2027, across the year's end; the start keeps
    // its two days' lead and the reminder its hour.
    EXPECT_EQ(moved.due, OleDate(2027, 1, 18));
    EXPECT_EQ(moved.start, OleDate(2027, 1, 16));
    EXPECT_TRUE(moved.reminder);
    EXPECT_EQ(moved.reminderTime, OleDate(2027, 1, 18, 9));

    const TaskState* kept = Other(tasks, series);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->subject, L"Back up laptop");
    EXPECT_TRUE(kept->complete);
    EXPECT_FALSE(kept->recurring);
    EXPECT_FALSE(kept->reminder);
    EXPECT_EQ(kept->due, OleDate(2026, 12, 18));
    EXPECT_EQ(kept->start, OleDate(2026, 12, 16));
    Bstr categories;
    Open<ITask>(kept->oid, IID_ITask)->get_Categories(categories.Out());
    EXPECT_EQ(categories.Text(), L"Work");

    // Reopening must neither fold the copy back into the series nor make a third task, so the
    // count and the January date stay.
    ASSERT_EQ(SetComplete(kept->oid, false), S_OK);
    EXPECT_EQ(AllTasks().size(), 2u);
    EXPECT_EQ(Read(Open<ITask>(series, IID_ITask).Get()).due, OleDate(2027, 1, 18));
    TaskState reopened = Read(Open<ITask>(kept->oid, IID_ITask).Get());
    EXPECT_FALSE(reopened.complete);
    EXPECT_FALSE(reopened.recurring);
}

// The last occurrence has nothing to move on to: completing it completes the
// task, with no copy.
TEST_F(PoomTaskTest, CompletingTheLastOccurrenceCompletesTheTask)
{
    // Two occurrences fall on 18 December and 18 January. The first completion leaves a December
    // copy and moves the series to January; the second finds no later date, so the folder still
    // holds two tasks.
    const CEOID series = SaveMonthly(2);
    ASSERT_EQ(SetComplete(series, true), S_OK);
    ASSERT_EQ(Read(Open<ITask>(series, IID_ITask).Get()).due, OleDate(2027, 1, 18));
    ASSERT_EQ(SetComplete(series, true), S_OK);

    EXPECT_EQ(AllTasks().size(), 2u);
    TaskState last = Read(Open<ITask>(series, IID_ITask).Get());
    EXPECT_TRUE(last.complete);
    EXPECT_EQ(last.due, OleDate(2027, 1, 18));
}
