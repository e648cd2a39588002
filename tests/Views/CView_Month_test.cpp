#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include <deviceprofile.h>

#include "Views/base/CViewManager.h"
#include "Views/month/CView_Month.h"
#include "Views/base/ViewIds.h"
#include "core/AppMessages.h"
#include "core/CMemoryDC.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentCache.h"
#include "pim/PimEnvironment.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "tests/Views/ViewRig.h"
#include "tests/pim/PimTestFixture.h"
#include "pim/TaskCache.h"
#include "tests/support/Canvas.h"

namespace tarvel::test {
namespace {

constexpr UINT kLoaded = 0x8003;

// The Month with the platform's key-state answer and the dialogs replaced.
class TestMonth : public CView_Month {
public:
    bool weekSteps = true;
    using CView_Month::OnCommand;
    using CView_Month::OnInitMenuPopup;
    using CView_Month::OnKeyDown;
    using CView_Month::OnKeyUp;
    using CView_Month::OnMessage;
    using CView_Month::OnPenDown;
    using CView_Month::OnPenUp;

protected:
    bool IsWeekStepKey(UINT) override { return weekSteps; }
    bool ChooseCategories(CommaList*) override { return false; }
};

int Day(int year, int month, int day)
{
    return WholeDay(DateFromParts(month, day, year));
}

// A Month view over a fresh store on Thursday 28 January 2027, weeks from
// Sunday: its grid runs from 27 December 2026 to 6 February 2027.
class MonthViewTest : public ViewRig {
protected:
    void SetUp() override
    {
        StartRig(month, kViewMonth, L"2027-01-28 12:00");
        COptions& o = *GetOptions();
        KeepOptions({&o.Month.Preview, &o.Month.Display, &o.Month.FirstDayOfWeek,
                     &o.Month.WkNumbers, &o.Month.Tasks, &o.Cal.ShowEvents});
        o.Month.Preview.SetValue(0);
        o.Month.Display.SetValue(kMonthDisplayCounts);
        o.Month.FirstDayOfWeek.SetValue(0);
        o.Month.WkNumbers.SetValue(0);
        o.Month.Tasks.SetValue(0);
        o.Cal.ShowEvents.SetValue(0);
        manager.SetCurrentDate(Day(2027, 1, 28), false);
        ASSERT_TRUE(month.Activate(m_main));
        Drain();
    }
    void TearDown() override { StopRig(); }

    void SaveAppointment(const wchar_t* subject, double start, double end)
    {
        ComPtr<IAppointment> a(connection.CreateAppointment());
        a->put_Subject(Bstr(subject));
        a->put_Start(start);
        a->put_End(end);
        EXPECT_EQ(a->Save(), S_OK);
    }
    // The cache reads the grid and two weeks around it.
    void FillCache()
    {
        MessageWindow window;
        if (RequestAppointmentRange(connection.GetAppointmentCache(), Day(2026, 12, 1),
                                    Day(2027, 3, 31), window.Get(), kLoaded, 0) != 1) {
            ASSERT_TRUE(WaitForMessage(window.Get(), kLoaded, nullptr));
        }
    }
    // Drops what the view and the main window have queued; true when one of
    // them was the message (and its wParam, when asked).
    bool Posted(HWND window, UINT message, WPARAM* wParam = nullptr)
    {
        bool found = false;
        MSG msg;
        while (PeekMessageW(&msg, window, 0, 0, PM_REMOVE)) {
            if (msg.message == message && !found) {
                found = true;
                if (wParam)
                    *wParam = msg.wParam;
            }
        }
        return found;
    }
    void Drain()
    {
        Posted(month.GetHwnd(), 0);
        Posted(m_main, 0);
    }
    const MonthCell& CellOf(int day)
    {
        for (const MonthCell& cell : month.GetLayout().cells)
            if (cell.day == day)
                return cell;
        static const MonthCell none{};
        ADD_FAILURE() << "day not in the grid";
        return none;
    }
    void Tap(int day)
    {
        const RECT& r = CellOf(day).cell;
        int x = (r.left + r.right) / 2;
        int y = (r.top + r.bottom) / 2;
        month.OnPenDown(0, x, y, 0, 0);
        month.OnPenUp(0, x, y, 0, 0);
    }
    int Current() { return WholeDay(manager.GetCurrentDate()); }

    TestMonth month;
};

TEST_F(MonthViewTest, GridHoldsSixWeeksAroundTheCurrentDate)
{
    EXPECT_EQ(month.FirstDay(), Day(2026, 12, 27));
    EXPECT_EQ(month.LastDay(), Day(2027, 2, 6));
    EXPECT_EQ(month.GetLayout().cells[0].day, Day(2026, 12, 27));
    EXPECT_EQ(month.GetLayout().cells[41].day, Day(2027, 2, 6));
    // Weeks from Monday: the grid starts on 28 December.
    GetOptions()->Month.FirstDayOfWeek.SetValue(1);
    month.OnSettingsChanged();
    EXPECT_EQ(month.FirstDay(), Day(2026, 12, 28));
}

// Before the cache holds the month every day is missing: the wait cursor
// and one request; once it holds them the days fill.
TEST_F(MonthViewTest, LoaderFillsTheDaysTheCacheHolds)
{
    SaveAppointment(L"Dentist", DateFromParts(1, 28, 2027, 9), DateFromParts(1, 28, 2027, 10));
    SaveAppointment(L"Lunch", DateFromParts(1, 28, 2027, 12), DateFromParts(1, 28, 2027, 13));
    EXPECT_TRUE(month.LoadData());
    WPARAM wait = 0;
    EXPECT_TRUE(Posted(month.GetHwnd(), WM_VIEW_WAIT_CURSOR, &wait));
    EXPECT_EQ(month.GetDayBuffers().CountFilled(), 0);

    FillCache();
    EXPECT_TRUE(month.LoadData());
    EXPECT_TRUE(month.IsDataReady());
    EXPECT_EQ(month.GetDayBuffers().CountFilled(), kMonthCells);
    MonthDayBuffers::Buffer* day = month.GetDayBuffers().Find(Day(2027, 1, 28), false);
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->items.GetAppointmentCount(), 2);
    EXPECT_EQ(month.GetDayBuffers().Find(Day(2027, 1, 27), false)->items.GetAppointmentCount(), 0);
}

// The loader never waits for the lock: it asks to be woken again.
TEST_F(MonthViewTest, LoaderRetriesWhenTheLockIsTaken)
{
    struct Holder {
        ViewLock* lock;
        HANDLE taken;
        HANDLE release;
    } holder{month.GetViewLock(), CreateEventW(nullptr, TRUE, FALSE, nullptr),
             CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* h = static_cast<Holder*>(p);
            ViewLock::Loader lock(h->lock);
            SetEvent(h->taken);
            WaitForSingleObject(h->release, INFINITE);
            return 0;
        },
        &holder, 0, nullptr);
    ASSERT_EQ(WaitForSingleObject(holder.taken, kStateWaitMs), WAIT_OBJECT_0);
    Drain();
    EXPECT_FALSE(month.LoadData());
    EXPECT_TRUE(Posted(month.GetHwnd(), WM_MONTH_RETRY_LOAD));
    SetEvent(holder.release);
    WaitForSingleObject(thread, kStateWaitMs);
    CloseHandle(thread);
    CloseHandle(holder.taken);
    CloseHandle(holder.release);
    // With the lock free the same load goes through.
    EXPECT_TRUE(month.LoadData());
    EXPECT_FALSE(Posted(month.GetHwnd(), WM_MONTH_RETRY_LOAD));
}

// Past the grid's edge the grid scrolls by exactly one week; held keys do
// not load, the key's release does.
TEST_F(MonthViewTest, ArrowKeysScrollTheGridByAWeekAtItsEdges)
{
    month.OnKeyDown(VK_DOWN, 0); // 4 February, last row
    EXPECT_EQ(Current(), Day(2027, 2, 4));
    EXPECT_EQ(month.FirstDay(), Day(2026, 12, 27));
    month.OnKeyDown(VK_DOWN, 0); // 11 February: one week on
    EXPECT_EQ(Current(), Day(2027, 2, 11));
    EXPECT_EQ(month.FirstDay(), Day(2027, 1, 3));
    EXPECT_EQ(month.GetLayout().cells[41].day, Day(2027, 2, 13));
    EXPECT_TRUE(CView_Month::IsGridScrolled());
    month.OnKeyUp(VK_DOWN, 0);
    EXPECT_FALSE(CView_Month::IsGridScrolled());

    // A day step past the first row scrolls back one week, not one day.
    month.weekSteps = false;
    manager.SetCurrentDate(Day(2027, 1, 3), false);
    month.OnKeyDown(VK_UP, 0);
    EXPECT_EQ(Current(), Day(2027, 1, 2));
    EXPECT_EQ(month.FirstDay(), Day(2026, 12, 27));
    month.OnKeyUp(VK_UP, 0);

    // Across the month's end inside the grid: the selection moves, the grid
    // stays.
    manager.SetCurrentDate(Day(2027, 1, 31), false);
    month.OnKeyDown(VK_RIGHT, 0);
    EXPECT_EQ(Current(), Day(2027, 2, 1));
    EXPECT_EQ(month.FirstDay(), Day(2026, 12, 27));
    month.OnKeyDown(VK_LEFT, 0);
    month.OnKeyDown(VK_LEFT, 0);
    EXPECT_EQ(Current(), Day(2027, 1, 30));
}

// An item change frees every day for the next load; the wait cursor shows
// while days are missing and goes with the view.
TEST_F(MonthViewTest, ItemChangesFreeTheDaysAndTheWaitCursorFollowsTheLoader)
{
    FillCache();
    ASSERT_TRUE(month.LoadData());
    ASSERT_EQ(month.GetDayBuffers().CountFilled(), kMonthCells);
    // Hidden, the view waits for its next activation.
    month.OnDataChanged(0, 0, 0);
    EXPECT_EQ(month.GetDayBuffers().CountFilled(), kMonthCells);
    ShowWindow(m_main, SW_SHOWNOACTIVATE);
    month.OnDataChanged(0, 0, 0);
    EXPECT_EQ(month.GetDayBuffers().CountFilled(), 0);
    ASSERT_TRUE(month.LoadData());
    EXPECT_EQ(month.GetDayBuffers().CountFilled(), kMonthCells);

    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    month.OnMessage(WM_VIEW_WAIT_CURSOR, 1, 0);
    EXPECT_EQ(GetCursor(), wait);
    month.OnMessage(WM_VIEW_WAIT_CURSOR, 0, 0);
    EXPECT_NE(GetCursor(), wait);
    month.OnMessage(WM_VIEW_WAIT_CURSOR, 1, 0);
    month.Deactivate();
    EXPECT_NE(GetCursor(), wait);
}

TEST_F(MonthViewTest, DateBandStepsByCalendarMonths)
{
    manager.SetCurrentDate(Day(2027, 1, 31), false);
    month.OnMessage(WM_NAVBAR_HOT1, 0, 0);
    EXPECT_EQ(Current(), Day(2027, 2, 28));
    // The grid follows a date outside it.
    EXPECT_EQ(month.FirstDay(), Day(2027, 1, 31));
    manager.SetCurrentDate(Day(2027, 3, 31), false);
    month.OnMessage(WM_NAVBAR_HOT2, 0, 0);
    EXPECT_EQ(Current(), Day(2027, 2, 28));
    manager.SetCurrentDate(Day(2027, 12, 15), false);
    month.OnMessage(WM_NAVBAR_HOT1, 0, 0);
    EXPECT_EQ(Current(), Day(2028, 1, 15));
}

// With the preview a first tap selects and a second on the same day opens
// the Today view; without it every tap opens it at once.
TEST_F(MonthViewTest, TapsSelectThenOpenTheTodayView)
{
    GetOptions()->Month.Preview.SetValue(1);
    month.Layout();
    Drain();
    Tap(Day(2027, 1, 20));
    EXPECT_EQ(Current(), Day(2027, 1, 20));
    EXPECT_FALSE(Posted(m_main, WM_SWITCH_VIEW));
    Tap(Day(2027, 1, 20));
    WPARAM view = 0;
    EXPECT_TRUE(Posted(m_main, WM_SWITCH_VIEW, &view));
    EXPECT_EQ(view, static_cast<WPARAM>(kViewToday));
    EXPECT_EQ(month.GetPressedCell(), -1);
    // A tap in the preview pane opens it too.
    const RECT& pane = month.GetLayout().previewArea;
    month.OnPenDown(0, pane.left + 5, pane.bottom - 5, 0, 0);
    month.OnPenUp(0, pane.left + 5, pane.bottom - 5, 0, 0);
    EXPECT_TRUE(Posted(m_main, WM_SWITCH_VIEW));

    GetOptions()->Month.Preview.SetValue(0);
    month.Layout();
    Tap(Day(2027, 1, 5));
    EXPECT_EQ(Current(), Day(2027, 1, 5));
    EXPECT_TRUE(Posted(m_main, WM_SWITCH_VIEW));
    // Pen down on one day and up on another does nothing.
    const RECT& a = CellOf(Day(2027, 1, 6)).cell;
    const RECT& b = CellOf(Day(2027, 1, 7)).cell;
    month.OnPenDown(0, a.left + 2, a.top + 2, 0, 0);
    month.OnPenUp(0, b.left + 2, b.top + 2, 0, 0);
    EXPECT_EQ(Current(), Day(2027, 1, 5));
    EXPECT_FALSE(Posted(m_main, WM_SWITCH_VIEW));
}

TEST_F(MonthViewTest, DisplayCommandsAndMenuMarks)
{
    month.OnCommand(14152, nullptr, 0);
    EXPECT_EQ(GetOptions()->Month.Display.GetValue(), kMonthDisplayCategoryIcons);
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, CView_Month::kCmdPreview, L"p");
    for (UINT id : kMonthDisplayMenuOrder)
        AppendMenuW(menu, MF_STRING, id, L"d");
    GetOptions()->Month.Display.SetValue(kMonthDisplayNumber);
    GetOptions()->Month.Preview.SetValue(1);
    month.OnInitMenuPopup(menu, 0, FALSE);
    EXPECT_TRUE(GetMenuState(menu, 14155, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(GetMenuState(menu, 14152, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(GetMenuState(menu, CView_Month::kCmdPreview, MF_BYCOMMAND) & MF_CHECKED);
    DestroyMenu(menu);
    // The preview command turns the pane on and off.
    month.OnCommand(CView_Month::kCmdPreview, nullptr, 0);
    EXPECT_EQ(GetOptions()->Month.Preview.GetValue(), 0);
    EXPECT_EQ(month.GetLayout().previewArea.bottom, -1);
}

// The cells' backgrounds: the selected day, today, the current month and
// the days around it; and the week-number column in the header colour.
TEST_F(MonthViewTest, PaintShadesSelectionTodayAndOtherMonths)
{
    GetOptions()->Month.WkNumbers.SetValue(1);
    month.Layout();
    manager.SetCurrentDate(Day(2027, 1, 20), false);
    RECT client{};
    GetClientRect(month.GetHwnd(), &client);
    Canvas canvas(client.right, client.bottom);
    {
        CMemoryDC dc(canvas.Dc());
        EXPECT_TRUE(month.Paint(dc));
    }
    const MonthColors& colors = GetColorScheme()->Month;
    auto inner = [&](int day) {
        const RECT& r = CellOf(day).cell;
        return canvas.Pixel(r.right - 1, r.bottom - 1);
    };
    EXPECT_EQ(inner(Day(2027, 1, 20)), colors.BkgdSel.GetValue());
    EXPECT_EQ(inner(Day(2027, 1, 28)), colors.BkgdToday.GetValue());
    EXPECT_EQ(inner(Day(2027, 1, 10)), colors.Bkgd.GetValue());
    EXPECT_EQ(inner(Day(2026, 12, 27)), colors.BkgdAlt.GetValue());
    EXPECT_EQ(inner(Day(2027, 2, 6)), colors.BkgdAlt.GetValue());
    const RECT& column = month.GetLayout().weekColumn;
    const RECT& row = month.GetLayout().cells[14].cell;
    EXPECT_EQ(canvas.Pixel(column.left, row.top + 1), colors.HeaderBkgd.GetValue());
    // A zero-size window paints nothing and survives.
    SetWindowPos(month.GetHwnd(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
    month.Layout();
    CMemoryDC dc(canvas.Dc());
    EXPECT_TRUE(month.Paint(dc));
}

// In short cells the counts stand beside the day number: one that fits
// there is drawn, a wider one is left out rather than drawn over the number.
TEST_F(MonthViewTest, CountsThatDoNotFitBesideTheDayNumberAreLeftOut)
{
    for (int i = 0; i < 12; ++i)
        SaveAppointment(L"Busy", DateFromParts(1, 20, 2027, 8 + i / 2.0),
                        DateFromParts(1, 20, 2027, 8.25 + i / 2.0));
    SaveAppointment(L"Lunch", DateFromParts(1, 21, 2027, 12), DateFromParts(1, 21, 2027, 13));
    ComPtr<ITask> task(connection.CreateTask());
    task->put_Subject(Bstr(L"Call back"));
    task->put_StartDate(Day(2027, 1, 20));
    task->put_DueDate(Day(2027, 1, 20));
    EXPECT_EQ(task->Save(), S_OK);
    GetOptions()->Month.Tasks.SetValue(1);
    StartTaskLoad(static_cast<TaskCache*>(connection.GetTaskCache()), false, nullptr, 0);
    SetWindowPos(month.GetHwnd(), nullptr, 0, 0, 176, 130, SWP_NOMOVE | SWP_NOZORDER);
    month.Layout();
    FillCache();
    ASSERT_TRUE(month.LoadData());
    const MonthLayout& layout = month.GetLayout();
    ASSERT_LT(layout.detail.bottom,
              CellOf(Day(2027, 1, 20)).content.bottom - CellOf(Day(2027, 1, 20)).content.top)
        << "the counts' place lies beside the number";
    // Black is the counts' own colour here.
    MonthColors& colors = GetColorScheme()->Month;
    ColorSetting* backgrounds[] = {&colors.Bkgd, &colors.BkgdAlt, &colors.BkgdSel,
                                   &colors.BkgdToday};
    ColorSetting* numbers[] = {&colors.DateWeek, &colors.DateSat, &colors.DateSun, &colors.DateSel};
    for (ColorSetting* color : backgrounds)
        color->SetValue(RGB(255, 255, 255));
    for (ColorSetting* color : numbers)
        color->SetValue(RGB(0, 0, 200));
    // The painter skips a frame while the loader, woken by the resize, has
    // the days: paint until the cells show their background.
    Canvas canvas(176, 130);
    canvas.Fill(RGB(0, 0, 0));
    const RECT& quiet = CellOf(Day(2027, 1, 22)).cell;
    for (int i = 0;
         i < 200 && canvas.Pixel(quiet.right - 1, quiet.bottom - 1) != RGB(255, 255, 255); ++i) {
        Sleep(10);
        CMemoryDC dc(canvas.Dc());
        month.Paint(dc);
    }
    auto blackIn = [&](int day) {
        const RECT& r = CellOf(day).cell;
        int n = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                n += canvas.Pixel(x, y) == RGB(0, 0, 0);
        return n;
    };
    EXPECT_GT(blackIn(Day(2027, 1, 21)), 0) << "one appointment: \"1\" fits";
    EXPECT_EQ(blackIn(Day(2027, 1, 20)), 0) << "\"12/1\" does not";
    for (ColorSetting* color : backgrounds)
        color->RevertToDefault();
    for (ColorSetting* color : numbers)
        color->RevertToDefault();
}

} // namespace
} // namespace tarvel::test
