/*
 * Checks how CViewManager keeps a set of registered views: their order and on/off state, the
 * current view and its history, the current date, the menus, and which views hear of a change. The
 * tests add views with AddView, drive the manager through its public calls and read the result
 * back from it, from what small recording views noted, or from the real windows. The manager does
 * not own the views, so every test and fixture declares them before it and they outlive it.
 * Options and the PIM connection are shared by the whole process, so a test that replaces one of
 * them for its own needs puts it back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Views/base/CViewBase.h"
#include "Views/base/CViewManager.h"
#include "Views/agenda/CView_Agenda.h"
#include "Views/contacts/CView_Contacts.h"
#include "Views/month/CView_Month.h"
#include "Views/search/CView_Search.h"
#include "Views/tasks/CView_Tasks.h"
#include "Views/today/CView_Today.h"
#include "Views/week/CView_Week.h"
#include "Views/base/ViewIds.h"
#include "app/CApplication.h"
#include "core/AppMessages.h"
#include "pim/PimEnvironment.h"
#include "tests/Views/HeldLoadView.h"
#include "tests/Views/ViewTestSupport.h"
#include "tests/support/TarvelHarness.h"

namespace {

// The seven views registered in the program's default order.
struct SevenViews {
    // The views stand before the manager because members are destroyed in reverse order: the
    // manager goes first, while the views it points to still exist.
    CView_Tasks tasks;
    CView_Contacts contacts;
    CView_Week week;
    CView_Agenda agenda;
    CView_Month month;
    CView_Today today;
    CView_Search search;
    CViewManager manager;

    SevenViews()
    {
        // Views are added in the order of the ids below, not in the order of the members above.
        // The 7 passed to SetViewOrder is the length of that id array, so a new view means a
        // change in the member list, this list, the array and the count.
        for (CViewBase* view : std::initializer_list<CViewBase*>{&today, &agenda, &week, &month,
                                                                 &tasks, &contacts, &search})
            manager.AddView(view);
        const int order[] = {2, 1, 3, 6, 8, 9, 11};
        manager.SetViewOrder(0, order, 7);
    }

    // With all false the text holds the ids switched on; with true the ones switched off follow as
    // well. Comparing both shows where a view went and whether it is on.
    std::wstring Order(bool all)
    {
        RefString text;
        manager.FormatViewOrder(text, all);
        return text.c_str();
    }
};

TEST(CViewManager, DefaultOrderHasEveryViewSwitchedOn)
{
    SevenViews v;
    EXPECT_EQ(L"2,1,3,6,8,9,11", v.Order(false));
    EXPECT_EQ(&v.tasks, v.manager.FindView(kViewTasks));
    // Notes has an id but no view was added for it, so the lookup gives null. The next check shows
    // that AddView also sets the way back from a view to its manager.
    EXPECT_EQ(nullptr, v.manager.FindView(kViewNotes));
    EXPECT_EQ(&v.manager, v.search.GetManager());
}

TEST(CViewManager, ViewOrderText)
{
    // The order text given, then the ids expected to be on, then the whole order including the
    // views that are off.
    struct Case {
        const wchar_t* text;
        const wchar_t* enabled;
        const wchar_t* all;
    };
    // Ids named in the text come first and are on; the others follow in their former order and are
    // off. "8,2" therefore gives 8,2 and then 1,3,6,9,11. A repeated id keeps its first place, and
    // text that is no number is passed over. The long row has sixteen 1s before its 9, so the 9 is
    // the 17th id and is not read. Empty or null text leaves the default order with everything on.
    const Case cases[] = {
        {L"8,2", L"8,2", L"8,2,1,3,6,9,11"},
        {L"4,99", L"2", L"2,1,3,6,8,9,11"}, // no view objects: only the first is on
        {L"8,8,2", L"8,2", L"8,2,1,3,6,9,11"},
        {L"x,9", L"9", L"9,2,1,3,6,8,11"},
        {L"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,9", L"1", L"1,2,3,6,8,9,11"}, // 16 ids at most
        {L"", L"2,1,3,6,8,9,11", L"2,1,3,6,8,9,11"},
        {nullptr, L"2,1,3,6,8,9,11", L"2,1,3,6,8,9,11"},
    };
    for (const Case& c : cases) {
        // A fresh set for each case, because the views not named keep the order they had before: a
        // shared manager would carry one case into the next.
        SevenViews v;
        v.manager.ApplyViewOrderText(0, c.text);
        EXPECT_EQ(c.enabled, v.Order(false)) << (c.text ? c.text : L"null");
        EXPECT_EQ(c.all, v.Order(true)) << (c.text ? c.text : L"null");
    }
}

TEST(CViewManager, AViewSwitchedOffStopsBeingCurrent)
{
    SevenViews v;
    v.manager.SwitchToView(kViewAgenda, false);
    // Agenda is current but not in the new order, so the manager moves to the first view that is
    // on, here 8, Tasks.
    v.manager.ApplyViewOrderText(0, L"8,2");
    EXPECT_EQ(kViewTasks, v.manager.GetCurrentViewId());
}

TEST(CViewManager, StepsWrapAroundTheSwitchedOnViews)
{
    SevenViews v;
    v.manager.ApplyViewOrderText(0, L"2,1,3");
    v.manager.SwitchToView(kViewToday, false);
    // PrevEnabledIndex and NextEnabledIndex give a place in the order, not an id, so
    // GetOrderViewId has to translate. In 2,1,3 Today stands first, and the step back from it
    // wraps to Week at the end.
    EXPECT_EQ(kViewWeek, v.manager.GetOrderViewId(v.manager.PrevEnabledIndex()));
    v.manager.SwitchToView(kViewWeek, false);
    EXPECT_EQ(kViewToday, v.manager.GetOrderViewId(v.manager.NextEnabledIndex()));
    ASSERT_TRUE(v.manager.SwitchToNextView());
    EXPECT_EQ(kViewToday, v.manager.GetCurrentViewId());

    v.manager.ApplyViewOrderText(0, L"2");
    // With a single view on, both steps lead back to that same view.
    EXPECT_EQ(kViewToday, v.manager.GetOrderViewId(v.manager.NextEnabledIndex()));
    EXPECT_EQ(kViewToday, v.manager.GetOrderViewId(v.manager.PrevEnabledIndex()));
}

TEST(CViewManager, SwitchingToAnIdWithoutAViewChangesNothing)
{
    SevenViews v;
    v.manager.SwitchToView(kViewMonth, false);
    // An id without a view object and an id that is not known at all are both refused, and neither
    // disturbs the current view or its place.
    EXPECT_FALSE(v.manager.SwitchToView(kViewNotes, true));
    EXPECT_FALSE(v.manager.SwitchToView(99, true));
    EXPECT_EQ(kViewMonth, v.manager.GetCurrentViewId());
}

TEST(CViewManager, SwitchToZeroTakesTheFirstViewAndSwitchesItOn)
{
    SevenViews v;
    // Neither 4 nor 99 has a view here, so only the first view of the order, Today, is on. Id 0
    // then picks that first view.
    v.manager.ApplyViewOrderText(0, L"4,99");
    EXPECT_TRUE(v.manager.SwitchToView(0, false));
    EXPECT_EQ(kViewToday, v.manager.GetCurrentViewId());
}

TEST(CViewManager, HistoryKeepsTheLastFiveViewsLeft)
{
    SevenViews v;
    // The first switch after start leaves nothing behind.
    const int visits[] = {kViewToday, kViewAgenda,   kViewWeek,  kViewMonth,
                          kViewTasks, kViewContacts, kViewSearch};
    // Seven visits leave six views behind: Today, Agenda, Week, Month, Tasks and Contacts. Search
    // is still current and so not in the history, and Today, the oldest, has been pushed out by
    // the limit of five.
    for (int id : visits)
        v.manager.SwitchToView(id, true);
    // Larger than the limit, so that the count returned shows the history's own limit and not the
    // size of the buffer.
    int history[8];
    int n = v.manager.GetHistory(history, 8);
    EXPECT_EQ((std::vector<int>{kViewAgenda, kViewWeek, kViewMonth, kViewTasks, kViewContacts}),
              std::vector<int>(history, history + n));

    // A view left again moves to the newest place instead of appearing twice.
    v.manager.SwitchToView(kViewWeek, true);
    // These two switches leave Search and then Week. Agenda drops out as the oldest, and Week
    // moves from the old end to the newest place, so the count stays at five.
    v.manager.SwitchToView(kViewToday, true);
    n = v.manager.GetHistory(history, 8);
    EXPECT_EQ((std::vector<int>{kViewMonth, kViewTasks, kViewContacts, kViewSearch, kViewWeek}),
              std::vector<int>(history, history + n));
}

TEST(CViewManager, BackWalksTheHistoryNewestFirst)
{
    SevenViews v;
    // Today is left twice, and its second leaving moves it behind Week. That is why three steps
    // back are possible here and not four.
    for (int id : {kViewToday, kViewAgenda, kViewWeek, kViewToday, kViewMonth})
        v.manager.SwitchToView(id, true);
    // History: Agenda, Week, Today (oldest first); current Month.
    ASSERT_TRUE(v.manager.GoBack(false));
    EXPECT_EQ(kViewToday, v.manager.GetCurrentViewId());
    ASSERT_TRUE(v.manager.GoBack(false));
    // Going back does not put the view left into the history. If it did, this second step would
    // return to Month instead of going on to Week.
    EXPECT_EQ(kViewWeek, v.manager.GetCurrentViewId());
    ASSERT_TRUE(v.manager.GoBack(false));
    EXPECT_EQ(kViewAgenda, v.manager.GetCurrentViewId());
    // The history is used up after three steps; a further one reports false and the current view
    // stays.
    EXPECT_FALSE(v.manager.GoBack(false));
    EXPECT_EQ(kViewAgenda, v.manager.GetCurrentViewId());
}

// A view that records what it is told and has a plain window once activated.
class RecordingView : public CViewBase {
public:
    RecordingView(int id, int mask)
    {
        m_viewId = id;
        m_interestMask = mask;
    }
    // The window is made on the first activation and kept for later ones. It is 10 by 10 and
    // starts hidden, as WS_VISIBLE is not set; the repaint test below counts on that size.
    bool Activate(HWND parent) override
    {
        if (m_withWindow && !GetHwnd())
            CreateWnd(L"Tvl.TestView", L"", WS_CHILD, 0, 0, 0, 10, 10, parent, 0, nullptr, 0,
                      nullptr);
        return CViewBase::Activate(parent);
    }
    // Keeps the arguments as they came and does not call the base class, so a test sees exactly
    // what the manager passed on.
    void OnDataChanged(int folder, int oid, int message) override
    {
        changes.push_back({folder, oid, message});
    }
    void OnCurrentDateChanged(double date) override { dates.push_back(date); }

    struct Change {
        int folder, oid, message;
    };
    std::vector<Change> changes;
    std::vector<double> dates;
    // Set to false before the first switch for a view that has no window of its own; a test then
    // needs no main window either.
    bool m_withWindow = true;
};

TEST(CViewManager, ItemChangesReachTheViewsInterestedInTheirFolder)
{
    // The second argument is a mask of the kinds of items a view wants. Mask 7 hears all three
    // kinds, 2 just the tasks and 1 just the contacts.
    RecordingView calendar(kViewAgenda, 7), tasks(kViewTasks, 2), contacts(kViewContacts, 1);
    CViewManager manager;
    manager.AddView(&calendar);
    manager.AddView(&tasks);
    manager.AddView(&contacts);

    // Folder 9 matches neither mask 2 nor mask 1 and reaches the calendar view alone; 13 also
    // matches 2, and 10 also matches 1. Folder 102 matches no bit, so even mask 7 gets three
    // changes out of four.
    manager.NotifyItemChange(9, 100, 0x8100);
    manager.NotifyItemChange(13, 101, 0x8101);
    manager.NotifyItemChange(10, 102, 0x8102);
    manager.NotifyItemChange(102, 103, 0x8100); // infrared: no view

    ASSERT_EQ(3u, calendar.changes.size());
    ASSERT_EQ(1u, tasks.changes.size());
    EXPECT_EQ(101, tasks.changes[0].oid);
    EXPECT_EQ(0x8101, tasks.changes[0].message);
    ASSERT_EQ(1u, contacts.changes.size());
    EXPECT_EQ(10, contacts.changes[0].folder);
}

TEST(CViewManager, CurrentDateIsAWholeDayAndTheCurrentViewHearsTheDateAsGiven)
{
    RecordingView view(kViewWeek, 7);
    view.m_withWindow = false;
    CViewManager manager;
    manager.AddView(&view);
    manager.SwitchToView(kViewWeek, false);

    // The fraction is the time of day: 39500.75 is 18:00 on day 39500 and is cut to the whole day.
    // The false means that the view is not told.
    manager.SetCurrentDate(39500.75, false);
    EXPECT_EQ(39500.0, manager.GetCurrentDate());
    EXPECT_TRUE(view.dates.empty());
    // The manager keeps 39501 while the view gets 39501.5, so a view can still use the time that
    // the manager drops.
    manager.SetCurrentDate(39501.5, true);
    EXPECT_EQ(39501.0, manager.GetCurrentDate());
    EXPECT_EQ(std::vector<double>{39501.5}, view.dates);

    // Same day: nothing; a new day: the date follows and the view is told.
    manager.OnTimeChanged(WholeDay(DateToday()) + 0.5);
    // The current date is 39501 at this point, yet today's noon tells the view nothing. A new day
    // is therefore not judged by comparing the clock with the current date.
    EXPECT_EQ(1u, view.dates.size());
    manager.OnTimeChanged(WholeDay(DateToday()) + 1.25);
    EXPECT_EQ(WholeDay(DateToday()) + 1.0, manager.GetCurrentDate());
    EXPECT_EQ(2u, view.dates.size());
}

// An Agenda and a Week view on a main window of their own.
struct TwoViews {
    // The style decides what can be tested: a hidden parent is enough for sizes and focus, but
    // update regions need one with WS_VISIBLE.
    explicit TwoViews(DWORD style)
        : parent(CreateWindowExW(0, L"STATIC", L"", style, 0, 0, 100, 100, nullptr, nullptr,
                                 nullptr, nullptr))
    {
        manager.SetMainWindow(parent);
        manager.AddView(&a);
        manager.AddView(&b);
    }

    // Each test destroys this window at its end, and the views' child windows go with it while the
    // view objects are still alive.
    HWND parent;
    RecordingView a{kViewAgenda, 7};
    RecordingView b{kViewWeek, 7};
    CViewManager manager;
};

TEST(CViewManager, ShowingAViewFocusesItAndHidesTheOthers)
{
    TwoViews views(WS_POPUP);
    // The names bind to the members in the order of their declaration, so moving a member of
    // TwoViews changes what they refer to.
    auto& [parent, a, b, manager] = views;

    manager.SwitchToView(kViewAgenda, false);
    manager.SwitchToView(kViewWeek, true);
    ASSERT_NE(nullptr, a.GetHwnd());
    ASSERT_NE(nullptr, b.GetHwnd());
    // The parent stays hidden: look at the views' own visibility.
    auto shown = [](HWND w) { return (GetWindowLongPtrW(w, GWL_STYLE) & WS_VISIBLE) != 0; };
    EXPECT_FALSE(shown(a.GetHwnd()));
    EXPECT_TRUE(shown(b.GetHwnd()));
    EXPECT_EQ(b.GetHwnd(), manager.GetCurrentViewWindow());
    // The view shown is also written to the options as the last one; a view without a window is
    // not, as a later test checks.
    EXPECT_EQ(kViewWeek, GetOptions()->App.ViewLast.GetValue());

    // A new size of the main window reaches the hidden view too.
    MoveWindow(parent, 0, 0, 180, 140, FALSE);
    manager.FitViewsToParent();
    // A WS_POPUP window without a border has a client area as large as itself, so 180 by 140 is
    // expected in both views exactly.
    for (HWND view : {a.GetHwnd(), b.GetHwnd()}) {
        RECT client{};
        GetClientRect(view, &client);
        EXPECT_EQ(180, client.right);
        EXPECT_EQ(140, client.bottom);
    }
    DestroyWindow(parent);
}

// The view left is hidden without the main window painting again where the
// new view stands: only what the new view leaves uncovered is repainted.
TEST(CViewManager, ASwitchRepaintsOnlyWhatTheNewViewLeavesUncovered)
{
    // The width given to the Week window, and the part of the parent that should then need
    // painting.
    struct Case {
        int newWidth;
        RECT dirty;
    };
    // Agenda's window is 10 wide. A Week window of 10 covers it and nothing is left to repaint;
    // one of 6 leaves the columns from 6 to 10.
    for (const Case& c : {Case{10, RECT{}}, Case{6, RECT{6, 0, 10, 10}}}) {
        TwoViews views(WS_POPUP | WS_VISIBLE);
        auto& [parent, a, b, manager] = views;
        // This first switch creates the Week window, so that it can be resized while it is in
        // place. The size has to survive the switches that follow, as the expected rectangle
        // depends on it.
        manager.SwitchToView(kViewWeek, false);
        MoveWindow(b.GetHwnd(), 0, 0, c.newWidth, 10, FALSE);
        manager.SwitchToView(kViewAgenda, true);
        // Paints whatever is pending now. Otherwise the areas left over from setting up would be
        // counted as the work of the switch below.
        RedrawWindow(parent, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);

        manager.SwitchToView(kViewWeek, true);
        RECT dirty{};
        // FALSE leaves the background alone. With nothing to update the rectangle comes back all
        // zero, which equals the RECT{} of the first case.
        GetUpdateRect(parent, &dirty, FALSE);
        EXPECT_TRUE(EqualRect(&c.dirty, &dirty))
            << c.newWidth << ": " << dirty.left << "," << dirty.top << "," << dirty.right << ","
            << dirty.bottom;
        DestroyWindow(parent);
    }
}

TEST(CViewManager, MessagesForAViewWithoutAWindowAreDropped)
{
    RecordingView view(kViewTasks, 2);
    view.m_withWindow = false;
    CViewManager manager;
    manager.AddView(&view);
    manager.SwitchToView(kViewTasks, false);
    EXPECT_EQ(kViewTasks, manager.GetCurrentViewId());

    // A view that shows nothing is not remembered as the one shown last.
    EXPECT_NE(kViewTasks, GetOptions()->App.ViewLast.GetValue());
    manager.PostToCurrentView(WM_APP + 77, 1, 2);
    MSG msg;
    // Posting to a null window would put the message into this thread's own queue, where a peek
    // without a window finds it. An empty queue shows that the manager did not post at all.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_APP + 77, WM_APP + 77, PM_REMOVE));
}

TEST(CViewManager, ViewListInDisplayOrder)
{
    SevenViews v;
    v.manager.ApplyViewOrderText(0, L"8,2");
    // GetViewList allocates the array and the caller frees it with LocalFree, after each
    // successful call.
    ViewListEntry* list = nullptr;
    int current = -1;
    // The result counts the views that are on, 2 here, but the array also holds those that are
    // off: list[2] is read below and is Agenda with enabled 0. The count is therefore not the
    // length of the array.
    EXPECT_EQ(2, v.manager.GetViewList(&current, &list, false));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(kViewTasks, list[0].viewId);
    EXPECT_EQ(1, list[0].enabled);
    EXPECT_EQ(kViewAgenda, list[2].viewId);
    EXPECT_EQ(0, list[2].enabled);
    LocalFree(list);
    EXPECT_EQ(7, v.manager.GetViewList(nullptr, &list, true));
    LocalFree(list);
    // Without a place to put the list nothing is allocated, and the result is 0 although seven
    // views exist.
    EXPECT_EQ(0, v.manager.GetViewList(nullptr, nullptr, true));
}

TEST(ViewIds, KeysAreComparedIgnoringCase)
{
    struct Case {
        const wchar_t* key;
        int id;
    };
    // The whole key has to match: "weeks" gives 0 although it begins with a known key. Zero is
    // also the answer for empty and null text, so it is no view's id.
    const Case cases[] = {{L"agenda", 1},   {L"TODAY", 2},  {L"Week", 3},    {L"hrweek", 4},
                          {L"hrday", 5},    {L"month", 6},  {L"year", 7},    {L"Tasks", 8},
                          {L"contacts", 9}, {L"notes", 10}, {L"search", 11}, {L"Calendar", 12},
                          {L"weeks", 0},    {L"", 0},       {nullptr, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.id, ViewIdFromKey(c.key)) << (c.key ? c.key : L"null");
    // The other direction gives text even for an id without a view: an empty key, or "<>" for a
    // name and a title. Callers can print the result without a null check.
    EXPECT_STREQ(L"contacts", ViewKeyFromId(9));
    EXPECT_STREQ(L"", ViewKeyFromId(13));
    EXPECT_STREQ(L"<>", ViewNameFromId(13));
    EXPECT_STREQ(L"<>", ViewTitleFromId(0));
}

using tarvel::test::EnglishTexts;

// Reads by position, not by command id, so it works for pop-ups too. Text beyond 63 characters is
// cut, and a position without an item gives an empty string.
std::wstring ItemText(HMENU menu, int index)
{
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(index), text, 64, MF_BYPOSITION);
    return text;
}

TEST(CViewManager, NamesAndCountsOfTheSwitchedOnViews)
{
    EnglishTexts texts;
    SevenViews v;
    v.manager.ApplyViewOrderText(0, L"8,2,6");
    v.manager.SwitchToView(kViewToday, false);
    // The step counted from the current view: 0 is the view itself, 1 the next and -1 the
    // previous.
    struct Case {
        int which;
        const wchar_t* name;
    };
    // In the order 8,2,6 with Today current, the next is Month and the previous Tasks. A step of 2
    // or -2 gives null even though three views are on.
    const Case cases[] = {
        {0, L"Today"}, {1, L"Month"}, {-1, L"Tasks"}, {2, nullptr}, {-2, nullptr}};
    for (const Case& c : cases) {
        const wchar_t* name = v.manager.GetViewName(c.which);
        if (!c.name)
            EXPECT_EQ(nullptr, name) << c.which;
        else
            EXPECT_STREQ(c.name, name) << c.which;
    }
    EXPECT_EQ(3, v.manager.CountViews(false));
    EXPECT_EQ(7, v.manager.CountViews(true));

    CViewManager empty;
    EXPECT_EQ(nullptr, empty.GetViewName(1));
    EXPECT_EQ(0, empty.CountViews(true));
}

TEST(CViewManager, TheMenuBarsLeftKeyStepsOnAndItsRightKeyHoldsOptionsAndExit)
{
    EnglishTexts texts;
    SevenViews v;
    ToggleSetting& viewMenu = GetOptions()->App.ViewMenu;
    // The options object is shared with other tests, so the value found here is set again at the
    // end.
    int saved = viewMenu.GetValue();
    viewMenu.SetValue(0);
    v.manager.SwitchToView(kViewToday, false);

    MenuBarRecord bar;
    // Of the three flags the first marks the category filter as on in the text, the second leaves
    // out the filter sub-menu, and the third builds the short bar with its left key alone.
    ASSERT_TRUE(v.manager.BuildMenuBar(&bar, false, false, false));
    ASSERT_EQ(2, GetMenuItemCount(bar.bar));
    EXPECT_EQ(L"Agenda", ItemText(bar.bar, 0));
    EXPECT_EQ(11001u, GetMenuItemID(bar.bar, 0));
    EXPECT_EQ(L"Menu", ItemText(bar.bar, 1));
    // The pop-ups hang in the bar, so DestroyMenu on the bar frees them as well. The handles in
    // the record are stale from then on until the next BuildMenuBar fills it again.
    EXPECT_EQ(bar.rightPopup, GetSubMenu(bar.bar, 1));
    ASSERT_EQ(4, GetMenuItemCount(bar.rightPopup));
    EXPECT_EQ(0u, GetMenuItemID(bar.rightPopup, 0)); // the separator the views fill above
    EXPECT_EQ(10003u, GetMenuItemID(bar.rightPopup, 1));
    EXPECT_EQ(bar.subMenu, GetSubMenu(bar.rightPopup, 2));
    EXPECT_EQ(L"Filter by category", ItemText(bar.rightPopup, 2));
    EXPECT_EQ(10000u, GetMenuItemID(bar.rightPopup, 3));
    DestroyMenu(bar.bar);

    ASSERT_TRUE(v.manager.BuildMenuBar(&bar, true, false, false));
    EXPECT_EQ(L"Filter by category (on)", ItemText(bar.rightPopup, 2));
    DestroyMenu(bar.bar);
    ASSERT_TRUE(v.manager.BuildMenuBar(&bar, false, true, false));
    EXPECT_EQ(nullptr, bar.subMenu);
    EXPECT_EQ(3, GetMenuItemCount(bar.rightPopup));
    DestroyMenu(bar.bar);

    // The list views' short bar: the left key only, which opens the view
    // list when App.ViewMenu is on.
    viewMenu.SetValue(1);
    ASSERT_TRUE(v.manager.BuildMenuBar(&bar, false, false, true));
    EXPECT_EQ(1, GetMenuItemCount(bar.bar));
    EXPECT_EQ(L"Views", ItemText(bar.bar, 0));
    EXPECT_EQ(11100u, GetMenuItemID(bar.bar, 0));
    EXPECT_EQ(nullptr, bar.rightPopup);
    DestroyMenu(bar.bar);
    EXPECT_FALSE(v.manager.BuildMenuBar(nullptr, false, false, false));

    viewMenu.SetValue(0);
    CViewManager empty;
    ASSERT_TRUE(empty.BuildMenuBar(&bar, false, false, true));
    // Without views there is no next one to name, so the key gets a general text.
    EXPECT_EQ(L"Next", ItemText(bar.bar, 0));
    DestroyMenu(bar.bar);
    viewMenu.SetValue(saved);
}

TEST(CViewManager, MoveCurrentDateStepsByDaysAndTellsNoView)
{
    RecordingView view(kViewToday, 7);
    view.m_withWindow = false;
    CViewManager manager;
    manager.AddView(&view);
    manager.SwitchToView(kViewToday, false);
    manager.SetCurrentDate(39500, false);
    // The step is added to the manager's current date: 39500 + 3 is 39503, and then -10 gives
    // 39493. A null manager is accepted and nothing happens.
    MoveCurrentDate(&manager, 3);
    EXPECT_EQ(39503.0, manager.GetCurrentDate());
    MoveCurrentDate(&manager, -10);
    EXPECT_EQ(39493.0, manager.GetCurrentDate());
    MoveCurrentDate(nullptr, 1);
    EXPECT_TRUE(view.dates.empty());
}

// A view that counts how often its filter is applied.
class FilterCountingView : public CViewBase {
public:
    FilterCountingView() { m_viewId = kViewAgenda; }
    // The base class is not called, so the count stands for requests from the manager and no real
    // filtering takes place.
    void ApplyFilter() override { ++applied; }
    int applied = 0;
};

class HourStepTest : public tarvel::test::WorkCategoryTest {
protected:
    void SetUp() override
    {
        WorkCategoryTest::SetUp();
        manager.AddView(&view);
        manager.SwitchToView(kViewAgenda, false);
    }

    FilterCountingView view;
    CViewManager manager;
};

TEST_F(HourStepTest, TheTimeWindowsAreAppliedAgainOnEveryFullHour)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Keeps today's date in every time, so that the hour and minute alone differ between calls and
    // no change of day mixes in.
    auto at = [&](int hour, int minute) {
        return DateFromParts(now.wMonth, now.wDay, now.wYear, hour, minute);
    };
    manager.OnTimeChanged(at(13, 0));
    EXPECT_EQ(0, view.applied); // no time windows

    HideWork();
    struct Case {
        int hour, minute;
        int applied;
    };
    // Minute 0 is what counts: 13:00 and 0:00 apply the filter once each, 13:01 and 23:59 do not.
    // The count is reset for each row, so the rows do not add up.
    const Case cases[] = {{13, 0, 1}, {13, 1, 0}, {0, 0, 1}, {23, 59, 0}};
    for (const Case& c : cases) {
        view.applied = 0;
        manager.OnTimeChanged(at(c.hour, c.minute));
        EXPECT_EQ(c.applied, view.applied) << c.hour << ":" << c.minute;
    }
    EXPECT_TRUE(view.IsTimeWindowFilterOn());
}

TEST_F(HourStepTest, AViewsDaysAreAskedOfTheAppointmentCacheForTheMainWindow)
{
    tarvel::test::MessageWindow main;
    // The request finds the cache through this shared connection. It is cleared again below,
    // before the fixture's connection object goes.
    SetPimConnection(&connection);
    manager.SetMainWindow(main.Get());
    view.RequestDayLoad();
    MSG answer{};
    EXPECT_TRUE(tarvel::test::WaitForMessage(main.Get(), WM_APPTS_LOADED, &answer));
    int today = WholeDay(DateToday());
    // The answer carries the first and the last day loaded. This view does not choose its days, so
    // both are today.
    EXPECT_EQ(today, static_cast<int>(answer.wParam));
    EXPECT_EQ(today, static_cast<int>(answer.lParam));
    SetPimConnection(nullptr);
}

} // namespace

// The workers of all views end in one place before any view goes; a view
// whose loader does not end keeps its worker's lock and events, and the
// others end all the same.
TEST(CViewManager, StoppingTheWorkersEndsEveryViewAndKeepsTheOneWhoseLoaderDidNotEnd)
{
    tarvel::test::HeldLoadView held(kViewAgenda);
    tarvel::test::HeldLoadView idle(kViewTasks);
    CViewManager manager;
    manager.AddView(&held);
    manager.AddView(&idle);
    // One worker is started without a load and the other is held inside one, so a single stop
    // meets both outcomes.
    ASSERT_TRUE(idle.GetWorker().Start(&idle));
    ASSERT_TRUE(held.StartHeldLoad());

    // False because one loader outlasted the limit. The idle view comes second in the list and is
    // still stopped, so the failure of the first does not end the round.
    EXPECT_FALSE(manager.StopViewWorkers(200));
    EXPECT_FALSE(idle.GetWorker().IsStarted());
    EXPECT_FALSE(idle.GetWorker().IsAbandoned());
    EXPECT_TRUE(held.GetWorker().IsAbandoned());
    EXPECT_TRUE(held.GetWorker().IsLoaderRunning());

    // The kept block still serves the loader: it ends once let go, and its
    // lock is free again.
    held.Release();
    EXPECT_TRUE(tarvel::test::WaitFor([&] { return !held.GetWorker().IsLoaderRunning(); },
                                      tarvel::test::kStateWaitMs));
    // The temporary takes the lock and gives it back at the end of the statement. It can own it
    // only if the loader has let go.
    EXPECT_TRUE(ViewLock::Painter(held.GetViewLock()).Owns());
    // With the held loader ended nothing is left to wait for, and the same call now succeeds.
    EXPECT_TRUE(manager.StopViewWorkers(200));
}
