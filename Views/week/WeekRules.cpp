/*
 * Works out the Week view's dates, box positions and key steps from plain values, without touching
 * a window. WeekFirstDay picks the day for box 0, LayoutWeekCells turns that day and the window
 * size into rectangles, and WeekKeyStep moves through the same arrangement. The layout and the
 * steps must agree: a change to how boxes are ordered needs matching changes in the step tables
 * and the today-on-top cases.
 */
#include "Views/week/WeekRules.h"

#include "Views/list/CalendarDayQuery.h"
#include "core/DateTime.h"
#include "core/ScreenScaling.h"
#include "settings/COptions.h"

namespace {

constexpr int kSaturday = 6;

// The steps by weekday, Sunday first, of the two-column layout.
constexpr int kStepRight[kWeekDays] = {3, 3, 3, 3, 4, 4, 4};
// The tables fit a week that starts on Monday. Read down the columns, Monday to Wednesday stand
// left and Thursday to the weekend right: Right from Tuesday adds 3 and reaches Friday, and from
// Thursday adds 4 and reaches next Monday.
constexpr int kStepLeft[kWeekDays] = {-4, -4, -4, -4, -3, -3, -3};
// Read across the rows, Friday shares the last row with the weekend. Down from Friday therefore
// adds 3 to reach Monday, while Saturday adds 1 to reach the Sunday box below it.
constexpr int kStepDown[kWeekDays] = {2, 2, 2, 2, 2, 3, 1};
constexpr int kStepUp[kWeekDays] = {-1, -3, -2, -2, -2, -2, -2};

// Box p of the six below or beside each other: row and column.
void PlaceOf(int position, bool topDown, int* row, int* column)
{
    *row = topDown ? position % 3 : position / 2;
    *column = topDown ? position / 3 : position % 2;
}

} // namespace

int WeekFirstDay(int currentDay, int today, bool todayAtTop, int firstWeekday)
{
    int weekday = todayAtTop ? Weekday(today) : firstWeekday;
    // Today on top keeps a Sunday; only the week's own first day skips it,
    // since the weekend shares one box.
    if (weekday < 0 || weekday > kSaturday || (weekday == 0 && !todayAtTop))
        weekday = 1;
    return WholeDay(WeekStart(currentDay, weekday));
}

bool LayoutWeekCells(const WeekLayoutInput& in, RECT cells[kWeekDays], RECT* band)
{
    if (in.width < kWeekMinWidth || !cells)
        return false;
    const int right = in.width - 1;
    const int dateBand = in.dateLine + ScaleForDpi(2, in.dpiY);
    int top = in.top;
    int bottom = in.height - 1;
    RECT strip = {0, top, 0, top};
    if (in.timeline == kWeekTimelineTop) {
        strip = {0, top, right, top + dateBand};
        top += dateBand + 1;
    } else if (in.timeline == kWeekTimelineBottom) {
        strip = {0, in.height - 1 - dateBand, right, in.height - 1};
        bottom = in.height - 1 - dateBand - 1;
    }
    if (band)
        *band = strip;
    // Leaves room for two dividing lines and one line at the bottom. With top 0 and bottom 267,
    // 265 lines remain for the three rows: 88, 88 and 89, since the last row takes the remainder.
    const int available = bottom - top - 2;
    // A width of 240 gives right 239 and split 119, so the columns run from 0 to 119 and from 121
    // to 239, with pixel 120 as the divider.
    const int split = right - right / 2 - 1;
    const int left[2] = {0, split + 2};
    const int rightEdge[2] = {split, right};

    if (in.todayAtTop) {
        // Today's box takes what three equal rows leave over: 265 lines give q = 66 and a top box
        // of 67. Each weekend day has its own box here.
        int q = available / 4;
        cells[0] = {0, top, right, top + available - 3 * q - 1};
        for (int i = 1; i < kWeekDays; ++i) {
            int row = 0, column = 0;
            PlaceOf(i - 1, in.topDown, &row, &column);
            int rowTop = static_cast<int>(cells[0].bottom) + 2 + row * (q + 1);
            cells[i] = {left[column], rowTop, rightEdge[column], rowTop + q - 1};
        }
        return true;
    }
    int t = available / 3;
    const int rowTops[3] = {top, top + t + 1, top + 2 * t + 2};
    const int rowHeights[3] = {t, t, available - 2 * t};
    int position = 0;
    // Seven days fit six positions only because Saturday and Sunday use one together. If the week
    // began on Sunday, the positions would run out before Saturday, whose box would stay unset.
    for (int i = 0; i < kWeekDays && position < 6; ++i, ++position) {
        int row = 0, column = 0;
        PlaceOf(position, in.topDown, &row, &column);
        RECT box = {left[column], rowTops[row], rightEdge[column],
                    rowTops[row] + rowHeights[row] - 1};
        if (Weekday(in.firstDay + i) == kSaturday && i + 1 < kWeekDays) {
            // Saturday over Sunday in one box.
            int half = (available - 2 * t - 1) / 2;
            cells[i] = {box.left, box.top, box.right, box.top + half - 1};
            cells[i + 1] = {box.left, box.top + half + 1, box.right, box.bottom};
            ++i;
            continue;
        }
        cells[i] = box;
    }
    return true;
}

int WeekKeyStep(WeekArrow arrow, int index, int weekday, const WeekStepOptions& o)
{
    // Keeps the table lookups in range; an unknown weekday steps like Monday.
    if (weekday < 0 || weekday >= kWeekDays)
        weekday = 1;
    switch (arrow) {
    case WeekArrow::Right:
        if (!o.topDown)
            return 1;
        if (o.navByWeek)
            return 7;
        // Box 0 moves a full week. Boxes 1 to 3 add 3 to reach the right column, and boxes 4 to 6
        // add 4, so box 4 goes to box 1 of the next week.
        if (o.todayAtTop)
            return index == 0 ? 7 : index >= 4 ? 4 : 3;
        return kStepRight[weekday];
    case WeekArrow::Left:
        if (!o.topDown)
            return -1;
        if (o.navByWeek)
            return -7;
        if (o.todayAtTop)
            return index == 0 ? -7 : index >= 4 ? -3 : -4;
        return kStepLeft[weekday];
    case WeekArrow::Down:
        if (o.topDown)
            return 1;
        if (o.navByWeek)
            return 7;
        // From box 5 two days lead to the next week's box 0; box 6 needs only one, and box 0 goes
        // to box 1.
        if (o.todayAtTop)
            return index == 0 || index == 6 ? 1 : 2;
        return kStepDown[weekday];
    case WeekArrow::Up:
        if (o.topDown)
            return -1;
        if (o.navByWeek)
            return -7;
        if (o.todayAtTop)
            return index == 0 || index == 1 ? -1 : -2;
        return kStepUp[weekday];
    }
    return 0;
}

bool WeekArrowOfKey(UINT key, WeekArrow* arrow)
{
    switch (key) {
    case VK_LEFT:
        *arrow = WeekArrow::Left;
        return true;
    case VK_RIGHT:
        *arrow = WeekArrow::Right;
        return true;
    case VK_UP:
        *arrow = WeekArrow::Up;
        return true;
    case VK_DOWN:
        *arrow = WeekArrow::Down;
        return true;
    default:
        return false;
    }
}

void BuildWeekDayQuery(const COptions& options, const CommaList* hiddenCategories,
                       const CommaList* filter, DayQuery* query)
{
    const WeekOptions& week = options.Week;
    CalendarQueryChoices choices = CalendarTaskChoices(week);
    // Busy slots are requested whatever the time-line option says.
    choices.busySlots = true;
    BuildCalendarDayQuery(options, choices, hiddenCategories, filter, query);
}
