#include <gtest/gtest.h>

#include <string>

#include "Views/agenda/AgendaRules.h"
#include "Views/base/CViewBase.h"
#include "Views/base/CViewManager.h"
#include "Views/agenda/CView_Agenda.h"
#include "Views/tasks/CView_Tasks.h"
#include "Views/base/ViewIds.h"
#include "core/AppCommandIds.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/CriticalSectionLock.h"
#include "core/LanguageModule.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "tests/support/Canvas.h"
#include "tests/support/TarvelHarness.h"
#include "tests/Views/ViewTestSupport.h"

namespace {

using tarvel::test::kStateWaitMs;
using tarvel::test::WaitFor;

std::wstring Caption(HWND window)
{
    wchar_t text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

bool Shown(HWND window)
{
    return window && (GetWindowLongPtrW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

TEST(CViewBase, IconsComeInFiveSizeClassesUpTo64Pixels)
{
    // The view takes the executable's module, which holds its icon.
    SetExeModuleHandle(GetModuleHandleW(nullptr));
    CView_Agenda agenda;
    HICON small = agenda.GetIcon(16);
    ASSERT_NE(nullptr, small);
    EXPECT_EQ(small, agenda.GetIcon(10));
    HICON next = agenda.GetIcon(17);
    ASSERT_NE(nullptr, next);
    EXPECT_NE(small, next);
    EXPECT_EQ(next, agenda.GetIcon(22));
    EXPECT_NE(nullptr, agenda.GetIcon(64));
    EXPECT_EQ(nullptr, agenda.GetIcon(65));

    // A view built before start-up names the module still finds its icon.
    SetExeModuleHandle(nullptr);
    CView_Agenda early;
    SetExeModuleHandle(GetModuleHandleW(nullptr));
    EXPECT_NE(nullptr, early.GetIcon(32));
}

// A view showing a fixed range of days whose load can be held, so that a
// wake is seen in the loader's still-current flag before the loader can
// set it again.
class RangeView : public CViewBase {
public:
    RangeView(int first, int last) : m_first(first), m_last(last)
    {
        m_gate = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        m_viewId = kViewWeek;
    }
    ~RangeView() override
    {
        SetEvent(m_gate);
        GetWorker().Stop();
        CloseHandle(m_gate);
    }
    int FirstDay() override { return m_first; }
    int LastDay() override { return m_last; }
    bool LoadData() override
    {
        m_loading = 1;
        WaitForSingleObject(m_gate, INFINITE);
        return true;
    }
    void OnAppointmentsLoaded(int first, int last) override { ReloadOnOverlapBody(first, last); }
    void RedrawIfVisible(double date) override { RedrawIfVisibleBody(date); }

    // Starts the worker with a load and a paint under way.
    bool Busy()
    {
        if (!GetWorker().Start(this) || !CreateWnd(L"Tvl.RangeTestView", L"", WS_POPUP, 0, 0, 0, 10,
                                                   10, nullptr, 0, nullptr, 0, nullptr))
            return false;
        WakeLoader();
        return WaitFor([&] { return m_loading != 0 && GetWorker().IsLoaderStillCurrent(); },
                       kStateWaitMs);
    }

private:
    int m_first, m_last;
    HANDLE m_gate;
    volatile LONG m_loading = 0;
};

TEST(CViewBase, AppointmentLoadsReloadAViewOnlyWhenTheirDaysMeetItsOwn)
{
    struct Case {
        int loadedFirst, loadedLast, shownFirst, shownLast;
        bool reload;
    };
    const Case cases[] = {
        {10, 12, 12, 20, true},                                                 // one common day
        {10, 12, 13, 20, false},                                                // the day after
        {21, 30, 12, 20, false}, {20, 25, 12, 20, true}, {5, 40, 12, 20, true}, // all around
    };
    for (const Case& c : cases) {
        RangeView view(c.shownFirst, c.shownLast);
        ASSERT_TRUE(view.Busy());
        view.OnAppointmentsLoaded(c.loadedFirst, c.loadedLast);
        EXPECT_EQ(c.reload, !view.GetWorker().IsLoaderStillCurrent())
            << c.loadedFirst << ".." << c.loadedLast << " on " << c.shownFirst << ".."
            << c.shownLast;
    }
}

// The Agenda, noting whether its window already shows when its soft-key bar
// is made.
class WatchedAgenda : public CView_Agenda {
public:
    int barsMadeWhileShown = 0;
    void UpdateMenuBar(bool force) override
    {
        barsMadeWhileShown += Shown(GetHwnd());
        CView_Agenda::UpdateMenuBar(force);
    }
};

// The Agenda and the Tasks view under a main window, on a Pocket PC, with the
// language module's texts.
class ViewActivationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_main = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 268, nullptr, nullptr,
                                 nullptr, nullptr);
        manager.SetMainWindow(m_main);
        manager.AddView(&agenda);
        manager.AddView(&tasks);
        const int order[] = {kViewAgenda, kViewTasks};
        manager.SetViewOrder(0, order, 2);
        m_navBar = GetOptions()->App.PPCNavBar.GetValue();
        m_viewMenu = GetOptions()->App.ViewMenu.GetValue();
        GetOptions()->App.ViewMenu.SetValue(0);
    }
    void TearDown() override
    {
        manager.StopViewWorkers(ViewWorker::kStopWaitMs);
        GetOptions()->App.PPCNavBar.SetValue(m_navBar);
        GetOptions()->App.ViewMenu.SetValue(m_viewMenu);
        DestroyWindow(m_main);
    }

    WatchedAgenda agenda;
    CView_Tasks tasks;
    CViewManager manager;
    HWND m_main = nullptr;

private:
    tarvel::test::EnglishTexts m_texts;
    int m_navBar = 0;
    int m_viewMenu = 0;
};

TEST_F(ViewActivationTest, TheTitleGoesIntoTheBandOnAPocketPCElseIntoTheCaption)
{
    ASSERT_TRUE(GetDeviceInfo()->IsPocketPC());
    GetOptions()->App.PPCNavBar.SetValue(1);
    ASSERT_TRUE(manager.SwitchToView(kViewAgenda, false));
    ASSERT_TRUE(agenda.HasNavBar());
    // The Agenda's title is the span of its days.
    wchar_t agendaTitle[128] = {};
    FormatAgendaTitle(agenda.FirstDay(), agenda.LastDay(), agendaTitle, 128);
    EXPECT_STREQ(agendaTitle, agenda.GetNavBar().GetTitle());
    EXPECT_EQ(GetProductName(), Caption(m_main));
    EXPECT_TRUE(Shown(agenda.GetNavBar().GetHwnd()));

    // The Tasks view has no band: its title is the caption.
    ASSERT_TRUE(manager.SwitchToView(kViewTasks, true));
    EXPECT_FALSE(tasks.HasNavBar());
    EXPECT_EQ(L"Tasks", Caption(m_main));

    // With the option off, the next activation takes the band away.
    GetOptions()->App.PPCNavBar.SetValue(0);
    ASSERT_TRUE(manager.SwitchToView(kViewAgenda, true));
    EXPECT_EQ(nullptr, agenda.GetNavBar().GetHwnd());
    EXPECT_EQ(agendaTitle, Caption(m_main));
}

// The view shown takes over the bar of the view it replaces rather than
// making another; a view that leaves with no successor takes its bar away.
TEST_F(ViewActivationTest, EachActivationTakesTheSoftKeyBarAndEachDeactivationLetsItGo)
{
    ASSERT_TRUE(manager.SwitchToView(kViewAgenda, false));
    HWND agendaBar = agenda.GetMenuBar();
    ASSERT_NE(nullptr, agendaBar);
    EXPECT_FALSE(agenda.IsMenuBarStale());
    EXPECT_TRUE(agenda.GetWorker().IsStarted());

    ASSERT_TRUE(manager.SwitchToView(kViewTasks, true));
    EXPECT_EQ(agendaBar, tasks.GetMenuBar());
    EXPECT_EQ(agendaBar, SHFindMenuBar(tasks.GetHwnd())) << "its commands go to the Tasks view";
    EXPECT_EQ(nullptr, SHFindMenuBar(agenda.GetHwnd()));
    EXPECT_EQ(nullptr, agenda.GetMenuBar());
    EXPECT_FALSE(Shown(agenda.GetHwnd()));
    EXPECT_TRUE(Shown(tasks.GetHwnd()));

    tasks.SetActive(false, nullptr);
    EXPECT_EQ(nullptr, tasks.GetMenuBar());
    EXPECT_FALSE(IsWindow(agendaBar));
}

// The splash, or the view before, is never covered by a view's scroll bar,
// band or bar alone: the window shows once activation has made them all, and
// its first erase blanks it until the painter's first frame.
TEST_F(ViewActivationTest, AViewShowsWholeAndItsEraseLeavesThePainterTheWindow)
{
    ASSERT_TRUE(manager.SwitchToView(kViewAgenda, false));
    EXPECT_EQ(0, agenda.barsMadeWhileShown);
    EXPECT_TRUE(Shown(agenda.GetHwnd()));
    EXPECT_TRUE(Shown(agenda.GetMenuBar()));

    // The main window is hidden here: the erase that showing asks for is
    // left to the test. A blank erase could outlive the painter's frame
    // when the painter finds the view busy; the erase leaves every pixel.
    tarvel::test::Canvas canvas(4, 4);
    auto erased = [&] {
        canvas.Fill(RGB(0, 0, 0));
        SendMessageW(agenda.GetHwnd(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.Dc()), 0);
        return canvas.Pixel(1, 1) != RGB(0, 0, 0);
    };
    EXPECT_FALSE(erased()) << "just shown";
    ASSERT_TRUE(manager.SwitchToView(kViewTasks, true));
    ASSERT_TRUE(manager.SwitchToView(kViewAgenda, true));
    EXPECT_FALSE(erased()) << "shown again";
}

TEST_F(ViewActivationTest, TheBackKeyGoesBackWhenLetGo)
{
    ASSERT_TRUE(manager.SwitchToView(kViewAgenda, false));
    ASSERT_TRUE(manager.SwitchToView(kViewTasks, true));
    SendMessageW(tasks.GetHwnd(), WM_HOTKEY, 0, MAKELPARAM(0, VK_ESCAPE));
    EXPECT_EQ(kViewTasks, manager.GetCurrentViewId()) << "pressed";
    SendMessageW(tasks.GetHwnd(), WM_HOTKEY, 0, MAKELPARAM(MOD_KEYUP, VK_RETURN));
    EXPECT_EQ(kViewTasks, manager.GetCurrentViewId()) << "another key";
    SendMessageW(tasks.GetHwnd(), WM_HOTKEY, 0, MAKELPARAM(MOD_KEYUP, VK_ESCAPE));
    EXPECT_EQ(kViewAgenda, manager.GetCurrentViewId()) << "let go";
}

TEST_F(ViewActivationTest, TheBandsTodayAndTitleAskTheMainWindow)
{
    ASSERT_TRUE(manager.SwitchToView(kViewTasks, false));
    struct Case {
        UINT message;
        WPARAM command;
    };
    const Case cases[] = {{WM_NAVBAR_HOT3, kCmdToday}, {WM_NAVBAR_TITLE, kCmdGoToDate}};
    for (const Case& c : cases) {
        SendMessageW(tasks.GetHwnd(), c.message, 0, 0);
        MSG msg{};
        ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE)) << c.message;
        EXPECT_EQ(c.command, msg.wParam) << c.message;
        EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    }
}

TEST(CViewBase, TheFilterIndicatorShowsTheFilterBeforeTheClock)
{
    struct Case {
        int force;
        bool ownFilter, hidden;
        int icon;
    };
    const Case cases[] = {
        {0, false, false, 0},
        {1, false, false, CImageCache::kIconFilter},
        {0, true, false, CImageCache::kIconFilter},
        {0, true, true, CImageCache::kIconFilter},
        {0, false, true, CImageCache::kIconClock},
        {2, false, false, 0}, // only 1 forces
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.icon, ChooseFilterIcon(c.force, c.ownFilter, c.hidden))
            << c.force << c.ownFilter << c.hidden;
}

// A view that records the filter calls of the time-window step.
class FilterView : public CViewBase {
public:
    void SetCategoryFilter(CommaList* list, int flag) override
    {
        ++filterSets;
        if (!list)
            m_categoryFilter.Clear();
        (void)flag;
    }
    void ApplyFilter() override { ++applied; }
    void AddOwnFilter(const wchar_t* name) { m_categoryFilter.Add(name, false); }
    bool MakeWindow()
    {
        return CreateWnd(L"Tvl.FilterTestView", L"", WS_POPUP, 0, 0, 0, 120, 90, nullptr, 0,
                         nullptr, 0, nullptr);
    }
    int filterSets = 0;
    int applied = 0;
};

using TimeWindowTest = tarvel::test::WorkCategoryTest;

TEST_F(TimeWindowTest, HiddenCategoriesSwitchTheOwnFilterOffAndShowTheClock)
{
    FilterView view;
    ASSERT_TRUE(view.MakeWindow());
    view.ApplyTimeWindowFilter(true);
    EXPECT_FALSE(view.IsTimeWindowFilterOn());
    EXPECT_EQ(0, view.filterSets);
    EXPECT_EQ(1, view.applied);
    view.UpdateFilterIndicator(0);
    EXPECT_EQ(nullptr, view.GetFilterIndicator().GetHwnd()); // nothing to show: not made

    view.AddOwnFilter(L"Home");
    view.UpdateFilterIndicator(0);
    HWND indicator = view.GetFilterIndicator().GetHwnd();
    ASSERT_NE(nullptr, indicator);
    EXPECT_TRUE(Shown(indicator));
    EXPECT_EQ(CImageCache::kIconFilter, view.GetFilterIndicator().GetIconNumber());

    HideWork();
    view.ApplyTimeWindowFilter(false);
    EXPECT_TRUE(view.IsTimeWindowFilterOn());
    EXPECT_EQ(1, view.filterSets);
    EXPECT_EQ(1, view.applied);
    CommaList512 hidden;
    ASSERT_TRUE(view.GetHiddenCategories(&hidden));
    EXPECT_STREQ(L"Work", hidden.GetItem(0));
    EXPECT_TRUE(view.IsFilterActive(0));
    view.UpdateFilterIndicator(0);
    EXPECT_EQ(CImageCache::kIconClock, view.GetFilterIndicator().GetIconNumber());
    EXPECT_TRUE(Shown(indicator));

    // The window reopens: the indicator hides, the window object stays.
    table.SetTimeWindow(L"Work", nullptr);
    view.ApplyTimeWindowFilter(false);
    view.UpdateFilterIndicator(0);
    EXPECT_EQ(indicator, view.GetFilterIndicator().GetHwnd());
    EXPECT_FALSE(Shown(indicator));
    EXPECT_FALSE(view.IsFilterActive(0));
    EXPECT_TRUE(view.IsFilterActive(1));
}

// A view whose entries point into the caches.
class EntriesView : public CViewBase {
public:
    explicit EntriesView(int mask) { m_interestMask = mask; }
    void Fill()
    {
        entries = 3;
        SetDataReady(true);
    }
    int entries = 0;
    bool lockHeld = false;

protected:
    void ClearEntries() override
    {
        // Held by this thread: another thread cannot take it now.
        lockHeld = !TryEnterOtherThread();
        entries = 0;
    }

private:
    bool TryEnterOtherThread()
    {
        struct Probe {
            ViewLock* lock;
            bool entered;
        } probe{GetViewLock(), false};
        HANDLE thread = CreateThread(
            nullptr, 0,
            [](void* p) -> DWORD {
                auto* asked = static_cast<Probe*>(p);
                ViewLock::Painter tried(asked->lock);
                asked->entered = tried.Owns();
                return 0;
            },
            &probe, 0, nullptr);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        return probe.entered;
    }
};

TEST(CViewManager, ACacheReloadEmptiesTheInterestedViewsUnderTheirLocks)
{
    EntriesView calendar(7), contacts(1), tasks(2);
    CViewManager manager;
    for (EntriesView* view : {&calendar, &contacts, &tasks}) {
        manager.AddView(view);
        view->Fill();
    }
    manager.DropItemEntries(kViewDataContacts);
    EXPECT_EQ(0, calendar.entries);
    EXPECT_TRUE(calendar.lockHeld);
    EXPECT_FALSE(calendar.IsDataReady());
    EXPECT_EQ(0, contacts.entries);
    EXPECT_EQ(3, tasks.entries);
    EXPECT_TRUE(tasks.IsDataReady());
}

} // namespace
