/*
 * Runs the Search view against a fresh store under a real main window and checks its text box,
 * result list, options, layout and painting. The test thread gives commands and pumps window
 * messages while the view's loader thread runs LoadData; the two meet in atomic counters and in
 * the view's lock. A search therefore has to be awaited through its finished count before its rows
 * are read. The view's subclass records what Enter opens and can hold a search at a chosen step,
 * which makes stopping one in the middle repeatable. The options and colours the tests change are
 * shared, so they are put back afterwards.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <aygshell.h>
#include <deviceprofile.h>

#include "Views/base/CViewManager.h"
#include "Views/search/CView_Search.h"
#include "Views/base/ViewIds.h"
#include "Views/base/ViewServices.h"
#include "core/AppMessages.h"
#include "core/CMemoryDC.h"
#include "core/GdiHolders.h"
#include "pim/PimEnvironment.h"
#include "pim/PimItem.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "tests/Views/ViewTestSupport.h"
#include "tests/Views/SearchTestItems.h"
#include "tests/pim/PimTestFixture.h"

namespace tarvel::test {
namespace {

// Counts the calls of the navigateBack service. It stands at namespace scope so that the lambda in
// SetUp reaches it without a capture.
std::atomic<int> g_navigatedBack{0};

// The Search view with what Enter opens recorded, and a search that can be
// held at one of its steps until the user stops it.
class RecordingSearch : public CView_Search {
public:
    // One item opened by Enter. A card has no date, so both its times are 0.
    struct Opened {
        std::wstring what;
        CEOID oid;
        double date;
        double occurrence;
    };
    std::vector<Opened> opened;
    // Loads that have ended, stopped ones included; WaitForSearches compares against it.
    std::atomic<int> searches{0};
    // The step at which the search waits for its stop; 0 never.
    std::atomic<int> pauseAt{0};
    // Calls of SearchGoesOn, counted only while pauseAt is above 0. The hold needs an exact match,
    // so a second hold in one test must start again from 0.
    std::atomic<int> steps{0};
    // Set by the loader once it is held and not cleared by this class; a test that holds a second
    // search clears it first.
    std::atomic<bool> paused{false};

    using CView_Search::OnCommand;
    using CView_Search::OnHotKey;
    using CView_Search::OnInitMenuPopup;
    using CView_Search::OnKeyDown;
    using CView_Search::OnSize;

    // Counts after the base call has returned, so a waiter that sees the new number knows the load
    // is over and not merely begun.
    bool LoadData() override
    {
        bool result = CView_Search::LoadData();
        ++searches;
        return result;
    }

protected:
    // Kind 1 is recorded as an appointment and every other kind as a task.
    void OpenItemDetails(CEOID oid, int kind, double date, double occurrence) override
    {
        opened.push_back({kind == 1 ? L"appointment" : L"task", oid, date, occurrence});
    }
    void OpenContactCard(CEOID oid) override { opened.push_back({L"card", oid, 0, 0}); }
    // Passes the base's answer on, except at the step named by pauseAt. With 7, six calls go
    // straight through and the seventh waits here on the loader's thread.
    bool SearchGoesOn() override
    {
        bool goOn = CView_Search::SearchGoesOn();
        if (pauseAt > 0 && ++steps == pauseAt) {
            paused = true;
            DWORD begin = GetTickCount();
            // Each poll overwrites the answer, so a stop that comes during the hold is returned
            // from this same step. If none comes within kStateWaitMs the answer is still true and
            // the search continues, which keeps a failing test from hanging.
            while ((goOn = CView_Search::SearchGoesOn()) && GetTickCount() - begin < kStateWaitMs)
                Sleep(5);
        }
        return goOn;
    }
};

// A Search view over a fresh store, shown under a main window with its
// worker running.
class SearchViewTest : public PimTest {
protected:
    // The connection, options and services are in place before SwitchToView creates and activates
    // the view. The clock stands at 20 March 2030, so the appointments on the 21st lie one day
    // ahead.
    void SetUp() override
    {
        ASSERT_TRUE(LoadDeviceProfileFromText(L"Device.Clock=2030-03-20 12:00\n"));
        PimTest::SetUp();
        SetPimConnection(&connection);
        SetPimEnvironment(GetOptions(), nullptr);
        ASSERT_TRUE(SHInitExtraControls());
        SearchOptions& o = GetOptions()->Search;
        // The options outlive the fixture, so their values are kept here and written back in
        // TearDown.
        m_saved[0] = o.Type.GetValue();
        m_saved[1] = o.Items.GetValue();
        m_saved[2] = o.FutureOnly.GetValue();
        // Type 0 is "contains" and Items 7 is all kinds, the values the menu test reads back. With
        // future-only off, items before the fixed clock count too, such as the changed occurrence
        // of 11 March.
        o.Type.SetValue(0);
        o.Items.SetValue(7);
        o.FutureOnly.SetValue(0);
        ViewServices services;
        services.navigateBack = [] { ++g_navigatedBack; };
        SetViewServices(services);
        g_navigatedBack = 0;
        m_main = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 268, nullptr,
                                 nullptr, nullptr, nullptr);
        manager.SetMainWindow(m_main);
        manager.AddView(&view);
        const int order[] = {kViewSearch};
        manager.SetViewOrder(0, order, 1);
        ASSERT_TRUE(manager.SwitchToView(kViewSearch, false));
        ASSERT_TRUE(view.GetHwnd());
        ASSERT_TRUE(view.GetResultList().GetHwnd());
        ASSERT_TRUE(view.GetEditBox());
    }
    // The view is left and its worker stopped before the window, the options and the connection
    // go, because a running load could still use them.
    void TearDown() override
    {
        view.SetActive(false, nullptr);
        view.GetWorker().Stop();
        DestroyWindow(m_main);
        SetViewServices(ViewServices{});
        SearchOptions& o = GetOptions()->Search;
        o.Type.SetValue(m_saved[0]);
        o.Items.SetValue(m_saved[1]);
        o.FutureOnly.SetValue(m_saved[2]);
        SetPimEnvironment(nullptr, nullptr);
        SetPimConnection(nullptr);
        PimTest::TearDown();
        LoadDeviceProfileFromText(L"");
    }

    std::wstring EditText()
    {
        wchar_t text[256] = {};
        GetWindowTextW(view.GetEditBox(), text, 256);
        return text;
    }
    // Types the text and gives the search command, as the menu does; waits
    // until the search ran when one starts.
    void SearchFor(const std::wstring& text, bool wait = true)
    {
        SetWindowTextW(view.GetEditBox(), text.c_str());
        // Read before the command: the loader may finish before the wait begins, and a later
        // reading would then wait for a search that never comes. The wait takes the next load to
        // end as its own, so no earlier search may still be running.
        int before = view.searches;
        view.OnCommand(kSearchCmdStart, nullptr, 0);
        if (wait)
            WaitForSearches(before + 1);
    }
    // Pumps instead of sleeping, so the view's messages are handled while the loader works. A
    // timeout is reported but does not end the test; the last pump handles what the search left in
    // the queue.
    void WaitForSearches(int count)
    {
        DWORD begin = GetTickCount();
        while (view.searches < count && GetTickCount() - begin < kStateWaitMs)
            PumpMessages(20);
        EXPECT_GE(view.searches, count) << "the search did not run";
        PumpMessages(50);
    }
    // Subjects (and contacts' file-as names) listed, in order.
    std::vector<std::wstring> Rows()
    {
        // The loader changes the same list, so the painter's lock is held for the whole walk and
        // released on return.
        std::vector<std::wstring> rows;
        ViewLock::Painter lock(view.GetViewLock());
        EXPECT_TRUE(lock.Owns());
        for (ListEntry* e = view.GetEntries().Head(); e; e = e->next) {
            wchar_t title[256] = {};
            static_cast<PimItem*>(e->item)->GetTitle(title, 256);
            rows.push_back(title);
        }
        return rows;
    }

    EnglishTexts texts;
    RecordingSearch view;
    // Declared after the view and so destroyed before it, since AddView gave the manager the
    // view's address.
    CViewManager manager;
    HWND m_main = nullptr;

private:
    // Type, Items and FutureOnly, in that order.
    int m_saved[3] = {};
};

TEST_F(SearchViewTest, TextIsTrimmedUpperCasedAndCutAndBlanksKeepTheResults)
{
    SaveAppointment(L"Quarterly review", Day(2030, 3, 21, 9), Day(2030, 3, 21, 10));
    SearchFor(L"Review  ");
    EXPECT_EQ(EditText(), L"Review");
    DWORD start = 0, end = 0;
    // Start and end both at 6, the length of "Review", mean a caret behind the last letter with
    // nothing selected.
    SendMessageW(view.GetEditBox(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 6u);
    EXPECT_EQ(end, 6u);
    // Only the text searched for is upper-cased; the box keeps the case as typed.
    EXPECT_EQ(view.GetSearchText(), L"REVIEW");
    EXPECT_TRUE(view.IsSearchActive());
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Quarterly review"}));

    // Blanks only: nothing starts and the results stay.
    const int searches = view.searches;
    // Called without waiting, since a wait for a search that must not start would end in a
    // failure. The pump below gives a wrongly started one time to show.
    SearchFor(L"   ", false);
    PumpMessages(100);
    EXPECT_EQ(view.searches, searches);
    EXPECT_EQ(EditText(), L"");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Quarterly review"}));

    // Hundreds of characters: the first 63 are searched, the box is cut.
    SearchFor(std::wstring(300, L'q'));
    EXPECT_EQ(EditText(), std::wstring(63, L'q'));
    EXPECT_EQ(view.GetSearchText(), std::wstring(63, L'Q'));
    EXPECT_TRUE(Rows().empty());

    // One character finds what holds it.
    SearchFor(L"q");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Quarterly review"}));
}

TEST_F(SearchViewTest, EnterOpensTheSelectedHitAndArrowsMoveBetweenEditAndList)
{
    CEOID appointment = SaveAppointment(L"Dentist", Day(2030, 3, 21, 9), Day(2030, 3, 21, 10),
                                        L"Bring the insurance card");
    CEOID task = SaveSearchTask(connection, L"Renew insurance");
    CEOID contact = SaveSearchContact(connection, L"Insurance, Bob");
    // The appointment is found by its additional text, as "Dentist" does not hold the word. Hits
    // come as appointment, task, contact, which the indexes below rely on.
    SearchFor(L"insurance");
    ASSERT_EQ(Rows().size(), 3u);

    // Down in the edit box goes to the first result.
    SetFocus(view.GetEditBox());
    SendMessageW(view.GetEditBox(), WM_KEYDOWN, VK_DOWN, 0);
    PumpMessages(50);
    EXPECT_EQ(GetFocus(), view.GetResultList().GetHwnd());

    // Enter opens the selected row and Down moves on. The third Down finds no further row and must
    // leave the selection on the last one.
    for (int i = 0; i < 3; ++i) {
        view.OnKeyDown(VK_RETURN, 0);
        view.OnKeyDown(VK_DOWN, 0);
    }
    ASSERT_EQ(view.opened.size(), 3u);
    EXPECT_EQ(view.opened[0].what, L"appointment");
    EXPECT_EQ(view.opened[0].oid, appointment);
    EXPECT_EQ(view.opened[0].date, Day(2030, 3, 21, 9));
    EXPECT_EQ(view.opened[1].what, L"task");
    EXPECT_EQ(view.opened[1].oid, task);
    EXPECT_EQ(view.opened[2].what, L"card");
    EXPECT_EQ(view.opened[2].oid, contact);

    // Up on the first result goes back to the edit box.
    view.OnKeyDown(VK_UP, 0);
    // From the third row two presses reach the first with the focus still in the list; only the
    // third press leaves it.
    view.OnKeyDown(VK_UP, 0);
    EXPECT_NE(GetFocus(), view.GetEditBox());
    view.OnKeyDown(VK_UP, 0);
    PumpMessages(50);
    EXPECT_EQ(GetFocus(), view.GetEditBox());

    // Without results Down stays in the edit box.
    view.OnCommand(kSearchCmdClear, nullptr, 0);
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(view.IsSearchActive());
    SendMessageW(view.GetEditBox(), WM_KEYDOWN, VK_DOWN, 0);
    PumpMessages(50);
    EXPECT_EQ(GetFocus(), view.GetEditBox());
}

TEST_F(SearchViewTest, EnterDuringASearchStopsItAndTheNextSearchShowsNoStaleRows)
{
    for (int i = 0; i < 8; ++i)
        SaveAppointment((L"Match " + std::to_wstring(i)).c_str(), Day(2030, 3, 21, 8 + i),
                        Day(2030, 3, 21, 9 + i));
    SaveSearchTask(connection, L"Match task");
    SaveSearchTask(connection, L"Other task");

    // The search waits at its seventh step until Enter stops it.
    view.pauseAt = 7;
    int before = view.searches;
    SearchFor(L"match", false);
    DWORD begin = GetTickCount();
    // Pumps until the loader reports that it is held, so that Enter surely meets a search in
    // progress.
    while (!view.paused && GetTickCount() - begin < kStateWaitMs)
        PumpMessages(10);
    ASSERT_TRUE(view.paused);
    SendMessageW(view.GetHwnd(), WM_SEARCH_ENTER, 0, 0);
    // A stopped search also returns from LoadData and is counted, so the same wait serves here.
    WaitForSearches(before + 1);
    const std::vector<std::wstring> partial = Rows();
    // Rows found before the stop stay listed, three of the nine matches, while the search text is
    // dropped.
    EXPECT_EQ(partial, (std::vector<std::wstring>{L"Match 0", L"Match 1", L"Match 2"}));
    EXPECT_EQ(view.GetSearchText(), L"");

    // A new search lists each of its hits once and nothing of the old one.
    view.pauseAt = 0;
    SearchFor(L"task");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Match task", L"Other task"}));
    SearchFor(L"match");
    std::vector<std::wstring> rows = Rows();
    // Eight appointments and "Match task". The set has the same size only if no title is listed
    // twice.
    EXPECT_EQ(rows.size(), 9u);
    EXPECT_EQ(std::set<std::wstring>(rows.begin(), rows.end()).size(), rows.size());

    // Clear in the middle of a search stops it before the rows go.
    view.steps = 0;
    // The first hold left the count at 7 or more, which would never equal 5, and the old flag
    // would end the wait below at once.
    view.paused = false;
    view.pauseAt = 5;
    before = view.searches;
    SearchFor(L"match", false);
    begin = GetTickCount();
    while (!view.paused && GetTickCount() - begin < kStateWaitMs)
        PumpMessages(10);
    ASSERT_TRUE(view.paused);
    view.OnCommand(kSearchCmdClear, nullptr, 0);
    // Checked without pumping: the loader must have ended by the time the command returns, or it
    // could add rows after the clearing.
    EXPECT_FALSE(view.GetWorker().IsLoaderRunning());
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(view.IsSearchActive());
    // The rows are read again once the stopped load is counted and its messages are handled, to
    // catch any that arrive late.
    WaitForSearches(before + 1);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(SearchViewTest, TextsTypedFasterThanTheLoaderEndWithTheLastOnesRows)
{
    SaveSearchTask(connection, L"Alpha");
    SaveSearchTask(connection, L"Beta");
    SaveSearchTask(connection, L"Alphabet");
    // The finished loads are not counted here, because a search overtaken by the next text need
    // not run to its end.
    for (const wchar_t* text : {L"a", L"al", L"b", L"be", L"alpha"})
        SearchFor(text, false);
    DWORD begin = GetTickCount();
    std::vector<std::wstring> rows;
    while (GetTickCount() - begin < kStateWaitMs) {
        PumpMessages(50);
        // An idle loader may only be between two texts: "b" would list Beta and Alphabet. So the
        // loop goes on until the rows are those of the last text or time runs out.
        if (view.GetWorker().IsLoaderRunning())
            continue;
        rows = Rows();
        if (rows == std::vector<std::wstring>{L"Alpha", L"Alphabet"})
            break;
    }
    EXPECT_EQ(rows, (std::vector<std::wstring>{L"Alpha", L"Alphabet"}));
}

TEST_F(SearchViewTest, ADeletedItemLeavesEveryRowAnEditedOneKeepsItsRow)
{
    CEOID series = SaveWeekly(L"Weekly sync", Day(2030, 3, 4, 9), Day(2030, 3, 4, 10), 5);
    ASSERT_TRUE(RenameOccurrence(connection, series, Day(2030, 3, 11, 9), L"Weekly sync, moved"));
    CEOID task = SaveSearchTask(connection, L"Sync notes");
    SearchFor(L"sync");
    ASSERT_EQ(Rows().size(), 3u) << "the series, its changed occurrence and the task";

    view.OnDataChanged(kFolderTasks, static_cast<int>(task), PIM_ITEM_CHANGED_LOCAL);
    EXPECT_EQ(Rows().size(), 3u);
    // A single notice with the series' id takes away both the series and its changed occurrence.
    view.OnDataChanged(kFolderCalendar, static_cast<int>(series), PIM_ITEM_DELETED_LOCAL);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Sync notes"}));
}

TEST_F(SearchViewTest, BackEditsTheBoxAndLeavesOnlyFromAnEmptyOne)
{
    // The press's modifier bits, the text expected afterwards and how often the view is expected
    // to be left.
    struct Case {
        const wchar_t* text;
        UINT press;
        const wchar_t* after;
        int left;
    } cases[] = {
        {L"ab", 0, L"a", 0},
        // The press that deletes the last character does not leave.
        {L"a", 0, L"", 0},
        {L"", 0, L"", 1},
        // Held, Back clears the box.
        {L"abc", MOD_HOLD, L"", 0},
    };
    for (const Case& c : cases) {
        g_navigatedBack = 0;
        SetWindowTextW(view.GetEditBox(), c.text);
        // A position beyond the text puts the caret at its end, so Back deletes the last
        // character.
        SendMessageW(view.GetEditBox(), EM_SETSEL, 10, 10);
        SetFocus(view.GetEditBox());
        view.OnHotKey(VK_ESCAPE, c.press, VK_ESCAPE);
        // For "a" the box is already empty when the release arrives, yet that release must not
        // leave. For a box empty from the start, press and release together leave exactly once.
        view.OnHotKey(VK_ESCAPE, c.press | MOD_KEYUP, VK_ESCAPE);
        EXPECT_EQ(EditText(), c.after) << c.text;
        EXPECT_EQ(g_navigatedBack, c.left) << c.text;
    }
    // With the focus on the list Back leaves at once.
    g_navigatedBack = 0;
    SetWindowTextW(view.GetEditBox(), L"text");
    SetFocus(view.GetResultList().GetHwnd());
    view.OnHotKey(VK_ESCAPE, MOD_KEYUP, VK_ESCAPE);
    EXPECT_EQ(g_navigatedBack, 1);
}

// The edit box is hooked: the hook asks for every key, and what it leaves
// still reaches the box itself.
TEST_F(SearchViewTest, TheHookedEditBoxAsksForEveryKeyAndStillTakesTyping)
{
    HWND edit = view.GetEditBox();
    constexpr LRESULT kWanted = DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    // Masked, because an edit control may report further flags of its own.
    EXPECT_EQ(kWanted, SendMessageW(edit, WM_GETDLGCODE, 0, 0) & kWanted);
    SetWindowTextW(edit, L"");
    for (wchar_t ch : std::wstring(L"due"))
        SendMessageW(edit, WM_CHAR, ch, 0);
    // Compared without regard to case; what counts is that the letters get past the hook.
    EXPECT_EQ(0, _wcsicmp(EditText().c_str(), L"due")) << EditText();
}

TEST_F(SearchViewTest, MenuMarksTheOptionsAndItsCommandsChangeThem)
{
    HMENU menu = CreatePopupMenu();
    for (UINT id : {kSearchCmdContains, kSearchCmdBeginsWith, kSearchCmdAppointments,
                    kSearchCmdTasks, kSearchCmdContacts, kSearchCmdAllKinds, kSearchCmdFutureOnly})
        AppendMenuW(menu, MF_STRING, id, L"x");
    // GetMenuState answers an unknown id with all bits set, which would read as checked, so every
    // id asked about must have been appended above.
    auto checked = [&](UINT id) {
        return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    SearchOptions& o = GetOptions()->Search;

    view.OnCommand(kSearchCmdBeginsWith, nullptr, 0);
    view.OnCommand(kSearchCmdTasks, nullptr, 0);
    view.OnCommand(kSearchCmdFutureOnly, nullptr, 0);
    EXPECT_EQ(o.Type.GetValue(), 1);
    EXPECT_EQ(o.Items.GetValue(), 2);
    EXPECT_TRUE(o.FutureOnly.IsOn());
    // The marks are made from the options when the menu opens. The same menu is opened twice, so
    // old marks must also be removed.
    view.OnInitMenuPopup(menu, 0, FALSE);
    EXPECT_TRUE(checked(kSearchCmdBeginsWith));
    EXPECT_FALSE(checked(kSearchCmdContains));
    EXPECT_TRUE(checked(kSearchCmdTasks));
    EXPECT_FALSE(checked(kSearchCmdAllKinds));
    EXPECT_TRUE(checked(kSearchCmdFutureOnly));

    // All kinds leaves future-only as it was.
    view.OnCommand(kSearchCmdAllKinds, nullptr, 0);
    view.OnCommand(kSearchCmdContains, nullptr, 0);
    EXPECT_EQ(o.Items.GetValue(), 7);
    EXPECT_TRUE(o.FutureOnly.IsOn());
    view.OnInitMenuPopup(menu, 0, FALSE);
    EXPECT_TRUE(checked(kSearchCmdAllKinds));
    EXPECT_FALSE(checked(kSearchCmdTasks));
    EXPECT_TRUE(checked(kSearchCmdContains));
    DestroyMenu(menu);
}

TEST_F(SearchViewTest, LayoutFollowsTheViewAndPaintDrawsTheSeparator)
{
    // Activation placed the controls over the whole view.
    RECT viewClient = {};
    GetClientRect(view.GetHwnd(), &viewClient);
    RECT shown = {};
    GetWindowRect(view.GetResultList().GetHwnd(), &shown);
    EXPECT_EQ(shown.right - shown.left, viewClient.right);
    EXPECT_GT(shown.bottom - shown.top, viewClient.bottom / 2);

    view.OnSize(SIZE_RESTORED, 200, 300);
    RECT edit = {};
    GetWindowRect(view.GetEditBox(), &edit);
    // Window rectangles are in screen coordinates; mapping the two corners makes them comparable
    // with the view's own layout.
    MapWindowPoints(nullptr, view.GetHwnd(), reinterpret_cast<POINT*>(&edit), 2);
    EXPECT_EQ(edit.left, 2);
    EXPECT_EQ(edit.top, 2);
    EXPECT_EQ(edit.right, 198) << "the view's width, not the screen's";
    const RECT separator = view.GetSeparator();
    // One free pixel row follows the box, then the separator one pixel high, then the list down to
    // the view's bottom at 300.
    EXPECT_EQ(separator.top, edit.bottom + 1);
    EXPECT_EQ(separator.bottom - separator.top, 1);
    RECT list = {};
    GetWindowRect(view.GetResultList().GetHwnd(), &list);
    MapWindowPoints(nullptr, view.GetHwnd(), reinterpret_cast<POINT*>(&list), 2);
    EXPECT_EQ(list.top, separator.bottom);
    EXPECT_EQ(list.bottom, 300);

    // No room at all: nothing is laid out, nothing breaks.
    view.OnSize(SIZE_RESTORED, 0, 0);

    // The painter's frame: the separator black over the title-bar gradient.
    ColorSetting& top = GetColorScheme()->Opt.TitleBar1;
    ColorSetting& bottom = GetColorScheme()->Opt.TitleBar2;
    const COLORREF saved[2] = {top.GetValue(), bottom.GetValue()};
    const COLORREF green = RGB(10, 200, 30);
    // With both ends of the gradient alike, the background is one colour and single pixels can be
    // compared exactly.
    top.SetValue(green);
    bottom.SetValue(green);
    RECT client = {};
    GetClientRect(view.GetHwnd(), &client);
    // Gives the view its real size again after the empty layout, before the separator's position
    // is read.
    view.OnSize(SIZE_RESTORED, client.right, client.bottom);
    const int y = view.GetSeparator().top;
    WindowDC screen(view.GetHwnd());
    HDC memory = CreateCompatibleDC(screen.Get());
    // Made from the screen's DC, since a new memory DC holds a monochrome bitmap and would give a
    // bitmap without colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen.Get(), client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    {
        // The inner scope ends the CMemoryDC before the pixels are read.
        CMemoryDC dc(memory);
        EXPECT_TRUE(view.Paint(dc));
    }
    EXPECT_EQ(GetPixel(memory, client.right / 2, y), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(memory, client.right / 2, y + 1), green);
    EXPECT_EQ(GetPixel(memory, 0, 0), green);
    top.SetValue(saved[0]);
    bottom.SetValue(saved[1]);
    // The bitmap must be out of the DC before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

TEST_F(SearchViewTest, LeavingDropsTheResultsAndStopsTheSearch)
{
    SaveSearchTask(connection, L"Report");
    SearchFor(L"report");
    ASSERT_EQ(Rows().size(), 1u);
    view.SetActive(false, nullptr);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(view.GetSearchText(), L"");
    ASSERT_TRUE(manager.SwitchToView(kViewSearch, false));
    // Coming back starts from nothing: neither the old text nor its search is taken up again.
    EXPECT_FALSE(view.IsSearchActive());
    EXPECT_TRUE(Rows().empty());
}

} // namespace
} // namespace tarvel::test
