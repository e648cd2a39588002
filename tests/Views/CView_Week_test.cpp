/*
 * Checks the Week view at two levels. Plain functions that place the boxes, find the first day,
 * turn an arrow key into a day step and build the day query get hand-made input and are compared
 * with numbers. Then a live view, activated on a Wednesday under the rig's main window, gets
 * window messages, menu calls and a paint, and is judged by the manager's date, the posted
 * messages, menu states and canvas pixels. The live tests work on the global options and colour
 * scheme, so what they change there has to be set back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <deviceprofile.h>

#include "Views/base/CViewManager.h"
#include "Views/week/CView_Week.h"
#include "Views/base/ViewCommands.h"
#include "Views/base/ViewIds.h"
#include "Views/week/WeekRules.h"
#include "core/AppMessages.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "core/CMemoryDC.h"
#include "core/CommaList.h"
#include "pim/AppointmentCache.h"
#include "pim/CategoryTable.h"
#include "pim/DayQuery.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/CColorScheme.h"
#include "settings/SettingsServices.h"
#include "tests/Views/ViewTestSupport.h"
#include "tests/Views/ViewRig.h"
#include "tests/pim/PimTestFixture.h"
#include "tests/support/Canvas.h"

namespace tarvel::test {
namespace {

// A Monday.
const int kMonday = static_cast<int>(DateFromParts(1, 7, 2008));

// The boxes' positions as "column:row" of their top-left corners, in day
// order, read off the rectangles.
std::vector<std::string> Places(const RECT cells[kWeekDays])
{
    std::vector<std::string> places;
    for (int i = 0; i < kWeekDays; ++i)
        places.push_back(std::to_string(cells[i].left) + ":" + std::to_string(cells[i].top));
    return places;
}

TEST(WeekRules, BoxesOfTheDefaultLayoutSplitTheWeekend)
{
    WeekLayoutInput input;
    input.width = 320;
    input.height = 240;
    input.dateLine = 12;
    input.timeline = kWeekTimelineNone;
    input.firstDay = kMonday;
    RECT cells[kWeekDays] = {};
    ASSERT_TRUE(LayoutWeekCells(input, cells, nullptr));
    // Available 237: rows of 79 pixels, two apart; columns split at 159.
    EXPECT_EQ(Places(cells), (std::vector<std::string>{"0:0", "161:0", "0:80", "161:80", "0:160",
                                                       "161:160", "161:200"}));
    // Edges name the last pixel inside: a width of 320 ends at 319, and the columns 0 to 159 and
    // 161 to 319 leave pixel 160 between them. Saturday and Sunday share one row the same way, 160
    // to 198 and 200 to 238.
    EXPECT_EQ(cells[0].right, 159);
    EXPECT_EQ(cells[1].right, 319);
    EXPECT_EQ(cells[5].bottom, 198) << "Saturday takes the upper half";
    EXPECT_EQ(cells[6].bottom, 238) << "Sunday the lower one";

    input.topDown = true;
    ASSERT_TRUE(LayoutWeekCells(input, cells, nullptr));
    // Monday | Thursday, Tuesday | Friday, Wednesday | Saturday over Sunday.
    EXPECT_EQ(Places(cells), (std::vector<std::string>{"0:0", "0:80", "0:160", "161:0", "161:80",
                                                       "161:160", "161:200"}));

    // A narrow window keeps what it had.
    input.width = 49;
    // A fresh zeroed array, since cells still holds the last layout: a right edge of 0 after the
    // call shows that the refused layout did not write the first box.
    RECT kept[kWeekDays] = {};
    EXPECT_FALSE(LayoutWeekCells(input, kept, nullptr));
    EXPECT_EQ(kept[0].right, 0);
}

TEST(WeekRules, TodayOnTopSpansTheWidthAndNothingSplits)
{
    WeekLayoutInput input;
    input.width = 240;
    input.height = 300;
    // The band starts at this top, so 20 + 12 for the date line + 2 puts its bottom at 34, and the
    // wide first box follows at 35. The two pixels are those at 96 dpi.
    input.top = 20;
    input.dateLine = 12;
    input.dpiY = 96;
    input.timeline = kWeekTimelineTop;
    input.todayAtTop = true;
    // Thursday first.
    input.firstDay = kMonday + 3;
    RECT cells[kWeekDays] = {};
    RECT band = {};
    ASSERT_TRUE(LayoutWeekCells(input, cells, &band));
    // The band: one date line and two pixels under the date band.
    EXPECT_EQ(band.top, 20);
    EXPECT_EQ(band.bottom, 34);
    EXPECT_EQ(band.right, 239);
    EXPECT_EQ(cells[0].top, 35);
    EXPECT_EQ(cells[0].left, 0);
    EXPECT_EQ(cells[0].right, 239);
    // Box 1 is the measure for the other small boxes. Saturday and Sunday are indexes 2 and 3
    // here, so equal heights also show that the weekend is not split.
    int height = cells[1].bottom - cells[1].top;
    for (int i = 1; i < kWeekDays; ++i) {
        EXPECT_EQ(cells[i].bottom - cells[i].top, height) << "box " << i;
        EXPECT_GT(cells[i].top, cells[0].bottom);
    }
    // Row by row: Friday | Saturday, Sunday | Monday, ...
    EXPECT_EQ(cells[1].top, cells[2].top);
    EXPECT_LT(cells[1].left, cells[2].left);
    EXPECT_GT(cells[3].top, cells[1].top);

    // The band at the bottom takes its room from the boxes.
    input.timeline = kWeekTimelineBottom;
    ASSERT_TRUE(LayoutWeekCells(input, cells, &band));
    EXPECT_EQ(band.bottom, 299);
    EXPECT_LT(cells[6].bottom, band.top);
}

TEST(WeekRules, FirstDayAndKeySteps)
{
    const int thursday = kMonday + 3;
    // The arguments are the shown day, today, whether today is on top, and the first weekday with
    // 0 for Sunday. In the last call kMonday + 9 is a Wednesday, six days after today, so it still
    // falls in the week that starts on that Thursday.
    EXPECT_EQ(WeekFirstDay(thursday, thursday, false, 1), kMonday);
    EXPECT_EQ(WeekFirstDay(thursday, thursday, false, 0), kMonday) << "Sunday is taken as Monday";
    EXPECT_EQ(WeekFirstDay(thursday, thursday, true, 1), thursday);
    EXPECT_EQ(WeekFirstDay(kMonday + 9, thursday, true, 1), thursday) << "the Thursday before";

    struct Case {
        WeekArrow arrow;
        int index, weekday;
        WeekStepOptions options;
        int step;
    };
    const WeekStepOptions rows{};
    const WeekStepOptions columns{true, false, false};
    // The steps follow from the boxes' places. In rows, Friday stands at the bottom of Monday's
    // column, so Down leads 3 days on to the next Monday. In columns, Thursday is right of Monday,
    // 3 days on, but Right from Friday reaches the next week's Tuesday on the same row, 4 days on.
    // With today on top, Down from box 3 passes its neighbour and lands on box 5, 2 days on.
    const Case cases[] = {
        {WeekArrow::Right, 0, 1, rows, 1},
        {WeekArrow::Left, 0, 1, rows, -1},
        {WeekArrow::Down, 4, 5, rows, 3}, // Friday to the next Monday
        {WeekArrow::Up, 0, 1, rows, -3},  // Monday to the previous Friday
        {WeekArrow::Down, 5, 6, rows, 1}, // Saturday to Sunday below it
        {WeekArrow::Up, 6, 0, rows, -1},  // and back
        {WeekArrow::Right, 0, 1, columns, 3},
        {WeekArrow::Right, 4, 5, columns, 4},
        {WeekArrow::Left, 3, 4, columns, -3},
        {WeekArrow::Down, 2, 3, columns, 1},
        {WeekArrow::Down, 0, 1, {false, true, false}, 7},
        {WeekArrow::Down, 0, 4, {false, false, true}, 1},
        {WeekArrow::Down, 3, 0, {false, false, true}, 2},
        {WeekArrow::Up, 1, 5, {false, false, true}, -1},
        {WeekArrow::Right, 0, 4, {true, false, true}, 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WeekKeyStep(c.arrow, c.index, c.weekday, c.options), c.step)
            << static_cast<int>(c.arrow) << " at " << c.index << "/" << c.weekday;
}

// Every weekday as today, with today on top or not, for every first day of
// the week: today on top starts at today (a Sunday too, whose box is then
// the wide one); otherwise the week starts on the first weekday on or before
// the shown day, a Sunday taken as Monday.
TEST(WeekRules, FirstDayOfEveryWeekday)
{
    for (int today = kMonday; today < kMonday + kWeekDays; ++today) {
        for (int first = 0; first < kWeekDays; ++first) {
            EXPECT_EQ(WeekFirstDay(today, today, true, first), today)
                << "today on top, weekday " << Weekday(today) << ", first " << first;
            int expectedWeekday = first == 0 ? 1 : first;
            // The expected start is found by walking back a day at a time, which ends within six
            // steps. For Wednesday, kMonday + 2, and first weekday 5 it stops at Friday, kMonday -
            // 3.
            int start = today;
            while (Weekday(start) != expectedWeekday)
                --start;
            EXPECT_EQ(WeekFirstDay(today, today, false, first), start)
                << "weekday " << Weekday(today) << ", first " << first;
            EXPECT_EQ(WeekFirstDay(today + 3, today, true, first), today)
                << "three days on, the week still starts at today";
        }
    }
}

// One query serves every day: appointments with busy slots, conflict and
// note marks always; events and tasks by their options; the filter mode by
// the category choices.
TEST(WeekRules, DayQueryFollowsTheOptions)
{
    COptions options;
    options.Cal.ShowEvents.SetValue(1);
    options.Week.Tasks.SetValue(1);
    options.Week.CompletedTasks.SetValue(0);
    options.Week.OverdueTasks.SetValue(1);
    options.Week.UndatedTasks.SetValue(0);
    DayQuery query{};
    BuildWeekDayQuery(options, nullptr, nullptr, &query);
    EXPECT_EQ(query.kinds,
              DayQuery::kKindAppointments | DayQuery::kKindContacts | DayQuery::kKindTasks);
    EXPECT_EQ(query.busySlots, 1);
    EXPECT_EQ(query.conflicts, 1);
    EXPECT_EQ(query.markNotes, 1);
    EXPECT_EQ(query.completedTasks, 0);
    EXPECT_EQ(query.overdueTasks, 1);
    EXPECT_EQ(query.undatedTasks, 0);

    // The query object is used again without clearing, so the builder has to assign the kinds
    // rather than add bits: contacts and tasks from the first call must be gone.
    options.Cal.ShowEvents.SetValue(0);
    options.Week.Tasks.SetValue(0);
    options.Week.NoCategories.SetValue(1);
    BuildWeekDayQuery(options, nullptr, nullptr, &query);
    EXPECT_EQ(query.kinds, DayQuery::kKindAppointments);
    EXPECT_EQ(query.filterMode, 1) << "only items without categories";

    // NoCategories is still on, so mode 4 shows that a list of hidden categories outranks mode 1.
    // The query holds the list's address, not a copy, so the list must outlive the use of the
    // query.
    CommaList128 hidden;
    hidden.Parse(L"Work");
    BuildWeekDayQuery(options, &hidden, nullptr, &query);
    EXPECT_EQ(query.filterMode, 4) << "time windows hide categories";
    EXPECT_EQ(query.categories, &hidden);
}

// The Week view with its key, command and menu handlers in reach.
class TestWeek : public CView_Week {
public:
    using CView_Week::OnCommand;
    using CView_Week::OnInitMenuPopup;
    using CView_Week::OnKeyDown;
};

// The Week view under a main window that keeps what is posted to it.
class WeekTest : public ViewRig {
protected:
    void SetUp() override
    {
        StartRig(week, kViewWeek, kUnpinnedClock);
        KeepOptions({&GetOptions()->Week.TodayAtTop, &GetOptions()->Week.Timeline});
        GetOptions()->Week.TodayAtTop.SetValue(0);
        GetOptions()->Week.Timeline.SetValue(kWeekTimelineCells);
        // The date is set before activation, so the view comes up on this week with Wednesday as
        // the current day. The paint test relies on that: box 2 is the selected one.
        manager.SetCurrentDate(kMonday + 2, false);
        ASSERT_TRUE(week.Activate(m_main));
    }
    void TearDown() override { StopRig(); }
    // Whether the view asked the main window for the Today view.
    bool SwitchedToToday()
    {
        MSG msg;
        bool switched = false;
        // PM_REMOVE empties the queue of this message, so a later call reports only switches asked
        // for since. A request for another view is removed as well but does not count.
        while (PeekMessageW(&msg, m_main, WM_SWITCH_VIEW, WM_SWITCH_VIEW, PM_REMOVE))
            switched = switched || msg.wParam == static_cast<WPARAM>(kViewToday);
        return switched;
    }
    POINT Middle(int index)
    {
        RECT r = week.GetCell(index).cell;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    TestWeek week;
};

TEST_F(WeekTest, ATapSelectsTheDayAndASecondOneOpensToday)
{
    EXPECT_EQ(week.FirstDay(), kMonday);
    EXPECT_EQ(week.GetCell(6).day, kMonday + 6);
    POINT friday = Middle(4);
    // SendMessage returns after the view has handled the tap, so the date can be read at once. The
    // first tap makes Friday the current day; the second finds it current already and asks for
    // Today instead.
    SendMessageW(week.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(friday.x, friday.y));
    EXPECT_EQ(WholeDay(manager.GetCurrentDate()), kMonday + 4);
    EXPECT_FALSE(SwitchedToToday());
    SendMessageW(week.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(friday.x, friday.y));
    EXPECT_EQ(WholeDay(manager.GetCurrentDate()), kMonday + 4);
    EXPECT_TRUE(SwitchedToToday());

    // Down from Friday crosses into the next week, which the boxes then show.
    SendMessageW(week.GetHwnd(), WM_KEYUP, VK_DOWN, 0);
    EXPECT_EQ(WholeDay(manager.GetCurrentDate()), kMonday + 7);
    EXPECT_EQ(week.GetCell(0).day, kMonday + 7);
    SendMessageW(week.GetHwnd(), WM_KEYUP, VK_UP, 0);
    EXPECT_EQ(week.GetCell(0).day, kMonday);
    EXPECT_EQ(WholeDay(manager.GetCurrentDate()), kMonday + 4);
}

TEST_F(WeekTest, StarAndPoundComeThroughTheKeypadMap)
{
    KeypadServices keypad(nullptr);
    ExpectStarTodayPoundOptions(week);
}

TEST_F(WeekTest, TheMenuChecksTimeWindowsWhileTheyHideCategories)
{
    CategoryTable categories;
    categories.Load(m_device.Path().c_str(), &connection);
    categories.Add(L"Work", false);
    // The environment now points at a table on this test's stack, so it is set back to null before
    // the table goes out of scope. An ASSERT in between could return early and skip that step.
    SetPimEnvironment(GetOptions(), &categories);
    HMENU menu = CreatePopupMenu();
    for (UINT id : {kViewCmdShowAllCategories, kViewCmdNoCategories, kViewCmdTimeWindows})
        AppendMenuW(menu, MF_STRING, id, L"x");
    auto state = [&](UINT id) { return GetMenuState(menu, id, MF_BYCOMMAND); };

    week.OnInitMenuPopup(menu, 0, FALSE);
    EXPECT_EQ(state(kViewCmdTimeWindows) & (MF_CHECKED | MF_GRAYED), static_cast<UINT>(MF_GRAYED));
    EXPECT_TRUE(state(kViewCmdShowAllCategories) & MF_CHECKED);

    // The order matters: the category gets its window, the filter is applied, and only then is the
    // menu opened. The item loses its grey because a category has a window, and gains its check
    // because the filter is in force.
    const CategoryTimeWindow never{1, 0, 0, 0, 0, 0, 0};
    categories.SetTimeWindow(L"Work", &never);
    week.ApplyTimeWindowFilter(false);
    week.OnInitMenuPopup(menu, 0, FALSE);
    EXPECT_EQ(state(kViewCmdTimeWindows) & (MF_CHECKED | MF_GRAYED), static_cast<UINT>(MF_CHECKED));
    EXPECT_FALSE(state(kViewCmdShowAllCategories) & MF_CHECKED);
    DestroyMenu(menu);
    SetPimEnvironment(GetOptions(), nullptr);
}

TEST_F(WeekTest, MenuMarksFollowTheFilterAndTheTasksOption)
{
    WeekOptions& options = GetOptions()->Week;
    const int tasks = options.Tasks.GetValue(), none = options.NoCategories.GetValue();
    options.Tasks.SetValue(1);
    options.NoCategories.SetValue(0);
    HMENU menu = CreatePopupMenu();
    for (UINT id : {14024u, 14026u, 14027u})
        AppendMenuW(menu, MF_STRING, id, L"item");
    auto checked = [&](UINT id) {
        return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    week.OnInitMenuPopup(menu, 0, FALSE);
    EXPECT_TRUE(checked(14024)) << "all categories";
    EXPECT_FALSE(checked(14026));
    EXPECT_TRUE(checked(14027)) << "tasks shown";

    // Each command flips its option: NoCategories from 0 to on, Tasks from 1 to off. The calls get
    // no menu handle, so the checks are read after the popup handler has run again.
    week.OnCommand(14026, nullptr, 0);
    week.OnCommand(14027, nullptr, 0);
    EXPECT_TRUE(options.NoCategories.IsOn());
    EXPECT_FALSE(options.Tasks.IsOn());
    week.OnInitMenuPopup(menu, 0, FALSE);
    EXPECT_FALSE(checked(14024));
    EXPECT_TRUE(checked(14026)) << "only items without categories";
    EXPECT_FALSE(checked(14027));
    DestroyMenu(menu);
    options.Tasks.SetValue(tasks);
    options.NoCategories.SetValue(none);
}

// A painted week: each box in its background, its date in the date bar with
// the day's time bar beside it, and the day's items on their lines.
TEST_F(WeekTest, PaintShowsBoxesDatesBarsAndItemLines)
{
    // Distinct colours let a pixel tell what was drawn there. Today and ordinary weekdays share
    // white, so a weekday's box looks the same whether or not it is today.
    constexpr COLORREF kBorder = RGB(0, 0, 100), kDate = RGB(255, 255, 0);
    constexpr COLORREF kSelected = RGB(200, 255, 200), kWeekday = RGB(255, 255, 255),
                       kWeekend = RGB(230, 230, 255), kSubject = RGB(0, 160, 0);
    CColorScheme* scheme = GetColorScheme();
    WeekColors& colors = scheme->Week;
    const std::pair<ColorSetting*, COLORREF> set[] = {
        {&colors.Border, kBorder},     {&colors.Date, kDate},         {&colors.BkgdSel, kSelected},
        {&colors.BkgdToday, kWeekday}, {&colors.BkgdWkDay, kWeekday}, {&colors.BkgdWkEnd, kWeekend},
        {&scheme->Appt.Busy, kSubject}};
    for (const auto& [color, value] : set)
        color->SetValue(value);
    const int textColors = GetOptions()->App.TextColors.GetValue();
    GetOptions()->App.TextColors.SetValue(1);
    CalOptions& cal = GetOptions()->Cal;
    const int begin = cal.HrStatBegin.GetValue(), end = cal.HrStatEnd.GetValue();
    cal.HrStatBegin.SetValue(8);
    cal.HrStatEnd.SetValue(18);
    const std::wstring boxDate = GetOptions()->Week.BoxDate.GetText();
    GetOptions()->Week.BoxDate.SetText(L"ddd M/d");
    week.OnSettingsChanged();

    ComPtr<IAppointment> a(connection.CreateAppointment());
    a->put_Subject(Bstr(L"Stand-up"));
    // Dates are day numbers with the time as a fraction: 9 / 24.0 is 0.375, nine in the morning.
    // In integers 9 / 24 would be 0, and both ends would fall on midnight.
    a->put_Start(kMonday + 2 + 9 / 24.0);
    a->put_End(kMonday + 2 + 10 / 24.0);
    a->put_BusyStatus(2);
    ASSERT_EQ(a->Save(), S_OK);
    MessageWindow window;
    // A result of 1 means there is nothing to wait for; otherwise the test waits until 0x8003
    // reaches the helper window. LoadData comes after this, so that the range is there when the
    // view reads its days.
    if (RequestAppointmentRange(connection.GetAppointmentCache(), kMonday - 7, kMonday + 14,
                                window.Get(), 0x8003, 0) != 1) {
        ASSERT_TRUE(WaitForMessage(window.Get(), 0x8003, nullptr));
    }
    ASSERT_TRUE(week.LoadData());

    RECT client{};
    GetClientRect(week.GetHwnd(), &client);
    Canvas canvas(client.right, client.bottom);
    auto count = [&](COLORREF color, const RECT& r) {
        int n = 0;
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                n += canvas.Pixel(x, y) == color;
        return n;
    };
    // The painter skips the items while the loader, woken by the
    // activation, holds the days: paint until they show.
    const CView_Week::DayCell& wednesday = week.GetCell(2);
    // At most 200 rounds, with 10 milliseconds of sleep after each paint that shows no subject. If
    // it does not appear, the loop just ends and the count check below fails with its message.
    for (int i = 0; i < 200 && count(kSubject, wednesday.content) == 0; ++i) {
        CMemoryDC dc(canvas.Dc());
        ASSERT_TRUE(week.Paint(dc));
        if (count(kSubject, wednesday.content) == 0)
            Sleep(10);
    }
    auto corner = [&](int i) {
        const RECT& r = week.GetCell(i).content;
        return canvas.Pixel(r.right - 1, r.bottom - 1);
    };
    EXPECT_EQ(corner(2), kSelected);
    EXPECT_EQ(corner(0), kWeekday);
    EXPECT_EQ(corner(5), kWeekend);
    EXPECT_GT(count(kSubject, wednesday.content), 0) << "the item's line";
    EXPECT_EQ(count(kSubject, week.GetCell(3).content), 0) << "nothing on Thursday";
    // Fewer border-coloured pixels than the rectangle holds means that something was drawn over
    // the fill. The + 1 counts both edges in, as the count lambda does.
    EXPECT_LT(count(kBorder, wednesday.dateBox),
              (wednesday.dateBox.right - wednesday.dateBox.left + 1) *
                  (wednesday.dateBox.bottom - wednesday.dateBox.top + 1))
        << "the date";
    EXPECT_GT(count(kBorder, wednesday.dateBar), 0);
    const RECT& bar = wednesday.timeBar;
    EXPECT_LT(count(kBorder, bar), (bar.right - bar.left + 1) * (bar.bottom - bar.top + 1))
        << "the day's time bar";
    EXPECT_GT(wednesday.timeBar.left, wednesday.dateBox.left);

    // The colours go back to their defaults, while the options below get the values read before
    // the test changed them.
    for (const auto& [color, value] : set)
        color->RevertToDefault();
    GetOptions()->App.TextColors.SetValue(textColors);
    cal.HrStatBegin.SetValue(begin);
    cal.HrStatEnd.SetValue(end);
    GetOptions()->Week.BoxDate.SetText(boxDate.c_str());
}

} // namespace
} // namespace tarvel::test
