/*
 * Checks the rules for the Today view's band and day commands on their own, then the view itself
 * over a fresh store. Load fills the appointment cache from 20 days back to 30 ahead, then the
 * task cache, and last lets the view take its entries from both; a day beyond that range serves to
 * show when the view asks for more. The clock stands at midday of the store's today, so times that
 * count from now have fixed results. Keys, commands and date band messages go straight to the
 * view's handlers, and dialogs and menus are recorded instead of shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <deviceprofile.h>

#include "Views/base/CViewManager.h"
#include "Views/today/CView_Today.h"
#include "Views/today/TodayRules.h"
#include "Views/base/ViewCommands.h"
#include "Views/base/ViewIds.h"
#include "core/AppMessages.h"
#include "core/DateText.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentCache.h"
#include "pim/AppointmentItem.h"
#include "pim/ItemCommands.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskCache.h"
#include "pim/TaskItem.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "tests/Views/ViewRig.h"
#include "tests/pim/PimTestFixture.h"

namespace tarvel::test {
namespace {

// Lies above WM_APP (0x8000), in the range Windows leaves to programs. Load hands it to the cache
// as the message to send when a range is ready.
constexpr UINT kLoaded = 0x8003;

TEST(TodayRules, BandSitsBelowTheDateBandAndIsEmptyWithoutTheTimeLine)
{
    const RECT client = {0, 0, 240, 268};
    struct Case {
        int top, lineHeight, dpi;
        bool timeline;
        RECT expected;
    };
    // Right and bottom are the last pixels inside the band. At 96 dpi, 14 + 1 + 6 makes 21 rows, 0
    // to 20; at 192 dpi the rule and the margins double, and 28 + 2 + 12 makes 42 rows, 0 to 41.
    // Without the time line the band keeps its top but has no width or height.
    const Case cases[] = {
        // One line, a rule and three pixels above and below.
        {0, 14, 96, true, {0, 0, 239, 20}},  {20, 14, 96, true, {0, 20, 239, 40}},
        {0, 28, 192, true, {0, 0, 239, 41}}, {20, 14, 96, false, {0, 20, 0, 20}},
        {0, 14, 96, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        RECT band = ComputeTodayBand(client, c.top, c.lineHeight, c.dpi, c.timeline);
        EXPECT_TRUE(EqualRect(&band, &c.expected))
            << c.top << "/" << c.dpi << "/" << c.timeline << ": " << band.left << "," << band.top
            << "," << band.right << "," << band.bottom;
    }
}

TEST(TodayRules, DaysCommandsCoverNoughtToNinety)
{
    EXPECT_EQ(TodayDaysForCommand(17000), 0);
    EXPECT_EQ(TodayDaysForCommand(17014), 14);
    EXPECT_EQ(TodayDaysForCommand(17090), 90);
    // The id is 17000 plus the number of days. The ids just outside 0 to 90 give -1, which cannot
    // be mistaken for a number of days.
    EXPECT_EQ(TodayDaysForCommand(17091), -1);
    EXPECT_EQ(TodayDaysForCommand(16999), -1);
}

// The Today view with its modal dialogs and menus replaced by recorders.
class RecordingToday : public CView_Today {
public:
    // One dialog that would have opened. Kind and day are 0 where the call does not pass them, as
    // for a contact.
    struct Opened {
        std::wstring what;
        CEOID oid;
        int kind;
        double day;
    };
    std::vector<Opened> opened;
    std::vector<UINT> menuIds;
    // Filled from the full menu only. A context menu replaces menuIds and leaves this as it was.
    std::vector<UINT> grayed;

    using CView_Today::OnCommand;
    using CView_Today::OnContextMenu;
    using CView_Today::OnInitMenuPopup;
    using CView_Today::OnKeyDown;
    using CView_Today::OnKeyUp;
    using CView_Today::OnMessage;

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
    bool ChooseCategories(int, CommaList*, const wchar_t*) override { return false; }
    void ShowItemCreated() override { opened.push_back({L"created", 0, 0, 0}); }
    void TrackMenu(HMENU menu, int, int) override { menuIds = Ids(menu); }
    // The full menu is kept, not shown: its right pop-up's ids.
    void OpenFullMenu() override
    {
        // The ids and states are read before the bar is destroyed, since DestroyMenu takes the
        // attached sub-menus with it.
        HMENU popup = m_menuBarRecord.rightPopup;
        menuIds = Ids(popup);
        grayed.clear();
        for (int i = 0; i < GetMenuItemCount(popup); ++i)
            if (GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED)
                grayed.push_back(GetMenuItemID(popup, i));
        DestroyMenu(m_menuBarRecord.bar);
        m_menuBarRecord = MenuBarRecord{};
    }
    // Reads one level and does not go into sub-menus; a pop-up shows up as the id -1 that
    // GetMenuItemID gives for it. Positions in the result match positions in the menu.
    static std::vector<UINT> Ids(HMENU menu)
    {
        std::vector<UINT> ids;
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            ids.push_back(GetMenuItemID(menu, i));
        return ids;
    }
};

// A Today view over a fresh store, its clock at midday of the store's today,
// under a main window, loaded on the test's thread.
class TodayTest : public ViewRig {
protected:
    // The options the tests change, to put back.
    static std::vector<SettingItem*> KeptOptions()
    {
        COptions& o = *GetOptions();
        return {&o.Today.Tasks,         &o.Today.CompletedTasks, &o.Today.OverdueTasks,
                &o.Today.UndatedTasks,  &o.Today.TasksDays,      &o.Today.Timeline,
                &o.Today.NoCategories,  &o.Cal.PastAppts,        &o.Cal.ShowEvents,
                &o.App.ConfirmOnDelete, &o.App.DefApptReminder,  &o.Today.Categories};
    }
    void SetUp() override
    {
        StartRig(view, kViewToday);
        // Kept before the values below are set, so that the original ones are what is put back.
        KeepOptions(KeptOptions());
        manager.SetCurrentDate(today, false);
        COptions& o = *GetOptions();
        o.Today.Tasks.SetValue(1);
        o.Today.CompletedTasks.SetValue(1);
        o.Today.OverdueTasks.SetValue(0);
        o.Today.UndatedTasks.SetValue(0);
        o.Today.TasksDays.SetValue(1);
        o.Today.Timeline.SetValue(1);
        o.Today.NoCategories.SetValue(0);
        o.Today.Categories.SetText(L"");
        o.Cal.PastAppts.SetValue(1);
        o.Cal.ShowEvents.SetValue(0);
        o.App.DefApptReminder.SetValue(60);
        o.App.ConfirmOnDelete.SetValue(0);
    }
    void TearDown() override { StopRig(); }

    // Times are day numbers with the time of day as the fraction: today + 0.5 is noon, and today +
    // 0.55 is 13:12.
    CEOID SaveIn(const wchar_t* subject, double start, double end)
    {
        ComPtr<IAppointment> a(connection.CreateAppointment());
        a->put_Subject(Bstr(subject));
        a->put_Start(start);
        a->put_End(end);
        EXPECT_EQ(a->Save(), S_OK);
        CEOID oid = 0;
        a->get_Oid(&oid);
        return oid;
    }
    CEOID SaveTask(const wchar_t* subject, double start, double due)
    {
        ComPtr<ITask> t(connection.CreateTask());
        t->put_Subject(Bstr(subject));
        t->put_StartDate(start);
        t->put_DueDate(due);
        EXPECT_EQ(t->Save(), S_OK);
        CEOID oid = 0;
        t->get_Oid(&oid);
        return oid;
    }
    bool TaskCompleteInStore(CEOID oid)
    {
        ComPtr<ITask> t = Open<ITask>(oid, IID_ITask);
        VARIANT_BOOL complete = VARIANT_FALSE;
        if (t)
            t->get_Complete(&complete);
        return complete != VARIANT_FALSE;
    }
    bool DayLoaded(int day)
    {
        // Asks what the cache already holds and requests nothing, so it can be called again and
        // again while waiting for a load.
        return connection.GetAppointmentCache()->GetLoadedAppointments()->IsDateLoaded(day);
    }

    // The caches read the store again and the view loads what they hold.
    void Load()
    {
        if (!view.GetHwnd()) {
            ASSERT_TRUE(view.Activate(m_main));
        }
        MessageWindow window;
        AppointmentCache* cache = connection.GetAppointmentCache();
        // A result of 1 needs no wait; otherwise the test waits for kLoaded. The window has to
        // live until then, as the message is sent to it. Loading the view earlier would show a day
        // without its appointments.
        if (RequestAppointmentRange(cache, today - 20, today + 30, window.Get(), kLoaded, 0) != 1) {
            ASSERT_TRUE(WaitForMessage(window.Get(), kLoaded, nullptr));
        }
        StartTaskLoad(static_cast<TaskCache*>(connection.GetTaskCache()), false, nullptr, 0);
        view.LoadData();
    }
    std::vector<std::wstring> Shown()
    {
        std::vector<std::wstring> shown;
        for (ListEntry* e = view.GetEntries().Head(); e; e = e->next) {
            if (e->kind == kEntryAppointment)
                shown.push_back(static_cast<AppointmentItem*>(e->item)->GetSubject());
            else if (e->kind == kEntryTask)
                shown.push_back(static_cast<TaskItem*>(e->item)->GetSubject());
            else
                shown.push_back(L"?");
        }
        return shown;
    }
    void Select(const std::wstring& subject)
    {
        std::vector<std::wstring> shown = Shown();
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] == subject) {
                view.GetList().Select(static_cast<int>(i));
                return;
            }
        FAIL() << "not shown";
    }
    std::wstring Caption()
    {
        // The view writes its day into the main window's title, so this is read from there and not
        // from the view.
        wchar_t caption[128] = {};
        GetWindowTextW(m_main, caption, 128);
        return caption;
    }
    static std::wstring LongDate(int day)
    {
        wchar_t text[80] = {};
        FormatLongDateShort(day, text, 64);
        return text;
    }

    RecordingToday view;
};

using Entries = std::vector<std::wstring>;

TEST_F(TodayTest, ShowsOneDayWithTheTasksOfTheDaysAhead)
{
    SaveIn(L"lunch", today + 0.5, today + 0.55);
    SaveIn(L"tomorrow", today + 1.5, today + 1.55);
    SaveTask(L"due today", today, today);
    SaveTask(L"in two days", today + 2, today + 2);
    SaveTask(L"in five days", today + 5, today + 5);
    struct Case {
        int days;
        Entries expected;
    };
    // The number of days includes today, so 0 and 1 show the same. With 3 the last day is today +
    // 2, which takes in the second task and leaves out the one at today + 5. Tomorrow's
    // appointment stays out throughout, as the number applies to tasks.
    const Case cases[] = {
        {0, {L"lunch", L"due today"}},
        {1, {L"lunch", L"due today"}},
        {3, {L"lunch", L"due today", L"in two days"}},
    };
    for (const Case& c : cases) {
        GetOptions()->Today.TasksDays.SetValue(c.days);
        Load();
        EXPECT_EQ(Shown(), c.expected) << c.days << " days";
    }
    GetOptions()->Today.Tasks.SetValue(0);
    Load();
    EXPECT_EQ(Shown(), (Entries{L"lunch"}));
}

TEST_F(TodayTest, KeysStepTheDayAndLoadItOnRelease)
{
    Load();
    EXPECT_EQ(Caption(), LongDate(today));
    // Load asks for days up to today + 30, so this one is not in the cache. The view is put two
    // days before it, and two presses of the right key arrive there.
    const int distant = today + 40;
    manager.SetCurrentDate(distant - 2, false);
    view.OnCurrentDateChanged(distant - 2);
    PumpMessages(100);
    ASSERT_FALSE(DayLoaded(distant));

    // Held down: the title follows, nothing is asked of the cache.
    view.OnKeyDown(VK_RIGHT, 0);
    view.OnKeyDown(VK_RIGHT, 0);
    EXPECT_EQ(view.FirstDay(), distant);
    EXPECT_EQ(Caption(), LongDate(distant));
    EXPECT_EQ(view.GetEntries().Count(), 0) << "the old day's entries were kept";
    // Gives a request that was posted by the key presses the chance to run, so the check below
    // would catch it.
    PumpMessages(100);
    EXPECT_FALSE(DayLoaded(distant));

    view.OnKeyUp(VK_RIGHT, 0);
    // The load takes its own time after the key is released, so the test looks again after each
    // pump and gives up after 50.
    for (int i = 0; i < 50 && !DayLoaded(distant); ++i)
        PumpMessages(100);
    EXPECT_TRUE(DayLoaded(distant));

    // The date band's steps load at once.
    view.OnMessage(WM_NAVBAR_HOT2, 0, 0);
    EXPECT_EQ(view.FirstDay(), distant - 1);
    view.OnKeyDown(VK_LEFT, 0);
    // The step has to reach the manager as well as the view. The current date can carry a time of
    // day, so it is cut to the day before comparing.
    EXPECT_EQ(WholeDay(manager.GetCurrentDate()), distant - 2);
}

// A redraw for another day leaves the view alone, unless it is asked to
// follow the current day: then the title and the items are the new day's.
TEST_F(TodayTest, RedrawForAnotherDayFollowsTheCurrentDayOnlyWhenAsked)
{
    Load();
    // Moves the manager's date alone. The view is not told, so its title still shows the old day
    // until a redraw is asked to follow.
    manager.SetCurrentDate(today + 3, false);
    view.RedrawIfVisible(today, false);
    EXPECT_EQ(Caption(), LongDate(today));
    view.RedrawIfVisible(today, true);
    EXPECT_EQ(Caption(), LongDate(today + 3));
}

TEST_F(TodayTest, ListSitsBelowTheBandWhenTheTimeLineShows)
{
    Load();
    HWND list = view.GetListControl().GetHwnd();
    ASSERT_TRUE(list);
    auto listTop = [&] {
        RECT rect = {};
        GetWindowRect(list, &rect);
        // The window rectangle is in screen coordinates. Mapping it as two points turns it into
        // the view's client coordinates, the ones GetBand uses.
        MapWindowPoints(nullptr, view.GetHwnd(), reinterpret_cast<POINT*>(&rect), 2);
        return rect.top;
    };
    RECT band = view.GetBand();
    EXPECT_GT(band.bottom, band.top);
    // The band's bottom is its last row of pixels, so the list starts one row below. An empty band
    // has no such row, and further down the list starts at the band's top itself.
    EXPECT_EQ(listTop(), band.bottom + 1);

    GetOptions()->Today.Timeline.SetValue(0);
    // Setting the option does not move anything by itself; this call makes the view lay out the
    // band and the list again.
    view.OnSettingsChanged();
    band = view.GetBand();
    EXPECT_EQ(band.bottom, band.top);
    EXPECT_EQ(listTop(), band.top);
    RECT client = {};
    GetClientRect(view.GetHwnd(), &client);
    RECT listRect = {};
    GetWindowRect(list, &listRect);
    EXPECT_EQ(listRect.right - listRect.left, client.right);
    EXPECT_EQ(listRect.bottom - listRect.top, client.bottom - band.top);
}

TEST_F(TodayTest, NewAppointmentFollowsTheSelectedOne)
{
    auto at = [&](int h, int m) { return today + (h * 60 + m) / 1440.0; };
    SaveIn(L"a", at(9, 10), at(9, 40));
    SaveIn(L"b", at(9, 0), at(9, 20));
    SaveIn(L"c", at(8, 0), at(9, 30));
    Load();
    struct Case {
        const wchar_t* subject;
        double start;
    };
    // The start is the end of the selected appointment, moved up to the next half hour: 9:40 gives
    // 10:00 and 9:20 gives 9:30. An end already on the half hour, 9:30, stays where it is. The
    // order in which they begin does not matter.
    const Case cases[] = {{L"a", at(10, 0)}, {L"b", at(9, 30)}, {L"c", at(9, 30)}};
    for (const Case& c : cases) {
        Select(c.subject);
        double start = 0, end = 0;
        ASSERT_TRUE(view.GetNewItemTimes(&start, &end, kNoDate));
        // Times are fractions of a day and not exact in a double. The margin of 1e-6 days is less
        // than a tenth of a second.
        EXPECT_NEAR(start, c.start, 1e-6) << std::string(c.subject, c.subject + 1);
        EXPECT_NEAR(end - start, 60 / 1440.0, 1e-6);
    }

    // Without a selection, the base rule from now: two hours on, at 14:00.
    SaveIn(L"other day", today + 3.5, today + 3.6);
    // Steps away from the day of the selected appointment, so none is selected. The expected start
    // is still on today, because it counts from the clock and not from the day shown.
    view.OnMessage(WM_NAVBAR_HOT1, 0, 0);
    view.LoadData();
    double start = 0, end = 0;
    ASSERT_TRUE(view.GetNewItemTimes(&start, &end, kNoDate));
    EXPECT_NEAR(start, at(14, 0), 1e-6);
}

TEST_F(TodayTest, DaysMenuChecksTheChoiceAndResetsAboveNinety)
{
    HMENU menu = CreatePopupMenu();
    // The menu is built from the table of choices with the first id plus the days, so its ids are
    // the ones that the command and the check mark work with.
    for (int days : kTodayDaysChoices)
        AppendMenuW(menu, MF_STRING, kTodayCmdDaysFirst + static_cast<UINT>(days), L"x");
    auto checked = [&] {
        std::vector<UINT> ids;
        for (int i = 0; i < GetMenuItemCount(menu); ++i)
            if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED)
                ids.push_back(GetMenuItemID(menu, i));
        return ids;
    };
    view.OnCommand(17014, nullptr, 0);
    EXPECT_EQ(GetOptions()->Today.TasksDays.GetValue(), 14);
    EXPECT_TRUE(GetOptions()->Today.Tasks.IsOn());
    view.OnInitMenuPopup(menu, 0, FALSE);
    EXPECT_EQ(checked(), std::vector<UINT>{17014});

    GetOptions()->Today.TasksDays.SetValue(120);
    view.OnInitMenuPopup(menu, 0, FALSE);
    EXPECT_EQ(GetOptions()->Today.TasksDays.GetValue(), 0);
    // The entry for 14 was checked in this same menu a moment ago, so the view also has to take
    // old marks away, not just set new ones.
    EXPECT_TRUE(checked().empty());
    // The menu belongs to no window, so nothing else would free it.
    DestroyMenu(menu);
}

TEST_F(TodayTest, MenusFollowTheSelectionAndATickSavesTheStateShown)
{
    SaveIn(L"lunch", today + 0.5, today + 0.55);
    CEOID task = SaveTask(L"call", today, today);
    Load();

    Select(L"lunch");
    view.OnCommand(kViewCmdMenu, nullptr, 0);
    EXPECT_NE(std::find(view.grayed.begin(), view.grayed.end(), kViewCmdCompleteTask),
              view.grayed.end());
    Select(L"call");
    view.OnCommand(kViewCmdMenu, nullptr, 0);
    EXPECT_EQ(std::find(view.grayed.begin(), view.grayed.end(), kViewCmdCompleteTask),
              view.grayed.end());
    view.OnContextMenu(nullptr, 0, 0, 0, 0, FALSE);
    ASSERT_GE(view.menuIds.size(), 2u);
    EXPECT_EQ(view.menuIds[0], kViewCmdEditTaskCopy);
    EXPECT_EQ(view.menuIds[1], kViewCmdCompleteTask);

    // Ticked elsewhere meanwhile: the list still shows it open, and the
    // menu's tick arrives after the menu has closed.
    ASSERT_TRUE(SetTaskComplete(task, 1));
    view.OnCommand(kViewCmdCompleteTask, nullptr, 0);
    // The command returns before the tick is saved; the pump handles the posted message, and only
    // then is the store worth reading.
    PumpMessages(200);
    EXPECT_TRUE(TaskCompleteInStore(task)) << "a toggle of the store would have reopened it";
    Load();
    Select(L"call");
    // The reloaded row shows the task as complete, so the same command now saves it as open.
    view.OnCommand(kViewCmdCompleteTask, nullptr, 0);
    PumpMessages(200);
    EXPECT_FALSE(TaskCompleteInStore(task));

    view.OnKeyDown(VK_RETURN, 0);
    Select(L"lunch");
    view.OnKeyDown(VK_RETURN, 0);
    ASSERT_EQ(view.opened.size(), 2u);
    EXPECT_EQ(view.opened[0].oid, task);
    // An appointment is passed on with kind 1. Its day is the full start with the time of day,
    // noon here, and not just the whole day.
    EXPECT_EQ(view.opened[1].kind, 1);
    EXPECT_NEAR(view.opened[1].day, today + 0.5, 1e-6) << "the occurrence's start";
}

} // namespace
} // namespace tarvel::test
