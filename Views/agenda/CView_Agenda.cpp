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
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Views/base/ViewStringIds.h"

namespace {

constexpr int kMaxSubjectLines = 6;
constexpr int kFontBold = 1;

} // namespace

CView_Agenda::CView_Agenda()
{
    CView_Agenda::InitDefaults();
}

CView_Agenda::~CView_Agenda()
{
    m_list.SetEntries(nullptr, nullptr);
    m_entries.Clear();
}

void CView_Agenda::InitDefaults()
{
    m_viewId = kViewAgenda;
    m_iconId = 211;
    m_nameStringId = 1300;
    m_titleStringId = 1320;
    m_interestMask = kViewDataAppointments | kViewDataTasks | kViewDataContacts;
    m_firstDataNeed = kViewDataAppointments;
}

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

void CView_Agenda::GetDayRange(int* first, int* last)
{
    if (first)
        *first = FirstDay();
    if (last)
        *last = LastDay();
}

int CView_Agenda::ShowOptions(HWND parent)
{
    AgendaOptionsPage page;
    return static_cast<int>(page.Show(parent));
}

void CView_Agenda::GetCategoryFilter(CommaList* list, int* noCategories)
{
    GetCategoryFilterBody(list, noCategories, GetOptions()->Agenda.NoCategories);
}

void CView_Agenda::SetCategoryFilter(CommaList* list, int noCategories)
{
    SetCategoryFilterBody(list, noCategories, GetOptions()->Agenda.NoCategories);
}

ListSelection CView_Agenda::GetSelection()
{
    return ReadSelection(m_list);
}

bool CView_Agenda::GetNewItemTimes(double* start, double* end, double day)
{
    ListSelection selection = GetSelection();
    int length = static_cast<int>(GetOptions()->App.DefApptReminder.GetValue());
    if (selection.kind == kEntryAppointment &&
        TimesAfterAppointment(selection.start, selection.end, length, start, end))
        return true;
    double selected = selection.day;
    if (selection.kind == 0 || WholeDay(selected) == 0 || selected == kNoDate)
        selected = day == kNoDate ? DateNow() : day;
    return CViewBase::GetNewItemTimes(start, end, selected);
}

bool CView_Agenda::GetSelectedRange(double* first, double* last)
{
    return SelectedDayBody(m_list, first, last);
}

void CView_Agenda::OnDataChanged(int, int, int)
{
    ReloadOnChangeBody(m_list);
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

void CView_Agenda::OnAppointmentsLoaded(int firstDay, int lastDay)
{
    ReloadOnOverlapBody(firstDay, lastDay);
}

void CView_Agenda::OnContactsLoaded()
{
    ReloadForEventsBody();
}

void CView_Agenda::OnTasksLoaded()
{
    if (GetOptions()->Agenda.Tasks.IsOn())
        WakeLoader();
}

void CView_Agenda::OnCurrentDateChanged(double)
{
    DateChangedBody(m_list);
}

void CView_Agenda::Reload()
{
    ReloadListBody(m_list, GetOptions()->Agenda.NoCategories.GetValue());
}

void CView_Agenda::ApplyFilter()
{
    ApplyFilterBody(GetOptions()->Agenda.Categories);
}

void CView_Agenda::Redraw()
{
    InvalidateBody();
}

void CView_Agenda::UpdateTitle()
{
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
    if (!CreateFilteredViewWindow(parent, L"Tvl:Agenda", L"Agenda View",
                                  WS_CHILD | WS_VISIBLE | WS_VSCROLL,
                                  GetOptions()->Agenda.Categories))
        return false;
    AttachListToWindow(m_list, IDS_VIEW_EMPTY_LIST);
    UpdateMenuBar(true);
    // The band first, so that the title lands in it.
    FitToParent(true);
    UpdateNavBar(0);
    RequestDayLoad();
    // The cache answers only once it has read its folder: the view loads what
    // it holds now too, and again on its answer.
    WakeLoader();
    UpdateFilterIndicator(GetOptions()->Agenda.NoCategories.GetValue());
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
    if (FirstDay() == before) {
        Redraw();
        return;
    }
    Redraw();
    {
        ViewLock::Ui lock(GetViewLock());
        m_list.SetKeepOid(0);
    }
    RequestDayLoad();
}

int CView_Agenda::ListTop()
{
    return HasNavBar() ? GetNavBar().GetHeight() : 0;
}

void CView_Agenda::ClearEntries()
{
    SetDataReady(false);
    m_list.SetEntries(nullptr, nullptr);
    m_entries.Clear();
    for (DayItems& day : m_days)
        day.Clear();
}

bool CView_Agenda::Paint(CMemoryDC& dc)
{
    if (!IsDataReady())
        return true;
    ViewLock::Painter lock(GetViewLock());
    if (!lock.Owns())
        return true;
    m_list.PaintEntries(dc, nullptr);
    return true;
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

bool CView_Agenda::LoadData()
{
    SetDataReady(false);
    ViewLock::Loader lock(GetViewLock());
    COptions* options = GetOptions();
    CommaList512 hidden;
    bool anyHidden = GetHiddenCategories(&hidden);
    DayQuery query{};
    BuildAgendaDayQuery(*options, anyHidden ? &hidden : nullptr, &m_categoryFilter, &query);

    m_list.SetEntries(nullptr, nullptr);
    m_entries.Clear();
    PimConnection* connection = GetPimConnection();
    int first = WholeDay(GetCurrentDate());
    int count = AgendaDayCount(options->Agenda.Days.GetValue());
    for (int i = 0; i < count; ++i) {
        // A newer request is waiting: it starts a complete load of its own.
        if (GetWorker().IsStarted() && !GetWorker().IsLoaderStillCurrent())
            return true;
        if (connection)
            connection->QueryDay(first + i, &m_days[i], &query);
        else
            m_days[i].Clear();
        BuildDayEntries(&m_entries, &m_days[i], true, true);
    }
    ListSettings settings;
    FillListSettings(&settings);
    m_list.SetEntries(&m_entries, &settings);
    SetDataReady(true);
    m_list.LayoutEntries(kRestoreSelection, 0, ListTop(), nullptr);
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
    return true;
}
