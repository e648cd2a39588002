/*
 * Checks how the recurrence rows open on a task, react to a changed pattern, range, end date or
 * count, and write the result back on Accept. The tests set a row's value and then call the
 * matching handler themselves, because the handler brings the other rows into line. The fixture's
 * task is due on Sunday 31 May 2026, and the expected dates and counts follow from that day. Where
 * a test needs a task that already repeats, it stores a pattern before Open loads it.
 */
#include "Dialogs/editors/RecurrenceRows.h"

#include "Dialogs/editors/RecurrenceCodes.h"
#include "Dialogs/editors/TaskDates.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentItem.h"
#include "pim/TaskItem.h"
#include "tests/Dialogs/editors/EditorTestSupport.h"
#include "tests/pim/PimTestFixture.h"

#include <gtest/gtest.h>

namespace {

using tarvel::test::Day;

class RecurrenceRowsTest : public tarvel::test::PimTest {
protected:
    void SetUp() override
    {
        PimTest::SetUp();
        SetLanguageModuleHandle(LoadLanguageModule(0x409));
        TaskSetDueDate(&task, Day(2026, 5, 31)); // a Sunday
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, before the base fixture is taken down.
        SetLanguageModuleHandle(nullptr);
        PimTest::TearDown();
    }
    RecurrenceTarget Target() { return RecurrenceTarget{kKindTask, nullptr, &task}; }
    void Choose(RecurrenceRows& rows, int code)
    {
        rows.pattern.SetValue(code);
        rows.OnPatternChanged();
    }
    // Leaves the task repeating weekly from its due date: a positive count bounds the series,
    // while 0 makes it endless. The pattern alone is not enough, as kItemRecurring is what marks
    // the task as repeating.
    void MakeWeekly(int occurrences)
    {
        SYSTEMTIME may31{};
        DateToSystemTime(task.due, may31);
        ApplyRecurrenceCode(kRecurWeekly, &may31, &task.Recurrence());
        task.Recurrence().noEndDate = occurrences > 0 ? 0 : 1;
        task.Recurrence().occurrences = occurrences;
        task.SetFlags(kItemRecurring, true);
    }

    TaskItem task;
};

} // namespace

TEST_F(RecurrenceRowsTest, TargetWithoutItemOpensNothing)
{
    RecurrenceRows rows(&connection);
    // The target's kind decides which item counts, so a filled task pointer does not help a target
    // that says it is an appointment.
    EXPECT_FALSE(rows.Open(RecurrenceTarget{kKindAppointment, nullptr, &task}));
    EXPECT_FALSE(rows.Open(RecurrenceTarget{}));
}

TEST_F(RecurrenceRowsTest, ItemThatDoesNotRepeat)
{
    RecurrenceRows rows(&connection);
    ASSERT_TRUE(rows.Open(Target()));
    EXPECT_EQ(kRecurNone, rows.GetCode());
    EXPECT_EQ(12, rows.pattern.GetChoiceCount());
    EXPECT_EQ(kRecurLastWeekday, rows.pattern.GetChoiceValue(10)) << "31 May: the last Sunday";
    EXPECT_FALSE(rows.IsRowShown(kRecurRowRange));

    Choose(rows, kRecurWeekly);
    EXPECT_TRUE(rows.IsRowShown(kRecurRowRange));
    EXPECT_EQ(kRangeNoEnd, rows.range.GetValue());
    EXPECT_FALSE(rows.IsRowShown(kRecurRowEndDate));

    // End after a count: five occurrences proposed, ending on the fifth.
    rows.range.SetValue(kRangeCount);
    rows.OnRangeChanged();
    EXPECT_TRUE(rows.IsRowShown(kRecurRowCount));
    EXPECT_FALSE(rows.IsRowShown(kRecurRowEndDate));
    EXPECT_STREQ(L"5", rows.count.GetText());
    // The due date counts as the first occurrence: 31 May, then 7, 14, 21 and 28 June.
    EXPECT_EQ(Day(2026, 6, 28), rows.endDate.GetValue());

    rows.Accept();
    EXPECT_TRUE(task.HasFlag(kItemRecurring));
    EXPECT_EQ(5, task.Recurrence().occurrences);
    // Bit 0 stands for Sunday, the weekday of the due date.
    EXPECT_EQ(1u, task.Recurrence().dayOfWeekMask);
}

TEST_F(RecurrenceRowsTest, EndDateAndCountKeepTheRangeRight)
{
    MakeWeekly(3);
    RecurrenceRows rows(&connection);
    ASSERT_TRUE(rows.Open(Target()));
    EXPECT_EQ(kRecurWeekly, rows.GetCode());
    EXPECT_EQ(kRangeEndDate, rows.range.GetValue());
    EXPECT_TRUE(rows.IsRowShown(kRecurRowEndDate));
    EXPECT_EQ(Day(2026, 6, 14), rows.endDate.GetValue()) << "the store's end of three";
    EXPECT_EQ(3, rows.GetCount());

    // 1 July is a Wednesday, so the last Sunday inside the range is 28 June, the fifth.
    rows.endDate.SetValue(Day(2026, 7, 1));
    rows.OnEndDateChanged();
    EXPECT_EQ(5, rows.GetCount()) << "the Sundays up to 1 July";

    rows.endDate.SetValue(Day(2026, 5, 1));
    rows.OnEndDateChanged();
    EXPECT_EQ(Day(2026, 5, 31), rows.endDate.GetValue()) << "never before the item's date";
    EXPECT_EQ(1, rows.GetCount());

    rows.SetCount(4);
    EXPECT_EQ(Day(2026, 6, 21), rows.endDate.GetValue());
    // A count below one is raised to one, which leaves a single date.
    rows.SetCount(-3);
    EXPECT_EQ(1, rows.GetCount());
    rows.Accept();
    EXPECT_FALSE(task.HasFlag(kItemRecurring)) << "a count of one does not repeat";
}

TEST_F(RecurrenceRowsTest, NoneAndCustomChoices)
{
    MakeWeekly(0);
    RecurrenceRows rows(&connection);
    ASSERT_TRUE(rows.Open(Target()));
    Choose(rows, kRecurNone);
    EXPECT_FALSE(rows.IsRowShown(kRecurRowRange));
    rows.Accept();
    EXPECT_FALSE(task.HasFlag(kItemRecurring));

    // Every third day fits none of the twelve standard choices, so a thirteenth is added at index
    // 12.
    task.Recurrence().type = olRecursDaily;
    task.Recurrence().interval = 3;
    task.Recurrence().noEndDate = 1;
    task.SetFlags(kItemRecurring, true);
    // Copied before the rows open, because Accept writes to the task's recurrence.
    const RecurrenceInfo own = task.Recurrence();
    RecurrenceRows custom(&connection);
    ASSERT_TRUE(custom.Open(Target()));
    ASSERT_EQ(13, custom.pattern.GetChoiceCount());
    EXPECT_EQ(kRecurCustom, custom.pattern.GetChoiceValue(12));
    EXPECT_EQ(kRecurCustom, custom.GetCode());
    // The detour changes the working pattern, so going back to custom has to restore the loaded
    // one.
    Choose(custom, kRecurMonthly);
    EXPECT_EQ(olRecursMonthly, custom.GetWork().type);
    Choose(custom, kRecurCustom);
    EXPECT_FALSE(custom.IsRowShown(kRecurRowRange));
    custom.Accept();
    EXPECT_TRUE(SamePattern(own, task.Recurrence())) << "the item's own pattern back";
    EXPECT_TRUE(task.HasFlag(kItemRecurring));
}

TEST_F(RecurrenceRowsTest, WithoutStoreTheShownValuesStay)
{
    MakeWeekly(0);
    RecurrenceRows rows(nullptr);
    ASSERT_TRUE(rows.Open(Target()));
    // The end date must stay untouched without a connection, so the doubles can be compared
    // exactly.
    const double before = rows.endDate.GetValue();
    rows.range.SetValue(kRangeEndDate);
    rows.OnRangeChanged();
    EXPECT_EQ(before, rows.endDate.GetValue());
    EXPECT_STREQ(L"5", rows.count.GetText()) << "the rest of the change is kept";
    EXPECT_TRUE(rows.IsRowShown(kRecurRowEndDate));
}
