#pragma once

#include <windows.h>

class DayItems;

// The Month view's rules that need no window: the grid's days, its geometry
// (header, week-number column, 7 x 6 cells, the preview pane) and the places
// of the per-day summary inside a cell. All rectangles are inclusive: right
// and bottom are the last pixel.

constexpr int kMonthColumns = 7;
constexpr int kMonthRows = 6;
constexpr int kMonthCells = kMonthColumns * kMonthRows;
constexpr int kMonthMaxIcons = 9;
// The days on either side of the grid loaded ahead of a scroll.
constexpr int kMonthPreloadDays = 14;

// What a cell shows besides its day number (Month.Display).
enum MonthDisplay : int {
    kMonthDisplayNumber = 0,
    kMonthDisplayTimeBar = 1,
    kMonthDisplayCounts = 2,
    kMonthDisplayCategoryIcons = 3,
    kMonthDisplayDistinctIcons = 4,
    kMonthDisplayBusyIcons = 5,
    kMonthDisplayItemLines = 6,
};

// Month.PrevPosn.
enum MonthPreviewPlace : int {
    kMonthPreviewBelow = 0,
    kMonthPreviewAbove = 1,
    kMonthPreviewLeft = 2,
    kMonthPreviewRight = 3,
};

struct MonthCell {
    RECT cell;
    RECT content;    // the cell inset by one scaled line on every side
    int day;         // whole days of the OLE date
    DayItems* items; // the day's filled buffer while painting; not owned
    RECT label;      // the day-of-month number at the content's top left
};

// What the layout is computed from.
struct MonthLayoutInput {
    int width = 0; // the view window's client size
    int height = 0;
    int bandHeight = 0;     // the date band's height, 0 without one
    int cellLineHeight = 0; // line height of the cell font
    SIZE digits = {};       // the text "30" in the cell font
    int previewLineHeight = 0;
    bool preview = false;
    int previewPlace = kMonthPreviewBelow;
    bool weekNumbers = false;
    int display = kMonthDisplayNumber;
    bool landscapeScreen = false;
    bool smallSquareScreen = false; // a square screen at most 240 pixels high
    int dpiX = 96;
    int dpiY = 96;
};

struct MonthLayout {
    RECT header;
    RECT grid;
    RECT previewArea;
    RECT previewList;
    RECT titleStrip;
    RECT secondStrip; // the pane's time bar beside the grid; unused when stacked
    RECT weekColumn;  // empty without week numbers
    MonthCell cells[kMonthCells];
    // Relative to a cell's content rectangle.
    POINT icons[kMonthMaxIcons];
    int iconCount;
    int iconSize;
    RECT detail;
    POINT busy[2];
    int busySize;
    int previewStacked; // 1 above or below the grid, 0 beside it or off
};

// Fills the layout; a window too small for the grid gives empty rectangles,
// never a division by zero.
void ComputeMonthLayout(const MonthLayoutInput& input, MonthLayout* layout);
// The icon places for the display mode, from a content and a date label
// rectangle at the origin.
void ComputeMonthIconLayout(const RECT& content, const RECT& label, int display, int dpiX, int dpiY,
                            MonthLayout* layout);
// Whether the preview lies beside the grid rather than above or below it.
bool IsMonthPreviewBeside(int width, bool landscapeScreen, int previewPlace);

// The grid's first day: the nearest day on or before the first of the date's
// month that falls on the weekday (any value is taken modulo 7).
int MonthGridFirstDay(double date, int firstWeekday);
// Cell i gets day first + i.
void NumberMonthCells(MonthCell* cells, int first);
// How far the grid scrolls when the selection leaves it: one week either way.
int MonthScrollDays(int delta);

// The weekday header's form: 1 initial, 2 two letters, 3 three letters.
int MonthWeekdayNameForm(int option, int width, bool beside);
// Mode 2's text of a day: "a/t", "a", "-/t", or empty; the length written.
int FormatMonthCounts(int appointments, int tasks, wchar_t* out, int size);

// The display mode of a menu command, -1 for another command; and back, 0
// for a mode outside the table.
int MonthDisplayForCommand(UINT command);
UINT MonthCommandForDisplay(int display);
constexpr UINT kMonthCmdDisplayFirst = 14150;
constexpr UINT kMonthCmdDisplayLast = 14156;
// The menu's order of the display commands.
constexpr UINT kMonthDisplayMenuOrder[] = {14154, 14150, 14151, 14156, 14152, 14153, 14155};

// Which busy icons a day shows and where (mode 5). The all-day, morning and
// afternoon marks share the first place and overlay; the task icon takes the
// second place when any of them shows, else the first.
struct MonthBusyIcon {
    int icon;
    int place; // 0 first, 1 second
};
int ChooseMonthBusyIcons(bool allDay, bool beforeNoon, bool afterNoon, bool tasks,
                         MonthBusyIcon* out);
