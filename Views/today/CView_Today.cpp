/*
 * Ties one day's items to two displays, the list window and the band. FirstDay reads the current
 * date anew and stores it, so a method that moves the date compares the day before and after.
 * LoadData queries that day into m_day and builds the list entries from it; Paint draws the band
 * from the same m_day, and MoveDay clears both. The view lock keeps these three apart. LayoutBand
 * sets m_band, which Paint and the placing of the list read, so it has to run once the navigation
 * bar has its height.
 */
#include <devicecompat.h>

#include "Views/today/CView_Today.h"

#include <algorithm>
#include <iterator>

#include "Dialogs/pages/TodayOptionsPage.h"
#include "Views/agenda/AgendaRules.h"
#include "Views/base/CViewManager.h"
#include "Views/list/DayEntries.h"
#include "Views/list/ListSettings.h"
#include "Views/bars/TimeStatusBar.h"
#include "Views/today/TodayRules.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewIds.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/CFontCache.h"
#include "core/CMemoryDC.h"
#include "core/CommaList.h"
#include "core/DateText.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/ScreenScaling.h"
#include "pim/AppointmentCache.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

constexpr int kMaxSubjectLines = 6;
constexpr int kFontBold = 1;
constexpr int kBandFontSize = 9;
// Room for the date alone; UpdateTitle adds 16 characters for the time that may follow it.
constexpr int kTitleChars = 64;

// Falls back to 96 when the window gives no DC or the device reports no positive value, so that
// scaling never works with zero.
int WindowDpiY(HWND window)
{
    WindowDC dc(window);
    int dpi = dc.Get() ? GetDeviceCaps(dc.Get(), LOGPIXELSY) : 96;
    return dpi > 0 ? dpi : 96;
}

int ContextDpi(HDC dc, int index)
{
    int dpi = GetDeviceCaps(dc, index);
    return dpi > 0 ? dpi : 96;
}

} // namespace

// The list part gets a function instead of fixed pointers: the settings are looked up in the
// options object it is called with.
CView_Today::CView_Today()
    : m_listPart(*this, [](COptions& options) {
          TodayOptions& today = options.Today;
          return ViewFilterOptions{&today.Categories, &today.NoCategories, &today.Tasks};
      })
{
    CView_Today::InitDefaults();
}

CView_Today::~CView_Today() = default;

void CView_Today::InitDefaults()
{
    StoreConstants({kViewToday, 202, 1303, 1323, kViewDataAll, kViewDataAppointments});
}

// Stores the day as well as returning it. After the current date has moved, a call to this is what
// brings m_firstDayShown up to date.
int CView_Today::FirstDay()
{
    m_firstDayShown = WholeDay(GetCurrentDate());
    return m_firstDayShown;
}

int CView_Today::LastDay()
{
    m_lastDayShown = FirstDay();
    return m_lastDayShown;
}

int CView_Today::ShowOptions(HWND parent)
{
    TodayOptionsPage page;
    return static_cast<int>(page.Show(parent));
}

void CView_Today::GetCategoryFilter(CommaList* list, int* noCategories)
{
    m_listPart.GetCategoryFilter(list, noCategories);
}

void CView_Today::SetCategoryFilter(CommaList* list, int noCategories)
{
    m_listPart.SetCategoryFilter(list, noCategories);
}

// Without a usable selection the base class picks the times, for the given day or, when that is
// kNoDate, for now. For a selected appointment TimesAfterAppointment is tried first; if it
// declines, or another kind of entry is selected, the base class gets the selected day in place of
// the one passed in.
bool CView_Today::GetNewItemTimes(double* start, double* end, double day)
{
    ListSelection selection = GetSelection();
    double selected = selection.day;
    if (selection.kind == 0 || WholeDay(selected) == 0 || selected == kNoDate)
        return CViewBase::GetNewItemTimes(start, end, day == kNoDate ? DateNow() : day);
    int length = static_cast<int>(GetOptions()->App.DefApptReminder.GetValue());
    if (selection.kind == kEntryAppointment &&
        TimesAfterAppointment(selection.start, selection.end, length, start, end))
        return true;
    CViewBase::GetNewItemTimes(start, end, selected);
    return true;
}

bool CView_Today::GetSelectedRange(double* first, double* last)
{
    return m_listPart.GetSelectedDay(first, last);
}

void CView_Today::OnDataChanged(int, int oid, int)
{
    if (m_listPart.ReloadOnChange())
        m_lastChangedOid = static_cast<CEOID>(oid);
}

void CView_Today::RedrawIfVisible(double date)
{
    RedrawIfVisible(date, false);
}

void CView_Today::RedrawIfVisible(double date, bool followDay)
{
    // A date off the shown day is ignored unless followDay is set. Then the day is stored first,
    // since the steps after it work from the current day.
    if (WholeDay(date) != FirstDay()) {
        if (followDay) {
            FirstDay();
            UpdateMenuBar(false);
            LayoutBand();
            Reload();
        }
        return;
    }
    // The time line and the past appointments change on the quarter hours.
    int minute = MinutesOfDay(date) % 60;
    // The painter wakes at minutes 0, 10, 15, 20, 30, 40, 45 and 50; minute 25, for example,
    // passes without a repaint.
    if (minute % 10 == 0 || minute % 15 == 0)
        WakePainter();
}

void CView_Today::OnSettingsChanged()
{
    UpdateNavBar(0);
    FirstDay();
    UpdateMenuBar(false);
    if (m_hwnd) {
        // OnSize is called by hand because switching the time line on or off moves the list even
        // though the window keeps its size.
        RECT client = {};
        GetClientRect(m_hwnd, &client);
        OnSize(SIZE_RESTORED, client.right, client.bottom);
    }
    Reload();
}

// An answer that covers the shown day wakes the loader and ends there. Otherwise the days from 3
// before to 7 after are requested, so day 100 gives 97 to 107. The request is skipped when that
// range is already loaded; without this test, each answer for other days would bring a further
// request.
void CView_Today::OnAppointmentsLoaded(int firstDay, int lastDay)
{
    int shown = FirstDay();
    if (firstDay <= shown && shown <= lastDay) {
        WakeLoader();
        return;
    }
    // Days nearby are asked for ahead, so that stepping finds them loaded.
    PimConnection* connection = GetPimConnection();
    AppointmentCache* cache = connection ? connection->GetAppointmentCache() : nullptr;
    double first = shown - kTodayDaysBefore;
    double last = shown + kTodayDaysAfter;
    if (cache && m_manager && !cache->GetLoadedAppointments()->IsRangeLoaded(first, last, nullptr))
        m_manager->RequestAppointmentLoad(first, last, 0);
}

void CView_Today::OnContactsLoaded()
{
    ReloadForEventsBody();
}

void CView_Today::OnTasksLoaded()
{
    m_listPart.OnTasksLoaded();
}

void CView_Today::OnCurrentDateChanged(double)
{
    m_listPart.OnDateChanged();
}

void CView_Today::Reload()
{
    m_listPart.Reload();
}

void CView_Today::ApplyFilter()
{
    m_listPart.ApplyFilter();
}

void CView_Today::Redraw()
{
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
    if (HWND list = GetListControl().GetHwnd())
        InvalidateRect(list, nullptr, FALSE);
}

void CView_Today::UpdateTitle()
{
    wchar_t title[kTitleChars + 16] = {};
    int day = FirstDay();
    FormatLongDateShort(day, title, kTitleChars);
    if (IsLandscapeScreen() && day == WholeDay(DateNow())) {
        wchar_t time[kTimeChars] = {};
        FormatTime(DateNow(), time, false);
        // wcsncat adds a null after the characters it copies, hence the minus one. The date takes
        // at most 64 of the 80 characters, which leaves room for the two spaces and the time;
        // whatever does not fit is cut.
        wcsncat(title, L"  ", std::size(title) - wcslen(title) - 1);
        wcsncat(title, time, std::size(title) - wcslen(title) - 1);
    }
    SetTitleText(title);
}

void CView_Today::UpdateMenuBar(bool force)
{
    ListMenuBarBody(force);
}

bool CView_Today::Activate(HWND parent)
{
    if (!m_listPart.CreateViewWindow(parent, L"Tvl:Today", L"Today View", WS_CHILD | WS_VISIBLE))
        return false;
    m_listPart.CreateListWindow();
    UpdateMenuBar(true);
    // The band first, so that the title lands in it.
    FitToParent(true);
    UpdateNavBar(0);
    RequestDayLoad();
    // The band starts below the navigation bar, so it is laid out after UpdateNavBar and before
    // the children are placed.
    LayoutBand();
    m_listPart.UpdateFilterIndicator();
    PlaceChildren();
    bool shown = CViewBase::Activate(parent);
    // The cache answers only once it has read its folder: the view loads what
    // it holds now too, and again on its answer.
    WakeLoader();
    return shown;
}

bool CView_Today::Deactivate()
{
    return HideBody();
}

// Acts on what FirstDay says after the move, so a date that did not change keeps its list. The old
// day's items go at once; with defer the load is left to the caller, and OnKeyUp asks for it.
void CView_Today::MoveDay(int delta, bool defer)
{
    if (delta == 0)
        return;
    int before = FirstDay();
    MoveCurrentDate(m_manager, delta);
    if (FirstDay() != before) {
        {
            // The loader fills these items and the painter reads them, so they are cleared under
            // the lock. The block ends before the redraw and the load request, so neither runs
            // with the lock held.
            ViewLock::Ui lock(GetViewLock());
            ClearEntries();
            GetList().SetKeepOid(0);
        }
        Redraw();
        if (!defer)
            RequestDayLoad();
    }
    UpdateTitle();
}

// Without a DC or a font the line height stays 0, and the band shrinks to its rule and margins.
void CView_Today::LayoutBand()
{
    if (!m_hwnd)
        return;
    RECT client = {};
    GetClientRect(m_hwnd, &client);
    int lineHeight = 0;
    {
        WindowDC dc(m_hwnd);
        HFONT font = GetUserFontCache()->GetFont(kBandFontSize, kFontBold);
        if (dc.Get() && font)
            lineHeight = TextLineHeight(dc.Get(), font);
    }
    int top = HasNavBar() ? GetNavBar().GetHeight() : 0;
    m_band = ComputeTodayBand(client, top, lineHeight, WindowDpiY(m_hwnd),
                              GetOptions()->Today.Timeline.IsOn());
}

void CView_Today::ClearEntries()
{
    // Entries before items, so that no entry is left pointing at an item already cleared.
    m_listPart.ClearEntries();
    m_day.Clear();
}

// Returns false, with nothing drawn, when the time line is off, the view has no window, the band
// is empty or no buffer can be had. The band is composed in the buffer and copied in one step,
// which avoids flicker.
bool CView_Today::Paint(CMemoryDC& dc)
{
    if (!GetOptions()->Today.Timeline.IsOn() || !m_hwnd)
        return false;
    const RECT band = m_band;
    if (band.right <= band.left || band.bottom <= band.top)
        return false;
    // The band's edges are inclusive: left 0 and right 239 make 240 pixels.
    int width = band.right - band.left + 1;
    int height = band.bottom - band.top + 1;
    CMemoryDC* buffer = dc.CreateBuffer(width, height);
    if (!buffer)
        return false;
    int dpiX = ContextDpi(dc, LOGPIXELSX);
    int dpiY = ContextDpi(dc, LOGPIXELSY);
    // The band in the buffer's own coordinates; the list beside it is a
    // window of its own.
    RECT area = {0, 0, width - 1, height - 1};
    FillRectWithColor(*buffer, area, GetColorScheme()->List.Header.GetValue());
    int rules = ScaleForDpi(1, dpiX) > 1 ? 2 : 1;
    // Inclusive rows here too: with area.bottom 19 and two rules the line covers rows 18 and 19.
    RECT rule = {0, area.bottom - rules + 1, area.right, area.bottom};
    FillRectWithColor(*buffer, rule, RGB(0, 0, 0));
    RECT barRect = {area.left + ScaleForDpi(2, dpiX), area.top + ScaleForDpi(2, dpiY),
                    area.right - ScaleForDpi(2, dpiX), area.bottom - rules - ScaleForDpi(2, dpiY)};
    TimeStatusStyle style{};
    LoadTimeStatusStyle(&style);
    TimeStatusBar bar;
    bar.SetStyle(style);
    bool drawn = false;
    if (IsDataReady()) {
        // m_day is read only while the painter owns the lock. If it does not get it, or the data
        // is not ready, the bar is still drawn below, without items.
        ViewLock::Painter lock(GetViewLock());
        if (lock.Owns()) {
            PaintTimeStatusBar(&bar, *buffer, barRect, &m_day);
            drawn = true;
        }
    }
    if (!drawn)
        PaintTimeStatusBar(&bar, *buffer, barRect, nullptr);
    BitBlt(dc, band.left, band.top, width, height, *buffer, 0, 0, SRCCOPY);
    return true;
}

void CView_Today::FillListSettings(ListSettings* settings)
{
    const COptions& options = *GetOptions();
    const TodayOptions& today = options.Today;
    settings->wrapAppointments = today.WrapAppts.GetValue();
    settings->wrapTasks = today.WrapTasks.GetValue();
    settings->dueLine = 1;
    settings->compressedMode = today.Compressed.GetValue();
    settings->headerTimeBar = 0;
    settings->locationLine = 1;
    settings->indicatorMode = options.App.IndicatorColors.GetValue();
    settings->priorityColumn = options.Icon.Priority.GetValue();
    settings->dateFormat[0] = 0;
    settings->maximumLines = kMaxSubjectLines;
    LoadListTextFonts(settings, today.TextSize.GetValue(), today.TextBold.IsOn(),
                      options.Cal.PastAppts.GetValue() == 2);
    // Set after LoadListTextFonts, so that the null stands whatever that call stored.
    settings->fonts[ListSettings::kFontHeader] = nullptr;
    LoadListColors(settings);
    // The list has no date headers.
    ClearHeaderHighlights(settings);
}

bool CView_Today::LoadData()
{
    // Cleared before waiting for the lock, so that a Paint in the meantime draws the bar without
    // items and leaves the lock alone.
    SetDataReady(false);
    ViewLock::Loader lock(GetViewLock());
    CommaList512 hidden;
    DayQuery query{};
    BuildFilteredDayQuery(&BuildTodayDayQuery, &hidden, &query);
    // The old entries point into m_day, so they go before QueryDay refills it; BuildDayEntries
    // then makes new ones from the fresh items.
    m_listPart.ClearEntries();
    if (PimConnection* connection = GetPimConnection())
        connection->QueryDay(WholeDay(GetCurrentDate()), &m_day, &query);
    else
        m_day.Clear();
    BuildDayEntries(&m_listPart.GetEntries(), &m_day, false, true);
    ListSettings settings;
    FillListSettings(&settings);
    m_listPart.ShowEntries(settings, 0);
    Redraw();
    return true;
}
