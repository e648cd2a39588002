/*
 * Tests the Agenda view against a real store: which entries it lists for its days, how paging,
 * selection, commands and menus behave, and when it loads again. A test saves items, then calls
 * Load, which brings the caches up to date and runs the view's LoadData on the test's own thread,
 * so that Shown, IndexOf and Select can work on the finished list at once. The order matters: the
 * view reads the caches and not the store, so a change made after a Load is not seen until the
 * cache is told or loaded again. Dialogs and menus would block the test, so RecordingAgenda
 * overrides them and notes what would have been opened. Each test gets two days starting today and
 * fixed option values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <deviceprofile.h>

#include "Views/base/CViewManager.h"
#include "Views/agenda/CView_Agenda.h"
#include "Views/base/ViewCommands.h"
#include "Views/base/ViewIds.h"
#include "Views/base/ViewLock.h"
#include "core/AppMessages.h"
#include "core/CommaList.h"
#include "core/DateText.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentCache.h"
#include "pim/AppointmentItem.h"
#include "pim/CategoryTable.h"
#include "pim/ItemCommands.h"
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

// The number of the message that Load asks the cache to answer with. It goes to a window of Load's
// own, so the Agenda does not receive it.
constexpr UINT kLoaded = 0x8003;
constexpr UINT kPimItemCreated = PIM_ITEM_CREATED_LOCAL;
constexpr UINT kPimItemDeleted = PIM_ITEM_DELETED_LOCAL;

// The Agenda with its modal dialogs replaced by recorders.
class RecordingAgenda : public CView_Agenda {
public:
    // One record for every kind of dialog. Fields a dialog has no use for are 0, and for the
    // categories dialog kind holds the mode it was opened in.
    struct Opened {
        std::wstring what;
        CEOID oid;
        int kind;
        double day;
    };
    std::vector<Opened> opened;
    // The names the categories dialog "checks" before OK; null cancels.
    const wchar_t* chosenCategories = nullptr;
    // The ids of the menu opened last, in the order of its items; each new menu replaces them.
    std::vector<UINT> menuIds;
    MenuRecord fullMenu;

    DWORD GestureFlags() const { return m_gesture.dwFlags; }
    // Loads begun, on whichever thread ran them.
    volatile LONG loads = 0;
    bool LoadData() override
    {
        // The worker's thread and the test's thread can both load, so the count is raised
        // atomically. It is raised before the load runs, so a load that fails is counted too.
        InterlockedIncrement(&loads);
        return CView_Agenda::LoadData();
    }

    using CView_Agenda::OnCommand;
    using CView_Agenda::OnContextMenu;
    using CView_Agenda::OnKeyDown;
    using CView_Agenda::OnMessage;

protected:
    void OpenItemDetails(CEOID oid, int kind, double day, double) override
    {
        opened.push_back({L"details", oid, kind, day});
    }
    void OpenContact(CEOID oid) override { opened.push_back({L"contact", oid, 0, 0}); }
    void EditItemCopy(CEOID oid, int kind, double day) override
    {
        opened.push_back({L"copy", oid, kind, day});
    }
    bool ChooseCategories(int mode, CommaList* list, const wchar_t*) override
    {
        // Recorded before the choice is looked at, so a cancelled dialog leaves a trace as well.
        opened.push_back({mode == 1 ? L"item categories" : L"filter", 0, mode, 0});
        if (!chosenCategories)
            return false;
        // Emptied first, so that the chosen names replace those the list came with instead of
        // joining them.
        list->Clear();
        list->Parse(chosenCategories);
        return true;
    }
    void ShowItemCreated() override { opened.push_back({L"created", 0, 0, 0}); }
    void TrackMenu(HMENU menu, int, int) override { menuIds = Ids(menu); }
    // The full menu is kept, not shown: its right pop-up's and view
    // sub-menu's ids.
    void OpenFullMenu() override
    {
        // The ids of both menus go into one list, the right pop-up's first. The menu must be read
        // completely before DestroyMenu below, which frees its pop-ups too.
        menuIds = Ids(m_menuBarRecord.rightPopup);
        std::vector<UINT> view = Ids(m_menuBarRecord.subMenu);
        menuIds.insert(menuIds.end(), view.begin(), view.end());
        fullMenu.Read(m_menuBarRecord.rightPopup);
        DestroyMenu(m_menuBarRecord.bar);
        // The handles are invalid after DestroyMenu; an empty record keeps the view from using
        // them again.
        m_menuBarRecord = MenuBarRecord{};
    }
    static std::vector<UINT> Ids(HMENU menu)
    {
        std::vector<UINT> ids;
        // GetMenuItemID gives 0 for a separator and UINT(-1) for an item that opens a pop-up, so
        // each item takes one place and the indices match the menu.
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            ids.push_back(GetMenuItemID(menu, i));
        return ids;
    }
};

// An Agenda over a fresh store, its clock at midday of the store's today,
// under a main window, loaded on the test's thread.
class AgendaTest : public ViewRig {
protected:
    // The options the tests change, to put back.
    static std::vector<SettingItem*> KeptOptions()
    {
        // The list serves twice: SetUp hands it to the rig, and the test of the options takes a
        // snapshot of it around each case. A test that changes another option has to add it here.
        COptions& o = *GetOptions();
        return {&o.Agenda.Days,         &o.Agenda.Tasks,        &o.Agenda.CompletedTasks,
                &o.Agenda.OverdueTasks, &o.Agenda.UndatedTasks, &o.Cal.PastAppts,
                &o.Cal.ShowEvents,      &o.Agenda.NoCategories, &o.App.ConfirmOnDelete,
                &o.App.DefApptReminder, &o.Agenda.Categories};
    }
    void SetUp() override
    {
        // The rig comes first, as it provides the store, the manager and the value of today that
        // the lines below use.
        StartRig(agenda, kViewAgenda);
        KeepOptions(KeptOptions());
        // The first page starts at the manager's current date, so this makes today the first day
        // shown. The false means that the view is not told.
        manager.SetCurrentDate(today, false);
        // The options' defaults that the tests rely on, and two days.
        COptions& o = *GetOptions();
        o.Agenda.Days.SetValue(2);
        o.Agenda.Tasks.SetValue(1);
        o.Agenda.CompletedTasks.SetValue(1);
        o.Agenda.OverdueTasks.SetValue(1);
        o.Agenda.UndatedTasks.SetValue(1);
        o.Cal.PastAppts.SetValue(1);
        o.Cal.ShowEvents.SetValue(0);
        o.Agenda.NoCategories.SetValue(0);
        o.Agenda.Categories.SetText(L"");
        // The length in minutes that the test of a new appointment expects between start and end.
        o.App.DefApptReminder.SetValue(60);
        // Off, so that the delete command removes the item without asking; a question would stop
        // the test.
        o.App.ConfirmOnDelete.SetValue(0);
    }
    void TearDown() override { StopRig(); }

    // Dates are counted in days with the time as a fraction, so today + 0.5 is noon. Null for
    // names leaves the categories unset, which is how the tests make an item without a category.
    CEOID SaveIn(const wchar_t* subject, double start, double end, const wchar_t* names)
    {
        ComPtr<IAppointment> a(connection.CreateAppointment());
        a->put_Subject(Bstr(subject));
        a->put_Start(start);
        a->put_End(end);
        if (names)
            a->put_Categories(Bstr(names));
        EXPECT_EQ(a->Save(), S_OK);
        CEOID oid = 0;
        // The oid is read after Save, since the store gives it to the item when it is saved.
        a->get_Oid(&oid);
        return oid;
    }
    // The tests pass whole days here. Completion is set before the save, so the task enters the
    // store already done.
    CEOID SaveTask(const wchar_t* subject, double start, double due, bool complete = false)
    {
        ComPtr<ITask> t(connection.CreateTask());
        t->put_Subject(Bstr(subject));
        t->put_StartDate(start);
        t->put_DueDate(due);
        if (complete)
            t->put_Complete(VARIANT_TRUE);
        EXPECT_EQ(t->Save(), S_OK);
        CEOID oid = 0;
        t->get_Oid(&oid);
        return oid;
    }
    // The program's connection hears of store changes through its window;
    // the test's has none and tells its caches itself.
    void Notify(CEOID oid, UINT message)
    {
        OnAppointmentNotification(connection.GetAppointmentCache(), oid, message);
    }
    bool TaskCompleteInStore(CEOID oid)
    {
        // Opens the task anew from the store, past the cache and the view's list, so the answer
        // shows what was really saved. A task that cannot be opened counts as not complete.
        ComPtr<ITask> t = Open<ITask>(oid, IID_ITask);
        VARIANT_BOOL complete = VARIANT_FALSE;
        if (t)
            t->get_Complete(&complete);
        return complete != VARIANT_FALSE;
    }

    // The caches read the store again and the Agenda loads what they hold.
    void Load()
    {
        // The view needs its window before it can load. It is activated on the first call, and
        // later calls keep it together with its selection.
        if (!agenda.GetHwnd()) {
            ASSERT_TRUE(agenda.Activate(m_main));
        }
        MessageWindow window;
        AppointmentCache* cache = connection.GetAppointmentCache();
        // A result of 1 means that the cache already holds these days and no message has to be
        // awaited. Otherwise the answer comes to the window above. The range reaches past the
        // furthest page these tests load, today + 22.
        if (RequestAppointmentRange(cache, today - 20, today + 30, window.Get(), kLoaded, 0) != 1) {
            ASSERT_TRUE(WaitForMessage(window.Get(), kLoaded, nullptr));
        }
        StartTaskLoad(static_cast<TaskCache*>(connection.GetTaskCache()), false, nullptr, 0);
        // Called directly instead of waking the worker, so the list is complete when Load returns.
        agenda.LoadData();
    }

    // The entries as "H" for a date header and the subject of each item.
    std::vector<std::wstring> Shown()
    {
        std::vector<std::wstring> shown;
        // Follows the chain in the order of the rows, so an index in the result is also a row of
        // the list control. An entry of another kind becomes "?", which makes a comparison fail
        // instead of being passed over.
        for (ListEntry* e = agenda.GetEntries().Head(); e; e = e->next) {
            if (e->kind == kEntryHeader)
                shown.push_back(L"H");
            else if (e->kind == kEntryAppointment)
                shown.push_back(static_cast<AppointmentItem*>(e->item)->GetSubject());
            else if (e->kind == kEntryTask)
                shown.push_back(static_cast<TaskItem*>(e->item)->GetSubject());
            else
                shown.push_back(L"?");
        }
        return shown;
    }
    // Gives the first match, which matters for an item shown on two days and for "H", where it
    // finds the first day's header. The result is -1 when nothing matches.
    int IndexOf(const std::wstring& subject)
    {
        std::vector<std::wstring> shown = Shown();
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] == subject)
                return static_cast<int>(i);
        return -1;
    }
    void Select(const std::wstring& subject)
    {
        int index = IndexOf(subject);
        // The subject is narrowed character by character for the message, which is enough for the
        // plain letters used here.
        ASSERT_GE(index, 0) << "not shown: " << std::string(subject.begin(), subject.end());
        agenda.GetList().Select(index);
    }

    RecordingAgenda agenda;
    CategoryTable categories;
};

using Entries = std::vector<std::wstring>;

TEST_F(AgendaTest, EntriesFollowTheOptionsDayByDay)
{
    const double noon = today + 0.5;
    // The rig's clock stands at noon, so this one ran from 10:00 to 11:00 and is past, while the
    // next runs from 13:00 to 14:00 and is still to come.
    SaveIn(L"ended", noon - 2 / 24.0, noon - 1 / 24.0, L"Work");
    SaveIn(L"later", noon + 1 / 24.0, noon + 2 / 24.0, L"Home");
    SaveIn(L"tomorrow", today + 1.4, today + 1.5, nullptr);
    // With two days shown, the list ends before today + 2, so this entry should not appear in any
    // case.
    SaveIn(L"past the days", today + 2.4, today + 2.5, nullptr);
    SaveTask(L"due", today, today);
    SaveTask(L"done", today, today, true);

    struct Case {
        const char* name;
        void (*set)(COptions&);
        Entries expected;
    };
    // Each row changes one option and leaves the rest at the fixture's values. Appointments stand
    // before tasks within a day, and a header stays even when its day is empty. NoCategories
    // leaves just the items without a category, so "ended" with Work and "later" with Home both
    // go.
    const Case cases[] = {
        {"defaults",
         [](COptions&) {},
         {L"H", L"ended", L"later", L"due", L"done", L"H", L"tomorrow"}},
        {"no past appointments",
         [](COptions& o) { o.Cal.PastAppts.SetValue(0); },
         {L"H", L"later", L"due", L"done", L"H", L"tomorrow"}},
        {"no tasks",
         [](COptions& o) { o.Agenda.Tasks.SetValue(0); },
         {L"H", L"ended", L"later", L"H", L"tomorrow"}},
        {"no completed tasks",
         [](COptions& o) { o.Agenda.CompletedTasks.SetValue(0); },
         {L"H", L"ended", L"later", L"due", L"H", L"tomorrow"}},
        {"one day",
         [](COptions& o) { o.Agenda.Days.SetValue(1); },
         {L"H", L"ended", L"later", L"due", L"done"}},
        {"no categories",
         [](COptions& o) { o.Agenda.NoCategories.SetValue(1); },
         {L"H", L"due", L"done", L"H", L"tomorrow"}},
    };
    for (const Case& c : cases) {
        // Taken before the change and restored after the comparison, so that one row's option does
        // not act on the next.
        OptionsSnapshot before(KeptOptions());
        c.set(*GetOptions());
        Load();
        EXPECT_EQ(Shown(), c.expected) << c.name;
        before.Restore();
    }

    // The view's own filter: only Work's items.
    CommaList512 work;
    work.Parse(L"Work");
    // The filter also removes items without a category: both tasks and tomorrow's appointment go,
    // and the second day keeps its bare header.
    agenda.SetCategoryFilter(&work, 0);
    Load();
    EXPECT_EQ(Shown(), (Entries{L"H", L"ended", L"H"}));

    // Time windows hiding Work now take over from the own filter.
    categories.Load(m_device.Path().c_str(), &connection);
    // The view finds the category table through the shared environment, so the table has to be set
    // there before it is asked to use the time windows.
    SetPimEnvironment(GetOptions(), &categories);
    const CategoryTimeWindow never{1, 0, 0, 0, 0, 0, 0};
    categories.SetTimeWindow(L"Work", &never);
    agenda.ApplyTimeWindowFilter(false);
    Load();
    // The own filter still names Work, yet the item in Work is the one missing and everything else
    // is back. The two filters are not combined; the time windows replace the other.
    EXPECT_EQ(Shown(), (Entries{L"H", L"later", L"due", L"done", L"H", L"tomorrow"}));
}

TEST_F(AgendaTest, PagesMoveByTheDaysShownAndTheTitleFollows)
{
    // Five days, so the first page runs from today to today + 4 and one step moves it by five.
    GetOptions()->Agenda.Days.SetValue(5);
    Load();
    auto title = [&](int first, int last) {
        wchar_t a[kShortDateChars], b[kShortDateChars];
        FormatShortDate(first, a);
        FormatShortDate(last, b);
        return std::wstring(a) + L"-" + b;
    };
    EXPECT_EQ(agenda.FirstDay(), today);
    EXPECT_EQ(agenda.LastDay(), today + 4);
    agenda.OnKeyDown(VK_RIGHT, 0);
    EXPECT_EQ(agenda.FirstDay(), today + 5);
    EXPECT_EQ(WholeDay(manager.GetCurrentDate()), today + 5);
    agenda.OnMessage(WM_NAVBAR_HOT2, 0, 0);
    agenda.OnMessage(WM_NAVBAR_HOT2, 0, 0);
    // Two steps back from today + 5 take ten days off and give today - 5. Key and navigation bar
    // thus use the same step.
    EXPECT_EQ(agenda.FirstDay(), today - 5);
    wchar_t caption[128] = {};
    GetWindowTextW(manager.GetMainWindow(), caption, 128);
    EXPECT_EQ(std::wstring(caption), title(today - 5, today - 1));

    // Above 14 days the view, its title and its requests keep to 14.
    GetOptions()->Agenda.Days.SetValue(30);
    agenda.OnKeyDown(VK_RIGHT, 0);
    // The step is limited to 14 as well: from today - 5 it leads to today + 9, and the last day is
    // 13 further on, today + 22.
    EXPECT_EQ(agenda.FirstDay(), today + 9);
    EXPECT_EQ(agenda.LastDay(), today + 22);
    Load();
    int headers = 0;
    for (const std::wstring& s : Shown())
        headers += s == L"H";
    // Each day shown has one header, empty or not, so counting them gives the number of days
    // loaded: 14, not the 30 in the option.
    EXPECT_EQ(headers, 14);
}

// The cache's answer loads the Agenda again only when its last load missed a
// day it shows: every switch to the view asks for its days, and a cache that
// holds them already answers at once.
TEST_F(AgendaTest, TheCachesAnswerLoadsAgainOnlyWhatTheLastLoadMissed)
{
    SaveIn(L"Dentist", today + 0.4, today + 0.45, nullptr);
    // The step that brings about a state, and whether the cache's answer should then start another
    // load.
    struct Case {
        const char* what;
        std::function<void()> before;
        bool loadsAgain;
    };
    // The rows build on each other, since view and worker are kept between them. After the first
    // the list is whole. The second moves the days shown without a load. The third asks for day
    // 200, which lies outside the range Load requested, so its load comes back with gaps. The last
    // leaves the view with no list at all.
    const Case cases[] = {
        {"the cache held every day", [&] { Load(); }, false},
        {"the view went on to other days", [&] { manager.SetCurrentDate(today + 2, false); },
         true},
        {"the last load missed a day",
         [&] {
             manager.SetCurrentDate(today + 200, false);
             agenda.WakeLoader();
         },
         true},
        {"the view let go of its entries", [&] { agenda.DropEntries(); }, true},
    };
    for (const Case& c : cases) {
        c.before();
        // Started after the first step, so that the first Load runs on this thread; from then on
        // the worker does the loading.
        if (!agenda.GetWorker().IsStarted()) {
            ASSERT_TRUE(agenda.GetWorker().Start(&agenda));
        }
        // The loads set off by the step must end before they are counted below, or a late one
        // would pass for the cache's answer. Messages are answered during the wait.
        ASSERT_TRUE(WaitWhileAnswering([&] { return !agenda.GetWorker().IsLoaderIdle(); },
                                       kStateWaitMs, 5));
        const LONG loads = agenda.loads;
        // The days named reach past 200, so they cover what the view shows in every row and the
        // range alone cannot be the reason for not loading.
        agenda.OnAppointmentsLoaded(today - 20, today + 300);
        ASSERT_TRUE(WaitWhileAnswering([&] { return !agenda.GetWorker().IsLoaderIdle(); },
                                       kStateWaitMs, 5));
        // Asks whether a load began at all, not how many did.
        EXPECT_EQ(c.loadsAgain, agenda.loads > loads) << c.what;
        if (!c.loadsAgain) {
            EXPECT_NE(IndexOf(L"Dentist"), -1) << "the list the answer left is whole";
        }
    }
}

TEST_F(AgendaTest, SelectionStaysOnItsItemAndOnItsPlaceWhenTheItemGoes)
{
    SaveIn(L"first", today + 0.6, today + 0.7, nullptr);
    CEOID second = SaveIn(L"second", today + 0.8, today + 0.9, nullptr);
    SaveIn(L"third", today + 1.5, today + 1.6, nullptr);
    Load();
    Select(L"second");
    // The rows are header, first, second, header, third, so the place is 2.
    const int place = IndexOf(L"second");

    // A reload finds the item where it went.
    Notify(SaveIn(L"earlier", today + 0.55, today + 0.58, nullptr), kPimItemCreated);
    agenda.Reload();
    Load();
    // "earlier" sorts in above and moves the item from row 2 to row 3. The selection is found
    // again by its oid and not by its row.
    EXPECT_EQ(agenda.GetList().GetSelectedOid(), second);
    EXPECT_EQ(agenda.GetList().GetSelectedIndex(), place + 1);

    // A change notice keeps the place; the item is gone.
    ASSERT_EQ(DeleteItemByOid(second, nullptr, FALSE, kNoDate), 0);
    // The cache has to hear of it before the view does, because the view loads from the cache and
    // would otherwise show the deleted item again.
    Notify(second, kPimItemDeleted);
    agenda.OnDataChanged(kFolderCalendar, static_cast<int>(second), 0);
    Load();
    // Row 3 stays selected, but after the deletion it is tomorrow's header: header, earlier,
    // first, header, third. Hence the check that the oid is a different one.
    EXPECT_EQ(agenda.GetList().GetSelectedIndex(), place + 1);
    EXPECT_NE(agenda.GetList().GetSelectedOid(), second);
}

TEST_F(AgendaTest, AnOptionChangeKeepsTheFirstDayAndTheSelection)
{
    SaveIn(L"first", today + 0.6, today + 0.7, nullptr);
    CEOID later = SaveIn(L"later", today + 1.5, today + 1.6, nullptr);
    Load();
    ASSERT_EQ(agenda.GetList().GetSelectedIndex(), 0) << "today's header";
    // More days, as from the options page: the header stays selected.
    GetOptions()->Agenda.Days.SetValue(5);
    // Tells the view that options changed, as setting a value does not do so by itself; the
    // following Load then builds the list with the new number of days.
    agenda.OnSettingsChanged();
    Load();
    EXPECT_EQ(agenda.FirstDay(), today);
    EXPECT_EQ(agenda.GetList().GetSelectedIndex(), 0);

    // Fewer days: the selected item stays selected.
    Select(L"later");
    GetOptions()->Agenda.Days.SetValue(3);
    agenda.OnSettingsChanged();
    Load();
    EXPECT_EQ(agenda.FirstDay(), today);
    // Checked by oid, because a different number of days may change the rows around an item.
    EXPECT_EQ(agenda.GetList().GetSelectedOid(), later);
}

TEST_F(AgendaTest, TickingATaskSavesTheStateShownWhateverTheStoreHolds)
{
    CEOID oid = SaveTask(L"call", today, today);
    Load();
    Select(L"call");
    // Ticked elsewhere meanwhile: the list still shows it open.
    ASSERT_TRUE(SetTaskComplete(oid, 1));
    agenda.OnCommand(kViewCmdCompleteTask, nullptr, 1);
    // Gives messages that the command may have left in the queue time to run before the store is
    // read.
    PumpMessages(100);
    EXPECT_TRUE(TaskCompleteInStore(oid)) << "a toggle of the store would have reopened it";

    // The list has now caught up and shows the task as done, so the same command reopens it.
    Load();
    Select(L"call");
    agenda.OnCommand(kViewCmdCompleteTask, nullptr, 1);
    PumpMessages(100);
    EXPECT_FALSE(TaskCompleteInStore(oid));
}

TEST_F(AgendaTest, ItemCommandsActOnTheSelection)
{
    CEOID lunch = SaveIn(L"lunch", today + 0.5, today + 0.55, nullptr);
    CEOID task = SaveTask(L"report", today, today);
    Load();

    Select(L"report");
    agenda.OnCommand(kViewCmdHighImportance, nullptr, 0);
    ComPtr<ITask> t = Open<ITask>(task, IID_ITask);
    // Starts at a value no task uses, so a failed read cannot look like a result.
    long importance = -1;
    t->get_Importance(&importance);
    EXPECT_EQ(importance, 2);

    agenda.chosenCategories = L"Errands";
    agenda.OnCommand(kViewCmdItemCategories, nullptr, 0);
    // Opened again, since the object from before the command need not show what was saved after
    // it.
    t = Open<ITask>(task, IID_ITask);
    Bstr saved;
    t->get_Categories(saved.Out());
    EXPECT_STREQ(saved.Get(), L"Errands");

    agenda.OnCommand(kViewCmdEditTaskCopy, nullptr, 0);
    Select(L"lunch");
    agenda.OnKeyDown(VK_RETURN, 0);
    // The three are the categories dialog, the copy and the details, in that order; setting the
    // importance opens nothing. The size is asserted because the lines below index into the list.
    ASSERT_EQ(agenda.opened.size(), 3u);
    EXPECT_EQ(agenda.opened[1].what, L"copy");
    EXPECT_EQ(agenda.opened[1].oid, task);
    EXPECT_EQ(agenda.opened[2].what, L"details");
    EXPECT_EQ(agenda.opened[2].oid, lunch);
    EXPECT_EQ(agenda.opened[2].kind, 1);
    EXPECT_EQ(WholeDay(agenda.opened[2].day), today);

    // A task command on an appointment does nothing; delete removes it.
    agenda.OnCommand(kViewCmdLowImportance, nullptr, 0);
    // The selection is still on lunch, since the command before it changed nothing and did not
    // load the list again.
    agenda.OnCommand(kViewCmdDeleteItem, nullptr, 0);
    EXPECT_FALSE(Open<IAppointment>(lunch, IID_IAppointment));
}

TEST_F(AgendaTest, NewAppointmentFollowsTheSelectedOne)
{
    // From 9:10 to 10:40. The new appointment starts at the next full hour after the end, 11:00.
    SaveIn(L"meeting", today + (9 * 60 + 10) / 1440.0, today + (10 * 60 + 40) / 1440.0, nullptr);
    Load();
    Select(L"meeting");
    double start = 0, end = 0;
    // kNoDate gives no day of its own, so the selected row decides.
    ASSERT_TRUE(agenda.GetNewItemTimes(&start, &end, kNoDate));
    EXPECT_NEAR(start, today + 11 / 24.0, 1e-6);
    EXPECT_NEAR(end - start, GetOptions()->App.DefApptReminder.GetValue() / 1440.0, 1e-6);
}

TEST_F(AgendaTest, EnterOpensTheOccurrenceTheCacheHolds)
{
    // From last night to tomorrow night: today's row is the one that began
    // yesterday.
    const double start = today - 1 + 22 / 24.0;
    // Begins at 22:00 yesterday and ends at 2:00 tomorrow, so it has a row on each of the two days
    // shown. Select takes the first of them, today's.
    CEOID trip = SaveIn(L"trip", start, today + 1 + 2 / 24.0, nullptr);
    Load();
    Select(L"trip");
    agenda.OnKeyDown(VK_RETURN, 0);
    ASSERT_EQ(agenda.opened.size(), 1u);
    EXPECT_EQ(agenda.opened[0].oid, trip);
    // The day handed on is the start of the occurrence, yesterday at 22:00, and not the day of the
    // row that was selected.
    EXPECT_NEAR(agenda.opened[0].day, start, 1e-6);
}

TEST_F(AgendaTest, NewAppointmentWithoutASelectionStartsFromNow)
{
    // Nothing loaded, nothing selected; the pages are days ahead.
    manager.SetCurrentDate(today + 5, false);
    double start = 0, end = 0;
    // Neither a selection nor a day is given, so the clock decides. The result lies today even
    // though the page is five days ahead.
    ASSERT_TRUE(agenda.GetNewItemTimes(&start, &end, kNoDate));
    // Now is noon: two hours on.
    EXPECT_NEAR(start, today + 14 / 24.0, 1e-6);
}

TEST_F(AgendaTest, FullAndContextMenusFollowTheSelection)
{
    SaveIn(L"lunch", today + 0.5, today + 0.55, nullptr);
    SaveTask(L"report", today, today);
    Load();
    // A reference to the record that OpenFullMenu reads into, so after each menu command below it
    // shows the menu just built.
    const MenuRecord& menu = agenda.fullMenu;
    // The row selected, the title expected on the item pop-up, what should be grayed, and one
    // command that belongs to that kind of row.
    struct Case {
        const wchar_t* row;
        const wchar_t* itemMenu;
        bool itemMenuGrayed, completeGrayed;
        UINT itemCommand;
    };
    // A header has no item, so its pop-up is grayed and holds a placeholder. An appointment can be
    // worked on but not completed; a task allows both.
    const Case cases[] = {
        {L"H", L"Item", true, true, kViewCmdNoItemPlaceholder},
        {L"lunch", L"Appointment", false, true, kViewCmdTaskFromAppointment},
        {L"report", L"Task", false, false, kViewCmdHighImportance},
    };
    for (const Case& c : cases) {
        const std::string row(c.row, c.row + wcslen(c.row));
        Select(c.row);
        agenda.OnCommand(kViewCmdMenu, nullptr, 0);
        ASSERT_EQ(menu.popups.count(c.itemMenu), 1u) << row;
        EXPECT_EQ((menu.popups.at(c.itemMenu) & MF_GRAYED) != 0, c.itemMenuGrayed) << row;
        EXPECT_EQ(menu.popups.count(L"Categories..."), 0u) << row;
        EXPECT_EQ(menu.Grayed(kViewCmdCompleteTask), c.completeGrayed) << row;
        EXPECT_TRUE(menu.Has(c.itemCommand)) << row;
        for (UINT id :
             std::initializer_list<UINT>{kViewCmdNewAppointment, kViewCmdNewTask, kViewCmdToday,
                                         kViewCmdGoToDate, kViewCmdChooseCategories})
            EXPECT_TRUE(menu.Has(id)) << row << " " << id;
        // The view sub-menu: no filter, tasks shown, no time windows.
        EXPECT_TRUE(menu.Checked(kViewCmdShowAllCategories)) << row;
        EXPECT_FALSE(menu.Checked(kViewCmdNoCategories)) << row;
        EXPECT_TRUE(menu.Checked(kViewCmdShowTasks)) << row;
        EXPECT_TRUE(menu.Grayed(kViewCmdTimeWindows)) << row;
    }

    // Tap and hold: the header offers new items, an appointment its own
    // commands.
    Select(L"H");
    agenda.OnContextMenu(nullptr, 0, 0, 0, 0, FALSE);
    // Compared as a whole, so a further command offered on a header would fail the test.
    EXPECT_EQ(agenda.menuIds, (std::vector<UINT>{kViewCmdNewAppointment, kViewCmdNewTask}));
    Select(L"lunch");
    agenda.OnContextMenu(nullptr, 0, 0, 0, 0, FALSE);
    // Asserted first because places 0 and 3 are read below. Just those two are fixed here; the
    // others are left open.
    ASSERT_GE(agenda.menuIds.size(), 5u);
    EXPECT_EQ(agenda.menuIds[0], kViewCmdDeleteItem);
    EXPECT_EQ(agenda.menuIds[3], kViewCmdTaskFromAppointment);
}

TEST_F(AgendaTest, AFlickPagesTheDaysAndAPenDownAsksForTapAndHold)
{
    Load();
    HWND window = agenda.GetHwnd();
    RECT client{};
    GetClientRect(window, &client);
    // Halfway down, with both ends at the same height, so the stroke is purely horizontal.
    const int y = client.bottom / 2;
    auto flick = [&](int from, int to) {
        // Both queued, so that the pen-down finds its release and sees no hold.
        PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, y));
        PostMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(to, y));
        PumpMessages(50);
        // With SHRG_NOTIFYPARENT the system reports a hold as a notification instead of as the
        // return value. The flags stay in the view's gesture record, which shows that the pen-down
        // asked for it.
        EXPECT_EQ(agenda.GestureFlags(), static_cast<DWORD>(SHRG_NOTIFYPARENT));
    };
    // Starts and ends 3 pixels from the edges, nearly the full width. The page holds two days, so
    // one stroke back gives today - 2 and the two strokes forward after it give today + 2.
    flick(client.right - 3, 3);
    EXPECT_EQ(agenda.FirstDay(), today - 2) << "right to left: back";
    flick(3, client.right - 3);
    flick(3, client.right - 3);
    EXPECT_EQ(agenda.FirstDay(), today + 2) << "left to right: forward";
    // A short stroke is a tap.
    flick(client.right / 2, client.right / 2 + 10);
    EXPECT_EQ(agenda.FirstDay(), today + 2);
}

TEST_F(AgendaTest, StarAndPoundComeThroughTheKeypadMap)
{
    Load();
    // Has to exist for as long as the keys are checked, so it is declared before the call and ends
    // with the test.
    KeypadServices keypad(manager.GetMainWindow());
    ExpectStarTodayPoundOptions(agenda);
}

TEST_F(AgendaTest, QuickFilterAndShowTasksCommands)
{
    SaveIn(L"work", today + 0.6, today + 0.7, L"Work");
    SaveIn(L"home", today + 0.8, today + 0.9, L"Home");
    Load();
    // Opening the menu comes first because it fills the list that the quick filter ids count
    // through. Before that the id used below would have no category behind it.
    agenda.OnCommand(kViewCmdMenu, nullptr, 0);
    // The full menu refilled the quick filters: Home, Work.
    agenda.OnCommand(kQuickFilterFirstId + 1, nullptr, 0);
    // The choice is kept in the options as text, and the Load that follows shows that the view
    // takes its filter from there.
    EXPECT_STREQ(GetOptions()->Agenda.Categories.GetText(), L"Work");
    Load();
    EXPECT_EQ(Shown(), (Entries{L"H", L"work", L"H"}));

    agenda.OnCommand(kViewCmdShowAllCategories, nullptr, 0);
    // The command switches the option over: SetUp left it at 1, so it is 0 afterwards.
    agenda.OnCommand(kViewCmdShowTasks, nullptr, 0);
    EXPECT_EQ(GetOptions()->Agenda.Tasks.GetValue(), 0);
    // Checked last, so it also shows that switching the tasks off did not bring the cleared filter
    // back.
    EXPECT_STREQ(GetOptions()->Agenda.Categories.GetText(), L"");
}

} // namespace
} // namespace tarvel::test
