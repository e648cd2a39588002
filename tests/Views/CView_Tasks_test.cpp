/*
 * Runs the Tasks view over a fresh store and checks its rows, menus, options and saved tasks. A
 * test saves tasks, sets options and calls Load, which fills the task cache and then the view;
 * keys and commands go straight to the view's handlers, and the result is read back from its rows,
 * from recorded menus and dialogs, or from the store. Rows are found by their text, so what Shown
 * returns has to stay in step with the list's own row numbers. Options and the first-load flag
 * outlive a view, so SetUp and TearDown bring them to known values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <deviceprofile.h>

#include "Views/base/CViewManager.h"
#include "Views/tasks/CView_Tasks.h"
#include "Views/tasks/TasksRules.h"
#include "Views/base/ViewCommands.h"
#include "Views/base/ViewIds.h"
#include "core/AppMessages.h"
#include "core/CommaList.h"
#include "pim/ItemCommands.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskCache.h"
#include "pim/TaskItem.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "tests/Views/ViewRig.h"
#include "tests/Views/ViewTestSupport.h"
#include "tests/pim/PimTestFixture.h"

namespace tarvel::test {
namespace {

// The Tasks view with its modal dialogs and menus replaced by recorders.
class RecordingTasks : public CView_Tasks {
public:
    // Dialogs that would have opened, in call order: a tag for the kind and the item's oid.
    // "created" has no item to name and carries 0.
    std::vector<std::pair<std::wstring, CEOID>> opened;
    // The state of every item of the last menu, by id, sub-menus included.
    std::map<UINT, UINT> menuStates;
    // Ids in menu order, with a pop-up's items standing where the pop-up is. The pop-up itself
    // adds a title to popupTitles and no id here.
    std::vector<UINT> menuIds;
    // The titles of the last menu's pop-ups.
    std::vector<std::wstring> popupTitles;
    // The item's categories dialog "checks" these names before OK; null
    // cancels.
    const wchar_t* chosenCategories = nullptr;

    using CView_Tasks::OnCommand;
    using CView_Tasks::OnContextMenu;
    using CView_Tasks::OnKeyDown;
    using CView_Tasks::OnMessage;

protected:
    void OpenItemDetails(CEOID oid, int, double, double) override
    {
        opened.push_back({L"details", oid});
    }
    void EditItemCopy(CEOID oid, int, double) override { opened.push_back({L"copy", oid}); }
    // This overload is answered as cancelled whatever chosenCategories holds; that field feeds the
    // overload below.
    bool ChooseCategories(CommaList*) override { return false; }
    bool ChooseCategories(int, CommaList* list, const wchar_t*) override
    {
        if (!chosenCategories)
            return false;
        // The list arrives with names of its own, so it is emptied before parsing; the result is
        // then exactly the chosen names.
        list->Clear();
        list->Parse(chosenCategories);
        return true;
    }
    void ShowItemCreated() override { opened.push_back({L"created", 0}); }
    // Nothing is shown and no command comes back, so a context menu leaves its record and has no
    // other effect. The handle is read during the call and not kept.
    void TrackMenu(HMENU menu, int, int) override { Record(menu); }
    void OpenFullMenu() override
    {
        // The pop-up has to be read before the bar goes: DestroyMenu also destroys the sub-menus
        // attached to a menu.
        Record(m_menuBarRecord.rightPopup);
        DestroyMenu(m_menuBarRecord.bar);
        // Drops the handles that have just been destroyed, so that nothing can use them
        // afterwards.
        m_menuBarRecord = MenuBarRecord{};
    }

private:
    // Walk only appends and calls itself for sub-menus, so the clearing is done here, once per
    // menu. Without it the ids of two menus would run together.
    void Record(HMENU menu)
    {
        menuStates.clear();
        menuIds.clear();
        popupTitles.clear();
        Walk(menu);
    }
    void Walk(HMENU menu)
    {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            // Pop-ups are told apart first because they have no command id: GetMenuItemID gives -1
            // for them. Their title is therefore fetched by position too.
            if (HMENU sub = GetSubMenu(menu, i)) {
                wchar_t title[64] = {};
                GetMenuStringW(menu, static_cast<UINT>(i), title, 64, MF_BYPOSITION);
                popupTitles.push_back(title);
                // What OnInitMenuPopup does when the pop-up opens.
                CheckDaysMenu(sub);
                Walk(sub);
                continue;
            }
            UINT id = GetMenuItemID(menu, i);
            menuIds.push_back(id);
            // The state is read by position, which works on this level of the menu alone. An id
            // that occurs twice is listed twice in menuIds, but the map keeps the later state.
            menuStates[id] = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        }
    }
};

// A Tasks view over a fresh store under a main window, loaded on the test's
// thread.
class TasksViewTest : public ViewRig {
protected:
    // The options the tests change, to put back.
    static std::vector<SettingItem*> KeptOptions()
    {
        // SetUp uses this list to keep the values, and the filter test takes a snapshot of the
        // same list for each case. An option that a test changes has to be added here, or its
        // value leaks into the tests that follow.
        TasksOptions& o = GetOptions()->Tasks;
        return {&o.Grouping,   &o.GroupOrder,   &o.NDays,        &o.GroupExp,
                &o.LeftKey,    &o.RightKey,     &o.Sort1,        &o.Order1,
                &o.ShowDone,   &o.Undated,      &o.NoCategories, &GetOptions()->App.ConfirmOnDelete,
                &o.Categories, &o.CategoriesExp};
    }
    void SetUp() override
    {
        // The texts come from the fixture's English texts.
        StartRig(view, kViewTasks, kMiddayToday, false);
        // The values are kept before the lines below overwrite them; the other way round, the
        // test's own values would be put back at the end.
        KeepOptions(KeptOptions());
        TasksOptions& o = GetOptions()->Tasks;
        o.Grouping.SetValue(kGroupNone);
        o.GroupOrder.SetValue(0);
        o.NDays.SetValue(0);
        o.ShowDone.SetValue(1);
        o.Undated.SetValue(1);
        o.NoCategories.SetValue(0);
        o.Categories.SetText(L"");
        o.GroupExp.SetValue(0);
        o.CategoriesExp.SetText(L"");
        o.LeftKey.SetValue(kTaskActionImportance);
        o.RightKey.SetValue(kTaskActionComplete);
        // Subject order, so that the lists below read plainly.
        o.Sort1.SetValue(1);
        // 1 sorts from A to Z. The last case of the filter test sets 0 and expects the same rows
        // from Z to A.
        o.Order1.SetValue(1);
        // With confirmation off, the delete command goes through without waiting for an answer.
        GetOptions()->App.ConfirmOnDelete.SetValue(0);
        // The flag is static and shared by all views. While it is false, a load does not take the
        // expanded groups from the options; a test that wants that sets it to true itself.
        CView_Tasks::SetFirstLoad(false);
    }
    void TearDown() override
    {
        StopRig();
        CView_Tasks::SetFirstLoad(false);
    }

    // Saves a task and returns its oid. Importance runs from 0 for low to 2 for high, with 1 as
    // the default. A failed save is reported, but the function still returns, as ASSERT cannot be
    // used in a function with a result.
    CEOID SaveTask(const wchar_t* subject, double start, double due, bool complete = false,
                   const wchar_t* categories = nullptr, long importance = 1)
    {
        ComPtr<ITask> t(connection.CreateTask());
        t->put_Subject(Bstr(subject));
        // A date is put only when there is one, so an undated task is a task whose date was not
        // written at all.
        if (start != kNoDate)
            t->put_StartDate(start);
        if (due != kNoDate)
            t->put_DueDate(due);
        if (complete)
            t->put_Complete(VARIANT_TRUE);
        if (categories)
            t->put_Categories(Bstr(categories));
        t->put_Importance(importance);
        EXPECT_EQ(t->Save(), S_OK);
        CEOID oid = 0;
        t->get_Oid(&oid);
        return oid;
    }
    bool CompleteInStore(CEOID oid)
    {
        // The task is opened again from the store instead of being taken from the cache or the
        // view, so the answer is what was really saved. A task that cannot be opened counts as not
        // complete.
        ComPtr<ITask> t = Open<ITask>(oid, IID_ITask);
        VARIANT_BOOL complete = VARIANT_FALSE;
        if (t)
            t->get_Complete(&complete);
        return complete != VARIANT_FALSE;
    }
    long ImportanceInStore(CEOID oid)
    {
        ComPtr<ITask> t = Open<ITask>(oid, IID_ITask);
        // Outside the range 0 to 2, so a task that cannot be opened does not pass for one of low
        // importance.
        long importance = -1;
        if (t)
            t->get_Importance(&importance);
        return importance;
    }

    // The cache reads the store again and the view loads what it holds.
    void Load()
    {
        // The first Load creates the window and later ones reuse it, so options set before the
        // first Load are in place when the view starts. A failed ASSERT here leaves Load, not the
        // test that called it.
        if (!view.GetHwnd()) {
            ASSERT_TRUE(view.Activate(m_main));
        }
        // The cache comes first because LoadData shows what the cache holds. No window is given to
        // notify: the load has finished when the call returns.
        StartTaskLoad(static_cast<TaskCache*>(connection.GetTaskCache()), false, nullptr, 0);
        view.LoadData();
    }

    // "[name]" for a group header (with its count), the subject of each task.
    std::vector<std::wstring> Shown()
    {
        std::vector<std::wstring> shown;
        // The tasks of a collapsed group have no entry, so a test sees from this list whether a
        // group is open. An entry that is neither a header nor a task would be left out and would
        // shift the row numbers that Select relies on.
        for (ListEntry* e = view.GetEntries().Head(); e; e = e->next) {
            if (e->kind == kEntryHeader) {
                auto* group = static_cast<TaskGroup*>(e->item);
                shown.push_back(L"[" + std::wstring(group->GetName()) + L"]");
            } else if (e->kind == kEntryTask) {
                shown.push_back(static_cast<TaskItem*>(e->item)->GetSubject());
            }
        }
        return shown;
    }
    void Select(const std::wstring& text)
    {
        // The position in Shown is used as the list's row number. A text that occurs twice, such
        // as a task in two categories, selects its first row.
        std::vector<std::wstring> shown = Shown();
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] == text) {
                view.GetList().Select(static_cast<int>(i));
                return;
            }
        FAIL() << "not shown: " << std::string(text.begin(), text.end());
    }

    // Declared before the view, so the texts are there before the view is constructed and are
    // still there when it is destroyed.
    EnglishTexts texts;
    RecordingTasks view;
};

using Entries = std::vector<std::wstring>;

TEST_F(TasksViewTest, ListFollowsTheFiltersAndTheGrouping)
{
    SaveTask(L"a due", today, today, false, L"Work");
    SaveTask(L"b done", today - 2, today - 1, true);
    SaveTask(L"c undated", kNoDate, kNoDate, false, L"Home");
    // Both dates lie beyond the seven-day limit, so this is the one task that the "seven days"
    // case drops.
    SaveTask(L"d in ten days", today + 10, today + 12);
    // It starts two days after it is due, yet has to be listed like the rest. Its two categories
    // also make it appear twice when the view groups by category.
    SaveTask(L"e backwards", today + 3, today + 1, false, L"Work, Home");

    // A case changes just what differs from SetUp's options. In the expected rows "?" stands for
    // the header of the single group, whose name is not compared.
    struct Case {
        const char* name;
        void (*set)(TasksOptions&);
        Entries expected;
    };
    const Case cases[] = {
        {"everything",
         [](TasksOptions&) {},
         {L"?", L"a due", L"b done", L"c undated", L"d in ten days", L"e backwards"}},
        {"no completed",
         [](TasksOptions& o) { o.ShowDone.SetValue(0); },
         {L"?", L"a due", L"c undated", L"d in ten days", L"e backwards"}},
        {"no undated",
         [](TasksOptions& o) { o.Undated.SetValue(0); },
         {L"?", L"a due", L"b done", L"d in ten days", L"e backwards"}},
        {"seven days",
         [](TasksOptions& o) { o.NDays.SetValue(7); },
         {L"?", L"a due", L"b done", L"c undated", L"e backwards"}},
        {"without categories",
         [](TasksOptions& o) { o.NoCategories.SetValue(1); },
         {L"?", L"b done", L"d in ten days"}},
        {"by category, ascending",
         [](TasksOptions& o) {
             o.Grouping.SetValue(kGroupByCategory);
             o.GroupOrder.SetValue(1);
             // The group without a name holds the tasks that have no category, "b done" and "d in
             // ten days". It is not named here, so it stays closed and shows its header alone,
             // while the two named groups open.
             o.CategoriesExp.SetText(L"Work, Home");
         },
         {L"[]", L"[Home]", L"c undated", L"e backwards", L"[Work]", L"a due", L"e backwards"}},
        {"by subject, reversed by the sort keys",
         [](TasksOptions& o) {
             o.Grouping.SetValue(kGroupNone);
             o.Order1.SetValue(0);
         },
         {L"?", L"e backwards", L"d in ten days", L"c undated", L"b done", L"a due"}},
    };
    for (const Case& c : cases) {
        // Taken before the case changes anything and restored at the end of the round, so that no
        // case builds on the one before it.
        OptionsSnapshot before(KeptOptions());
        c.set(GetOptions()->Tasks);
        // Expanded groups from the options, as at start.
        CView_Tasks::SetFirstLoad(true);
        Load();
        Entries shown = Shown();
        // The one group of all tasks has a name of the language's.
        if (!shown.empty() && c.expected[0] == L"?")
            shown[0] = L"?";
        EXPECT_EQ(shown, c.expected) << c.name;
        before.Restore();
    }

    // The view's own filter: only Home's tasks.
    CommaList512 home;
    home.Parse(L"Home");
    view.SetCategoryFilter(&home, 0);
    Load();
    // The header and Home's two tasks, "c undated" and "e backwards". The second counts although
    // Work is its first category.
    EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(TasksViewTest, ExpandedGroupsComeFromTheOptionsOnlyAtTheFirstLoad)
{
    SaveTask(L"work", today, today, false, L"Work");
    SaveTask(L"home", today, today, false, L"Home");
    GetOptions()->Tasks.Grouping.SetValue(kGroupByCategory);
    GetOptions()->Tasks.CategoriesExp.SetText(L"Work");
    // Load now reads CategoriesExp, which names Work alone, so Work opens and Home stays closed.
    CView_Tasks::SetFirstLoad(true);
    Load();
    // Order 0 runs the names from Z to A.
    EXPECT_EQ(Shown(), (Entries{L"[Work]", L"work", L"[Home]"}));

    // The user opens Home and closes Work; a reload keeps that, the
    // options stay as they were.
    Select(L"[Home]");
    view.OnKeyDown(VK_RETURN, 0);
    Select(L"[Work]");
    view.OnKeyDown(VK_RETURN, 0);
    EXPECT_EQ(Shown(), (Entries{L"[Work]", L"[Home]", L"home"}));
    // If a reload read the options again, Work would be open and Home closed, the reverse of what
    // the user left.
    Load();
    EXPECT_EQ(Shown(), (Entries{L"[Work]", L"[Home]", L"home"}));
    EXPECT_STREQ(GetOptions()->Tasks.CategoriesExp.GetText(), L"Work");

    // "*" with a group open closes all; again opens all.
    view.OnKeyDown(VK_F8, 0);
    EXPECT_EQ(Shown(), (Entries{L"[Work]", L"[Home]"}));
    view.OnKeyDown(VK_MULTIPLY, 0);
    EXPECT_EQ(Shown(), (Entries{L"[Work]", L"work", L"[Home]", L"home"}));
}

TEST_F(TasksViewTest, SelectionStaysOnItsTaskOrGroup)
{
    SaveTask(L"expenses", today, today, false, L"Work");
    SaveTask(L"gym", today, today, false, L"Personal");
    SaveTask(L"plumber", today, today, false, L"Home");
    GetOptions()->Tasks.Grouping.SetValue(kGroupByCategory);
    Load();
    // Gives the text of the selected row, not its number, because rows move when groups open or
    // change order. It needs a selected row.
    auto selected = [&] { return Shown()[static_cast<size_t>(view.GetList().GetSelectedIndex())]; };
    ASSERT_EQ(Shown(), (Entries{L"[Work]", L"[Personal]", L"[Home]"}));

    Select(L"[Personal]");
    view.OnKeyDown(VK_RETURN, 0);
    EXPECT_EQ(Shown(), (Entries{L"[Work]", L"[Personal]", L"gym", L"[Home]"}));
    EXPECT_EQ(selected(), L"[Personal]") << "expanded";

    // The groups are made again in the other order.
    view.OnCommand(kTasksCmdReverseGroups, nullptr, 0);
    Load();
    EXPECT_EQ(Shown(), (Entries{L"[Home]", L"[Personal]", L"gym", L"[Work]"}));
    EXPECT_EQ(selected(), L"[Personal]") << "reversed";
    view.OnKeyDown(VK_RETURN, 0);
    EXPECT_EQ(selected(), L"[Personal]") << "collapsed";

    Select(L"[Work]");
    view.OnKeyDown(VK_RETURN, 0);
    Select(L"expenses");
    // RightKey is set to complete, so this ticks the task. The pump lets a tick that was posted
    // reach the store before Load reads it.
    view.OnKeyDown(VK_RIGHT, 0);
    PumpMessages(100);
    view.OnDataChanged(0, 0, 0);
    Load();
    EXPECT_EQ(selected(), L"expenses") << "completed";
    view.OnKeyDown(VK_RIGHT, 0);
    PumpMessages(100);
    Load();
    EXPECT_EQ(selected(), L"expenses") << "reopened";
}

TEST_F(TasksViewTest, StarAndPoundComeThroughTheKeypadMap)
{
    SaveTask(L"work", today, today, false, L"Work");
    GetOptions()->Tasks.Grouping.SetValue(kGroupByCategory);
    Load();
    KeypadServices keypad(manager.GetMainWindow());
    // Takes off the queue a command that may be left from loading, so that the one read after "#"
    // is the one "#" posted.
    NextPostedCommand();
    view.OnKeyDown(L'*', 0);
    EXPECT_EQ(Shown(), (Entries{L"[Work]", L"work"}));
    view.OnKeyDown(L'#', 0);
    EXPECT_EQ(NextPostedCommand(), static_cast<WPARAM>(kViewCmdOptions));
}

TEST_F(TasksViewTest, TickingSavesTheStateShownWhateverTheStoreHolds)
{
    CEOID oid = SaveTask(L"call", today, today);
    Load();
    Select(L"call");
    // Ticked elsewhere meanwhile: the list still shows it open.
    ASSERT_TRUE(SetTaskComplete(oid, 1));
    view.OnCommand(kViewCmdCompleteTask, nullptr, 0);
    EXPECT_FALSE(view.GetSelection().complete) << "from a menu it waits for the menu to close";
    // The posted tick is handled here. The row showed the task open, so complete is saved, over a
    // store that already held complete.
    PumpMessages(100);
    EXPECT_TRUE(CompleteInStore(oid)) << "a toggle of the store would have reopened it";

    // The right key's default action reopens it.
    Load();
    Select(L"call");
    // After the reload the row shows the task as complete, so the same action now saves it as
    // open.
    view.OnKeyDown(VK_RIGHT, 0);
    PumpMessages(100);
    EXPECT_FALSE(CompleteInStore(oid));
}

TEST_F(TasksViewTest, LeftKeyStepsImportanceAndCommandsActOnTheSelection)
{
    CEOID oid = SaveTask(L"report", today, today);
    Load();
    Select(L"report");
    // The task starts at 1 and a press adds one, going back to 0 after 2: 1 to 2, 2 to 0, 0 to 1.
    // There is no Load between the presses.
    const long steps[] = {2, 0, 1};
    for (long expected : steps) {
        view.OnKeyDown(VK_LEFT, 0);
        EXPECT_EQ(ImportanceInStore(oid), expected);
    }
    view.OnCommand(kViewCmdLowImportance, nullptr, 0);
    EXPECT_EQ(ImportanceInStore(oid), 0);
    Load();
    Select(L"report");

    // The item sub-menu's categories entry saves the names chosen for it.
    view.chosenCategories = L"Errands";
    view.OnCommand(kViewCmdItemCategories, nullptr, 0);
    ComPtr<ITask> t = Open<ITask>(oid, IID_ITask);
    Bstr saved;
    t->get_Categories(saved.Out());
    EXPECT_STREQ(saved.Get(), L"Errands");
    Load();
    Select(L"report");

    view.OnCommand(kViewCmdEditTaskCopy, nullptr, 0);
    view.OnKeyDown(VK_RETURN, 0);
    // Asserted and not just expected, because the two lines below index into the vector.
    ASSERT_EQ(view.opened.size(), 2u);
    EXPECT_EQ(view.opened[0], std::make_pair(std::wstring(L"copy"), oid));
    EXPECT_EQ(view.opened[1], std::make_pair(std::wstring(L"details"), oid));

    view.OnContextMenu(nullptr, 0, 0, 0, 0, FALSE);
    EXPECT_EQ(view.menuStates[kViewCmdLowImportance] & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(view.menuStates[kViewCmdHighImportance] & MF_CHECKED, 0u);
    // Without grouping there is still one group, and its header text is built here the way Shown
    // builds it. With a header selected, the context menu offers new items and none of the
    // commands for a task.
    Select(L"[" + std::wstring(view.GetGrouping().First()->GetName()) + L"]");
    view.OnContextMenu(nullptr, 0, 0, 0, 0, FALSE);
    EXPECT_EQ(view.menuIds, (std::vector<UINT>{kViewCmdNewAppointment, kViewCmdNewTask}));

    Select(L"report");
    view.OnCommand(kViewCmdDeleteItem, nullptr, 0);
    EXPECT_FALSE(Open<ITask>(oid, IID_ITask));
}

// Beam opens the task through a connection made for the call: the program's
// own connection is neither used nor logged on for it, and the task still
// reaches the infrared port, which this device lacks.
TEST_F(TasksViewTest, BeamTakesAConnectionOfItsOwn)
{
    CEOID oid = SaveTask(L"report", today, today);
    Load();
    Select(L"report");
    // Takes the program's place for both pointers and is never logged on by the test, so a beam
    // that used either of them would show up in IsLoggedOn.
    PimConnection unused;
    SetPimConnection(&unused);
    SetItemCommandsAppConnection(&unused);
    view.OnCommand(kViewCmdBeamItem, nullptr, 0);
    EXPECT_FALSE(unused.IsLoggedOn());
    EXPECT_EQ(BeamItemByOid(oid), HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
    // The next oid names no task, so opening fails first and gives another error. This shows that
    // the error above comes from the port, after the task was found.
    EXPECT_NE(BeamItemByOid(oid + 1), HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
    EXPECT_FALSE(unused.IsLoggedOn());
    // Both pointers are set back while the local connection still exists; left as they are, they
    // would point to a destroyed object.
    SetItemCommandsAppConnection(nullptr);
    SetPimConnection(&connection);
}

TEST_F(TasksViewTest, MenuChecksTheOptionsAndResetsDaysAboveTheMenu)
{
    SaveTask(L"one", today, today);
    TasksOptions& o = GetOptions()->Tasks;
    o.NDays.SetValue(120);
    o.Undated.SetValue(0);
    Load();
    view.OnCommand(kViewCmdMenu, nullptr, 0);
    // An id that the menu lacks reads as 0, so it counts as neither checked nor grayed. Whether an
    // entry is there at all is tested with count further down.
    auto checked = [&](UINT id) { return (view.menuStates[id] & MF_CHECKED) != 0; };
    auto grayed = [&](UINT id) { return (view.menuStates[id] & MF_GRAYED) != 0; };
    // 120 is more than the menu offers, so opening the menu has set it to 0, and 17000, the entry
    // for 0, carries the check.
    EXPECT_EQ(o.NDays.GetValue(), 0);
    EXPECT_TRUE(checked(17000));
    EXPECT_FALSE(checked(17007));
    EXPECT_TRUE(checked(kTasksCmdShowCompleted));
    EXPECT_FALSE(checked(kTasksCmdShowUndated));
    // 13008 is the entry for no grouping. 13000 goes with kGroupByCategory, as the command sent
    // below shows.
    EXPECT_TRUE(checked(13008));
    EXPECT_FALSE(checked(13000));
    EXPECT_TRUE(grayed(kTasksCmdReverseGroups)) << "one group has no order";
    EXPECT_TRUE(checked(kViewCmdShowAllCategories));
    EXPECT_TRUE(grayed(kViewCmdDeleteItem)) << "no task selected";
    auto hasPopup = [&](const wchar_t* title) {
        return std::find(view.popupTitles.begin(), view.popupTitles.end(), title) !=
               view.popupTitles.end();
    };
    EXPECT_TRUE(hasPopup(L"Item")) << "the item sub-menu names no kind with none selected";
    EXPECT_FALSE(hasPopup(L"Categories...")) << "that text chooses the view's categories";

    // The commands change the options and the next menu shows them.
    view.OnCommand(13000, nullptr, 0);
    view.OnCommand(17007, nullptr, 0);
    view.OnCommand(kTasksCmdShowUndated, nullptr, 0);
    view.OnCommand(kViewCmdNoCategories, nullptr, 0);
    EXPECT_EQ(o.Grouping.GetValue(), kGroupByCategory);
    Load();
    // The groups made by the new grouping start closed, and "one" has no row until this opens
    // them. It has no category, so the filter set just above lets it through.
    view.OnKeyDown(VK_F8, 0);
    Select(L"one");
    view.OnCommand(kViewCmdMenu, nullptr, 0);
    EXPECT_TRUE(checked(13000));
    EXPECT_FALSE(grayed(kTasksCmdReverseGroups));
    EXPECT_TRUE(checked(17007));
    EXPECT_FALSE(checked(17000));
    EXPECT_TRUE(checked(kTasksCmdShowUndated));
    EXPECT_TRUE(checked(kViewCmdNoCategories));
    EXPECT_FALSE(checked(kViewCmdShowAllCategories));
    EXPECT_FALSE(grayed(kViewCmdCompleteTask));
    EXPECT_TRUE(view.menuStates.count(kViewCmdHighImportance)) << "the item sub-menu";
    EXPECT_TRUE(hasPopup(L"Task"));

    view.OnCommand(kTasksCmdReverseGroups, nullptr, 0);
    EXPECT_EQ(o.GroupOrder.GetValue(), 1);
}

} // namespace
} // namespace tarvel::test
