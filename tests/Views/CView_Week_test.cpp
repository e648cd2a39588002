#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <deviceprofile.h>

#include "Views/CViewManager.h"
#include "Views/CView_Week.h"
#include "Views/ViewIds.h"
#include "Views/WeekRules.h"
#include "core/AppMessages.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentCache.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "tests/pim/PimTestFixture.h"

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
    RECT kept[kWeekDays] = {};
    EXPECT_FALSE(LayoutWeekCells(input, kept, nullptr));
    EXPECT_EQ(kept[0].right, 0);
}

TEST(WeekRules, TodayOnTopSpansTheWidthAndNothingSplits)
{
    WeekLayoutInput input;
    input.width = 240;
    input.height = 300;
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

// The Week view under a main window that keeps what is posted to it.
class WeekTest : public PimTest {
protected:
    void SetUp() override
    {
        PimTest::SetUp();
        m_language = LoadLanguageModule(0x409);
        m_previousLanguage = GetLanguageModuleHandle();
        SetLanguageModuleHandle(m_language);
        SetPimConnection(&connection);
        SetPimEnvironment(GetOptions(), nullptr);
        COptions& o = *GetOptions();
        m_todayAtTop = o.Week.TodayAtTop.GetValue();
        m_timeline = o.Week.Timeline.GetValue();
        o.Week.TodayAtTop.SetValue(0);
        o.Week.Timeline.SetValue(kWeekTimelineCells);
        m_main = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 240, 268, nullptr, nullptr,
                                 nullptr, nullptr);
        manager.SetMainWindow(m_main);
        manager.AddView(&week);
        const int order[] = {kViewWeek};
        manager.SetViewOrder(0, order, 1);
        manager.SetCurrentDate(kMonday + 2, false);
        ASSERT_TRUE(week.Activate(m_main));
    }
    void TearDown() override
    {
        manager.StopViewWorkers(ViewWorker::kStopWaitMs);
        week.Deactivate();
        DestroyWindow(m_main);
        GetOptions()->Week.TodayAtTop.SetValue(m_todayAtTop);
        GetOptions()->Week.Timeline.SetValue(m_timeline);
        SetPimEnvironment(nullptr, nullptr);
        SetPimConnection(nullptr);
        SetLanguageModuleHandle(m_previousLanguage);
        if (m_language)
            FreeLibrary(m_language);
        PimTest::TearDown();
    }
    // Whether the view asked the main window for the Today view.
    bool SwitchedToToday()
    {
        MSG msg;
        bool switched = false;
        while (PeekMessageW(&msg, m_main, WM_SWITCH_VIEW, WM_SWITCH_VIEW, PM_REMOVE))
            switched = switched || msg.wParam == static_cast<WPARAM>(kViewToday);
        return switched;
    }
    POINT Middle(int index)
    {
        RECT r = week.GetCell(index).cell;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }

    CView_Week week;
    CViewManager manager;

private:
    HWND m_main = nullptr;
    HMODULE m_language = nullptr;
    HMODULE m_previousLanguage = nullptr;
    int m_todayAtTop = 0;
    int m_timeline = 0;
};

TEST_F(WeekTest, ATapSelectsTheDayAndASecondOneOpensToday)
{
    EXPECT_EQ(week.FirstDay(), kMonday);
    EXPECT_EQ(week.GetCell(6).day, kMonday + 6);
    POINT friday = Middle(4);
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

} // namespace
} // namespace tarvel::test
