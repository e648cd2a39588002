#pragma once

#include <windows.h>

// The month grid of the date dialog without its window: where its cells lie,
// which dates it shows, and how the chosen date moves. Dates move by their
// day, month and year only; the time of day the caller gave is kept.

constexpr int kDateGridRows = 6;
constexpr int kDateGridCells = 42;

struct DateGridLayout {
    RECT header[7];           // weekday initials
    RECT week[kDateGridRows]; // week numbers
    RECT day[kDateGridCells]; // row by row
};

// Cells of a grid of width x height whose widest number ("999" in the grid
// font) is digits; onePixel is 1 px (X) on the screen. Rectangles hold their
// right and bottom edges.
void LayoutDateGrid(int width, int height, SIZE digits, int onePixel, DateGridLayout& layout);
// The index of the day cell holding the point, or -1.
int DateGridCellAt(const DateGridLayout& layout, POINT pt);

// The 42 dates shown around the date's month: from its first day back to the
// first weekday, then day by day.
void FillDateGridDates(const SYSTEMTIME& date, int firstWeekday, SYSTEMTIME cells[kDateGridCells]);
// The column of each row's Monday: 0 when weeks start on Monday, 1 on Sunday,
// 2 on Saturday.
int DateGridMondayColumn(int firstWeekday);
// 0 (Sunday), 1 (Monday) and 6 (Saturday) stand; any other is Monday.
int ResolveFirstWeekday(int firstWeekday);
// -1 asks the user's locale for its first week of the year.
int ResolveWeekRule(int weekRule);

// A month of 1 to 12, or a year of 1900 to 2999, replaces the date's; a day
// past the end of the new month becomes its last. False when out of range.
bool SetDateMonth(SYSTEMTIME& date, int month);
bool SetDateYear(SYSTEMTIME& date, int year);
void MoveDateByDays(SYSTEMTIME& date, int days);
// The day (year, month, day and weekday) of another record.
void TakeDateDay(SYSTEMTIME& date, const SYSTEMTIME& day);
