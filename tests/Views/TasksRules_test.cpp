/*
 * Checks the rules behind the tasks view without opening a window or a store: plain functions that
 * map commands, titles, filters and importance, and the builder that turns grouped tasks into list
 * rows. The fixture carries a task along the builder's path: BuildTaskGroups makes the groups for
 * a mode, PlaceTaskInGroups files each task, and BuildTaskEntries writes headers and tasks into
 * the entry list. A change in sorting or expansion shows in the entries only after they are built
 * again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Views/tasks/TasksRules.h"
#include "pim/ListEntry.h"
#include "pim/TaskGrouping.h"
#include "pim/TaskItem.h"

namespace tarvel::test {
namespace {

TEST(TasksRules, GroupingCommandsMatchTheirModes)
{
    const struct {
        UINT id;
        int mode;
    } cases[] = {
        {13000, kGroupByCategory},    {13001, kGroupByStatus},    {13002, kGroupByImportance},
        {13003, kGroupByDueDate},     {13004, kGroupByStartDate}, {13005, kGroupByCompletion},
        {13006, kGroupBySensitivity}, {13007, kGroupBySubject},   {13008, kGroupNone}};
    for (const auto& c : cases) {
        EXPECT_EQ(GroupingForCommand(c.id), c.mode) << c.id;
        EXPECT_EQ(CommandForGrouping(c.mode), c.id) << c.mode;
    }
    // Numbers outside the two tables give 0 in both directions, including the neighbour just below
    // the first command and the reverse-groups command, which is no grouping mode.
    EXPECT_EQ(GroupingForCommand(12999), 0);
    EXPECT_EQ(GroupingForCommand(kTasksCmdReverseGroups), 0);
    EXPECT_EQ(CommandForGrouping(12), 0u);
}

TEST(TasksRules, TitleAndMenuDays)
{
    // Title and menu have different ranges: 91 and 366 days still appear in the title, but have no
    // menu entry and give 0. A negative count reads as no days at all.
    const struct {
        int days;
        const wchar_t* title;
        int menu;
    } cases[] = {{0, L"Tasks", 0},
                 {1, L"Tasks (tomorrow)", 1},
                 {7, L"Tasks (7 days)", 7},
                 {90, L"Tasks (90 days)", 90},
                 {91, L"Tasks (91 days)", 0},
                 {366, L"Tasks (366 days)", 0},
                 {-4, L"Tasks", 0}};
    for (const auto& c : cases) {
        wchar_t title[64] = {};
        FormatTasksTitle(c.days, L"Tasks", L"tomorrow", L"days", title, 64);
        EXPECT_STREQ(title, c.title) << c.days;
        EXPECT_EQ(MenuDaysAhead(c.days), c.menu) << c.days;
    }
    // The full text "Tasks (7 days)" has 14 characters; a buffer of 8 holds 7 of them and the
    // terminator.
    wchar_t small[8] = {};
    FormatTasksTitle(7, L"Tasks", L"tomorrow", L"days", small, 8);
    EXPECT_EQ(std::wstring(small).size(), 7u) << "cut to the buffer";
}

TEST(TasksRules, FilterModeAndImportanceSteps)
{
    EXPECT_EQ(TaskCategoryFilterMode(true, true, true), 4) << "time windows win";
    EXPECT_EQ(TaskCategoryFilterMode(false, true, true), 1);
    EXPECT_EQ(TaskCategoryFilterMode(false, false, true), 2);
    EXPECT_EQ(TaskCategoryFilterMode(false, false, false), 0);

    // Normal, high, low, normal; a stray value becomes normal.
    EXPECT_EQ(NextTaskImportance(1), 2);
    EXPECT_EQ(NextTaskImportance(2), 0);
    EXPECT_EQ(NextTaskImportance(0), 1);
    EXPECT_EQ(NextTaskImportance(7), 1);
}

class TaskEntriesTest : public ::testing::Test {
protected:
    // The fixture keeps ownership in m_tasks. The returned pointer stays good when the vector
    // grows, since only the unique_ptrs move, not the tasks.
    TaskItem* Make(const wchar_t* subject, const wchar_t* categories)
    {
        auto task = std::make_unique<TaskItem>();
        task->SetSubject(subject);
        if (categories)
            task->Categories().Parse(categories);
        m_tasks.push_back(std::move(task));
        return m_tasks.back().get();
    }
    // "[name]" for a header, the subject for a task.
    std::vector<std::wstring> Shown() const
    {
        std::vector<std::wstring> shown;
        // An entry's kind tells what its item points to, so it is tested before either cast.
        // Entries of other kinds are left out of the result.
        for (ListEntry* e = entries.Head(); e; e = e->next) {
            if (e->kind == kEntryHeader && e->headerKind == kHeaderTaskGroup)
                shown.push_back(L"[" + std::wstring(static_cast<TaskGroup*>(e->item)->GetName()) +
                                L"]");
            else if (e->kind == kEntryTask)
                shown.push_back(static_cast<TaskItem*>(e->item)->GetSubject());
        }
        return shown;
    }

    TaskGrouping grouping;
    EntryList entries;
    std::vector<std::unique_ptr<TaskItem>> m_tasks;
};

TEST_F(TaskEntriesTest, HeadersForGroupsWithTasksAndTasksOfExpandedGroups)
{
    BuildTaskGroups(&grouping, kGroupByCategory);
    PlaceTaskInGroups(&grouping, Make(L"both", L"Work, Home"));
    PlaceTaskInGroups(&grouping, Make(L"home", L"Home"));
    PlaceTaskInGroups(&grouping, Make(L"plain", nullptr));
    grouping.SortGroups(true);
    // Seven entries are three headers and four task rows: "plain" once, "home" once and "both"
    // twice. The task without categories goes to the group with the empty name, which sorts first.
    EXPECT_EQ(BuildTaskEntries(&entries, grouping, false), 7);
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"[]", L"plain", L"[Home]", L"both", L"home",
                                                  L"[Work]", L"both"}))
        << "a task of two categories is listed under each";

    // A collapsed group keeps its header and loses its rows. "both" therefore disappears under
    // Home but stays under Work, leaving five entries.
    for (TaskGroup* g = grouping.First(); g; g = g->next)
        if (std::wstring(g->GetName()) == L"Home")
            g->SetExpanded(false);
    BuildTaskEntries(&entries, grouping, true);
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"[]", L"plain", L"[Home]", L"[Work]", L"both"}));

    // Fixed groups that took nothing get no header.
    BuildTaskGroups(&grouping, kGroupByImportance);
    PlaceTaskInGroups(&grouping, Make(L"normal", nullptr));
    grouping.SetExpandedBits(0xFFFFFFFF);
    grouping.ApplyExpandedState();
    BuildTaskEntries(&entries, grouping, false);
    // This stops the test on a wrong count, before Head() is dereferenced and the second row is
    // indexed.
    ASSERT_EQ(entries.Count(), 2);
    EXPECT_EQ(entries.Head()->kind, kEntryHeader);
    EXPECT_EQ(Shown()[1], L"normal");
}

TEST_F(TaskEntriesTest, LinkFlagsComeFromTheSubjectWhenAsked)
{
    BuildTaskGroups(&grouping, kGroupNone);
    PlaceTaskInGroups(&grouping, Make(L"see www.example.com", nullptr));
    PlaceTaskInGroups(&grouping, Make(L"", nullptr));
    grouping.ApplyExpandedState();
    BuildTaskEntries(&entries, grouping, true);
    // Even without grouping there is one header, so the tasks sit at positions 1 and 2.
    ASSERT_EQ(entries.Count(), 3);
    EXPECT_EQ(entries.GetAt(1)->linkFlags & kEntryLinkWeb, kEntryLinkWeb);
    EXPECT_EQ(entries.GetAt(2)->linkFlags, 0);
    // Building again without the request leaves no flag from the earlier build.
    BuildTaskEntries(&entries, grouping, false);
    EXPECT_EQ(entries.GetAt(1)->linkFlags, 0);
    EXPECT_EQ(BuildTaskEntries(nullptr, grouping, true), 0);
}

} // namespace
} // namespace tarvel::test
