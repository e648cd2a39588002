/*
 * Tests how tasks are sorted into groups by due date, start, status, subject, category and other
 * modes. BuildTaskGroups sets the mode and PlaceTaskInGroups then adds tasks one at a time; date
 * and status groups exist after the build, while subject and category groups appear as tasks need
 * them. Expanded state is kept in the grouping itself and put back on the groups by
 * ApplyExpandedState after a rebuild. The fixture fixes today's date and supplies the options from
 * which the group order is read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The shell's header brings the common dialogs' ReplaceText macro, which
// would rename the item's text helper.
#undef ReplaceText
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "pim/PimEnvironment.h"
#include "pim/PimItem.h"
#include "pim/TaskGrouping.h"
#include "pim/TaskItem.h"
#include "settings/COptions.h"

namespace {

constexpr int kToday = 46000;

// The defaults describe an open task with no dates and no category, so a test names just the
// fields it is about. Designated initializers must follow the order of declaration here.
struct TaskSpec {
    const wchar_t* subject = L"t";
    double due = kNoDate;
    double start = kNoDate;
    bool complete = false;
    double completed = kNoDate;
    int importance = 1;
    int sensitivity = 0;
    const wchar_t* categories = nullptr;
};

class TaskGroupingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TaskGrouping::SetTodayForTesting(kToday);
        // The grouping reads its order from these options, so they are installed before the first
        // build. TearDown takes them out again because they are destroyed with the fixture.
        SetPimEnvironment(&m_options, nullptr);
        SetGroupOrder(1);
        if (!GetLanguageModuleHandle())
            SetLanguageModuleHandle(LoadLanguageModule(kFallbackLanguage));
        // Group names come from string resources. If they were missing, comparisons between empty
        // names would pass without proving anything, so the test stops here.
        ASSERT_NE(L'\0', GetResString(2300)[0]);
    }
    void TearDown() override
    {
        TaskGrouping::SetTodayForTesting(0);
        SetPimEnvironment(nullptr, nullptr);
    }
    void SetGroupOrder(int order) { m_options.Tasks.GroupOrder.SetValue(order); }

    COptions m_options;

    // The fixture owns the task. The returned pointer stays valid when the vector grows, because
    // the unique_ptr moves and the task does not.
    TaskItem* Make(const TaskSpec& spec)
    {
        auto task = std::make_unique<TaskItem>();
        task->SetSubject(spec.subject);
        task->due = spec.due;
        task->start = spec.start;
        // The flag and the completion date are set separately, which allows a completed task
        // without a date, as one of the boundary cases needs.
        task->SetFlags(kItemComplete, spec.complete);
        task->completed = spec.completed;
        task->importance = spec.importance;
        task->sensitivity = spec.sensitivity;
        if (spec.categories)
            task->Categories().Parse(spec.categories);
        m_tasks.push_back(std::move(task));
        return m_tasks.back().get();
    }

    // The group names in list order, with the count of each.
    std::vector<std::wstring> Groups() const
    {
        std::vector<std::wstring> names;
        for (TaskGroup* g = grouping.First(); g; g = g->next)
            names.push_back(std::wstring(g->GetName()) + L"=" + std::to_wstring(g->GetCount()));
        return names;
    }

    // The bits of the groups that took the task.
    DWORD BitsOf(int mode, const TaskSpec& spec)
    {
        BuildTaskGroups(&grouping, mode);
        TaskItem* task = Make(spec);
        PlaceTaskInGroups(&grouping, task);
        DWORD bits = 0;
        for (TaskGroup* g = grouping.First(); g; g = g->next)
            if (g->GetCount())
                bits |= g->GetBit();
        return bits;
    }

    TaskGrouping grouping;
    std::vector<std::unique_ptr<TaskItem>> m_tasks;
};

// Returns a std::wstring so that callers can join it to other text with +.
std::wstring Text(UINT id)
{
    return GetResString(id);
}

} // namespace

TEST_F(TaskGroupingTest, DueDateGroupsInBothOrders)
{
    BuildTaskGroups(&grouping, kGroupByDueDate);
    std::vector<std::wstring> ascending;
    for (TaskGroup* g = grouping.First(); g; g = g->next)
        ascending.push_back(g->GetName());
    EXPECT_EQ((std::vector<std::wstring>{Text(723), Text(523), Text(405), Text(7509), Text(7510),
                                         Text(7511)}),
              ascending);
    EXPECT_EQ(0x00020000u, grouping.First()->GetBit());

    SetGroupOrder(0);
    // The groups are built again after the order changes, and the same set must now come out
    // reversed.
    BuildTaskGroups(&grouping, kGroupByDueDate);
    EXPECT_EQ(0x00100000u, grouping.First()->GetBit()) << "due later comes first";
    EXPECT_EQ(0x00020000u, grouping.Last()->GetBit());
}

TEST_F(TaskGroupingTest, DateGroupBoundaries)
{
    struct Case {
        const char* name;
        int mode;
        TaskSpec spec;
        DWORD bits;
    } cases[] = {
        {"no due date", 2, {.due = kNoDate}, 0x00020000},
        {"due yesterday", 2, {.due = kToday - 1.0}, 0x00010000},
        {"due yesterday, done", 2, {.due = kToday - 1.0, .complete = true}, 0},
        {"due today", 2, {.due = kToday + 0.75}, 0x00008000},
        {"due today, done", 2, {.due = kToday + 0.0, .complete = true}, 0x00008000},
        {"due tomorrow", 2, {.due = kToday + 1.0}, 0x00040000},
        {"due in 7 days", 2, {.due = kToday + 7.0}, 0x00040000},
        {"due in 8 days", 2, {.due = kToday + 8.0}, 0x00080000},
        {"due in 30 days", 2, {.due = kToday + 30.0}, 0x00080000},
        {"due in 31 days", 2, {.due = kToday + 31.0}, 0x00100000},
        {"due after the last day", 2, {.due = 401768.0}, 0},
        {"started before", 3, {.start = kToday - 5.0, .complete = true}, 0x00400000},
        {"starts today", 3, {.start = kToday + 0.0}, 0x00200000},
        {"no start", 3, {}, 0x00800000},
        {"open", 7, {}, 0x00004000},
        {"done today", 7, {.complete = true, .completed = kToday + 0.5}, 0x00000400},
        {"done 7 days ago", 7, {.complete = true, .completed = kToday - 7.0}, 0x00000800},
        {"done 8 days ago", 7, {.complete = true, .completed = kToday - 8.0}, 0x00001000},
        {"done 30 days ago", 7, {.complete = true, .completed = kToday - 30.0}, 0x00001000},
        {"done 31 days ago", 7, {.complete = true, .completed = kToday - 31.0}, 0x00002000},
        {"done tomorrow", 7, {.complete = true, .completed = kToday + 1.0}, 0},
        {"done, no date", 7, {.complete = true}, 0},
        {"complete", 4, {.complete = true}, 0x00000001},
        {"high", 5, {.importance = 2}, 0x00000040},
        {"private", 6, {.sensitivity = 2}, 0x00000008},
        {"everything", 11, {.complete = true}, 0x10000000},
        {"mode 8 groups nothing", 8, {}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.bits, BitsOf(c.mode, c.spec)) << c.name;
}

TEST_F(TaskGroupingTest, SubjectGroupsIgnoreCaseAndNameTheSubjectless)
{
    BuildTaskGroups(&grouping, kGroupBySubject);
    EXPECT_EQ(nullptr, grouping.First()) << "made while placing";
    for (const wchar_t* subject : {L"Report", L"report", L"", L"Call"})
        EXPECT_TRUE(PlaceTaskInGroups(&grouping, Make({.subject = subject})));
    // Groups stand in the order in which their first task came, and that task's spelling becomes
    // the name, so "report" is counted under "Report".
    EXPECT_EQ((std::vector<std::wstring>{L"Report=2", Text(2300) + L"=1", L"Call=1"}), Groups());
    grouping.SortGroups(true);
    EXPECT_EQ((std::vector<std::wstring>{Text(2300) + L"=1", L"Call=1", L"Report=2"}), Groups());
}

TEST_F(TaskGroupingTest, CategoryGroupsAndTheirOrder)
{
    BuildTaskGroups(&grouping, kGroupByCategory);
    PlaceTaskInGroups(&grouping, Make({.categories = L"Work, Home"}));
    PlaceTaskInGroups(&grouping, Make({}));
    PlaceTaskInGroups(&grouping, Make({.categories = L"home"}));
    PlaceTaskInGroups(&grouping, Make({}));
    // A task is placed once for each of its categories, so four tasks give counts that add up to
    // five. The two tasks without a category share the group with the empty name.
    EXPECT_EQ((std::vector<std::wstring>{L"Work=1", L"Home=2", L"=2"}), Groups());

    grouping.SortGroups(false);
    EXPECT_EQ((std::vector<std::wstring>{L"Work=1", L"Home=2", L"=2"}), Groups())
        << "descending: tasks without a category last";
    grouping.SortGroups(true);
    EXPECT_EQ((std::vector<std::wstring>{L"=2", L"Home=2", L"Work=1"}), Groups());
    EXPECT_TRUE(grouping.First()->IsCategoryGroup());

    BuildTaskGroups(&grouping, 12);
    EXPECT_EQ(kGroupByCategory, grouping.GetMode()) << "values above 11 group by category";
    BuildTaskGroups(&grouping, -3);
    EXPECT_EQ(kGroupByCategory, grouping.GetMode());
}

TEST_F(TaskGroupingTest, ExpandedStateCrossesRebuildsAndModes)
{
    BuildTaskGroups(&grouping, kGroupByDueDate);
    // Clearing the bits and applying them collapses the groups, which gives a known state before
    // one is toggled.
    grouping.SetExpandedBits(0);
    grouping.ApplyExpandedState();
    for (TaskGroup* g = grouping.First(); g; g = g->next)
        EXPECT_FALSE(g->IsExpanded());
    TaskGroup* dueToday = grouping.First()->next->next;
    ASSERT_EQ(0x00008000u, dueToday->GetBit());
    // Toggling also records the bit in the grouping, which is how the state survives the rebuild
    // that follows.
    dueToday->ToggleExpanded();

    BuildTaskGroups(&grouping, kGroupByDueDate);
    grouping.ApplyExpandedState();
    EXPECT_TRUE(grouping.First()->next->next->IsExpanded());
    EXPECT_FALSE(grouping.First()->IsExpanded());

    BuildTaskGroups(&grouping, kGroupByStatus);
    grouping.ApplyExpandedState();
    BuildTaskGroups(&grouping, kGroupByDueDate);
    grouping.ApplyExpandedState();
    EXPECT_TRUE(grouping.First()->next->next->IsExpanded()) << "other modes leave the bit";

    BuildTaskGroups(&grouping, kGroupNone);
    grouping.First()->ToggleExpanded();
    BuildTaskGroups(&grouping, kGroupNone);
    grouping.ApplyExpandedState();
    EXPECT_TRUE(grouping.First()->IsExpanded()) << "the one group is always expanded";
}

TEST_F(TaskGroupingTest, CategoryGroupsRememberByName)
{
    BuildTaskGroups(&grouping, kGroupByCategory);
    PlaceTaskInGroups(&grouping, Make({.categories = L"Work"}));
    PlaceTaskInGroups(&grouping, Make({.categories = L"home"}));
    // Category groups have no fixed bits, so a list of names carries their state.
    CommaList512 start;
    start.Parse(L"Home");
    grouping.SetExpandedCategories(&start);
    grouping.ApplyExpandedState();
    EXPECT_EQ((std::vector<std::wstring>{L"Work=1", L"home=1"}), Groups());
    EXPECT_FALSE(grouping.First()->IsExpanded());
    EXPECT_TRUE(grouping.Last()->IsExpanded()) << "names compare ignoring case";

    grouping.First()->ToggleExpanded();
    grouping.Last()->ToggleExpanded();
    // The rebuild happens before any task is placed, so the names read below must come from what
    // the grouping kept of the earlier groups. Work was opened and home closed, which leaves one
    // name.
    BuildTaskGroups(&grouping, kGroupByCategory);
    CommaList512 saved;
    grouping.GetExpandedCategories(&saved);
    ASSERT_EQ(1, saved.GetCount());
    EXPECT_STREQ(L"Work", saved.GetItem(0));
}

TEST_F(TaskGroupingTest, ToggleAllAndTexts)
{
    BuildTaskGroups(&grouping, kGroupByStatus);
    grouping.SetExpandedBits(0x2);
    grouping.ApplyExpandedState();
    // One expanded group is enough for this call to collapse everything. With all of them
    // collapsed, the next call expands everything.
    grouping.ToggleAllExpanded();
    for (TaskGroup* g = grouping.First(); g; g = g->next)
        EXPECT_FALSE(g->IsExpanded());
    grouping.ToggleAllExpanded();
    for (TaskGroup* g = grouping.First(); g; g = g->next)
        EXPECT_TRUE(g->IsExpanded());

    for (int i = 0; i < 5; ++i)
        PlaceTaskInGroups(&grouping, Make({.complete = i == 0}));
    wchar_t text[64];
    TaskGroup* complete = grouping.Last();
    ASSERT_EQ(0x1u, complete->GetBit());
    complete->GetCountText(text, 64);
    EXPECT_EQ(L"(" + Text(7500) + L")", std::wstring(text));
    grouping.First()->GetCountText(text, 64);
    wchar_t expected[64];
    swprintf(expected, 64, (L"(" + Text(7501) + L")").c_str(), 4);
    EXPECT_STREQ(expected, text);
    // The caption joins the group's title and its name with " : ". The category group at the end
    // has neither and falls back to a fixed text.
    complete->GetCaption(text, 64);
    EXPECT_EQ(Text(526) + L" : " + Text(400), std::wstring(text));

    BuildTaskGroups(&grouping, kGroupByCategory);
    PlaceTaskInGroups(&grouping, Make({}));
    grouping.First()->GetCaption(text, 64);
    EXPECT_EQ(Text(723), std::wstring(text)) << "no title and no name";
}
