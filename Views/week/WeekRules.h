#pragma once

#include <windows.h>

class COptions;
class CommaList;
struct DayQuery;

// The Week view's rules that need no window: which seven days it shows,
// where their boxes go, and how far an arrow key moves the selected day.

constexpr int kWeekDays = 7;
// A window narrower than this keeps the boxes it had.
constexpr int kWeekMinWidth = 50;
// Week.Timeline: none, a band across the top, across the bottom, or a bar
// in each box's date bar.
constexpr int kWeekTimelineNone = 0;
constexpr int kWeekTimelineTop = 1;
constexpr int kWeekTimelineBottom = 2;
constexpr int kWeekTimelineCells = 3;

// The first day shown for the current day: today's weekday when today goes
// on top (a Sunday too), else the first day of the week (Sunday taken as
// Monday).
int WeekFirstDay(int currentDay, int today, bool todayAtTop, int firstWeekday);

// What the boxes are laid out from.
struct WeekLayoutInput {
    int width = 0;
    int height = 0;
    int top = 0;      // below the date band, when one shows
    int dateLine = 0; // the date font's line height
    int dpiY = 96;
    int timeline = kWeekTimelineCells;
    bool todayAtTop = false;
    bool topDown = false;
    int firstDay = 0; // the day in box 0
};

// The boxes of the seven days from the first one (inclusive rectangles) and
// the full-width time-line band (empty unless the time line is a band).
// False, and nothing written, for a window narrower than kWeekMinWidth.
bool LayoutWeekCells(const WeekLayoutInput& input, RECT cells[kWeekDays], RECT* band);

// Arrow keys: how many days the selection moves from the day at the given
// place in the shown week (0 to 6).
enum class WeekArrow { Left, Right, Up, Down };
struct WeekStepOptions {
    bool topDown = false;
    bool navByWeek = false;
    bool todayAtTop = false;
};
int WeekKeyStep(WeekArrow arrow, int index, int weekday, const WeekStepOptions& options);
// The arrow of a virtual key; false for another key.
bool WeekArrowOfKey(UINT key, WeekArrow* arrow);

// The one query of each day from the Week options.
void BuildWeekDayQuery(const COptions& options, const CommaList* hiddenCategories,
                       const CommaList* filter, DayQuery* query);
