/*
 * Shows a run of days in boxes, one DayCell for each. RefreshWeek gives the cells their days and
 * boxes, LoadData then fills each cell's items from one shared query, and both work under the view
 * lock. FirstDay recomputes and stores the first day, while GetDayRange, UpdateTitle and
 * OnCurrentDateChanged use the stored one, so it has to be called after a change of date or
 * options before they are right.
 */
#include <devicecompat.h>

#include "Views/week/CView_Week.h"

#include <algorithm>
#include <iterator>

#include "Dialogs/pages/WeekOptionsPage.h"
#include "Views/base/CViewManager.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewIds.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/CommaList.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/ScreenScaling.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/DateWithWeek.h"
#include "settings/SettingsServices.h"

namespace {

constexpr int kFontBold = 1;
constexpr int kDateChars = 32;
constexpr int kTitleChars = 64;
// The dates measured for the widest date text: a week of 2006 with
// two-digit days.
constexpr int kMeasureYear = 2006;
constexpr int kMeasureMonth = 12;
constexpr int kMeasureFirstDay = 20;

// Brings a size from the options into the range the font cache supports, so an out-of-range
// setting still yields a font size it knows.
int FontSize(int option)
{
    return std::clamp(option, CFontCache::kMinSize, CFontCache::kMaxSize);
}

int WindowDpi(HWND window, int index)
{
    WindowDC dc(window);
    int dpi = dc.Get() ? GetDeviceCaps(dc.Get(), index) : 96;
    return dpi > 0 ? dpi : 96;
}

} // namespace

CView_Week::CView_Week()
{
    CView_Week::InitDefaults();
}

CView_Week::~CView_Week() {}

// Band and line height start empty; Layout fills them once there is a window to measure in.
void CView_Week::InitDefaults()
{
    StoreConstants({kViewWeek, 210, 1301, 1321, kViewDataAll, kViewDataAppointments});
    m_band = {};
    m_lineHeight = 0;
}

// Returns pointers into the live options, so the shared filter code of the base class works on
// this view's own settings.
ViewFilterOptions CView_Week::FilterOptions()
{
    WeekOptions& week = GetOptions()->Week;
    return {&week.Categories, &week.NoCategories, &week.Tasks};
}

// The first day depends on the current date, today and two options. Storing the result here is
// what moves the view to other days.
int CView_Week::FirstDay()
{
    const COptions& options = *GetOptions();
    m_firstDayShown =
        WeekFirstDay(WholeDay(GetCurrentDate()), WholeDay(DateNow()),
                     options.Week.TodayAtTop.IsOn(), options.Cal.FirstDayOfWeek.GetValue());
    return m_firstDayShown;
}

int CView_Week::LastDay()
{
    m_lastDayShown = FirstDay() + kWeekDays - 1;
    return m_lastDayShown;
}

// Reports the days as last stored, without computing them anew; either pointer may be null.
void CView_Week::GetDayRange(int* first, int* last)
{
    if (first)
        *first = m_firstDayShown;
    if (last)
        *last = m_firstDayShown + kWeekDays - 1;
}

int CView_Week::ShowOptions(HWND parent)
{
    WeekOptionsPage page;
    return static_cast<int>(page.Show(parent));
}

void CView_Week::GetCategoryFilter(CommaList* list, int* noCategories)
{
    GetCategoryFilterBody(list, noCategories, FilterOptions());
}

void CView_Week::SetCategoryFilter(CommaList* list, int noCategories)
{
    SetCategoryFilterBody(list, noCategories, FilterOptions());
}

// The data is marked stale even when the view is hidden, but the loader is woken only for a
// visible window.
void CView_Week::OnDataChanged(int, int, int)
{
    SetDataReady(false);
    if (m_hwnd && IsWindowVisible(m_hwnd))
        WakeLoader();
}

void CView_Week::OnSettingsChanged()
{
    UpdateNavBar(0);
    UpdateMenuBar(false);
    // Today on top or the first weekday may have changed the days shown;
    // the boxes are laid out again with them.
    RefreshWeek();
    Reload();
}

void CView_Week::OnAppointmentsLoaded(int firstDay, int lastDay)
{
    ReloadOnOverlapBody(firstDay, lastDay);
}

void CView_Week::OnContactsLoaded()
{
    ReloadForEventsBody();
}

void CView_Week::OnTasksLoaded()
{
    ReloadForTasksBody(FilterOptions());
}

// The stored first day is still the old one here, so the test tells whether the new date lies
// within the days shown. If it does, a repaint is enough; otherwise the cells get new days.
void CView_Week::OnCurrentDateChanged(double date)
{
    InvalidateBody();
    int day = WholeDay(date);
    if (day < m_firstDayShown || day > m_firstDayShown + kWeekDays - 1)
        RefreshWeek();
}

void CView_Week::Reload()
{
    UpdateTitle();
    WakeLoader();
    UpdateFilterIndicator(GetOptions()->Week.NoCategories.GetValue());
}

void CView_Week::ApplyFilter()
{
    ApplyFilterBody(FilterOptions());
}

void CView_Week::UpdateTitle()
{
    const WeekOptions& week = GetOptions()->Week;
    wchar_t title[kTitleChars] = {};
    FormatDateWithWeek(m_firstDayShown, week.TitleDate.GetText(), title, kTitleChars,
                       week.WkNumbers.IsOn(), false);
    SetTitleText(title);
}

// FirstDay comes first, because the cells, the load request and the title all use its result.
void CView_Week::RefreshWeek()
{
    int first = FirstDay();
    {
        // The loader reads the cells' days under this lock, so it never meets a half-changed week.
        // The days are set before Layout, which takes its first day from cell 0. The lock is
        // released before the load is requested.
        ViewLock::Ui lock(GetViewLock());
        for (int i = 0; i < kWeekDays; ++i)
            m_cells[i].day = first + i;
        // Saturday and Sunday share a box only where the week puts them.
        Layout();
    }
    if (m_manager)
        m_manager->RequestAppointmentLoad(first, first + kWeekDays - 1, 0);
    UpdateTitle();
}

// A step within the days shown leaves the first day as it was and just repaints; crossing into
// other days rebuilds the cells as well.
void CView_Week::StepDay(int days)
{
    if (days == 0)
        return;
    int before = FirstDay();
    MoveCurrentDate(m_manager, days);
    if (FirstDay() != before)
        RefreshWeek();
    InvalidateBody();
}

bool CView_Week::Activate(HWND parent)
{
    if (!CreateFilteredViewWindow(parent, L"Tvl:Week7", L"Week View", WS_CHILD | WS_VISIBLE,
                                  FilterOptions()))
        return false;
    UpdateMenuBar(false);
    // The band first, so that the title lands in it.
    FitToParent(true);
    UpdateNavBar(0);
    RefreshWeek();
    {
        ViewLock::Ui lock(GetViewLock());
        Layout();
    }
    UpdateFilterIndicator(GetOptions()->Week.NoCategories.GetValue());
    bool shown = CViewBase::Activate(parent);
    // The cache answers only once it has read its folder: the view loads what
    // it holds now too, and again on its answer.
    WakeLoader();
    return shown;
}

bool CView_Week::Deactivate()
{
    return HideBody();
}

void CView_Week::ClearEntries()
{
    // Marked not ready before the items go, so the flag never vouches for emptied cells.
    SetDataReady(false);
    for (DayCell& cell : m_cells)
        cell.items.Clear();
}

// Finds the widest date text in the chosen format and font, which Layout uses for the date boxes.
// Consecutive dates are measured because weekday names differ in width. One pixel is added to the
// result.
void CView_Week::MeasureDates(HDC dc, HFONT font)
{
    const wchar_t* picture = GetOptions()->Week.BoxDate.GetText();
    ScopedSelectObject select(dc, font);
    int widest = 0;
    double first = DateFromParts(kMeasureMonth, kMeasureFirstDay, kMeasureYear);
    for (int i = 0; i < kWeekDays; ++i) {
        wchar_t text[kDateChars] = {};
        FormatDateWithWeek(first + i, picture, text, kDateChars, false, false);
        SIZE size = {};
        GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
    }
    m_dateWidth = widest + 1;
}

// Computes the rectangles of each cell from the window, the fonts and the options. Its callers
// hold the view lock, as the cells are shared with the loader. It returns early without a window,
// DC or font, and the cells then keep their previous boxes.
void CView_Week::Layout()
{
    if (!m_hwnd)
        return;
    RECT client = {};
    GetClientRect(m_hwnd, &client);
    const COptions& options = *GetOptions();
    const WeekOptions& week = options.Week;
    int dpiX = WindowDpi(m_hwnd, LOGPIXELSX);
    int dpiY = WindowDpi(m_hwnd, LOGPIXELSY);
    CFontCache* fonts = GetUserFontCache();
    HFONT dateFont =
        fonts->GetFont(FontSize(week.DateSize.GetValue()), week.DateBold.IsOn() ? kFontBold : 0);
    HFONT contentFont =
        fonts->GetFont(FontSize(week.ContentSize.GetValue()), week.TextBold.IsOn() ? kFontBold : 0);
    int dateLine = 0;
    {
        WindowDC dc(m_hwnd);
        if (!dc.Get() || !dateFont || !contentFont)
            return;
        dateLine = TextLineHeight(dc.Get(), dateFont);
        m_lineHeight = TextLineHeight(dc.Get(), contentFont);
        MeasureDates(dc.Get(), dateFont);
    }
    WeekLayoutInput input;
    input.width = client.right;
    input.height = client.bottom;
    input.top = HasNavBar() ? GetNavBar().GetHeight() : 0;
    input.dateLine = dateLine;
    input.dpiY = dpiY;
    input.timeline = week.Timeline.GetValue();
    input.todayAtTop = week.TodayAtTop.IsOn();
    input.topDown = week.TopDown.IsOn();
    // Before RefreshWeek has run, cell 0 has day 0, and the stored first day stands in.
    input.firstDay = m_cells[0].day ? m_cells[0].day : m_firstDayShown;
    RECT cells[kWeekDays] = {};
    if (!LayoutWeekCells(input, cells, &m_band))
        return;

    const int s1 = ScaleForDpi(1, dpiX);
    const int s2 = ScaleForDpi(2, dpiX);
    m_margin = ScaleForDpi(4, dpiX);
    // The side with the date gets the text width, a tenth more and the margin: 50 + 5 + 4 = 59.
    // The other side gets the margin alone.
    const int dateSide = m_dateWidth + m_dateWidth / 10 + m_margin;
    const bool dateRight = week.DatePos.GetValue() == 1;
    m_leftInset = dateRight ? m_margin : dateSide;
    m_rightInset = dateRight ? dateSide : m_margin;
    const int barHeight = dateLine + ScaleForDpi(1, dpiY);
    const int boxWidth = m_dateWidth + s2;
    const int inset = s1 + 1;
    for (int i = 0; i < kWeekDays; ++i) {
        DayCell& c = m_cells[i];
        const RECT r = cells[i];
        c.cell = r;
        // The bar of a box at the window's right edge reaches the edge.
        int e = i != 0 && r.right + 1 == client.right ? 1 : 0;
        // A date on the right puts the bar along the cell's bottom edge; otherwise it runs along
        // the top.
        if (dateRight) {
            c.dateBox = {r.right - boxWidth, r.bottom - barHeight, r.right, r.bottom};
            c.timeBar = {r.left + m_leftInset - 1, r.bottom - barHeight + 2,
                         r.right + e - m_rightInset + 1, r.bottom - 2};
            c.dateBar = {r.left, r.bottom - barHeight, r.right, r.bottom};
            c.content = {r.left + inset, r.top + 1, r.right - inset, r.bottom};
        } else {
            // For a cell from (0, 20) to (119, 99), bar height 15, left inset 59, margin 4 and s2
            // of 2, b is 35. The date box then spans 2 to 57, the time bar 58 to 116, directly
            // beside it, and the content starts at 37.
            int b = r.top + barHeight;
            c.dateBox = {r.left + s2, r.top, r.left + m_leftInset - 2, b};
            c.timeBar = {r.left + m_leftInset - 1, r.top + 2, r.right + e - m_rightInset + 1,
                         b - 2};
            c.dateBar = {r.left, r.top, r.right, b};
            c.content = {r.left + inset, b + 2, r.right - inset, r.bottom};
        }
    }
}

void CView_Week::OnSize(UINT, int, int)
{
    // The navigation bar is fitted first, since Layout reads its height for the top of the cells.
    GetNavBar().FitWidth();
    {
        ViewLock::Ui lock(GetViewLock());
        Layout();
    }
    GetFilterIndicator().Place();
    InvalidateBody();
}

// Fills the cells one after another under the loader's lock. When a newer request cuts it short,
// it returns true with the data still marked not ready, so the partly filled week does not count
// as loaded.
bool CView_Week::LoadData()
{
    SetDataReady(false);
    ViewLock::Loader lock(GetViewLock());
    CommaList512 hidden;
    DayQuery query{};
    BuildFilteredDayQuery(&BuildWeekDayQuery, &hidden, &query);
    PimConnection* connection = GetPimConnection();
    for (DayCell& cell : m_cells) {
        // A newer request is waiting: it starts a complete load of its own.
        if (GetWorker().IsStarted() && !GetWorker().IsLoaderStillCurrent())
            return true;
        // Day 0 means RefreshWeek has not given the cell a day yet. Such a cell is emptied, as is
        // each cell when there is no connection, so no old items stay behind.
        if (connection && cell.day != 0)
            connection->QueryDay(cell.day, &cell.items, &query);
        else
            cell.items.Clear();
    }
    // Set once the last cell is done, and before the repaint is asked for, so that the painter
    // finds the data ready.
    SetDataReady(true);
    InvalidateBody();
    return true;
}
