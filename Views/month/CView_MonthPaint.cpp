/*
 * Measures the month grid and draws it, with its optional preview pane, into an off-screen buffer
 * that is copied to the window at the end. Layout and SetupPreviewList gather their values first
 * and then store them under the view lock; Paint takes the same lock by trying and gives up the
 * frame if it is held. Within a frame the backgrounds come first, then the cells with their
 * summaries, then the preview list. Rectangles here include their right and bottom pixels, and the
 * small helpers below convert or test them on that basis.
 */
#include <devicecompat.h>

#include "Views/month/CView_Month.h"

#include <algorithm>
#include <cwchar>

#include "Views/list/DayEntries.h"
#include "Views/list/ListSettings.h"
#include "Views/bars/TimeStatusBar.h"
#include "Views/base/ViewLock.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/CFontCache.h"
#include "core/CImageCache.h"
#include "core/CommaList.h"
#include "core/DateText.h"
#include "core/DrawHelpers.h"
#include "core/FitText.h"
#include "core/GdiHolders.h"
#include "core/LanguageModule.h"
#include "core/ScreenScaling.h"
#include "pim/AppointmentItem.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskItem.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/DialogIds.h"
#include "Views/month/MonthIds.h"

namespace {

constexpr UINT kCentred = 0x125;
constexpr UINT kCountsFlags = 0x82A;
constexpr UINT kLineFlags = 0x824;
constexpr UINT kHintFlags = 0x829;
constexpr int kStyleNormal = 0;
constexpr int kStyleBold = 1;
constexpr int kStyleStrikeOut = 3;
constexpr int kStyleBoldAlways = 20;
// Size of the icon array in PaintCellCategoryIcons; a layout with more places is cut to it.
constexpr int kMaxCategoryIcons = 12;
constexpr int kLineChars = 32; // 31 characters and the end
constexpr int kLongLineChars = 512;
constexpr int kHourLabelChars = 12;
constexpr int kMaxPreviewLines = 6;
constexpr COLORREF kBlack = RGB(0, 0, 0);

HFONT CellFont()
{
    return GetUserFontCache()->GetFont(8, kStyleBoldAlways);
}

// DrawText takes rectangles whose right and bottom lie outside.
RECT Outer(const RECT& r)
{
    return {r.left, r.top, r.right + 1, r.bottom + 1};
}

// Since edges are inclusive, equal edges mean one pixel and not nothing: left 5 and right 5 is one
// pixel wide, left 5 and right 4 is empty. IsRectEmpty would give a different answer for the
// first.
bool IsEmpty(const RECT& r)
{
    return r.right < r.left || r.bottom < r.top;
}

void Fill(HDC dc, const RECT& r, COLORREF color)
{
    if (!IsEmpty(r))
        FillRectWithColor(dc, r, color);
}

// Takes an inclusive rectangle and widens it by one pixel for the draw call. An empty place draws
// nothing, so callers need not test for it.
void Text(HDC dc, const wchar_t* text, const RECT& r, UINT flags, HFONT font, COLORREF color)
{
    if (IsEmpty(r))
        return;
    RECT outer = Outer(r);
    DrawTextStyled(dc, text, -1, &outer, flags, font, color, CLR_INVALID, TRANSPARENT, true,
                   nullptr);
}

// The layout's detail place (from the content's origin) in one cell, cut
// to its content; empty when the layout has none.
RECT DetailPlace(const RECT& detail, const RECT& content)
{
    if (IsEmpty(detail))
        return detail;
    // A detail of {2, 10, 30, 16} in a content of {40, 50, 60, 80} moves to {42, 60, 70, 66} and
    // is cut to {42, 60, 60, 66}. If the place begins beyond the content, the cut leaves right
    // below left, or bottom below top, which callers find with IsEmpty.
    RECT place = detail;
    OffsetRect(&place, content.left, content.top);
    place.right = std::min(place.right, content.right);
    place.bottom = std::min(place.bottom, content.bottom);
    return place;
}

// Weekdays count from Sunday as 0 to Saturday as 6.
COLORREF WeekdayColor(int weekday, COLORREF week, COLORREF saturday, COLORREF sunday)
{
    return weekday == 6 ? saturday : weekday == 0 ? sunday : week;
}

void DrawIconAt(HDC dc, HICON icon, int x, int y, int size, const RECT& within)
{
    // What does not fit the cell is left out rather than drawn over a
    // neighbour.
    if (!icon || x < within.left || y < within.top || x + size - 1 > within.right ||
        y + size - 1 > within.bottom)
        return;
    DrawIconEx(dc, x, y, icon, size, size, 0, nullptr, DI_NORMAL);
}

int DayOfMonth(int day)
{
    SYSTEMTIME time{};
    DateToSystemTime(day, time);
    return time.wDay;
}

// The year is compared too, so the same month of another year does not match.
bool SameMonth(int day, double date)
{
    SYSTEMTIME a{};
    SYSTEMTIME b{};
    DateToSystemTime(day, a);
    DateToSystemTime(date, b);
    return a.wYear == b.wYear && a.wMonth == b.wMonth;
}

} // namespace

// Must run again whenever the size or one of the options read here changes, since the painter and
// the hit tests use the stored result. Without a window the old layout stays as it is.
void CView_Month::Layout()
{
    if (!m_hwnd)
        return;
    RECT client{};
    GetClientRect(m_hwnd, &client);
    const COptions& options = *GetOptions();
    MonthLayoutInput input;
    // A client rectangle starts at zero, so its right and bottom are the width and height.
    input.width = client.right;
    input.height = client.bottom;
    input.bandHeight = HasNavBar() ? GetNavBar().GetHeight() : 0;
    input.preview = options.Month.Preview.IsOn();
    input.previewPlace = options.Month.PrevPosn.GetValue();
    input.weekNumbers = options.Month.WkNumbers.IsOn();
    input.display = options.Month.Display.GetValue();
    input.landscapeScreen = IsLandscapeScreen();
    input.smallSquareScreen = IsSquareScreen() && GetSystemMetrics(SM_CYSCREEN) <= 240;
    input.dpiX = ScreenDpiX();
    input.dpiY = ScreenDpiY();
    {
        // Fonts are measured before the view lock is taken, which keeps the lock short: a painter
        // that finds it held skips its frame. The block also ends the use of the window's DC
        // before the lock.
        WindowDC dc(m_hwnd);
        HFONT cell = CellFont();
        input.cellLineHeight = TextLineHeight(dc.Get(), cell);
        // Day numbers have at most two digits, so a two-digit sample gives the room for the label.
        TextExtentWithFont(dc.Get(), L"30", &input.digits, cell);
        HFONT preview = GetUserFontCache()->GetFont(
            ClampFontSize(options.Month.TextSize.GetValue()), kStyleNormal);
        input.previewLineHeight = TextLineHeight(dc.Get(), preview);
    }
    ViewLock::Ui lock(GetViewLock());
    ComputeMonthLayout(input, &m_layout);
}

// Gives the preview list its fonts, colours and column choices from the options. It has to be
// called again when they change, because painting passes no settings of its own.
void CView_Month::SetupPreviewList()
{
    const COptions& options = *GetOptions();
    ListSettings settings;
    settings.wrapAppointments = 1;
    settings.wrapTasks = 1;
    settings.dueLine = 1;
    settings.compressedMode = 1;
    settings.headerTimeBar = 1;
    settings.locationLine = 1;
    settings.indicatorMode = options.App.IndicatorColors.GetValue();
    settings.priorityColumn = options.Icon.Priority.GetValue();
    RECT client{};
    if (m_hwnd)
        GetClientRect(m_hwnd, &client);
    // A pane beside the grid is laid out without the date column. The test uses the client width,
    // so the settings depend on the window's size as well as on the options.
    settings.noDateColumn =
        IsMonthPreviewBeside(client.right, IsLandscapeScreen(), options.Month.PrevPosn.GetValue())
            ? 1
            : 0;
    settings.plain = options.Month.PrevIcons.IsOn() ? 0 : 1;
    wchar_t sample[kShortDateChars];
    // Called for the format it writes into the settings; the sample text itself is not used. The
    // last character is then set to zero so that the format ends within its array.
    FormatLongDateShort(DateToday(), sample, kShortDateChars, settings.dateFormat,
                        ListSettings::kDateFormatChars);
    settings.dateFormat[ListSettings::kDateFormatChars - 1] = 0;
    settings.maximumLines = kMaxPreviewLines;
    CFontCache* fonts = GetUserFontCache();
    int size = ClampFontSize(options.Month.TextSize.GetValue());
    HFONT text = fonts->GetFont(size, kStyleNormal);
    settings.fonts[ListSettings::kFontText] = text;
    settings.fonts[ListSettings::kFontHeader] = text;
    settings.fonts[ListSettings::kFontDetail] = text;
    // Only the value 2 strikes out past appointments, and then just their main text: the detail
    // font stays normal. For other values the two past fonts keep what ListSettings starts with.
    if (options.Cal.PastAppts.GetValue() == 2) {
        settings.fonts[ListSettings::kFontPast] = fonts->GetFont(size, kStyleStrikeOut);
        settings.fonts[ListSettings::kFontPastDetail] = text;
    }
    LoadListColors(&settings);
    // The pane's list lies on the days' background.
    settings.colors[ListSettings::kColorBkgd] = GetColorScheme()->Month.Bkgd.GetValue();
    // The painter works with the same list and entries, so they are attached under the lock.
    ViewLock::Ui lock(GetViewLock());
    m_previewList.SetEntries(&m_previewEntries, &settings);
}

// Draws one frame on the painter thread. It returns true on every path, also when there is no
// window, no lock, no area or no buffer and nothing was drawn.
bool CView_Month::Paint(CMemoryDC& dc)
{
    if (!m_hwnd)
        return true;
    const COptions& options = *GetOptions();
    double current = GetCurrentDate();
    double now = DateNow();
    int display = options.Month.Display.GetValue();
    bool preview = options.Month.Preview.IsOn();
    TimeStatusBar bar;
    // The style is loaded only when a bar will be drawn, in the cells or in the pane, and before
    // the lock is tried.
    if (display == kMonthDisplayTimeBar || preview) {
        TimeStatusStyle style;
        LoadTimeStatusStyle(&style);
        bar.SetStyle(style);
    }
    ViewLock::Painter lock(GetViewLock());
    // The loader holds the days: its redraw after it lets go paints again.
    if (!lock.Owns())
        return true;
    RECT client{};
    GetClientRect(m_hwnd, &client);
    if (client.right <= 0 || client.bottom <= 0)
        return true;
    CMemoryDC* frame = dc.CreateBuffer(client.right, client.bottom);
    if (!frame)
        return true;
    HDC out = frame->GetDC();
    const MonthColors& colors = GetColorScheme()->Month;
    Fill(out, {0, 0, client.right - 1, client.bottom - 1}, GetColorScheme()->List.Bkgd.GetValue());
    // The grid is filled with the border colour and the cells are painted over it later, so the
    // gaps between them remain as the grid lines. Filling it after the cells would cover them.
    Fill(out, m_layout.grid, colors.Border.GetValue());
    Fill(out, m_layout.header, colors.HeaderBkgd.GetValue());
    PaintHeader(out);
    PaintWeekNumbers(out);
    if (preview)
        PaintPreviewPane(out, &bar, current);

    // Stays selected for the whole cell loop, since PaintCell passes no font of its own for the
    // day number.
    ScopedSelectObject cellFont(out, CellFont());
    HFONT lineFont = nullptr;
    int lineHeight = 0;
    if (display == kMonthDisplayItemLines) {
        // Above 131 dpi a smaller nominal size is asked for. The height is measured once here for
        // all cells; in other modes it stays 0 and PaintCellItemLines is not reached.
        lineFont = GetUserFontCache()->GetFont(ScreenDpiY() > 131 ? 4 : 6, kStyleNormal);
        lineHeight = TextLineHeight(out, lineFont);
    }
    int currentCell = -1;
    for (int i = 0; i < kMonthCells; ++i) {
        MonthCell& cell = m_layout.cells[i];
        MonthDayBuffers::Buffer* buffer = m_buffers.Find(cell.day, false);
        // The pointer is lent for this one call and cleared again below. The buffers belong to
        // m_buffers and the loader may refill them after the lock is released, so the layout must
        // not keep it.
        cell.items = buffer ? &buffer->items : nullptr;
        PaintCell(cell, out, current, now, &bar, lineFont, lineHeight);
        cell.items = nullptr;
        if (cell.day == WholeDay(current))
            currentCell = i;
    }
    // The current cell stays -1 when the current date lies outside the shown days, and then the
    // pane keeps the hint drawn earlier.
    if (preview && currentCell >= 0)
        PaintPreviewList(*frame, currentCell);
    dc.Blit(0, 0);
    return true;
}

void CView_Month::PaintHeader(HDC dc)
{
    const COptions& options = *GetOptions();
    const MonthColors& colors = GetColorScheme()->Month;
    // Brings any stored value into 0 to 6, as % keeps the sign in C++: -1 gives (-1 + 7) % 7 = 6,
    // and 8 gives 1.
    int first = ((options.Month.FirstDayOfWeek.GetValue() % 7) + 7) % 7;
    bool beside = options.Month.Preview.IsOn() && !m_layout.previewStacked;
    RECT client{};
    GetClientRect(m_hwnd, &client);
    int form = MonthWeekdayNameForm(options.Month.SMTWRFS.GetValue(), client.right, beside);
    HFONT font = GetUserFontCache()->GetFont(ScreenDpiX() >= 192 ? 8 : 9, kStyleBold);
    for (int column = 0; column < kMonthColumns; ++column) {
        int weekday = (first + column) % 7;
        wchar_t name[16] = {};
        // The array starts zeroed, so the single letter is already a terminated string.
        if (form == 1)
            name[0] = DayInitial(weekday);
        else if (form == 2)
            DayNameTwoLetters(weekday, name, 16);
        else
            DayNameThreeLetters(weekday, name, 16);
        // The first row's cells give the left and right edges, which keeps each name above its
        // column.
        const RECT& cell = m_layout.cells[column].cell;
        RECT place = {cell.left, m_layout.header.top, cell.right, m_layout.header.bottom};
        Text(dc, name, place, kCentred, font,
             WeekdayColor(weekday, colors.HeaderWeek.GetValue(), colors.HeaderSat.GetValue(),
                          colors.HeaderSun.GetValue()));
    }
    const RECT& header = m_layout.header;
    if (IsEmpty(header))
        return;
    DrawLineWithPen(dc, header.left, header.bottom, header.right + 1, header.bottom, PS_SOLID, 1,
                    kBlack);
    // On scaled screens a second line just above the first keeps the rule from looking too thin.
    if (ScaleForDpi(1, ScreenDpiX()) > 1)
        DrawLineWithPen(dc, header.left, header.bottom - 1, header.right + 1, header.bottom - 1,
                        PS_SOLID, 1, kBlack);
}

void CView_Month::PaintWeekNumbers(HDC dc)
{
    const COptions& options = *GetOptions();
    const RECT& column = m_layout.weekColumn;
    if (!options.Month.WkNumbers.IsOn() || IsEmpty(column))
        return;
    const MonthColors& colors = GetColorScheme()->Month;
    int sy1 = ScaleForDpi(1, ScreenDpiY());
    COLORREF background = colors.HeaderBkgd.GetValue();
    // The column is first filled with the border colour, then two background parts are laid on it.
    // They leave a strip of sy1 pixels at the right and sy1 rows ending at the header's bottom:
    // with sy1 = 2 and the bottom at 20, rows 19 and 20 stay in the border colour.
    Fill(dc, column, colors.Border.GetValue());
    Fill(dc, {column.left, column.top, column.right - sy1, m_layout.header.bottom - sy1},
         background);
    Fill(dc, {column.left, m_layout.header.bottom + 1, column.right - sy1, column.bottom},
         background);
    HFONT font = CellFont();
    for (int row = 0; row < kMonthRows; ++row) {
        // The number printed is that of the row's first day, even when the row runs over into
        // another numbered week.
        const MonthCell& first = m_layout.cells[row * kMonthColumns];
        int week = WeekNumber(options.Cal.WeekOne.GetValue(), options.Cal.FirstDayOfWeek.GetValue(),
                              first.day);
        wchar_t text[8];
        swprintf(text, 8, L"%d", week);
        Text(dc, text, {column.left, first.cell.top, column.right - sy1, first.cell.bottom},
             kCentred, font, colors.HeaderWeek.GetValue());
    }
}

// Draws the pane's frame, hint, date and time bar. Paint calls it before the cells, and the list
// is drawn later over the same place as the hint.
void CView_Month::PaintPreviewPane(HDC dc, const TimeStatusBar* bar, double current)
{
    const MonthLayout& l = m_layout;
    if (IsEmpty(l.previewArea))
        return;
    Fill(dc, l.previewArea, kBlack);
    Fill(dc, l.previewList, GetColorScheme()->List.Bkgd.GetValue());
    Text(dc, GetResString(IDS_MONTH_HINT), l.previewList, kHintFlags,
         GetSystemFontCache()->GetFont(8, kStyleNormal), kBlack);

    const MonthColors& colors = GetColorScheme()->Month;
    RECT client{};
    GetClientRect(m_hwnd, &client);
    bool beside = !l.previewStacked;
    wchar_t date[kShortDateChars] = {};
    // In a window up to 240 pixels wide with the pane beside the grid there is no room for the
    // long form.
    if (client.right <= 240 && beside)
        FormatShortDate(current, date, kShortDateChars);
    else
        FormatLongDateShort(current, date, kShortDateChars);
    COLORREF dateColor = WeekdayColor(Weekday(current), colors.HeaderWeek.GetValue(),
                                      colors.HeaderSat.GetValue(), colors.HeaderSun.GetValue());
    int sx1 = ScaleForDpi(1, ScreenDpiX());
    int sx2 = ScaleForDpi(2, ScreenDpiX());
    int sx3 = ScaleForDpi(3, ScreenDpiX());
    int sy2 = ScaleForDpi(2, ScreenDpiY());
    // The strips end this many pixels early, so the black fill beneath shows as a dividing line.
    int gap = sx1 > 1 ? 2 : 1;
    RECT title = l.titleStrip;
    title.bottom -= gap;
    Fill(dc, title, colors.HeaderBkgd.GetValue());
    HFONT font = CellFont();
    RECT barPlace{};
    if (l.previewStacked) {
        int width = title.right - title.left + 1;
        // With a title from 0 to 239 and scaled steps of 1, 2 and 3 pixels, the text runs from 2
        // to 0 + 120 + 3 - 2 = 121, and the bar starts at 123 and ends at 237.
        RECT text = {title.left + sx2, title.top, title.left + width / 2 + sx3 - sx2, title.bottom};
        // The date keeps to its half: the bar follows it at once.
        ScopedSelectObject select(dc, font);
        // DrawFittedText gets no colour or font, so they are set on the DC and the old colour and
        // mode are put back for the drawing that follows.
        const COLORREF previousColor = SetTextColor(dc, dateColor);
        const int previousMode = SetBkMode(dc, TRANSPARENT);
        DrawFittedText(dc, date, Outer(text), DT_LEFT | DT_VCENTER);
        SetBkMode(dc, previousMode);
        SetTextColor(dc, previousColor);
        barPlace = {text.right + sx2, title.top + sy2, title.right - sx2, title.bottom - sy2};
    } else {
        Text(dc, date, title, kCentred, font, dateColor);
        RECT second = l.secondStrip;
        second.bottom -= gap;
        Fill(dc, second, colors.HeaderBkgd.GetValue());
        barPlace = {second.left + sx2, second.top + sy2, second.right - sx2, second.bottom - sy2};
    }
    int day = WholeDay(current);
    // A date outside the grid gets no bar. A date inside it whose buffer is missing still goes to
    // the bar, with null items.
    if (IsEmpty(barPlace) || day < FirstDay() || day > LastDay())
        return;
    MonthDayBuffers::Buffer* buffer = m_buffers.Find(day, false);
    PaintTimeStatusBar(bar, dc, barPlace, buffer ? &buffer->items : nullptr);
}

// Rebuilds the entries from the day's buffer on every paint, so the list follows the selection
// without being told. The steps depend on each other: entries, then layout, then painting in the
// same rectangle. The buffer is read here, so the view lock must be held.
void CView_Month::PaintPreviewList(CMemoryDC& frame, int currentCell)
{
    const RECT& list = m_layout.previewList;
    if (IsEmpty(list))
        return;
    m_previewList.SetEntries(&m_previewEntries, nullptr);
    // Cleared before the buffer is looked up, so a day without one shows an empty list and not the
    // previous day's.
    m_previewEntries.Clear();
    if (MonthDayBuffers::Buffer* buffer = m_buffers.Find(m_layout.cells[currentCell].day, false))
        BuildDayEntries(&m_previewEntries, &buffer->items, false, true);
    m_previewList.SetEntries(&m_previewEntries, nullptr);
    RECT place = Outer(list);
    m_previewList.LayoutEntries(kRestoreSelection, 0, 0, &place);
    m_previewList.PaintEntries(frame, &place);
}

void CView_Month::PaintCell(MonthCell& cell, HDC dc, double current, double now,
                            const TimeStatusBar* bar, HFONT lineFont, int lineHeight)
{
    if (IsEmpty(cell.cell))
        return;
    const MonthColors& colors = GetColorScheme()->Month;
    bool selected = cell.day == WholeDay(current);
    // The first match wins: a selected day has the selection colour even if it is today, and today
    // has its own even when the current date is in another month.
    COLORREF background = selected                       ? colors.BkgdSel.GetValue()
                          : cell.day == WholeDay(now)    ? colors.BkgdToday.GetValue()
                          : SameMonth(cell.day, current) ? colors.Bkgd.GetValue()
                                                         : colors.BkgdAlt.GetValue();
    Fill(dc, cell.cell, background);
    int weekday = Weekday(cell.day);
    COLORREF dateColor = selected
                             ? colors.DateSel.GetValue()
                             : WeekdayColor(weekday, colors.DateWeek.GetValue(),
                                            colors.DateSat.GetValue(), colors.DateSun.GetValue());
    // Room for two digits and the end, as a day of the month is at most 31.
    wchar_t number[4];
    swprintf(number, 4, L"%d", DayOfMonth(cell.day));
    Text(dc, number, cell.label, kCentred, nullptr, dateColor);
    // No buffer was found for this day, so it shows its number and background without a summary.
    if (!cell.items)
        return;
    switch (GetOptions()->Month.Display.GetValue()) {
    case kMonthDisplayTimeBar:
        PaintCellTimeBar(cell, dc, bar);
        break;
    case kMonthDisplayCounts:
        PaintCellCounts(cell, dc);
        break;
    case kMonthDisplayCategoryIcons:
    case kMonthDisplayDistinctIcons:
        PaintCellCategoryIcons(cell, dc);
        break;
    case kMonthDisplayBusyIcons:
        PaintCellBusyIcons(cell, dc);
        break;
    case kMonthDisplayItemLines:
        PaintCellItemLines(cell, dc, lineFont, lineHeight);
        break;
    default:
        break;
    }
}

// Without a detail place in the layout, or with none left after the cut, the cell has no bar.
void CView_Month::PaintCellTimeBar(const MonthCell& cell, HDC dc, const TimeStatusBar* bar)
{
    RECT place = DetailPlace(m_layout.detail, cell.content);
    if (!IsEmpty(place))
        PaintTimeStatusBar(bar, dc, place, cell.items);
}

void CView_Month::PaintCellCounts(const MonthCell& cell, HDC dc)
{
    wchar_t text[32];
    // A zero length means there is nothing to write.
    if (FormatMonthCounts(cell.items->GetAppointmentCount(), cell.items->GetTaskCount(), text,
                          32) == 0)
        return;
    // The counts go in the detail place, beside or below the day number; a
    // count that does not fit there is left out rather than drawn over it.
    RECT place = DetailPlace(m_layout.detail, cell.content);
    if (IsEmpty(place))
        return;
    HFONT font = GetUserFontCache()->GetFont(6, kStyleNormal);
    SIZE size = {};
    TextExtentWithFont(dc, text, &size, font, -1);
    // The edges are inclusive, hence the + 1: a place from 10 to 29 holds 20 pixels, so a text 20
    // wide is drawn and one 21 wide is not.
    if (size.cx > place.right - place.left + 1 || size.cy > place.bottom - place.top + 1)
        return;
    Text(dc, text, place, kCountsFlags, font, kBlack);
}

// Fills the icon places in a fixed order: one icon for contacts, then the categories of
// appointments and tasks, then one for items without a category if a place is left. With 4 places,
// a contact and 5 categories that have icons, the cell shows the contact and three categories.
void CView_Month::PaintCellCategoryIcons(const MonthCell& cell, HDC dc)
{
    CategoryTable* table = GetPimCategories();
    if (!table || m_layout.iconCount <= 0)
        return;
    int size = m_layout.iconSize;
    bool distinct = GetOptions()->Month.Display.GetValue() == kMonthDisplayDistinctIcons;
    CommaList512 names;
    int uncategorised = 0;
    int count = cell.items->CollectCategories(
        &names, distinct, DayQuery::kKindAppointments | DayQuery::kKindTasks, &uncategorised);
    HICON icons[kMaxCategoryIcons] = {};
    int found = 0;
    int limit = std::min(m_layout.iconCount, kMaxCategoryIcons);
    int wanted = count;
    int got = 0;
    if (cell.items->GetContactCount() > 0) {
        // The layout has at least one place here, so the contact icon needs no check against the
        // limit.
        ++wanted;
        if (HICON icon = table->GetSpecialIcon(1, size, &got))
            icons[found++] = icon;
    }
    // A name without an icon is passed over and takes no place, so the icons stay together and a
    // later category can move up.
    for (int i = 0; i < count && found < limit && found < wanted; ++i)
        if (HICON icon = table->GetIconByName(names.GetItem(i), size, &got))
            icons[found++] = icon;
    found = std::min(found, limit);
    if (found < m_layout.iconCount && found < kMaxCategoryIcons && uncategorised > 0)
        if (HICON icon = table->GetSpecialIcon(0, size, &got))
            icons[found++] = icon;
    for (int k = 0; k < found && k < m_layout.iconCount; ++k)
        DrawIconAt(dc, icons[k], cell.content.left + m_layout.icons[k].x,
                   cell.content.top + m_layout.icons[k].y, size, cell.content);
}

void CView_Month::PaintCellBusyIcons(const MonthCell& cell, HDC dc)
{
    CImageCache* images = GetImageCache();
    if (!images)
        return;
    const DayItems& items = *cell.items;
    MonthBusyIcon chosen[4];
    // The choice depends on four facts about the day: an all-day item, busy time before noon, busy
    // time after noon, and tasks. Each chosen entry names both its icon and its place in the
    // layout.
    int count =
        ChooseMonthBusyIcons(items.HasAllDay(), items.HasBusyTimeBeforeNoon(),
                             items.HasBusyTimeAfterNoon(), items.GetTaskCount() > 0, chosen);
    int size = m_layout.busySize;
    for (int i = 0; i < count; ++i) {
        const POINT& at = m_layout.busy[chosen[i].place];
        DrawIconAt(dc, images->GetIcon(chosen[i].icon, size, nullptr), cell.content.left + at.x,
                   cell.content.top + at.y, size, cell.content);
    }
}

// Writes one line per item until the cell is full: contacts first, then appointments, then tasks,
// so tasks are the first to be left out.
void CView_Month::PaintCellItemLines(const MonthCell& cell, HDC dc, HFONT font, int lineHeight)
{
    if (lineHeight <= 0)
        return;
    const RECT& c = cell.content;
    const RECT& d = cell.label;
    int sx1 = ScaleForDpi(1, ScreenDpiX());
    RECT right = {d.right + sx1, c.top, c.right, c.bottom};
    RECT below = {c.left, d.bottom + 1, c.right, c.bottom};
    auto area = [](const RECT& r) {
        return IsEmpty(r) ? 0LL
                          : static_cast<long long>(r.right - r.left + 1) * (r.bottom - r.top + 1);
    };
    // The larger area wins, and a tie goes below. With a content of 0 to 39 by 0 to 29, a label of
    // 0 to 9 each way and sx1 = 1, the right has 30 x 30 = 900 pixels and the space below 40 x 20
    // = 800, so the lines go to the right.
    RECT place = area(right) > area(below) ? right : below;
    if (IsEmpty(place))
        return;
    const DayItems& items = *cell.items;
    bool hourLabels = ScreenDpiY() > 131;
    int y = place.top;
    // An empty text uses no row. The last row is cut at the bottom of the place, and y then passes
    // it, which ends the loops below.
    auto line = [&](const wchar_t* text) {
        if (!text || !text[0] || y > place.bottom)
            return;
        RECT row = {place.left, y, place.right, std::min<LONG>(y + lineHeight - 1, place.bottom)};
        Text(dc, text, row, kLineFlags, font, kBlack);
        y += lineHeight;
    };
    wchar_t text[kLongLineChars];
    for (int i = 0; i < items.GetContactCount() && y <= place.bottom; ++i) {
        // Emptied each time, so a missing contact does not repeat the previous title.
        text[0] = 0;
        if (PimItem* contact = items.GetContact(i))
            contact->GetTitle(text, kLineChars);
        line(text);
    }
    const wchar_t* noSubject = GetResString(IDS_NO_SUBJECT);
    for (int i = 0; i < items.GetAppointmentCount() && y <= place.bottom; ++i) {
        const AppointmentItem* appointment = items.GetAppointment(i);
        if (!appointment)
            continue;
        const wchar_t* subject = appointment->GetSubject();
        if (!subject || !subject[0])
            subject = noSubject;
        // An appointment that began on another day gets no hour, as its start time would be
        // misread as belonging to this cell's day.
        if (hourLabels && WholeDay(appointment->start) == cell.day) {
            wchar_t hour[kHourLabelChars] = {};
            FormatHourLabel(appointment->start, hour, kHourLabelChars, false);
            // At most 11 characters of hour, the colon, 256 of subject and the end make 269, well
            // inside the 512 of the buffer.
            swprintf(text, kLongLineChars, L"%ls:%.256ls", hour, subject);
        } else {
            swprintf(text, kLongLineChars, L"%.256ls", subject);
        }
        // Cuts the line to 31 characters, the hour included; a shorter text has ended before this
        // point and is unchanged.
        text[kLineChars - 1] = 0;
        line(text);
    }
    for (int i = 0; i < items.GetTaskCount() && y <= place.bottom; ++i) {
        auto* task = static_cast<const TaskItem*>(items.GetTask(i));
        if (!task)
            continue;
        const wchar_t* subject = task->GetSubject();
        line(subject && subject[0] ? subject : noSubject);
    }
}
