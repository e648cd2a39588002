#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Views/month/MonthDayBuffers.h"
#include "Views/month/MonthGrid.h"
#include "core/CImageCache.h"
#include "core/DateTime.h"

namespace tarvel::test {
namespace {

int Day(int year, int month, int day)
{
    return WholeDay(DateFromParts(month, day, year));
}

// The grid starts on the first weekday on or before the 1st, holds the 1st
// in its first row and 42 days, for every first weekday and around the ends
// of months and years.
TEST(MonthGrid, FirstDayForEachFirstWeekday)
{
    struct Case {
        int year, month;
    };
    const Case months[] = {{2026, 12}, {2027, 1}, {2024, 2}, {2024, 3}, {2023, 12}, {2021, 2}};
    for (const Case& m : months) {
        int first = Day(m.year, m.month, 1);
        for (int weekday = 0; weekday < 7; ++weekday) {
            SCOPED_TRACE(std::to_string(m.year) + "-" + std::to_string(m.month) + " weekday " +
                         std::to_string(weekday));
            // Any day of the month gives the same grid.
            int start = MonthGridFirstDay(Day(m.year, m.month, 15), weekday);
            EXPECT_EQ(start, MonthGridFirstDay(first, weekday));
            EXPECT_EQ(Weekday(start), weekday);
            EXPECT_LE(start, first);
            EXPECT_GT(start + 7, first);
            MonthCell cells[kMonthCells] = {};
            NumberMonthCells(cells, start);
            EXPECT_EQ(cells[41].day, start + 41);
        }
    }
    // A month whose 1st falls on the first weekday starts on the 1st:
    // 1 February 2021 was a Monday, 1 December 2024 a Sunday.
    EXPECT_EQ(MonthGridFirstDay(Day(2021, 2, 20), 1), Day(2021, 2, 1));
    EXPECT_EQ(MonthGridFirstDay(Day(2024, 12, 31), 0), Day(2024, 12, 1));
    // January 2027 from a Sunday start reaches back into December 2026.
    EXPECT_EQ(MonthGridFirstDay(Day(2027, 1, 10), 0), Day(2026, 12, 27));
    // A weekday out of range in the options file is taken modulo 7.
    EXPECT_EQ(MonthGridFirstDay(Day(2027, 1, 10), 7), MonthGridFirstDay(Day(2027, 1, 10), 0));
    EXPECT_EQ(MonthGridFirstDay(Day(2027, 1, 10), -1), MonthGridFirstDay(Day(2027, 1, 10), 6));
}

TEST(MonthGrid, ScrollIsOneWeekWhateverTheStep)
{
    const int cases[][2] = {{-1, -7}, {-7, -7}, {-30, -7}, {1, 7}, {7, 7}, {12, 7}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MonthScrollDays(c[0]), c[1]) << c[0];
}

MonthLayoutInput Input(int width, int height)
{
    MonthLayoutInput in;
    in.width = width;
    in.height = height;
    in.cellLineHeight = 13;
    in.digits = {14, 13};
    in.previewLineHeight = 12;
    return in;
}

int Width(const RECT& r)
{
    return r.right - r.left + 1;
}

int Height(const RECT& r)
{
    return r.bottom - r.top + 1;
}

// The grid width minus six lines, 7k + 3, gives the first three columns one
// pixel more; rows the same with 6. Cells tile the grid with one-pixel gaps.
TEST(MonthGrid, RemainderPixelsGoToTheFirstColumnsAndRows)
{
    // 7 * 30 + 3 + 6 lines = 219 wide; rows: 6 * 20 + 4 + 5 lines.
    MonthLayoutInput in = Input(219, 0);
    MonthLayout probe{};
    ComputeMonthLayout(in, &probe);
    int gridTop = probe.grid.top;
    in.height = gridTop + 6 * 20 + 4 + 5;
    MonthLayout l{};
    ComputeMonthLayout(in, &l);
    ASSERT_EQ(Width(l.grid), 219);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(Width(l.cells[c].cell), c < 3 ? 31 : 30) << "column " << c;
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(Height(l.cells[r * 7].cell), r < 4 ? 21 : 20) << "row " << r;
    EXPECT_EQ(l.cells[0].cell.left, l.grid.left);
    EXPECT_EQ(l.cells[0].cell.top, l.grid.top);
    EXPECT_EQ(l.cells[6].cell.right, l.grid.right);
    EXPECT_EQ(l.cells[41].cell.bottom, l.grid.bottom);
    EXPECT_EQ(l.cells[1].cell.left, l.cells[0].cell.right + 2);
    EXPECT_EQ(l.cells[7].cell.top, l.cells[0].cell.bottom + 2);
    // Content is inset by one scaled line; the label holds "30".
    EXPECT_EQ(l.cells[8].content.left, l.cells[8].cell.left + 1);
    EXPECT_EQ(l.cells[8].content.bottom, l.cells[8].cell.bottom - 1);
    EXPECT_EQ(Width(l.cells[8].label), 14);
    EXPECT_EQ(Height(l.cells[8].label), 13);
    // The header is the cell line height plus two scaled gaps and a line.
    EXPECT_EQ(Height(l.header), 13 + 4 + 1);
    EXPECT_EQ(l.grid.top, l.header.bottom + 1);
}

TEST(MonthGrid, WeekNumberColumnSpansHeaderAndGrid)
{
    for (int dpi : {96, 192}) {
        MonthLayoutInput in = Input(240 * dpi / 96, 280 * dpi / 96);
        in.dpiX = in.dpiY = dpi;
        in.bandHeight = 20;
        in.weekNumbers = true;
        MonthLayout l{};
        ComputeMonthLayout(in, &l);
        // One line, the width of "30" and two scaled pixels.
        EXPECT_EQ(Width(l.weekColumn), dpi / 96 + 14 + 2 * dpi / 96) << dpi;
        EXPECT_EQ(l.weekColumn.left, 0);
        EXPECT_EQ(l.weekColumn.top, l.header.top);
        EXPECT_EQ(l.weekColumn.bottom, l.grid.bottom);
        EXPECT_EQ(l.grid.left, l.weekColumn.right + 1);
        EXPECT_EQ(l.header.left, l.grid.left);
        EXPECT_EQ(l.cells[0].cell.left, l.grid.left);
    }
}

// The pane lies beside the grid on a screen at least 240 wide that is
// landscape or asks for left or right; else above or below, at most six
// lines high.
TEST(MonthGrid, PreviewPaneStackedOrBeside)
{
    struct Case {
        int width;
        bool landscape;
        int place;
        bool beside;
    };
    const Case cases[] = {
        {240, false, kMonthPreviewBelow, false},
        {240, false, kMonthPreviewAbove, false},
        {240, false, kMonthPreviewLeft, true},
        {240, false, kMonthPreviewRight, true},
        {320, true, kMonthPreviewBelow, true},
        {239, true, kMonthPreviewRight, false},
        {480, false, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " place " + std::to_string(c.place));
        EXPECT_EQ(IsMonthPreviewBeside(c.width, c.landscape, c.place), c.beside);
        MonthLayoutInput in = Input(c.width, 300);
        in.preview = true;
        in.previewPlace = c.place;
        in.landscapeScreen = c.landscape;
        MonthLayout l{};
        ComputeMonthLayout(in, &l);
        EXPECT_EQ(l.previewStacked, c.beside ? 0 : 1);
    }

    MonthLayoutInput in = Input(240, 300);
    in.bandHeight = 20;
    in.preview = true;
    MonthLayout below{};
    ComputeMonthLayout(in, &below);
    // Six lines of 12 pixels at most; the grid takes the rest.
    EXPECT_EQ(Height(below.previewArea), 72);
    EXPECT_EQ(below.previewArea.bottom, 299);
    EXPECT_EQ(below.grid.bottom + 1, below.previewArea.top);
    EXPECT_EQ(below.header.top, 20);
    EXPECT_EQ(below.previewList.top, below.titleStrip.bottom + 1);
    EXPECT_EQ(Height(below.titleStrip), Height(below.header));
    EXPECT_EQ(below.titleStrip.top, below.previewArea.top + 1);

    in.previewPlace = kMonthPreviewAbove;
    MonthLayout above{};
    ComputeMonthLayout(in, &above);
    EXPECT_EQ(above.previewArea.top, 20);
    EXPECT_EQ(Height(above.previewArea), 72);
    EXPECT_EQ(above.header.top, above.previewArea.bottom + 1);
    EXPECT_EQ(above.grid.bottom, 299);
    EXPECT_EQ(above.previewList.bottom, above.previewArea.bottom - 1);

    // A window lower than the grid's minimum leaves the pane nothing.
    in.height = 120;
    MonthLayout low{};
    ComputeMonthLayout(in, &low);
    EXPECT_EQ(Height(low.previewArea), 0);

    in = Input(400, 240);
    in.preview = true;
    in.previewPlace = kMonthPreviewLeft;
    MonthLayout left{};
    ComputeMonthLayout(in, &left);
    EXPECT_EQ(Width(left.previewArea), 160); // 40 % of the width
    EXPECT_EQ(left.grid.left, 160);
    EXPECT_EQ(left.header.left, 160);
    EXPECT_EQ(left.previewList.right, 158);
    EXPECT_EQ(left.titleStrip.bottom, left.header.bottom);
    EXPECT_EQ(left.secondStrip.top, left.titleStrip.bottom + 1);
    EXPECT_EQ(Height(left.secondStrip), Height(left.titleStrip));
    EXPECT_EQ(left.previewList.top, left.secondStrip.bottom + 1);

    in.previewPlace = kMonthPreviewRight;
    MonthLayout right{};
    ComputeMonthLayout(in, &right);
    EXPECT_EQ(right.grid.right, 239);
    EXPECT_EQ(right.previewArea.left, 240);
    EXPECT_EQ(right.previewList.left, 241);
}

// Windows down to nothing lay out without dividing by zero, and every cell
// stays inside the window.
TEST(MonthGrid, TinyWindowsLayOutWithoutHarm)
{
    const SIZE sizes[] = {{0, 0}, {1, 1}, {6, 5}, {30, 40}, {-5, -5}};
    for (const SIZE& size : sizes) {
        for (int display = 0; display <= 7; ++display) {
            MonthLayoutInput in = Input(size.cx, size.cy);
            in.preview = display % 2 == 0;
            in.weekNumbers = true;
            in.display = display;
            MonthLayout l{};
            ComputeMonthLayout(in, &l);
            EXPECT_LE(l.iconCount, kMonthMaxIcons);
            for (const MonthCell& cell : l.cells)
                EXPECT_LE(cell.cell.right - cell.cell.left, std::max<LONG>(size.cx, 0));
        }
    }
}

using Places = std::vector<std::pair<int, int>>;

Places Icons(const RECT& content, const RECT& label, int display, int dpi)
{
    MonthLayout l{};
    ComputeMonthIconLayout(content, label, display, dpi, dpi, &l);
    Places places;
    for (int i = 0; i < l.iconCount; ++i)
        places.push_back({l.icons[i].x, l.icons[i].y});
    return places;
}

TEST(MonthGrid, CategoryIconPlacesPerCellSize)
{
    const RECT label = {0, 0, 13, 12};
    // A cell that fits one row only: three icons beside the day number, each
    // one step (9 + 1) further left, centred on the number's row.
    Places oneRow = Icons({0, 0, 45, 14}, label, kMonthDisplayCategoryIcons, 96);
    const Places expected = {{37, 2}, {27, 2}, {17, 2}};
    EXPECT_EQ(oneRow, expected);
    // Narrower: only what lies right of the number.
    EXPECT_EQ(Icons({0, 0, 30, 14}, label, kMonthDisplayCategoryIcons, 96).size(), 1u);

    // A tall, wide cell: four in the bottom row, three above, two on top.
    Places full = Icons({0, 0, 60, 40}, label, kMonthDisplayDistinctIcons, 96);
    const Places nine = {{52, 32}, {42, 32}, {32, 32}, {22, 32}, {52, 22},
                         {42, 22}, {32, 22}, {52, 12}, {42, 12}};
    EXPECT_EQ(full, nine);

    // Two rows beside the day number: two icons each.
    Places two = Icons({0, 0, 40, 18}, label, kMonthDisplayCategoryIcons, 96);
    const Places twoRows = {{32, 10}, {22, 10}, {32, 0}, {22, 0}};
    EXPECT_EQ(two, twoRows);
    // A bottom row below the number's bottom fills the width; the row above
    // stays right of the number.
    Places wide = Icons({0, 0, 40, 24}, label, kMonthDisplayCategoryIcons, 96);
    const Places wideRows = {{32, 16}, {22, 16}, {12, 16}, {2, 16}, {32, 6}, {22, 6}};
    EXPECT_EQ(wide, wideRows);

    // At 192 DPI the icons are 16 pixels with two-pixel gaps.
    MonthLayout big{};
    ComputeMonthIconLayout({0, 0, 120, 80}, {0, 0, 27, 25}, kMonthDisplayCategoryIcons, 192, 192,
                           &big);
    EXPECT_EQ(big.iconSize, 16);
    ASSERT_GE(big.iconCount, 2);
    EXPECT_EQ(big.icons[0].x, 105);
    EXPECT_EQ(big.icons[1].x, 105 - 18);

    // Number-only and item-line modes place nothing.
    EXPECT_TRUE(Icons({0, 0, 60, 40}, label, kMonthDisplayNumber, 96).empty());
    EXPECT_TRUE(Icons({0, 0, 60, 40}, label, kMonthDisplayItemLines, 96).empty());
}

TEST(MonthGrid, BusyIconsAndDetailPlaces)
{
    const RECT label = {0, 0, 13, 12};
    MonthLayout tall{};
    ComputeMonthIconLayout({0, 0, 40, 30}, label, kMonthDisplayBusyIcons, 96, 96, &tall);
    EXPECT_EQ(tall.busySize, 12);
    EXPECT_EQ(tall.busy[0].x, 29);
    EXPECT_EQ(tall.busy[0].y, 19);
    EXPECT_EQ(tall.busy[1].x, 29); // directly above
    EXPECT_EQ(tall.busy[1].y, 6);
    // Too low for two above each other: the second goes to the left.
    MonthLayout low{};
    ComputeMonthIconLayout({0, 0, 40, 20}, label, kMonthDisplayBusyIcons, 96, 96, &low);
    EXPECT_EQ(low.busy[1].x, 16);
    EXPECT_EQ(low.busy[1].y, low.busy[0].y);

    // The time bar or counts below the number when there is room, else beside.
    MonthLayout below{};
    ComputeMonthIconLayout({0, 0, 40, 30}, label, kMonthDisplayTimeBar, 96, 96, &below);
    EXPECT_EQ(below.detail.top, 13);
    EXPECT_EQ(below.detail.left, 0);
    MonthLayout beside{};
    ComputeMonthIconLayout({0, 0, 40, 18}, label, kMonthDisplayCounts, 96, 96, &beside);
    EXPECT_EQ(beside.detail.left, 14);
    EXPECT_EQ(beside.detail.bottom, 12);

    // The all-day, morning and afternoon marks overlay at the first place;
    // the task icon takes the second when any of them shows.
    MonthBusyIcon out[4];
    ASSERT_EQ(ChooseMonthBusyIcons(true, true, true, true, out), 4);
    EXPECT_EQ(out[0].icon, CImageCache::kIconAllDay);
    EXPECT_EQ(out[1].icon, CImageCache::kIconMorning);
    EXPECT_EQ(out[2].icon, CImageCache::kIconEvening);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(out[i].place, 0);
    EXPECT_EQ(out[3].icon, CImageCache::kIconTask1);
    EXPECT_EQ(out[3].place, 1);
    ASSERT_EQ(ChooseMonthBusyIcons(false, false, false, true, out), 1);
    EXPECT_EQ(out[0].place, 0);
    EXPECT_EQ(ChooseMonthBusyIcons(false, false, false, false, out), 0);
}

TEST(MonthGrid, CountsTextsAndWeekdayForms)
{
    struct Case {
        int appointments, tasks;
        const wchar_t* text;
    };
    const Case cases[] = {{3, 0, L"3"}, {0, 2, L"-/2"}, {4, 1, L"4/1"}, {0, 0, L""}};
    for (const Case& c : cases) {
        wchar_t text[16] = L"x";
        FormatMonthCounts(c.appointments, c.tasks, text, 16);
        EXPECT_STREQ(text, c.text);
    }
    struct Form {
        int option, width;
        bool beside;
        int form;
    };
    const Form forms[] = {{0, 480, false, 3}, {0, 240, false, 2}, {0, 480, true, 2},
                          {0, 240, true, 1},  {1, 480, false, 1}, {2, 240, true, 2},
                          {3, 240, true, 3},  {9, 240, true, 3}};
    for (const Form& f : forms)
        EXPECT_EQ(MonthWeekdayNameForm(f.option, f.width, f.beside), f.form)
            << f.option << " " << f.width << " " << f.beside;
}

TEST(MonthGrid, DisplayCommandsAndModes)
{
    EXPECT_EQ(MonthDisplayForCommand(14152), 3);
    EXPECT_EQ(MonthCommandForDisplay(0), 14155u);
    EXPECT_EQ(MonthDisplayForCommand(14157), -1);
    EXPECT_EQ(MonthCommandForDisplay(7), 0u);
    std::set<int> modes;
    for (UINT command : kMonthDisplayMenuOrder) {
        int mode = MonthDisplayForCommand(command);
        modes.insert(mode);
        EXPECT_EQ(MonthCommandForDisplay(mode), command);
    }
    EXPECT_EQ(modes.size(), 7u);
}

// A source over a set of loaded days that records the queries and stops
// being current after a given number of days.
class FakeSource : public MonthDayBuffers::Source {
public:
    std::set<int> loaded;
    bool rangeLoaded = true;
    std::vector<std::pair<int, int>> rangesAsked;
    std::vector<int> queried;
    int currentFor = 1000;

    bool IsDayLoaded(int day) override { return loaded.count(day) > 0; }
    bool IsRangeLoaded(int first, int last) override
    {
        rangesAsked.push_back({first, last});
        return rangeLoaded;
    }
    void QueryDay(int day, DayItems* items) override
    {
        queried.push_back(day);
        items->SetQueriedDay(day);
    }
    bool IsStillCurrent() override { return --currentFor > 0; }
};

TEST(MonthDayBuffers, ScrollingAWeekRequeriesIntoTheSameBuffers)
{
    MonthDayBuffers buffers;
    FakeSource source;
    for (int d = 1000; d < 1100; ++d)
        source.loaded.insert(d);
    MonthDayBuffers::LoadResult first = buffers.Load(1000, 1041, source);
    EXPECT_FALSE(first.aborted);
    EXPECT_FALSE(first.request);
    EXPECT_EQ(buffers.CountFilled(), 42);
    MonthDayBuffers::Buffer* day1010 = buffers.Find(1010, false);
    ASSERT_NE(day1010, nullptr);

    // One week on: the days still shown keep their buffers, the seven that
    // left make room for the seven that came.
    buffers.Load(1007, 1048, source);
    EXPECT_EQ(buffers.Find(1010, false), day1010);
    EXPECT_EQ(buffers.Find(1003, true), nullptr);
    EXPECT_NE(buffers.Find(1048, false), nullptr);
    EXPECT_EQ(buffers.CountFilled(), 42);
    EXPECT_EQ(buffers.FindFree(), nullptr);

    buffers.Clear();
    EXPECT_EQ(buffers.CountFilled(), 0);
    EXPECT_EQ(buffers.Find(1010, true), nullptr);
    EXPECT_NE(buffers.FindFree(), nullptr);
}

TEST(MonthDayBuffers, MissingDaysAreAskedForInOneRangeElseTheTwoWeeksAround)
{
    MonthDayBuffers buffers;
    FakeSource source;
    for (int d = 1000; d <= 1020; ++d)
        source.loaded.insert(d);
    MonthDayBuffers::LoadResult partial = buffers.Load(1000, 1041, source);
    EXPECT_EQ(partial.missing, 21);
    EXPECT_TRUE(partial.request);
    EXPECT_EQ(partial.requestFirst, 1000);
    EXPECT_EQ(partial.requestLast, 1041);
    EXPECT_EQ(buffers.CountFilled(), 21);
    EXPECT_TRUE(source.rangesAsked.empty());

    for (int d = 1021; d <= 1041; ++d)
        source.loaded.insert(d);
    source.rangeLoaded = false;
    MonthDayBuffers::LoadResult whole = buffers.Load(1000, 1041, source);
    EXPECT_EQ(whole.missing, 0);
    ASSERT_EQ(source.rangesAsked.size(), 1u);
    EXPECT_EQ(source.rangesAsked[0], std::make_pair(986, 1055));
    EXPECT_TRUE(whole.request);
    EXPECT_EQ(whole.requestFirst, 986);
    EXPECT_EQ(whole.requestLast, 1055);

    source.rangeLoaded = true;
    EXPECT_FALSE(buffers.Load(1000, 1041, source).request);
}

TEST(MonthDayBuffers, ANewerLoadStopsThePassBetweenDays)
{
    MonthDayBuffers buffers;
    FakeSource source;
    for (int d = 1000; d < 1042; ++d)
        source.loaded.insert(d);
    source.currentFor = 5;
    MonthDayBuffers::LoadResult result = buffers.Load(1000, 1041, source);
    EXPECT_TRUE(result.aborted);
    EXPECT_FALSE(result.request);
    // The day it was on finished; nothing after it was touched.
    EXPECT_EQ(source.queried.size(), 5u);
    EXPECT_EQ(buffers.CountFilled(), 5);
    EXPECT_EQ(buffers.Find(1005, true), nullptr);
}

TEST(MonthDayBuffers, DaysBeforeTheCalendarAndAFullPoolStayEmpty)
{
    MonthDayBuffers buffers;
    FakeSource source;
    for (int d = -10; d < 100; ++d)
        source.loaded.insert(d);
    // Day 0 marks a free buffer: days up to it show numbers only.
    buffers.Load(-6, 35, source);
    EXPECT_EQ(buffers.Find(0, true), nullptr);
    EXPECT_EQ(buffers.CountFilled(), 35);
    for (int day : source.queried)
        EXPECT_GT(day, 0);
}

} // namespace
} // namespace tarvel::test
