#pragma once

#include <windows.h>

#include "core/GdiHolders.h"

class CategoryTable;
class DayItemList;

// Values of Cal.HrStatColorMode.
constexpr int kTimeStatusByStatus = 1;
constexpr int kTimeStatusByCategory = 2;

// How the busy-time strip of a day looks: the hours it shows and its colours.
// LoadTimeStatusStyle fills it from the options and the colour scheme; a
// caller may change fields before handing it to a bar.
struct TimeStatusStyle {
    int alwaysDraw; // 0: a day without any busy time is not drawn at all
    int firstHour;
    int hourCount;
    int divisions; // thin lines between the hours
    int workBegin;
    int workEnd;
    int borderWidth; // pixels
    COLORREF busyColor;
    COLORREF freeColor;
    COLORREF outOfOfficeColor;
    COLORREF tentativeColor;
    COLORREF borderColor;
    COLORREF backgroundColor;
    COLORREF divisionsColor;
    COLORREF workHoursColor;
};

void LoadTimeStatusStyle(TimeStatusStyle* style);

// Where the strip goes in a rectangle. All rectangles are inclusive.
struct TimeStatusLayout {
    int hourCount;    // hours drawn, from the first hour
    int hourWidth;    // pixels per hour
    int partsPerHour; // 4 quarters, 2 halves or 1 whole hour
    int noonWidth;    // the divider after hour 11
    RECT bar;
    RECT inner; // the bar inside its border
};

// False when the rectangle leaves no pixel for the hour cells, or the style
// shows no hours at all.
bool ComputeTimeStatusLayout(const TimeStatusStyle& style, const RECT& rect,
                             TimeStatusLayout* layout);

// Whether the free parts of the hour get the working-hours colour; working
// hours may run past midnight (end before begin).
bool IsTimeStatusWorkHour(const TimeStatusStyle& style, int hour);

// What one part of an hour is filled with.
struct TimeStatusFill {
    enum Kind { kBackground, kStatus, kColor };
    Kind kind;
    int status;     // kStatus: the busy status whose brush fills the part
    COLORREF color; // kColor
};

// The fill of the part of `hour` that begins at `minute`, for a bar split
// into partsPerHour parts. The day and the categories may be null.
TimeStatusFill ChooseTimeStatusFill(const TimeStatusStyle& style, int colorMode,
                                    const CategoryTable* categories, const DayItemList* day,
                                    int hour, int minute, int partsPerHour);

// The all-day band's category colour (that of "_NoCategories_" when the
// band's items have none); CLR_INVALID when there is none to show.
COLORREF TimeStatusAllDayColor(const CategoryTable* categories, const DayItemList& day);

// A style and the brushes of its four busy states, which the bar owns. A bar
// gets its style before it is painted.
class TimeStatusBar {
public:
    TimeStatusBar() = default;
    TimeStatusBar(const TimeStatusBar&) = delete;
    TimeStatusBar& operator=(const TimeStatusBar&) = delete;

    // Copies the style and makes its brushes, deleting the previous ones.
    void SetStyle(const TimeStatusStyle& style);
    const TimeStatusStyle& GetStyle() const { return m_style; }
    // 0 free, 1 tentative, 2 busy, 3 out of office; null for anything else.
    HBRUSH GetStatusBrush(int status) const;

private:
    TimeStatusStyle m_style{};
    OwnedBrush m_brushes[4];
};

// Draws the bar centred in the (inclusive) rectangle for the day, or the empty
// bar (background, working hours and dividers) without one. The colour mode
// and the category colours are read at every paint.
void PaintTimeStatusBar(const TimeStatusBar* bar, HDC dc, const RECT& rect, const DayItemList* day);

// Both fill the rectangle including its right and bottom edges.
void FillRectWithColor(HDC dc, const RECT& rect, COLORREF color);
void FillRectWithBrush(HDC dc, const RECT& rect, HBRUSH brush);
