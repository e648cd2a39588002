/*
 * Turns window size, font metrics and DPI into the pixel geometry of a month grid, and holds the
 * small rules for its days, header names, counts and display modes. ComputeMonthLayout divides the
 * window among header, grid and preview pane, takes the week-number column off the grid, cuts the
 * rest into cells and places the summary marks within a cell. Each step reads rectangles the one
 * before has set, so their order matters. Edges are inclusive, hence the many +1 and -1 terms.
 */
#include "Views/month/MonthGrid.h"

#include <algorithm>
#include <cwchar>

#include "core/CImageCache.h"
#include "core/DateTime.h"
#include "core/ScreenScaling.h"

namespace {

// With inclusive edges a right of -1 makes the width 0; an all-zero rectangle would still cover
// one pixel.
constexpr RECT kEmpty = {0, 0, -1, -1};

RECT Rect(int left, int top, int right, int bottom)
{
    return {left, top, right, bottom};
}

int Height(const RECT& r)
{
    return r.bottom - r.top + 1;
}

// Side by side the pane gets this share of the width.
constexpr double kBesideShare = 0.4;
// A stacked pane shows at most this many lines of its font.
constexpr int kStackedLines = 6;
// At or above these DPIs the summary icons come in their larger size.
constexpr int kLargeIconDpi = 192;
constexpr int kWideGapDpi = 131;

void LayoutStacked(const MonthLayoutInput& in, int top, int lx, int ly, int hh, MonthLayout* out)
{
    const int w = in.width;
    const int h = in.height;
    // The least grid height: six text lines with padding above and below, and five separators.
    // With a line height of 12 and scaled values of 2 and 1 that is 72 + 24 + 5 = 101. From 240
    // usable pixels, ly 1 and hh 16 leave 122 for the pane; a preview line height of 14 caps it at
    // 84.
    int mg = 6 * in.cellLineHeight + 12 * ScaleForDpi(2, in.dpiY) + 5 * lx;
    int usable = h - top;
    int pane = usable - mg - ly - hh;
    int cap = kStackedLines * std::max(in.previewLineHeight, 0);
    if (pane > cap)
        pane = cap;
    // A window too low for the grid leaves the pane nothing.
    if (pane < 0)
        pane = 0;
    // The grid takes what the cap cut from the pane, so the parts add up to usable again: 240 - 1
    // - 16 - 84 = 139 in the example above.
    mg = usable - ly - hh - pane;
    if (in.previewPlace == kMonthPreviewAbove) {
        out->previewArea = Rect(0, top, w - 1, top + pane - 1);
        out->previewList = out->previewArea;
        out->previewList.bottom -= ly;
        int below = out->previewArea.bottom;
        out->header = Rect(0, below + 1, w - 1, below + ly + hh);
        out->grid = Rect(0, out->header.bottom + 1, w - 1, h - 1);
    } else {
        out->header = Rect(0, top, w - 1, top + ly + hh - 1);
        out->grid = Rect(0, out->header.bottom + 1, w - 1, out->header.bottom + mg);
        out->previewArea = Rect(0, out->grid.bottom + 1, w - 1, h - 1);
        out->previewList = out->previewArea;
        out->previewList.top += ly;
    }
    // The title strip is cut from the top of the list after the separator line was taken off, and
    // is as high as the header.
    out->titleStrip = out->previewList;
    out->titleStrip.bottom = out->titleStrip.top + Height(out->header) - 1;
    out->previewList.top = out->titleStrip.bottom + 1;
}

void LayoutBeside(const MonthLayoutInput& in, int top, int ly, int hh, MonthLayout* out)
{
    const int w = in.width;
    const int h = in.height;
    // The share is truncated: a width of 320 gives the pane 128 columns and the grid side 192.
    int pane = static_cast<int>(w * kBesideShare);
    if (in.previewPlace == kMonthPreviewLeft) {
        out->previewArea = Rect(0, top, pane - 1, h - 1);
        out->header = Rect(pane, top, w - 1, top + ly + hh - 1);
        out->grid = Rect(pane, out->header.bottom + 1, w - 1, h - 1);
        out->previewList = out->previewArea;
        out->previewList.right -= ly;
    } else {
        out->header = Rect(0, top, w - pane - 1, top + ly + hh - 1);
        out->grid = Rect(0, out->header.bottom + 1, w - pane - 1, h - 1);
        out->previewArea = Rect(w - pane, top, w - 1, h - 1);
        out->previewList = out->previewArea;
        out->previewList.left += ly;
    }
    out->titleStrip = out->previewList;
    // The first strip ends level with the header and the second repeats its height below. A header
    // from 20 to 36 gives strips 20 to 36 and 37 to 53, and the list starts at 54.
    out->titleStrip.bottom = out->header.bottom;
    int strip = Height(out->titleStrip);
    out->secondStrip = out->titleStrip;
    OffsetRect(&out->secondStrip, 0, strip);
    out->previewList.top = out->secondStrip.bottom + 1;
}

// Splits a length among n parts with one pixel more for the first ones, as
// long as the remainder lasts.
int PartLength(int total, int parts, int index)
{
    if (total <= 0)
        return 0;
    // 100 pixels in 6 parts: four of 17 and two of 16.
    return total / parts + (index < total % parts ? 1 : 0);
}

void LayoutCells(const MonthLayoutInput& in, int lx, MonthLayout* out)
{
    const RECT& grid = out->grid;
    // Six separators lie between seven columns and five between six rows. A grid 240 wide with lx
    // 1 leaves 234 pixels: three columns of 34 and four of 33.
    int across = grid.right - grid.left - 6 * lx + 1;
    int down = grid.bottom - grid.top - 5 * lx + 1;
    int inset = ScaleForDpi(1, in.dpiX);
    int y = grid.top;
    for (int row = 0; row < kMonthRows; ++row) {
        int height = PartLength(down, kMonthRows, row);
        int x = grid.left;
        for (int column = 0; column < kMonthColumns; ++column) {
            int width = PartLength(across, kMonthColumns, column);
            MonthCell& cell = out->cells[row * kMonthColumns + column];
            cell.cell = Rect(x, y, x + width - 1, y + height - 1);
            cell.content = Rect(cell.cell.left + inset, cell.cell.top + inset,
                                cell.cell.right - inset, cell.cell.bottom - inset);
            cell.label =
                Rect(cell.content.left, cell.content.top, cell.content.left + in.digits.cx - 1,
                     cell.content.top + in.digits.cy - 1);
            x = cell.cell.right + lx + 1;
        }
        y += height + lx;
    }
}

void PlaceIcon(MonthLayout* out, int x, int y)
{
    // Places beyond the array's end are dropped. The rows below offer at most 4 + 3 + 2 places,
    // exactly kMonthMaxIcons.
    if (out->iconCount < kMonthMaxIcons)
        out->icons[out->iconCount++] = {x, y};
}

void LayoutCategoryIcons(const RECT& c, const RECT& d, int dpiX, int dpiY, MonthLayout* out)
{
    int gy = dpiY > kWideGapDpi ? 2 : 1;
    int gx = dpiX > kWideGapDpi ? 2 : 1;
    int size = dpiY >= kLargeIconDpi ? 16 : 9;
    out->iconSize = size;
    int step = size + gx;
    int x0 = c.right - size + 1;
    // What does not fit the content rectangle is left out.
    auto fits = [&](int x, int y) { return x >= c.left && y >= c.top; };
    // True when two icon rows and their gap do not fit the height. With size 9 and gap 1, a height
    // of 18 gives 17 / 2 = 8 and a single row level with the label; 19 gives 9 and stacked rows.
    if (size > (c.bottom - c.top - gy + 1) / 2) {
        int y = d.top + (d.bottom - d.top - size + 1) / 2;
        if (!fits(x0, y))
            return;
        PlaceIcon(out, x0, y);
        for (int k = 1; k <= 2; ++k) {
            int x = x0 - k * step;
            if (x <= d.right || !fits(x, y))
                break;
            PlaceIcon(out, x, y);
        }
        return;
    }
    // Rows are filled from the bottom up and from right to left, so the first places lie farthest
    // from the label at the top left.
    int y1 = c.bottom - size + 1;
    int y2 = y1 - size - gy;
    int y3 = y2 - size - gy;
    if (!fits(x0, y1))
        return;
    PlaceIcon(out, x0, y1);
    if (fits(x0 - step, y1))
        PlaceIcon(out, x0 - step, y1);
    // The bottom row reaches under the label only when it starts no higher than the label's last
    // line; otherwise its icons could cover the day number.
    if (x0 - 2 * step >= c.left && y1 >= d.bottom) {
        PlaceIcon(out, x0 - 2 * step, y1);
        if (x0 - 3 * step >= c.left)
            PlaceIcon(out, x0 - 3 * step, y1);
    }
    if (!fits(x0, y2))
        return;
    PlaceIcon(out, x0, y2);
    bool belowLabel = y2 > d.bottom;
    int x = x0;
    for (int k = 0; k < 2; ++k) {
        x -= step;
        // Beside the label a place must lie right of it; below the label it may run to the
        // content's left edge.
        if (!(x > d.right || (belowLabel && x >= c.left)) || !fits(x, y2))
            break;
        PlaceIcon(out, x, y2);
    }
    if (belowLabel && fits(x0, y3)) {
        PlaceIcon(out, x0, y3);
        if (x0 - step > d.right && fits(x0 - step, y3))
            PlaceIcon(out, x0 - step, y3);
    }
}

} // namespace

bool IsMonthPreviewBeside(int width, bool landscapeScreen, int previewPlace)
{
    // Below 240 pixels even a left or right place is stacked, and LayoutStacked then puts the pane
    // below. On a landscape screen the pane goes beside the grid whatever the place, to the right
    // unless the place is left.
    return width >= 240 && (landscapeScreen || previewPlace == kMonthPreviewLeft ||
                            previewPlace == kMonthPreviewRight);
}

void ComputeMonthIconLayout(const RECT& c, const RECT& d, int display, int dpiX, int dpiY,
                            MonthLayout* out)
{
    out->iconCount = 0;
    out->detail = kEmpty;
    out->busy[0] = out->busy[1] = {0, 0};
    int sx1 = ScaleForDpi(1, dpiX);
    int sy1 = ScaleForDpi(1, dpiY);
    switch (display) {
    case kMonthDisplayTimeBar:
    case kMonthDisplayCounts:
        // The detail goes under the label if at least 7 scaled pixels remain there, else to its
        // right. With a label bottom of 11 and a one-pixel gap, a content bottom of 20 leaves 8
        // and goes under, 18 leaves 6 and goes beside.
        if (c.bottom - sy1 - d.bottom < ScaleForDpi(7, dpiY))
            out->detail = Rect(d.right + sx1, c.top, c.right, d.bottom);
        else
            out->detail = Rect(c.left, d.bottom + sy1, c.right, c.bottom);
        break;
    case kMonthDisplayBusyIcons: {
        int gy = dpiY > kWideGapDpi ? 2 : 1;
        int s = dpiY >= kLargeIconDpi ? 22 : 12;
        out->busySize = s;
        out->busy[0] = {c.right - s + 1, c.bottom - s + 1};
        // The second place goes above the first if both fit, else to its left. With s 12 and gy 1,
        // a height of 26 stacks them and 25 does not.
        if (c.bottom - c.top + 1 > gy + 2 * s)
            out->busy[1] = {c.right - s + 1, c.bottom - 2 * s - gy + 1};
        else
            out->busy[1] = {c.right - 2 * s - gy + 1, c.bottom - s + 1};
        break;
    }
    case kMonthDisplayCategoryIcons:
    case kMonthDisplayDistinctIcons:
        LayoutCategoryIcons(c, d, dpiX, dpiY, out);
        break;
    default:
        break;
    }
}

void ComputeMonthLayout(const MonthLayoutInput& in, MonthLayout* out)
{
    // The reset below wipes the whole layout, so the day numbers are carried across it; the item
    // pointers are not and become null.
    int days[kMonthCells];
    for (int i = 0; i < kMonthCells; ++i)
        days[i] = out->cells[i].day;
    *out = MonthLayout{};
    for (int i = 0; i < kMonthCells; ++i)
        out->cells[i].day = days[i];
    out->previewArea = out->previewList = out->titleStrip = out->secondStrip = kEmpty;
    out->weekColumn = kEmpty;
    out->detail = kEmpty;
    out->busySize = in.dpiY >= kLargeIconDpi ? 22 : 12;
    out->iconSize = in.dpiY >= kLargeIconDpi ? 16 : 9;

    const int w = std::max(in.width, 0);
    const int b = in.cellLineHeight;
    const int ly = ScaleForDpi(1, in.dpiY);
    const int lx = ScaleForDpi(1, in.dpiX);
    // One text line with padding above and below; the small square screen gives up one padding
    // when a preview is shown.
    int hh = b + 2 * ScaleForDpi(2, in.dpiY);
    if (in.smallSquareScreen && in.preview)
        hh = b + ScaleForDpi(2, in.dpiY);
    const int top = in.bandHeight;

    if (!in.preview) {
        out->header = Rect(0, top, w - 1, top + ly + hh - 1);
        out->grid = Rect(0, out->header.bottom + 1, w - 1, in.height - 1);
    } else if (IsMonthPreviewBeside(w, in.landscapeScreen, in.previewPlace)) {
        LayoutBeside(in, top, ly, hh, out);
    } else {
        out->previewStacked = 1;
        LayoutStacked(in, top, lx, ly, hh, out);
    }

    if (in.weekNumbers) {
        out->weekColumn = out->grid;
        // The column takes the grid's left edge up to m - 1 and also runs beside the header. With
        // ly 1, digits 12 wide and a scaled 2, a grid starting at 0 moves to 15. This comes before
        // LayoutCells, which divides what is left.
        int m = ly + in.digits.cx + ScaleForDpi(2, in.dpiX) + out->grid.left;
        out->grid.left = out->header.left = m;
        out->weekColumn.right = m - 1;
        out->weekColumn.top = out->header.top;
    }

    LayoutCells(in, lx, out);

    // Every cell is at least as large as the last one: its places serve all.
    const MonthCell& last = out->cells[kMonthCells - 1];
    RECT c = last.content;
    RECT d = last.label;
    // The label moves first, while c still holds the corner both are shifted by.
    OffsetRect(&d, -c.left, -c.top);
    OffsetRect(&c, -c.left, -c.top);
    ComputeMonthIconLayout(c, d, in.display, in.dpiX, in.dpiY, out);
}

int MonthGridFirstDay(double date, int firstWeekday)
{
    // The second step brings negative remainders into range: -1 becomes 6, and 8 becomes 1.
    int weekday = ((firstWeekday % 7) + 7) % 7;
    return WholeDay(MonthGridStart(date, weekday));
}

void NumberMonthCells(MonthCell* cells, int first)
{
    for (int i = 0; i < kMonthCells; ++i)
        cells[i].day = first + i;
}

int MonthScrollDays(int delta)
{
    if (delta < 0)
        return -7;
    return delta > 0 ? 7 : 0;
}

int MonthWeekdayNameForm(int option, int width, bool beside)
{
    if (option > 0)
        return option >= 3 ? 3 : option;
    // An option of 0 or less chooses by room: narrow and beside gives 1, either alone 2, neither
    // 3.
    bool narrow = width <= 240;
    if (narrow && beside)
        return 1;
    return narrow || beside ? 2 : 3;
}

int FormatMonthCounts(int appointments, int tasks, wchar_t* out, int size)
{
    if (!out || size <= 0)
        return 0;
    out[0] = 0;
    int written = 0;
    // Three appointments and two tasks give "3/2"; two tasks alone give "-/2", so they do not read
    // as appointments. A negative result from swprintf is returned as 0.
    if (appointments > 0 && tasks > 0)
        written = swprintf(out, static_cast<size_t>(size), L"%d/%d", appointments, tasks);
    else if (appointments > 0)
        written = swprintf(out, static_cast<size_t>(size), L"%d", appointments);
    else if (tasks > 0)
        written = swprintf(out, static_cast<size_t>(size), L"-/%d", tasks);
    return written > 0 ? written : 0;
}

namespace {
struct CommandMode {
    UINT command;
    int display;
};
// Read in both directions, so a command or a mode may stand here once; a second entry would not be
// reached.
constexpr CommandMode kCommandModes[] = {
    {14150, kMonthDisplayTimeBar},       {14151, kMonthDisplayBusyIcons},
    {14152, kMonthDisplayCategoryIcons}, {14153, kMonthDisplayDistinctIcons},
    {14154, kMonthDisplayItemLines},     {14155, kMonthDisplayNumber},
    {14156, kMonthDisplayCounts},
};
} // namespace

int MonthDisplayForCommand(UINT command)
{
    for (const CommandMode& entry : kCommandModes)
        if (entry.command == command)
            return entry.display;
    // Not 0, because 0 is the mode kMonthDisplayNumber.
    return -1;
}

UINT MonthCommandForDisplay(int display)
{
    for (const CommandMode& entry : kCommandModes)
        if (entry.display == display)
            return entry.command;
    return 0;
}

// The array must have room for four entries, the count when all flags are set.
int ChooseMonthBusyIcons(bool allDay, bool beforeNoon, bool afterNoon, bool tasks,
                         MonthBusyIcon* out)
{
    int count = 0;
    if (allDay)
        out[count++] = {CImageCache::kIconAllDay, 0};
    if (beforeNoon)
        out[count++] = {CImageCache::kIconMorning, 0};
    if (afterNoon)
        out[count++] = {CImageCache::kIconEvening, 0};
    if (tasks) {
        int place = count > 0 ? 1 : 0;
        out[count++] = {CImageCache::kIconTask1, place};
    }
    return count;
}
