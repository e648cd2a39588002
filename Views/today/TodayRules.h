#pragma once

#include <windows.h>

class COptions;
class CommaList;
struct DayQuery;

// The Today view's rules that need no window: where its time-line band goes,
// the day query of its one day, its days-ahead menu and the days it asks the
// cache to hold around the shown one.

// Days ahead: 17000 + n shows the tasks of the next n days.
constexpr UINT kTodayCmdDaysFirst = 17000;
constexpr UINT kTodayCmdDaysLast = 17090;
// The days-ahead pop-up's choices, in menu order.
inline constexpr int kTodayDaysChoices[] = {1, 3, 5, 7, 14, 30, 90};
// The days around the shown one that the appointment cache should hold.
constexpr int kTodayDaysBefore = 3;
constexpr int kTodayDaysAfter = 7;

// The band above the list, inclusive, below a date band of the given height:
// one line of its font, a one-pixel rule and three pixels above and below
// (scaled by the vertical DPI). Without the time line it is the empty
// rectangle at the top, so that the list starts there.
RECT ComputeTodayBand(const RECT& client, int top, int lineHeight, int dpiY, bool timeline);

// The days ahead a days-ahead command chooses; -1 for another command.
int TodayDaysForCommand(UINT id);

// The one query of the shown day, from the Today options: the categories
// hidden by time windows (when any) take over from the view's own filter.
void BuildTodayDayQuery(const COptions& options, const CommaList* hiddenCategories,
                        const CommaList* filter, DayQuery* query);
