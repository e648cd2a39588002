/*
 * Tests the rules behind the option pages directly on an options record, without opening a dialog.
 * A test sets some values, calls the rule, and reads the values or the greyed state back. Where
 * two options limit each other, the rule is also told the id of the row that changed, because the
 * values alone do not say which of them should give way. Other rules compare the options with an
 * earlier snapshot or translate between on/off switches and none flags.
 */
#include <gtest/gtest.h>

#include "Dialogs/pages/CalendarOptionRules.h"
#include "Dialogs/pages/ReminderOptionRules.h"
#include "Dialogs/pages/ViewOptionRules.h"
#include "settings/COptions.h"

namespace {

// An options record with every option defined at its default.
class OptionRules : public testing::Test {
protected:
    void SetUp() override
    {
        // The options have to be defined before a test can use them. Googletest makes a new
        // fixture object for each test, so no values carry over from one to the next.
        options.DefineOptions(nullptr, nullptr, nullptr, OptionsEnvironment{});
    }

    COptions options;
};

TEST_F(OptionRules, WorkingHoursStayInsideTheHoursShown)
{
    // The option on the changed row keeps its new value and its partner follows if needed. A first
    // hour of 9 takes the working begin from 8 to 9, whereas 7 leaves it alone because 8 still
    // lies inside.
    struct Case {
        DWORD row;
        int value;
        int begin, end, workBegin, workEnd; // afterwards
    };
    // From the defaults 6-20, working 8-17.
    const Case cases[] = {
        {kRowHrStatBegin, 9, 9, 20, 9, 17},     {kRowHrStatBegin, 7, 7, 20, 8, 17},
        {kRowHrStatWorkBegin, 5, 5, 20, 5, 17}, {kRowHrStatEnd, 16, 6, 16, 8, 16},
        {kRowHrStatEnd, 18, 6, 18, 8, 17},      {kRowHrStatWorkEnd, 22, 6, 22, 8, 22},
    };
    for (const Case& c : cases) {
        CalOptions& cal = options.Cal;
        // The cases share one record, so the four hours are put back before each.
        cal.HrStatBegin.SetValue(6);
        cal.HrStatEnd.SetValue(20);
        cal.HrStatWorkBegin.SetValue(8);
        cal.HrStatWorkEnd.SetValue(17);
        // Indexed by row id, which ties the ids 1 to 4 to this order; no case uses slot 0.
        ChoiceSetting* rows[] = {nullptr, &cal.HrStatBegin, &cal.HrStatEnd, &cal.HrStatWorkBegin,
                                 &cal.HrStatWorkEnd};
        rows[c.row]->SetValue(c.value);
        // True means that the row is one of the four hours, not that a partner moved: a first hour
        // of 7 moves nothing and still returns true.
        EXPECT_TRUE(KeepWorkHoursInside(cal, c.row));
        EXPECT_EQ(c.begin, cal.HrStatBegin.GetValue()) << c.row << " " << c.value;
        EXPECT_EQ(c.end, cal.HrStatEnd.GetValue()) << c.row << " " << c.value;
        EXPECT_EQ(c.workBegin, cal.HrStatWorkBegin.GetValue()) << c.row << " " << c.value;
        EXPECT_EQ(c.workEnd, cal.HrStatWorkEnd.GetValue()) << c.row << " " << c.value;
    }
}

TEST_F(OptionRules, FirstHourAndWorkingBeginChaseEachOther)
{
    // The first hour to 9 takes the working begin along; the working begin
    // back to 7 then takes the first hour along.
    CalOptions& cal = options.Cal;
    cal.HrStatBegin.SetValue(9);
    KeepWorkHoursInside(cal, kRowHrStatBegin);
    EXPECT_EQ(9, cal.HrStatWorkBegin.GetValue());
    cal.HrStatWorkBegin.SetValue(7);
    KeepWorkHoursInside(cal, kRowHrStatWorkBegin);
    EXPECT_EQ(7, cal.HrStatBegin.GetValue());
    // Other rows change nothing and say so.
    EXPECT_FALSE(KeepWorkHoursInside(cal, kRowHrStatDivisions));
    EXPECT_FALSE(KeepWorkHoursInside(cal, kRowHrStatColorMode));
}

TEST_F(OptionRules, PreviewRepaintsForTheBarsRowsOnly)
{
    // Runs past both ends of the range 1 to 8, so that ids just outside it are covered as well.
    for (DWORD id = 0; id <= 12; ++id)
        EXPECT_EQ(id >= 1 && id <= 8, ChangeShowsInTimeStatusPreview(id)) << id;
}

TEST_F(OptionRules, TimeStatusPageLayout)
{
    // At 96 dpi a strip of 29 pixels is kept below the list, which therefore ends at 239. The
    // preview starts 7 pixels lower, at 246, and is 14 high, so it ends at 260, inside the client
    // area of 268.
    const RECT client = {0, 0, 240, 268};
    TimeStatusPageLayout at96 = ComputeTimeStatusPageLayout(client, 96);
    EXPECT_EQ(268 - 29, at96.list.bottom);
    EXPECT_EQ(240, at96.list.right);
    EXPECT_EQ(24, at96.preview.left);
    EXPECT_EQ(216, at96.preview.right);
    EXPECT_EQ(268 - 29 + 7, at96.preview.top);
    EXPECT_EQ(14, at96.preview.bottom - at96.preview.top);
    EXPECT_EQ(1, at96.separatorLines);

    const RECT big = {0, 0, 480, 536};
    TimeStatusPageLayout at192 = ComputeTimeStatusPageLayout(big, 192);
    EXPECT_EQ(536 - 58, at192.list.bottom);
    EXPECT_EQ(536 - 58 + 14, at192.preview.top);
    // The height is 29, not twice the 14 found at 96 dpi. That matches half the strip in whole
    // numbers: 29 / 2 gives 14 and 58 / 2 gives 29.
    EXPECT_EQ(29, at192.preview.bottom - at192.preview.top);
    EXPECT_EQ(2, at192.separatorLines);
    // The separator is already two lines thick at 144 dpi, one and a half times the base
    // resolution.
    EXPECT_EQ(2, ComputeTimeStatusPageLayout(client, 144).separatorLines);
}

TEST_F(OptionRules, TaskSwitchGreysItsRowsAndKeepsTheirValues)
{
    AgendaOptions& agenda = options.Agenda;
    // Gives the row a known value, so that the later check can tell greying from clearing.
    agenda.CompletedTasks.SetValue(1);
    agenda.Tasks.SetValue(0);
    ApplyAgendaTaskRows(agenda);
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (SettingItem* row : {static_cast<SettingItem*>(&agenda.CompletedTasks),
                             static_cast<SettingItem*>(&agenda.OverdueTasks),
                             static_cast<SettingItem*>(&agenda.UndatedTasks),
                             static_cast<SettingItem*>(&agenda.WrapTasks)})
        EXPECT_TRUE(row->IsShownDisabled()) << row->GetKey();
    EXPECT_FALSE(agenda.WrapAppts.IsShownDisabled());
    EXPECT_EQ(1, agenda.CompletedTasks.GetValue());
    agenda.Tasks.SetValue(1);
    // The same call also lifts the greying, so it has to run after every change of the switch, in
    // both directions.
    ApplyAgendaTaskRows(agenda);
    EXPECT_FALSE(agenda.CompletedTasks.IsShownDisabled());
    EXPECT_FALSE(agenda.WrapTasks.IsShownDisabled());

    options.Today.Tasks.SetValue(0);
    ApplyTodayTaskRows(options.Today);
    EXPECT_TRUE(options.Today.WrapTasks.IsShownDisabled());
    EXPECT_TRUE(options.Today.UndatedTasks.IsShownDisabled());

    options.Week.Tasks.SetValue(0);
    ApplyWeekTaskRows(options.Week);
    EXPECT_TRUE(options.Week.OverdueTasks.IsShownDisabled());
    // Moving by week has nothing to do with tasks and stays available.
    EXPECT_FALSE(options.Week.NavByWeek.IsShownDisabled());

    // Contacts follow the same pattern, with smart search as the switch and the extra search
    // fields as the rows it governs.
    options.Contacts.SmartSearch.SetValue(0);
    ApplyContactsSearchRows(options.Contacts);
    EXPECT_TRUE(options.Contacts.ExSrch1.IsShownDisabled());
    EXPECT_TRUE(options.Contacts.ExSrch3.IsShownDisabled());
    options.Contacts.SmartSearch.SetValue(1);
    ApplyContactsSearchRows(options.Contacts);
    EXPECT_FALSE(options.Contacts.ExSrch2.IsShownDisabled());
}

TEST_F(OptionRules, TaskWrapAndCompressedExcludeEachOther)
{
    TasksOptions& tasks = options.Tasks;
    struct Case {
        int wrap, compressed;
        DWORD changed;
        int wrapAfter, compressedAfter;
    };
    // With both options on, the row just changed wins and the other is switched off. A changed id
    // of 0 names neither row, so even the pair 1, 1 is left as it is.
    const Case cases[] = {
        {1, 1, kRowWrapTasks, 1, 0}, // also how the page opens
        {1, 1, kRowCompressed, 0, 1},
        {0, 1, kRowWrapTasks, 0, 1}, // wrapping switched off: nothing else moves
        {1, 0, kRowCompressed, 1, 0},
        {1, 1, 0, 1, 1},
    };
    for (const Case& c : cases) {
        tasks.Wrap.SetValue(c.wrap);
        tasks.Compressed.SetValue(c.compressed);
        ApplyTasksWrapRule(tasks, c.changed);
        EXPECT_EQ(c.wrapAfter, tasks.Wrap.GetValue()) << c.changed;
        EXPECT_EQ(c.compressedAfter, tasks.Compressed.GetValue()) << c.changed;
    }
}

TEST_F(OptionRules, ContactsReloadMessage)
{
    ContactsOptions& contacts = options.Contacts;
    contacts.SmartSearch.SetValue(1);
    // The snapshot holds the search options as they were with smart search on; later calls compare
    // the live options with it.
    ContactsSearchState before = ContactsSearchState::Of(contacts);
    EXPECT_FALSE(before.NeedsReloadMessage(contacts));

    contacts.SmartSearch.SetValue(0); // switched off only
    EXPECT_FALSE(before.NeedsReloadMessage(contacts));
    // Showing SIM contacts counts even while smart search is off. The second toggle restores the
    // value, so the checks that follow do not depend on it.
    contacts.ShowSimContacts.Toggle();
    EXPECT_TRUE(before.NeedsReloadMessage(contacts));
    contacts.ShowSimContacts.Toggle();

    // A second snapshot, taken with smart search off, serves the opposite direction.
    ContactsSearchState off = ContactsSearchState::Of(contacts);
    contacts.SmartSearch.SetValue(1); // switched on
    EXPECT_TRUE(off.NeedsReloadMessage(contacts));
    // Adding 1 makes the field differ from both snapshots whatever its default is. Smart search is
    // on now, as it was in the first snapshot, so the field alone calls for the message.
    contacts.ExSrch2.SetValue(contacts.ExSrch2.GetValue() + 1);
    EXPECT_TRUE(before.NeedsReloadMessage(contacts));
    // A field changed while smart search stays off needs nothing.
    contacts.SmartSearch.SetValue(0);
    EXPECT_FALSE(off.NeedsReloadMessage(contacts));
}

TEST_F(OptionRules, ReminderSwitchesFollowTheNoneFlags)
{
    RmdOptions& r = options.Rmd;
    // Switched off but with 5 minutes still stored: preparing has to set the none flag and replace
    // the 5 with the default. The event is on and keeps its 120.
    r.ApptOn.SetValue(0);
    r.Appt.SetValue(5);
    r.EventOn.SetValue(1);
    r.Event.SetValue(120);
    r.TaskOn.SetValue(0);
    PrepareReminderValues(r);
    EXPECT_TRUE(r.Appt.IsNone());
    EXPECT_EQ(r.Appt.GetDefault(), r.Appt.GetValue());
    EXPECT_FALSE(r.Event.IsNone());
    EXPECT_EQ(120u, r.Event.GetValue());
    EXPECT_TRUE(r.Task.IsNone());

    // Picking 30 minutes clears the none flag; choosing none for the task
    // leaves it.
    r.Appt.SetValue(30);
    r.Event.SetNone(true);
    // The way back: a value without the none flag sets its switch to 1, and a none flag sets it to
    // 0.
    ApplyReminderSwitches(r);
    EXPECT_EQ(1, r.ApptOn.GetValue());
    EXPECT_EQ(0, r.EventOn.GetValue());
    EXPECT_EQ(0, r.TaskOn.GetValue());
}

} // namespace
