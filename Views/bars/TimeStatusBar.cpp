/*
 * Draws one day as a narrow bar of hours, filled by busy status, category colour or working time.
 * LoadTimeStatusStyle gathers hours and colours from the settings, SetStyle keeps them with a
 * brush per status, and PaintTimeStatusBar computes a layout and paints from back to front:
 * border, background, hours, then the all-day band. Rectangles here are inclusive: right and
 * bottom name the last pixel filled, which is why widths add one and edges subtract one.
 */
#include "Views/bars/TimeStatusBar.h"

#include "core/DrawHelpers.h"
#include "core/ScreenScaling.h"
#include "pim/CategoryTable.h"
#include "pim/DayItemList.h"
#include "pim/PimEnvironment.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

// The noon line follows the hour that starts at 11, so it stands at 12:00.
constexpr int kNoonHour = 11;
constexpr int kAllDayNoColor = DayItemList::kNoColorSlot;

// The caller makes sure that hourCount is above zero. A room of 104 for 14 hours gives 7, then 6.
int HourWidthFor(int room, int hourCount)
{
    int width = room / hourCount;
    // Odd widths above 4 give up a pixel so that the hour still splits.
    if (width > 4 && width % 2 == 1)
        --width;
    return width;
}

// Quarters need a width divisible by 4, halves an even one: 8 gives 4 parts, 6 gives 2 and 3 gives
// 1.
int PartsFor(int hourWidth)
{
    if (hourWidth % 4 == 0)
        return 4;
    return hourWidth % 2 == 0 ? 2 : 1;
}

bool PartStatus(const DayItemList& day, int hour, int minute, int parts, int* status, int* color)
{
    switch (parts) {
    case 4:
        return day.GetQuarterStatus(hour, minute, status, color);
    case 2:
        return day.GetHalfHourStatus(hour, minute, status, color);
    default:
        return day.GetHourStatus(hour, status, color);
    }
}

TimeStatusFill Background()
{
    return {TimeStatusFill::kBackground, 0, 0};
}

TimeStatusFill Colour(COLORREF color)
{
    return {TimeStatusFill::kColor, 0, color};
}

// A category's colour, or CLR_INVALID when it has none (a missing table has
// no colours).
COLORREF CategoryColour(const CategoryTable* categories, int index)
{
    if (!categories)
        return CLR_INVALID;
    bool has = false;
    DWORD color =
        index < 0 || index == kAllDayNoColor
            ? categories->GetSpecialColor(CategoryTable::kSpecialNoCategories, CLR_INVALID, &has)
            : categories->GetColor(index, CLR_INVALID, &has);
    return has ? color : CLR_INVALID;
}

void FillPart(HDC dc, const TimeStatusBar& bar, const RECT& part, const TimeStatusFill& fill)
{
    switch (fill.kind) {
    case TimeStatusFill::kStatus:
        if (HBRUSH brush = bar.GetStatusBrush(fill.status))
            FillRectWithBrush(dc, part, brush);
        break;
    case TimeStatusFill::kColor:
        FillRectWithColor(dc, part, fill.color);
        break;
    case TimeStatusFill::kBackground:
        break;
    }
}

void PaintHours(HDC dc, const TimeStatusBar& bar, const TimeStatusLayout& layout,
                const DayItemList* day, int colorMode, const CategoryTable* categories)
{
    const TimeStatusStyle& style = bar.GetStyle();
    // An hour of 6 pixels in 2 parts gives 3 pixels and 30 minutes each; the second part runs from
    // x + 3 to x + 5.
    const int partWidth = layout.hourWidth / layout.partsPerHour;
    const int minutesPerPart = 60 / layout.partsPerHour;
    int x = layout.inner.left;
    for (int i = 0; i < layout.hourCount; ++i) {
        const int hour = style.firstHour + i;
        for (int p = 0; p < layout.partsPerHour; ++p) {
            RECT part = {x + p * partWidth, layout.inner.top, x + (p + 1) * partWidth - 1,
                         layout.inner.bottom};
            FillPart(dc, bar, part,
                     ChooseTimeStatusFill(style, colorMode, categories, day, hour,
                                          p * minutesPerPart, layout.partsPerHour));
        }
        x += layout.hourWidth;
        // The noon line takes the place of the division there, and no division follows the last
        // hour; ComputeTimeStatusLayout counts on both.
        if (hour == kNoonHour) {
            FillRectWithColor(dc,
                              {x, layout.inner.top, x + layout.noonWidth - 1, layout.inner.bottom},
                              style.borderColor);
            x += layout.noonWidth;
        } else if (style.divisions && i + 1 < layout.hourCount) {
            FillRectWithColor(dc, {x, layout.inner.top, x, layout.inner.bottom},
                              style.divisionsColor);
            x += 1;
        }
    }
}

void PaintAllDayBand(HDC dc, const TimeStatusBar& bar, const TimeStatusLayout& layout,
                     const DayItemList& day, int colorMode, const CategoryTable* categories)
{
    const TimeStatusStyle& style = bar.GetStyle();
    const RECT& inner = layout.inner;
    // Inner rows 0 to 11 make a height of 12 and a band from row 0 to row 4, laid over the hours
    // painted before.
    const int height = inner.bottom - inner.top + 1;
    RECT band = {inner.left, inner.top, inner.right, inner.top + height / 3};
    if (colorMode == kTimeStatusByCategory) {
        COLORREF color = TimeStatusAllDayColor(categories, day);
        // An all-day item without a colour still hides the hours beneath it.
        FillRectWithColor(dc, band, color == CLR_INVALID ? style.backgroundColor : color);
    } else if (HBRUSH brush = bar.GetStatusBrush(day.GetAllDayStatus())) {
        FillRectWithBrush(dc, band, brush);
    }
    // The line ends on the band's bottom whatever its width.
    const int width = style.borderWidth > 0 ? style.borderWidth : 1;
    FillRectWithColor(dc, {inner.left, band.bottom - (width - 1), inner.right, band.bottom},
                      style.borderColor);
}

} // namespace

void LoadTimeStatusStyle(TimeStatusStyle* style)
{
    if (!style)
        return;
    const COptions& options = *GetOptions();
    const CColorScheme& colors = *GetColorScheme();
    const CalOptions& cal = options.Cal;
    // Styles loaded here are painted even for days without busy time.
    style->alwaysDraw = 1;
    style->firstHour = cal.HrStatBegin.GetCurrentValue();
    // Can be zero or negative; ComputeTimeStatusLayout turns such a style down.
    style->hourCount = cal.HrStatEnd.GetCurrentValue() - style->firstHour;
    style->divisions = cal.HrStatDivisions.GetValue();
    style->workBegin = cal.HrStatWorkBegin.GetCurrentValue();
    style->workEnd = cal.HrStatWorkEnd.GetCurrentValue();
    style->borderWidth = ScaleForDpi(1, ScreenDpiX());
    style->busyColor = colors.Appt.Busy.GetValue();
    style->freeColor = colors.Appt.Free.GetValue();
    style->outOfOfficeColor = colors.Appt.OutOfOffice.GetValue();
    style->tentativeColor = colors.Appt.Tentative.GetValue();
    style->borderColor = colors.TimeStat.Border.GetValue();
    style->backgroundColor = colors.TimeStat.Bkgd.GetValue();
    style->divisionsColor = colors.TimeStat.Divisions.GetValue();
    style->workHoursColor = colors.TimeStat.WorkHours.GetValue();
}

bool ComputeTimeStatusLayout(const TimeStatusStyle& style, const RECT& rect,
                             TimeStatusLayout* layout)
{
    // A hand-edited options file can make the end hour the first one or
    // earlier: such a style shows nothing rather than dividing by zero.
    if (!layout || style.hourCount <= 0)
        return false;
    const int width = rect.right - rect.left + 1;
    const int border = style.borderWidth;
    const int noon = border + 1;
    // Pixels that the hours cannot use: both borders, the noon line and the divisions. Of the
    // hourCount - 1 gaps noon takes one, leaving hourCount - 2 divisions. For 14 hours and a
    // border of 1 that is 12 + 2 + 2 = 16.
    const int fixed = style.divisions ? style.hourCount + noon + 2 * border - 2 : noon + 2 * border;
    const int room = width - fixed;
    if (room <= 0)
        return false;
    // With less than a pixel per hour, the last hours are dropped and the rest get one pixel each.
    const int hourCount = room < style.hourCount ? room : style.hourCount;
    const int hourWidth = HourWidthFor(room, hourCount);
    const int barWidth = hourWidth * hourCount + fixed;

    layout->hourCount = hourCount;
    layout->hourWidth = hourWidth;
    layout->partsPerHour = PartsFor(hourWidth);
    layout->noonWidth = noon;
    // Rounding leaves spare pixels, and the bar is centred among them: a width of 120 has a room
    // of 104, hours of 6 and a bar of 84 + 16 = 100, which starts 10 in.
    const int left = rect.left + (width - barWidth) / 2;
    layout->bar = {left, rect.top, left + barWidth - 1, rect.bottom};
    layout->inner = {left + border, rect.top + border, left + barWidth - 1 - border,
                     rect.bottom - border};
    return true;
}

// The end hour is outside: 8 to 17 holds 16 but not 17. A begin after the end wraps past midnight,
// so 22 to 6 holds 23 and 5. Equal hours mean no working time.
bool IsTimeStatusWorkHour(const TimeStatusStyle& style, int hour)
{
    if (style.workBegin < style.workEnd)
        return hour >= style.workBegin && hour < style.workEnd;
    if (style.workEnd < style.workBegin)
        return hour < style.workEnd || hour >= style.workBegin;
    return false;
}

// Busy time wins over working hours, which win over the background. In category mode the
// category's colour comes first, and a category without one falls back to the status brush.
TimeStatusFill ChooseTimeStatusFill(const TimeStatusStyle& style, int colorMode,
                                    const CategoryTable* categories, const DayItemList* day,
                                    int hour, int minute, int partsPerHour)
{
    int status = 0;
    int color = -1;
    const bool busy = day && PartStatus(*day, hour, minute, partsPerHour, &status, &color);
    if (busy && colorMode == kTimeStatusByCategory) {
        const COLORREF categoryColor = CategoryColour(categories, color);
        if (categoryColor != CLR_INVALID)
            return Colour(categoryColor);
        // Busy time of items without a category has only the special colour.
        if (color < 0)
            return Background();
    }
    if (busy)
        return {TimeStatusFill::kStatus, status, 0};
    if (IsTimeStatusWorkHour(style, hour))
        return Colour(style.workHoursColor);
    return Background();
}

COLORREF TimeStatusAllDayColor(const CategoryTable* categories, const DayItemList& day)
{
    return CategoryColour(categories, day.GetAllDayColor());
}

// The brush order is the status numbering that GetStatusBrush looks up. The brushes are made from
// the style here, so a colour change needs a new SetStyle.
void TimeStatusBar::SetStyle(const TimeStatusStyle& style)
{
    m_style = style;
    m_brushes[0].Reset(CreateSolidBrush(style.freeColor));
    m_brushes[1].Reset(CreateSolidBrush(style.tentativeColor));
    m_brushes[2].Reset(CreateSolidBrush(style.busyColor));
    m_brushes[3].Reset(CreateSolidBrush(style.outOfOfficeColor));
}

// The bar keeps ownership of the brush, and the next SetStyle replaces it. A status outside 0 to 3
// gives null, and FillPart then leaves the background.
HBRUSH TimeStatusBar::GetStatusBrush(int status) const
{
    return status >= 0 && status < 4 ? m_brushes[status].Get() : nullptr;
}

void PaintTimeStatusBar(const TimeStatusBar* bar, HDC dc, const RECT& rect, const DayItemList* day)
{
    if (!bar || !dc)
        return;
    const TimeStatusStyle& style = bar->GetStyle();
    // A null day passes this test and still gets the frame and the working hours.
    if (day && !day->HasBusyTime() && !style.alwaysDraw)
        return;
    TimeStatusLayout layout;
    if (!ComputeTimeStatusLayout(style, rect, &layout))
        return;
    const int colorMode = GetOptions()->Cal.HrStatColorMode.GetCurrentValue();
    const CategoryTable* categories = GetPimCategories();

    FillRectWithColor(dc, layout.bar, style.borderColor);
    FillRectWithColor(dc, layout.inner, style.backgroundColor);
    PaintHours(dc, *bar, layout, day, colorMode, categories);
    if (day && day->HasAllDay())
        PaintAllDayBand(dc, *bar, layout, *day, colorMode, categories);
}

// A brush that cannot be made means nothing is drawn; otherwise it is freed on return.
void FillRectWithColor(HDC dc, const RECT& rect, COLORREF color)
{
    OwnedBrush brush(CreateSolidBrush(color));
    if (brush)
        FillRectWithBrush(dc, rect, brush.Get());
}

// Equal left and right edges still fill one column, which the division lines rely on.
void FillRectWithBrush(HDC dc, const RECT& rect, HBRUSH brush)
{
    FillRectInclusive(dc, rect, brush);
}
