/*
 * Joins a view, its list control and the entries they share. Entries reach the list through
 * ShowEntries and leave through ClearEntries, and the view's data-ready flag tells Paint whether
 * there is anything to draw. Reloading remembers the selection under the view lock, lets go of the
 * lock and only then wakes the loader. The category filter calls go on to the view together with
 * the filter options this part was made with.
 */
#include <devicecompat.h>

#include "Views/list/CViewListPart.h"

#include "Views/base/CViewBase.h"
#include "Views/base/ViewLock.h"
#include "core/AppMessages.h"
#include "core/CMemoryDC.h"
#include "core/DrawHelpers.h"
#include "pim/TaskItem.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "settings/TextSetting.h"
#include "settings/ToggleSetting.h"

CViewListPart::CViewListPart(CViewBase& view, ViewFilterOptionsOf filterOptions)
    : m_view(view), m_filterOptions(filterOptions)
{
}

CViewListPart::~CViewListPart()
{
    // m_entries is declared after m_window and so is destroyed before it. The list lives in the
    // window and holds a pointer to the entries, so it has to drop that pointer first.
    GetList().SetEntries(nullptr, nullptr);
    m_entries.Clear();
}

ViewFilterOptions CViewListPart::FilterOptions() const
{
    return m_filterOptions(*GetOptions());
}

bool CViewListPart::CreateViewWindow(HWND parent, const wchar_t* className,
                                     const wchar_t* windowName, DWORD style)
{
    return m_view.CreateFilteredViewWindow(parent, className, windowName, style, FilterOptions());
}

void CViewListPart::AttachToViewWindow(UINT emptyTextId)
{
    m_view.AttachListToWindow(GetList(), emptyTextId);
}

void CViewListPart::CreateListWindow()
{
    // An existing window makes a second call do nothing. The view's own window is the parent of a
    // WS_CHILD window, so it has to exist by now.
    if (m_window.GetHwnd())
        return;
    m_window.SetOwner(&m_view);
    m_window.Create(WS_CHILD | WS_VISIBLE, 0, 0, 0, 10, 10, m_view.m_hwnd,
                    CMobileCalendarList::kControlId, 0);
}

void CViewListPart::ClearEntries()
{
    // The flag drops first, so that Paint turns back before it looks at entries that are going
    // away.
    m_view.SetDataReady(false);
    GetList().SetEntries(nullptr, nullptr);
    m_entries.Clear();
}

void CViewListPart::ShowEntries(const ListSettings& settings, int top)
{
    GetList().SetEntries(&m_entries, &settings);
    // Ready only once the list has its entries, since Paint goes by this flag before it tries the
    // lock.
    m_view.SetDataReady(true);
    Layout(top);
}

void CViewListPart::Layout(int top)
{
    GetList().LayoutEntries(kRestoreSelection, 0, top, nullptr);
}

bool CViewListPart::Paint(CMemoryDC& dc)
{
    if (!m_view.IsDataReady())
        return true;
    ViewLock::Painter lock(m_view.GetViewLock());
    if (lock.Owns())
        GetList().PaintEntries(dc, nullptr);
    return true;
}

void CViewListPart::OnVScroll(UINT code, int position, SCROLLINFO& info)
{
    ViewLock::Ui lock(m_view.GetViewLock());
    GetList().OnVScroll(HasVScrollStyle(m_view.m_hwnd), static_cast<int>(code), position, info);
}

void CViewListPart::ForgetKeptItem()
{
    ViewLock::Ui lock(m_view.GetViewLock());
    GetList().SetKeepOid(0);
}

bool CViewListPart::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The view gets first refusal: a message it handles never reaches the cases below.
    if (m_view.HandleViewMessage(message, wParam, lParam))
        return true;
    switch (message) {
    case WM_LIST_TASK_TOGGLED:
        // The state the user saw ticked, not a toggle of what the store holds.
        SaveToggledTask(wParam, lParam);
        return true;
    case WM_RELOAD_COLORS:
        m_view.Reload();
        return true;
    default:
        return false;
    }
}

ListSelection CViewListPart::GetSelection()
{
    ViewLock::Ui lock(m_view.GetViewLock());
    ItemListCtrl& list = GetList();
    return ReadListSelection(list.IsLaidOut() ? list.GetSelectedEntry() : nullptr);
}

TaskItem* CViewListPart::SelectedTask()
{
    ItemListCtrl& list = GetList();
    ListEntry* entry = list.IsLaidOut() ? list.GetSelectedEntry() : nullptr;
    // The item is cast on the word of the entry's kind alone, so the kind is tested first. The
    // pointer is good only while the caller holds the view lock.
    if (!entry || entry->kind != kEntryTask)
        return nullptr;
    return static_cast<TaskItem*>(entry->item);
}

bool CViewListPart::GetSelectedDay(double* first, double* last)
{
    ListSelection selection = GetSelection();
    double day = selection.day;
    // No selection, a day whose whole part is 0, and kNoDate all become now. Both results get the
    // same day, as one entry is selected, and either pointer may be null.
    if (selection.kind == 0 || WholeDay(day) == 0 || day == kNoDate)
        day = DateNow();
    if (first)
        *first = day;
    if (last)
        *last = day;
    return true;
}

void CViewListPart::GetCategoryFilter(CommaList* list, int* noCategories)
{
    m_view.GetCategoryFilterBody(list, noCategories, FilterOptions());
}

void CViewListPart::SetCategoryFilter(CommaList* list, int noCategories)
{
    m_view.SetCategoryFilterBody(list, noCategories, FilterOptions());
}

void CViewListPart::ApplyFilter()
{
    m_view.ApplyFilterBody(FilterOptions());
}

void CViewListPart::RunFilterCommand(UINT id)
{
    m_view.RunFilterCommandBody(id, FilterOptions());
}

void CViewListPart::UpdateFilterIndicator()
{
    m_view.UpdateFilterIndicator(FilterOptions().noCategories->GetValue());
}

void CViewListPart::OnTasksLoaded()
{
    m_view.ReloadForTasksBody(FilterOptions());
}

void CViewListPart::Reload()
{
    {
        // The lock ends with this block, so the loader woken below does not have to wait for it.
        ViewLock::Ui lock(m_view.GetViewLock());
        GetList().RememberSelection(false);
    }
    m_view.UpdateTitle();
    m_view.WakeLoader();
    UpdateFilterIndicator();
}

bool CViewListPart::ReloadOnChange()
{
    // Done for a hidden view as well, so that outdated entries are not painted when it comes back
    // on screen.
    m_view.SetDataReady(false);
    {
        ViewLock::Ui lock(m_view.GetViewLock());
        GetList().RememberSelection(true);
    }
    HWND window = m_view.m_hwnd;
    // Without a visible window the loader is left asleep and false tells the caller so; the
    // remembered selection and the lowered flag stay in place.
    if (!window || !IsWindowVisible(window))
        return false;
    m_view.WakeLoader();
    return true;
}

void CViewListPart::OnDateChanged()
{
    // The kept item is dropped before the load is asked for, so that the new layout does not look
    // for it.
    ForgetKeptItem();
    m_view.FirstDay();
    m_view.Redraw();
    m_view.RequestDayLoad();
}
