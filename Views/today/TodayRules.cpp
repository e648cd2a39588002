/*
 * Works out the band's rectangle, a command's day count and the day query from plain values and
 * the options.
 */
#include "Views/today/TodayRules.h"

#include "Views/list/CalendarDayQuery.h"
#include "core/ScreenScaling.h"
#include "settings/COptions.h"

RECT ComputeTodayBand(const RECT& client, int top, int lineHeight, int dpiY, bool timeline)
{
    if (!timeline)
        return RECT{0, top, 0, top};
    // With top 24, line height 14 and unscaled pixels the height is 14 + 1 + 6 = 21, so the
    // inclusive bottom is 44.
    int height = lineHeight + ScaleForDpi(1, dpiY) + 2 * ScaleForDpi(3, dpiY);
    return RECT{client.left, top, client.right - 1, top + height - 1};
}

int TodayDaysForCommand(UINT id)
{
    // Checked before subtracting: a smaller unsigned id would wrap around.
    if (id < kTodayCmdDaysFirst || id > kTodayCmdDaysLast)
        return -1;
    return static_cast<int>(id - kTodayCmdDaysFirst);
}

void BuildTodayDayQuery(const COptions& options, const CommaList* hiddenCategories,
                        const CommaList* filter, DayQuery* query)
{
    const TodayOptions& today = options.Today;
    CalendarQueryChoices choices = CalendarTaskChoices(today);
    choices.taskDays = today.TasksDays.GetValue();
    choices.busySlots = true;
    BuildCalendarDayQuery(options, choices, hiddenCategories, filter, query);
}
