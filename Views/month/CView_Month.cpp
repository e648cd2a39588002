/*
 * Runs the month view: it keeps the range of days in the grid, fills a buffer for the days from
 * the appointment cache, and reloads when data, settings or the date change. To reload, the view
 * first clears the worker's still-current mark so that a running load stops, then changes the grid
 * or empties the buffers, and wakes the loader last. LoadData refills the buffers through
 * CacheSource, under the view lock that BuildGrid and ClearDayBuffers also take. It never waits
 * for that lock, and reaches the window by posted messages.
 */
#include <devicecompat.h>

#include "Views/month/CView_Month.h"

#include "Dialogs/pages/MonthOptionsPage.h"
#include "Views/base/CViewManager.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewIds.h"
#include "Views/list/CalendarDayQuery.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentCache.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/PimItemCache.h"
#include "settings/COptions.h"
#include "settings/DateWithWeek.h"
#include "settings/SettingsServices.h"
#include "Views/base/ViewStringIds.h"

namespace {

constexpr int kTitleChars = 64;

// The loader's view of the appointment cache and the day query.
class CacheSource : public MonthDayBuffers::Source {
public:
    // The connection and cache are looked up once, and either may be missing: then no day counts
    // as loaded. The query is copied, but its categories pointer is not followed, so the list it
    // points to must outlive this source.
    CacheSource(ViewWorker& worker, const DayQuery& query) : m_worker(worker), m_query(query)
    {
        PimConnection* connection = GetPimConnection();
        m_connection = connection;
        AppointmentCache* cache = connection ? connection->GetAppointmentCache() : nullptr;
        m_loaded = cache ? cache->GetLoadedAppointments() : nullptr;
    }
    bool IsDayLoaded(int day) override { return m_loaded && m_loaded->IsDateLoaded(day); }
    bool IsRangeLoaded(int first, int last) override
    {
        bool any = false;
        return m_loaded && m_loaded->IsRangeLoaded(first, last, &any);
    }
    void QueryDay(int day, DayItems* items) override
    {
        if (m_connection)
            m_connection->QueryDay(day, items, &m_query);
    }
    bool IsStillCurrent() override
    {
        // Without a started worker there is no newer load to give way to, so the load runs to its
        // end.
        return !m_worker.IsStarted() || m_worker.IsLoaderStillCurrent();
    }

private:
    ViewWorker& m_worker;
    DayQuery m_query;
    PimConnection* m_connection = nullptr;
    LoadedAppointments* m_loaded = nullptr;
};

} // namespace

CView_Month::CView_Month()
{
    CView_Month::InitDefaults();
}

CView_Month::~CView_Month()
{
    // The list is detached from the entries before they go, so that it is not left pointing at
    // cleared ones. ClearEntries and LoadData keep the same order.
    m_previewList.SetEntries(nullptr, nullptr);
    m_previewEntries.Clear();
}

void CView_Month::InitDefaults()
{
    StoreConstants({kViewMonth, 207, 1302, 1322, kViewDataAll, kViewDataAppointments});
    // Makes the first call of FirstDay or LastDay build the grid.
    m_gridReady = 0;
    m_pressedCell = -1;
}

ViewFilterOptions CView_Month::FilterOptions()
{
    MonthOptions& month = GetOptions()->Month;
    return {&month.Categories, &month.NoCategories, &month.Tasks};
}

void CView_Month::BuildGrid()
{
    // NumberCells takes the lock again while it is held here, and LoadData may call this method
    // with the lock already taken, so the lock has to allow nested entry by one thread.
    ViewLock::Ui lock(GetViewLock());
    m_firstDayShown =
        MonthGridFirstDay(GetCurrentDate(), GetOptions()->Month.FirstDayOfWeek.GetValue());
    m_lastDayShown = m_firstDayShown + kMonthCells - 1;
    // Must be set before NumberCells, which calls FirstDay: with the flag still 0, FirstDay would
    // call BuildGrid again without end.
    m_gridReady = 1;
    NumberCells();
}

void CView_Month::NumberCells()
{
    {
        ViewLock::Ui lock(GetViewLock());
        NumberMonthCells(m_layout.cells, FirstDay());
    }
    UpdateTitle();
}

int CView_Month::FirstDay()
{
    if (!m_gridReady)
        BuildGrid();
    return m_firstDayShown;
}

int CView_Month::LastDay()
{
    if (!m_gridReady)
        BuildGrid();
    return m_lastDayShown;
}

int CView_Month::ShowOptions(HWND parent)
{
    MonthOptionsPage page;
    return static_cast<int>(page.Show(parent));
}

void CView_Month::GetCategoryFilter(CommaList* list, int* noCategories)
{
    GetCategoryFilterBody(list, noCategories, FilterOptions());
}

void CView_Month::SetCategoryFilter(CommaList* list, int noCategories)
{
    SetCategoryFilterBody(list, noCategories, FilterOptions());
}

bool CView_Month::GetNewItemTimes(double* start, double* end, double)
{
    // WholeDay drops the time of day, so the range starts at midnight of the current date.
    double first = WholeDay(GetCurrentDate());
    double last = first;
    AddMinutes(last, static_cast<int>(GetOptions()->App.DefApptReminder.GetValue()));
    if (start)
        *start = first;
    if (end)
        *end = last;
    return true;
}

bool CView_Month::GetSelectedRange(double* first, double* last)
{
    return GetNewItemTimes(first, last, kNoDate);
}

void CView_Month::OnDataChanged(int, int, int)
{
    // A hidden view can skip the change, because Activate ends with a full Reload.
    if (!m_hwnd || !IsWindowVisible(m_hwnd))
        return;
    GetWorker().ClearStillCurrent();
    ClearDayBuffers();
    WakeLoader();
}

void CView_Month::RedrawIfVisible(double) {}

void CView_Month::OnSettingsChanged()
{
    UpdateNavBar(0);
    SetupPreviewList();
    // Comes before Layout and Reload, since the first day of the week may have changed and with it
    // the range of days to load.
    BuildGrid();
    UpdateMenuBar(false);
    Layout();
    Reload();
}

void CView_Month::OnAppointmentsLoaded(int firstDay, int lastDay)
{
    ReloadOnOverlapBody(firstDay, lastDay);
}

void CView_Month::OnContactsLoaded()
{
    ReloadForEventsBody();
}

void CView_Month::OnTasksLoaded()
{
    ReloadForTasksBody(FilterOptions());
}

void CView_Month::OnCurrentDateChanged(double date)
{
    int day = WholeDay(date);
    // Both ends are inclusive. A date inside the grid needs no load, because the buffers already
    // cover its day.
    if (FirstDay() <= day && day <= LastDay()) {
        Redraw();
        return;
    }
    // A running load stops before the grid moves under it.
    GetWorker().ClearStillCurrent();
    BuildGrid();
    Redraw();
    WakeLoader();
}

void CView_Month::ClearDayBuffers()
{
    ViewLock::Ui lock(GetViewLock());
    m_buffers.Clear();
}

void CView_Month::ClearEntries()
{
    SetDataReady(false);
    m_previewList.SetEntries(&m_previewEntries, nullptr);
    m_previewEntries.Clear();
    m_buffers.Clear();
}

void CView_Month::Reload()
{
    UpdateTitle();
    // A running load stops first, so that the lock comes free soon.
    GetWorker().ClearStillCurrent();
    ClearDayBuffers();
    // The loader is woken only once the buffers are empty, so the new load does not meet days from
    // the old filter or options.
    WakeLoader();
    UpdateFilterIndicator(GetOptions()->Month.NoCategories.GetValue());
    Redraw();
}

void CView_Month::ApplyFilter()
{
    ApplyFilterBody(FilterOptions());
}

void CView_Month::Redraw()
{
    InvalidateBody();
}

void CView_Month::UpdateTitle()
{
    wchar_t title[kTitleChars] = {};
    FormatDateWithWeek(GetCurrentDate(), GetOptions()->Month.TitleDate.GetText(), title,
                       kTitleChars, false, false);
    SetTitleText(title);
}

bool CView_Month::Activate(HWND parent)
{
    {
        ViewLock::Ui lock(GetViewLock());
        m_previewList.SetNoSelectionMode(true);
        m_previewList.SetNoScrollingMode(true);
    }
    if (!CreateFilteredViewWindow(parent, L"Tvl:Month", L"Month View", WS_CHILD | WS_VISIBLE,
                                  FilterOptions()))
        return false;
    AttachListToWindow(m_previewList, IDS_VIEW_EMPTY_LIST);
    SetDataReady(false);
    SetupPreviewList();
    BuildGrid();
    UpdateMenuBar(false);
    FitToParent(true);
    UpdateNavBar(0);
    Layout();
    bool shown = CViewBase::Activate(parent);
    // Comes last, because the loader it wakes needs the grid built above and posts its messages to
    // the window.
    Reload();
    return shown;
}

bool CView_Month::Deactivate()
{
    bool result = HideBody();
    // A load that found days missing may have left the wait cursor on; it must not outlast the
    // view.
    ShowWaitCursor(false);
    return result;
}

void CView_Month::ShowWaitCursor(bool show)
{
    // A second call with true would otherwise store the wait cursor itself as the previous one.
    if (show == m_waitCursor)
        return;
    m_waitCursor = show;
    // The desktop keeps a pointer: the arrow comes back rather than none.
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, show ? IDC_WAIT : IDC_ARROW));
    if (show)
        m_previousCursor = previous;
}

void CView_Month::BuildDayQuery(DayQuery* query)
{
    const COptions& options = *GetOptions();
    const MonthOptions& month = options.Month;
    *query = DayQuery{};
    query->kinds = DayQuery::kKindAppointments;
    if (month.Tasks.IsOn()) {
        // The kinds are bits: appointments are always asked for, tasks and contacts are added by
        // their options. The task fields keep their defaults when tasks are off.
        query->kinds |= DayQuery::kKindTasks;
        query->taskSpan = 1;
        query->completedTasks = month.CompletedTasks.GetValue();
        query->overdueTasks = month.OverdueTasks.GetValue();
        query->undatedTasks = month.UndatedTasks.GetValue();
    }
    if (options.Cal.ShowEvents.IsOn())
        query->kinds |= DayQuery::kKindContacts;
    int display = month.Display.GetValue();
    query->busySlots = display == kMonthDisplayTimeBar || display == kMonthDisplayBusyIcons ||
                       month.Preview.IsOn();
    query->pastAppointments = 1;
    query->conflicts = 1;
    query->markNotes = 1;
    SetTaskSortKeys(options, query);
    // One list for every load: the loader is the only thread that builds a
    // query.
    static CommaList512 hidden;
    // The list is static because the query still points to it after this method returns, and is
    // cleared because it holds the categories of the load before.
    hidden.Clear();
    // Hidden categories go first and put the view's own filter aside. Otherwise NoCategories wins
    // over chosen categories: with it on and two chosen, the mode is kFilterNoCategories. With
    // neither, mode 0 filters nothing.
    if (GetHiddenCategories(&hidden)) {
        query->filterMode = kFilterNotInCategories;
        query->categories = &hidden;
    } else {
        query->categories = &m_categoryFilter;
        query->filterMode = month.NoCategories.IsOn()         ? kFilterNoCategories
                            : m_categoryFilter.GetCount() > 0 ? kFilterInCategories
                                                              : 0;
    }
}

bool CView_Month::LoadData()
{
    SetDataReady(false);
    MonthDayBuffers::LoadResult result;
    int first = 0;
    int last = 0;
    {
        ViewLock::Painter lock(GetViewLock());
        if (!lock.Owns()) {
            // Never wait here: the UI thread may hold the lock while it waits
            // for this thread's load to stop.
            if (m_hwnd)
                PostMessageW(m_hwnd, WM_MONTH_RETRY_LOAD, 0, 0);
            return false;
        }
        if (!m_gridReady)
            BuildGrid();
        // Posted and not sent: a send would wait for the UI thread while this thread holds the
        // lock that the UI thread may be waiting for.
        if (m_hwnd)
            PostMessageW(m_hwnd, WM_VIEW_WAIT_CURSOR, 0, 0);
        DayQuery query;
        BuildDayQuery(&query);
        m_previewList.SetEntries(&m_previewEntries, nullptr);
        m_previewEntries.Clear();
        first = FirstDay();
        last = LastDay();
        CacheSource source(GetWorker(), query);
        result = m_buffers.Load(first, last, source);
        SetDataReady(true);
    }
    // Stands outside the lock's scope, so the lock is free again when painting begins.
    PaintLoadedData();
    // An aborted load asks for nothing more: the methods here that clear the still-current mark
    // also wake the loader, and that next load makes its own request.
    if (result.aborted)
        return true;
    if (result.missing > 0 && m_hwnd)
        PostMessageW(m_hwnd, WM_VIEW_WAIT_CURSOR, 1, 0);
    // Days the cache lacks are requested as one range, from requestFirst to requestLast.
    // OnAppointmentsLoaded is where a loaded range comes back to the view.
    if (result.request && m_manager)
        m_manager->RequestAppointmentLoad(result.requestFirst, result.requestLast, 0);
    return true;
}
