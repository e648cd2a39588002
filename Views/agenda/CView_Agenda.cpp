/*
 * Loads a run of days into one scrolling list and keeps it in step with the current date, the
 * options and the data caches. Many events go straight to m_listPart, which holds the entries.
 * LoadData fills m_days under the view lock, builds the entries from them and hands the result
 * over for painting. m_heldFirstDay links LoadData with OnAppointmentsLoaded, so that a cache
 * answer can be skipped when the newest load already had its days.
 */
#include <devicecompat.h>

#include "Views/agenda/CView_Agenda.h"

#include <algorithm>
#include <iterator>

#include "Dialogs/pages/AgendaOptionsPage.h"
#include "Views/base/CViewManager.h"
#include "Views/list/DayEntries.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewIds.h"
#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/CommaList.h"
#include "core/DateText.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentCache.h"
#include "pim/LoadedAppointments.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Views/base/ViewStringIds.h"

namespace {

constexpr int kMaxSubjectLines = 6;
constexpr int kFontBold = 1;

// A null connection, cache or record gives false, so the days then count as not held.
bool CacheHoldsDays(PimConnection* connection, int first, int last)
{
    AppointmentCache* cache = connection ? connection->GetAppointmentCache() : nullptr;
    LoadedAppointments* loaded = cache ? cache->GetLoadedAppointments() : nullptr;
    bool any = false;
    return loaded && loaded->IsRangeLoaded(first, last, &any);
}

} // namespace

// The lambda returns pointers into the options it is given, not copies, so the list part works on
// the Agenda's own filter fields.
CView_Agenda::CView_Agenda()
    : m_listPart(*this, [](COptions& options) {
          AgendaOptions& agenda = options.Agenda;
          return ViewFilterOptions{&agenda.Categories, &agenda.NoCategories, &agenda.Tasks};
      })
{
    CView_Agenda::InitDefaults();
}

CView_Agenda::~CView_Agenda() = default;

void CView_Agenda::InitDefaults()
{
    StoreConstants({kViewAgenda, 211, 1300, 1320, kViewDataAll, kViewDataAppointments});
}

// Works the day out afresh on each call and stores it, so OnSettingsChanged can call this just to
// refresh m_firstDayShown.
int CView_Agenda::FirstDay()
{
    m_firstDayShown = WholeDay(GetCurrentDate());
    return m_firstDayShown;
}

int CView_Agenda::LastDay()
{
    m_lastDayShown = AgendaLastDay(FirstDay(), GetOptions()->Agenda.Days.GetValue());
    return m_lastDayShown;
}

int CView_Agenda::ShowOptions(HWND parent)
{
    AgendaOptionsPage page;
    return static_cast<int>(page.Show(parent));
}

void CView_Agenda::GetCategoryFilter(CommaList* list, int* noCategories)
{
    m_listPart.GetCategoryFilter(list, noCategories);
}

void CView_Agenda::SetCategoryFilter(CommaList* list, int noCategories)
{
    m_listPart.SetCategoryFilter(list, noCategories);
}

bool CView_Agenda::GetNewItemTimes(double* start, double* end, double day)
{
    ListSelection selection = GetSelection();
    int length = static_cast<int>(GetOptions()->App.DefApptReminder.GetValue());
    // An appointment over several days fails here with nothing written and goes on to the day rule
    // below.
    if (selection.kind == kEntryAppointment &&
        TimesAfterAppointment(selection.start, selection.end, length, start, end))
        return true;
    double selected = selection.day;
    // No selection, or one without a usable day, falls back to the caller's day, and to today when
    // that is kNoDate as well.
    if (selection.kind == 0 || WholeDay(selected) == 0 || selected == kNoDate)
        selected = day == kNoDate ? DateNow() : day;
    return CViewBase::GetNewItemTimes(start, end, selected);
}

bool CView_Agenda::GetSelectedRange(double* first, double* last)
{
    return m_listPart.GetSelectedDay(first, last);
}

void CView_Agenda::OnDataChanged(int, int, int)
{
    m_listPart.ReloadOnChange();
}

void CView_Agenda::RedrawIfVisible(double date)
{
    RedrawIfVisibleBody(date);
}

void CView_Agenda::OnSettingsChanged()
{
    UpdateNavBar(0);
    FirstDay();
    UpdateMenuBar(false);
    Reload();
}

// The held day must still be the first one shown: after a move from day 100 to 107, a held 100 no
// longer matches and the answer goes on to the overlap check.
void CView_Agenda::OnAppointmentsLoaded(int firstDay, int lastDay)
{
    // Every activation asks the cache for the days shown, and a cache that
    // holds them answers at once: a load that already found them all would
    // only be done and painted a second time.
    if (m_heldFirstDay != 0 && m_heldFirstDay == FirstDay())
        return;
    ReloadOnOverlapBody(firstDay, lastDay);
}

void CView_Agenda::OnContactsLoaded()
{
    ReloadForEventsBody();
}

void CView_Agenda::OnTasksLoaded()
{
    m_listPart.OnTasksLoaded();
}

void CView_Agenda::OnCurrentDateChanged(double)
{
    m_listPart.OnDateChanged();
}

void CView_Agenda::Reload()
{
    m_listPart.Reload();
}

void CView_Agenda::ApplyFilter()
{
    m_listPart.ApplyFilter();
}

void CView_Agenda::Redraw()
{
    InvalidateBody();
}

void CView_Agenda::UpdateTitle()
{
    // Room for two dates, the dash and the terminator.
    wchar_t title[2 * kShortDateChars + 2] = {};
    FormatAgendaTitle(FirstDay(), LastDay(), title, static_cast<int>(std::size(title)));
    SetTitleText(title);
}

void CView_Agenda::UpdateMenuBar(bool force)
{
    ListMenuBarBody(force);
}

bool CView_Agenda::Activate(HWND parent)
{
    if (!m_listPart.CreateViewWindow(parent, L"Tvl:Agenda", L"Agenda View",
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL))
        return false;
    m_listPart.AttachToViewWindow(IDS_VIEW_EMPTY_LIST);
    UpdateMenuBar(true);
    // The band first, so that the title lands in it.
    FitToParent(true);
    UpdateNavBar(0);
    RequestDayLoad();
    // The cache answers only once it has read its folder: the view loads what
    // it holds now too, and again on its answer.
    WakeLoader();
    m_listPart.UpdateFilterIndicator();
    return CViewBase::Activate(parent);
}

bool CView_Agenda::Deactivate()
{
    return HideBody();
}

void CView_Agenda::MoveDays(int days)
{
    if (days == 0)
        return;
    int before = FirstDay();
    MoveCurrentDate(m_manager, days);
    // The current date may stay put; the same days are then still shown and a redraw is enough.
    if (FirstDay() == before) {
        Redraw();
        return;
    }
    Redraw();
    m_listPart.ForgetKeptItem();
    RequestDayLoad();
}

int CView_Agenda::ListTop()
{
    return HasNavBar() ? GetNavBar().GetHeight() : 0;
}

void CView_Agenda::ClearEntries()
{
    // With the items gone, the next cache answer must not be skipped as already loaded.
    InterlockedExchange(&m_heldFirstDay, 0);
    // Entries do not own what they point to, so they go before the day items.
    m_listPart.ClearEntries();
    for (DayItems& day : m_days)
        day.Clear();
}

bool CView_Agenda::Paint(CMemoryDC& dc)
{
    return m_listPart.Paint(dc);
}

void CView_Agenda::FillListSettings(ListSettings* settings)
{
    const COptions& options = *GetOptions();
    const AgendaOptions& agenda = options.Agenda;
    settings->wrapAppointments = agenda.WrapAppts.GetValue();
    settings->wrapTasks = agenda.WrapTasks.GetValue();
    settings->dueLine = 1;
    settings->compressedMode = agenda.Compressed.GetValue();
    settings->headerTimeBar = agenda.Timeline.GetValue();
    settings->locationLine = 1;
    settings->indicatorMode = options.App.IndicatorColors.GetValue();
    settings->priorityColumn = options.Icon.Priority.GetValue();
    // A longer picture is cut: the settings hold 127 characters.
    const wchar_t* picture = agenda.Date.GetText();
    wcsncpy(settings->dateFormat, picture ? picture : L"", ListSettings::kDateFormatChars - 1);
    settings->dateFormat[ListSettings::kDateFormatChars - 1] = 0;
    settings->maximumLines = kMaxSubjectLines;
    LoadListTextFonts(settings, agenda.TextSize.GetValue(), agenda.TextBold.IsOn(),
                      options.Cal.PastAppts.GetValue() == 2);
    settings->fonts[ListSettings::kFontHeader] = GetUserFontCache()->GetFont(
        ClampFontSize(agenda.DateSize.GetValue()), agenda.DateBold.IsOn() ? kFontBold : 0);
    LoadListColors(settings);
}

// Holds the view lock from the clearing of the entries to the paint request. An abandoned load
// returns true as well, so the result does not tell whether the list is complete.
bool CView_Agenda::LoadData()
{
    SetDataReady(false);
    ViewLock::Loader lock(GetViewLock());
    // Only the entries go here; the loop below refills m_days slot by slot. After a change from 14
    // days to 7, slots 7 to 13 are left alone, and no entry is built from them.
    m_listPart.ClearEntries();
    CommaList512 hidden;
    DayQuery query{};
    BuildFilteredDayQuery(&BuildAgendaDayQuery, &hidden, &query);
    EntryList& entries = m_listPart.GetEntries();
    const COptions* options = GetOptions();
    PimConnection* connection = GetPimConnection();
    int first = WholeDay(GetCurrentDate());
    // The clamp also keeps the loop inside m_days: an option of 30 gives 14, so the last index is
    // 13.
    int count = AgendaDayCount(options->Agenda.Days.GetValue());
    // Asked before the days are queried: if some arrive in between, 0 stays here and their answer
    // causes another load instead of being skipped.
    InterlockedExchange(&m_heldFirstDay,
                        CacheHoldsDays(connection, first, first + count - 1) ? first : 0);
    for (int i = 0; i < count; ++i) {
        // A newer request is waiting: it starts a complete load of its own.
        if (GetWorker().IsStarted() && !GetWorker().IsLoaderStillCurrent())
            return true;
        if (connection)
            connection->QueryDay(first + i, &m_days[i], &query);
        else
            m_days[i].Clear();
        BuildDayEntries(&entries, &m_days[i], true, true);
    }
    // Filled from the options on each completed load, so a Reload is enough to apply changed
    // settings.
    ListSettings settings;
    FillListSettings(&settings);
    m_listPart.ShowEntries(settings, ListTop());
    PaintLoadedData();
    return true;
}
