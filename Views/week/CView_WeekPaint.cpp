/*
 * Draws the week into an off-screen buffer and copies it to the window in one step. Paint takes
 * the painter's lock, decides whether the items may be shown, draws the time-line band if there is
 * one, then has PaintCell draw each box. PaintCell fills the background, lets PaintCellItems write
 * the rows and lays the date bar over them. The rectangles come from the layout and are inclusive,
 * so 1 is added to the right and bottom wherever a Windows call expects exclusive edges.
 */
#include <devicecompat.h>

#include "Views/week/CView_Week.h"

#include <algorithm>

#include "HTML Preview Control/TextToHtml.h"
#include "Views/list/CompactRowPainters.h"
#include "Views/list/ItemRowPainters.h"
#include "Views/bars/TimeStatusBar.h"
#include "core/CFontCache.h"
#include "core/CMemoryDC.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/ScreenScaling.h"
#include "pim/AppointmentItem.h"
#include "pim/ContactItem.h"
#include "pim/TaskItem.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/DateWithWeek.h"
#include "settings/SettingsServices.h"

namespace {

// Whole style values for the font cache, not flags to combine: bold with strike-out is 6, whereas
// 1 | 3 would give plain strike-out.
constexpr int kFontBold = 1;
constexpr int kFontStrikeOut = 3;
constexpr int kFontBoldStrikeOut = 6;
constexpr int kDateChars = 32;
constexpr int kCategoryIcons = 3;

int FontSize(int option)
{
    return std::clamp(option, CFontCache::kMinSize, CFontCache::kMaxSize);
}

int ContextDpi(HDC dc, int index)
{
    int dpi = GetDeviceCaps(dc, index);
    // A device that reports no resolution is taken as 96 dpi, so scaled distances do not collapse
    // to zero.
    return dpi > 0 ? dpi : 96;
}

bool IsWeekend(int day)
{
    int weekday = Weekday(day);
    return weekday == 0 || weekday == 6;
}

int AppointmentLinks(AppointmentItem* appointment)
{
    int links = DetectLinks(appointment->GetSubject());
    // The location is searched only when the subject gave no links, so the result never mixes the
    // two.
    if (links == 0)
        links = DetectLinks(appointment->GetLocation());
    return links;
}

// One time-status bar for the paint, with the options' style.
struct PaintBar {
    TimeStatusBar bar;
    explicit PaintBar(bool wanted)
    {
        // The style is loaded only when a time line is shown; otherwise the bar stays as
        // constructed and Paint does not draw it.
        if (!wanted)
            return;
        TimeStatusStyle style{};
        LoadTimeStatusStyle(&style);
        bar.SetStyle(style);
    }
};

} // namespace

bool CView_Week::Paint(CMemoryDC& dc)
{
    if (!m_hwnd)
        return false;
    RECT client = {};
    GetClientRect(m_hwnd, &client);
    if (client.right <= 0 || client.bottom <= 0)
        return false;
    CMemoryDC* buffer = dc.CreateBuffer(client.right, client.bottom);
    if (!buffer)
        return false;
    const COptions& options = *GetOptions();
    const WeekColors& colors = GetColorScheme()->Week;
    const int timeline = options.Week.Timeline.GetValue();
    const int dpiX = ContextDpi(dc, LOGPIXELSX);
    const int dpiY = ContextDpi(dc, LOGPIXELSY);
    RECT all = {0, 0, client.right - 1, client.bottom - 1};
    // The whole surface starts in the border colour. The one-pixel gaps that the layout leaves
    // between boxes are never painted over and so become the dividing lines.
    FillRectWithColor(*buffer, all, colors.Border.GetValue());

    // The painter never waits: while the loader has the days, the boxes show
    // without their items and the band's bar empty.
    ViewLock::Painter lock(GetViewLock());
    const bool withItems = IsDataReady() && lock.Owns();
    const int current = WholeDay(GetCurrentDate());
    // Stays null when the current date is not among the boxes; the band's bar is then drawn
    // without items.
    DayCell* selected = nullptr;
    for (DayCell& cell : m_cells)
        if (cell.day == current)
            selected = &cell;

    PaintBar paintBar(timeline != kWeekTimelineNone);
    if (timeline == kWeekTimelineTop || timeline == kWeekTimelineBottom) {
        FillRectWithColor(*buffer, m_band, colors.Border.GetValue());
        const int s4 = ScaleForDpi(4, dpiX);
        RECT bar = {m_band.left + s4 - 1, m_band.top + 2, m_band.right - s4 + 1, m_band.bottom - 2};
        PaintTimeStatusBar(&paintBar.bar, *buffer, bar,
                           withItems && selected ? &selected->items : nullptr);
    }
    for (int i = 0; i < kWeekDays; ++i) {
        // Once this paint is out of date the remaining boxes are skipped. What has been drawn so
        // far is still copied to the window below.
        if (GetWorker().IsStarted() && !GetWorker().IsPainterStillCurrent())
            break;
        PaintCell(*buffer, m_cells[i], i, withItems, dpiX, dpiY);
        if (timeline == kWeekTimelineCells)
            PaintTimeStatusBar(&paintBar.bar, *buffer, m_cells[i].timeBar,
                               withItems ? &m_cells[i].items : nullptr);
    }
    BitBlt(dc, 0, 0, client.right, client.bottom, *buffer, 0, 0, SRCCOPY);
    return true;
}

void CView_Week::PaintCell(HDC dc, DayCell& cell, int, bool withItems, int dpiX, int dpiY)
{
    // A box that has not been laid out, or was squeezed to nothing by a low window, is skipped.
    if (cell.cell.right <= cell.cell.left || cell.cell.bottom <= cell.cell.top)
        return;
    const COptions& options = *GetOptions();
    const WeekColors& colors = GetColorScheme()->Week;
    const int current = WholeDay(GetCurrentDate());
    // The first match wins: selected day, then today, then weekend. Today's box therefore shows
    // the selection colour while it is the current date.
    COLORREF background = cell.day == current               ? colors.BkgdSel.GetValue()
                          : cell.day == WholeDay(DateNow()) ? colors.BkgdToday.GetValue()
                          : IsWeekend(cell.day)             ? colors.BkgdWkEnd.GetValue()
                                                            : colors.BkgdWkDay.GetValue();
    FillRectWithColor(dc, cell.cell, background);
    // The items are drawn before the date bar, so the bar covers any row that reaches into it. The
    // clip keeps a partly visible last row inside the content area, and RestoreDC removes it again
    // before the bar is drawn.
    if (withItems && cell.content.bottom > cell.content.top) {
        SaveDC(dc);
        IntersectClipRect(dc, cell.content.left, cell.content.top, cell.content.right + 1,
                          cell.content.bottom + 1);
        PaintCellItems(dc, cell, dpiY);
        RestoreDC(dc, -1);
    }
    const bool dateRight = options.Week.DatePos.GetValue() == 1;
    const COLORREF border = colors.Border.GetValue();
    if (options.Week.Timeline.GetValue() == kWeekTimelineCells) {
        if (dateRight) {
            // One extra line of background above the bar separates it from the rows drawn earlier.
            RECT above = cell.dateBar;
            --above.top;
            FillRectWithColor(dc, above, background);
        }
        FillRectWithColor(dc, cell.dateBar, border);
    } else if (dateRight) {
        // Here only the date box is filled, not the full bar. A one-pixel edge of background on
        // its top and left keeps the item text from touching it.
        RECT around = cell.dateBox;
        --around.top;
        --around.left;
        FillRectWithColor(dc, around, background);
        FillRectWithColor(dc, cell.dateBox, border);
    } else {
        FillRectWithColor(dc, cell.dateBar, border);
    }
    // A box without a day keeps its background and bar but gets no date text.
    if (cell.day == 0)
        return;
    wchar_t text[kDateChars] = {};
    FormatDateWithWeek(cell.day, options.Week.BoxDate.GetText(), text, kDateChars, false, false);
    const WeekOptions& week = options.Week;
    HFONT font = GetUserFontCache()->GetFont(FontSize(week.DateSize.GetValue()),
                                             week.DateBold.IsOn() ? kFontBold : 0);
    RECT box = {cell.dateBox.left, cell.dateBox.top, cell.dateBox.right + 1,
                cell.dateBox.bottom + 1};
    UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (dateRight) {
        format |= DT_CENTER;
    } else {
        box.left += ScaleForDpi(1, dpiX);
        format |= DT_LEFT;
    }
    ScopedSelectObject select(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colors.Date.GetValue());
    DrawTextW(dc, text, -1, &box, format);
}

void CView_Week::PaintCellItems(HDC dc, DayCell& cell, int)
{
    const int line = m_lineHeight;
    if (line <= 0)
        return;
    const COptions& options = *GetOptions();
    const WeekOptions& week = options.Week;
    CFontCache* fonts = GetUserFontCache();
    const int size = FontSize(week.ContentSize.GetValue());
    const bool bold = week.TextBold.IsOn();
    HFONT content = fonts->GetFont(size, bold ? kFontBold : 0);
    // Used only for appointments that have ended; the content font stands in if the cache returns
    // none.
    HFONT past = fonts->GetFont(size, bold ? kFontBoldStrikeOut : kFontStrikeOut);
    const bool strikePast = options.Cal.PastAppts.GetValue() == 2;
    const double now = DateNow();
    const double day = cell.day;
    ScopedSelectObject select(dc, content);
    SetBkMode(dc, TRANSPARENT);
    int y = cell.content.top;
    // Hands out rows from the top until the area is full. With a line of 12 and content from 20 to
    // 50, rows start at 20, 32 and 44; the last would end at 55 and is clipped, and the next
    // start, 56, is refused. Contacts, appointments and tasks share y, so later kinds get only the
    // room that is left.
    auto nextRow = [&](RECT* row) {
        if (y >= cell.content.bottom - 1)
            return false;
        *row = {cell.content.left, y, cell.content.right, y + line - 1};
        y += line;
        return true;
    };
    DayItems& items = cell.items;
    RECT row = {};
    // The count is tested before nextRow, so a list that has run out does not use up a row.
    for (int i = 0; i < items.GetContactCount() && nextRow(&row); ++i)
        PaintContactEventRow(dc, static_cast<ContactItem*>(items.GetContact(i)), day, row,
                             kCategoryIcons);
    for (int i = 0; i < items.GetAppointmentCount() && nextRow(&row); ++i) {
        AppointmentItem* appointment = items.GetAppointment(i);
        // Only today's box strikes appointments out; those on earlier days keep the normal font.
        bool ended = strikePast && WholeDay(day) == WholeDay(now) && appointment->end < now;
        SelectObject(dc, ended && past ? past : content);
        PaintCompactAppointmentRow(appointment, day, dc, &row, kCategoryIcons, now,
                                   AppointmentLinks(appointment), nullptr, false);
    }
    // The last appointment may have left the strike-out font selected, and tasks must not inherit
    // it.
    SelectObject(dc, content);
    for (int i = 0; i < items.GetTaskCount() && nextRow(&row); ++i) {
        auto* task = static_cast<TaskItem*>(items.GetTask(i));
        PaintCompactTaskRow(task, day, dc, &row, kCategoryIcons, now, false,
                            DetectLinks(task->GetSubject()), nullptr, false);
    }
}
