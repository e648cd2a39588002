/*
 * Computes the date dialog's month grid from plain values, without a window. Layout and hit test
 * share one set of rectangles, and cell i of the layout shows date i of FillDateGridDates. Changes
 * to a date go through whole-day numbers, which give the weekday and carry over month ends.
 */
#include "controls/DateGrid.h"

#include <devicecompat.h>

#include <cwchar>

#include "core/DateText.h"
#include "core/DateTime.h"

namespace {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2999;

double DayOf(const SYSTEMTIME& date)
{
    SYSTEMTIME day = date;
    ClearTimeOfDay(day);
    return SystemTimeToDate(day);
}

// A day number of 0 leaves the weekday as it was.
void FixWeekday(SYSTEMTIME& date)
{
    const double day = DayOf(date);
    if (day != 0)
        date.wDayOfWeek = static_cast<WORD>(Weekday(day));
}

// 31 March moved to April becomes 30 April, and 29 February 2024 moved to 2023 becomes the 28th.
void ClampDay(SYSTEMTIME& date)
{
    const int last = DaysInMonth(date.wYear, date.wMonth);
    if (date.wDay > last)
        date.wDay = static_cast<WORD>(last);
    FixWeekday(date);
}

} // namespace

void LayoutDateGrid(int width, int height, SIZE digits, int onePixel, DateGridLayout& layout)
{
    const int r = onePixel;
    const int w999 = digits.cx;
    const int e = static_cast<int>(digits.cy * 1.2);
    // With width 240, digits 20 wide and 1-pixel gaps, cx is (240 - 20 - 10) / 7 = 30. The columns
    // then start at 22, 53, 84 and so on, and the first ends at 51. A remainder of the division
    // stays empty at the right; rows work the same way.
    const int cx = (width - w999 - 10 * r) / 7;
    const int cy = (height - e - 9 * r) / 6;
    for (int n = 0; n < 7; ++n) {
        const int left = w999 + 2 * r + n * (cx + r);
        layout.header[n] = {left, r, left + cx - 1, r + e - 1};
    }
    for (int i = 0; i < kDateGridRows; ++i) {
        const int top = 2 * r + e + i * (cy + r);
        const int bottom = top + cy - 1;
        layout.week[i] = {r, top, w999 + r - 1, bottom};
        for (int n = 0; n < 7; ++n)
            layout.day[i * 7 + n] = {layout.header[n].left, top, layout.header[n].right, bottom};
    }
}

int DateGridCellAt(const DateGridLayout& layout, POINT pt)
{
    for (int i = 0; i < kDateGridCells; ++i) {
        const RECT& c = layout.day[i];
        // Both edges belong to the cell; a point in a gap between cells gives -1.
        if (pt.x >= c.left && pt.x <= c.right && pt.y >= c.top && pt.y <= c.bottom)
            return i;
    }
    return -1;
}

void FillDateGridDates(const SYSTEMTIME& date, int firstWeekday, SYSTEMTIME cells[kDateGridCells])
{
    SYSTEMTIME first = date;
    first.wDay = 1;
    ClearTimeOfDay(first);
    // For May 2024 with weeks from Monday, the 1st is a Wednesday, so the cells run from 29 April
    // to 9 June.
    double day = WeekStart(SystemTimeToDate(first), firstWeekday);
    for (int i = 0; i < kDateGridCells; ++i, day += 1) {
        cells[i] = SYSTEMTIME();
        DateToSystemTime(day, cells[i]);
    }
}

int DateGridMondayColumn(int firstWeekday)
{
    switch (firstWeekday) {
    case 0:
        return 1;
    case 6:
        return 2;
    default:
        return 0;
    }
}

int ResolveFirstWeekday(int firstWeekday)
{
    return firstWeekday == 0 || firstWeekday == 1 || firstWeekday == 6 ? firstWeekday : 1;
}

int ResolveWeekRule(int weekRule)
{
    if (weekRule != -1)
        return weekRule;
    wchar_t text[16] = {};
    GetLocaleInfoW(DateUserLocale(), LOCALE_IFIRSTWEEKOFYEAR, text, 16);
    return _wtoi(text);
}

bool SetDateMonth(SYSTEMTIME& date, int month)
{
    if (month < 1 || month > 12)
        return false;
    date.wMonth = static_cast<WORD>(month);
    ClampDay(date);
    return true;
}

bool SetDateYear(SYSTEMTIME& date, int year)
{
    if (year < kFirstYear || year > kLastYear)
        return false;
    date.wYear = static_cast<WORD>(year);
    ClampDay(date);
    return true;
}

void MoveDateByDays(SYSTEMTIME& date, int days)
{
    // Starts zeroed, so a conversion that writes nothing leaves year 0, which the range check
    // refuses; the date then stays unchanged.
    SYSTEMTIME day = {};
    DateToSystemTime(DayOf(date) + days, day);
    if (day.wYear < kFirstYear || day.wYear > kLastYear)
        return;
    TakeDateDay(date, day);
}

void TakeDateDay(SYSTEMTIME& date, const SYSTEMTIME& day)
{
    date.wYear = day.wYear;
    date.wMonth = day.wMonth;
    date.wDay = day.wDay;
    date.wDayOfWeek = day.wDayOfWeek;
}
