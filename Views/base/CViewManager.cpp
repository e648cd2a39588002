/*
 * Holds the registered views, their order with an enabled flag for each, the current view, the
 * history for going back and the current date. Views are added first, then the order is set from
 * ids or from option text, and SwitchToView shows one view and hides the rest. Item changes go to
 * the views whose interest mask matches, while time, date and settings changes go to the current
 * view alone. In the order and the history, id 0 marks an empty slot.
 */
#include "Views/base/CViewManager.h"

#include <cwchar>
#include <cwctype>
#include <vector>

#include "Dialogs/launcher/ViewLauncher.h"
#include "Views/base/CViewBase.h"
#include "Views/base/ViewCommands.h"
#include "Views/base/ViewIds.h"
#include "Views/base/ViewManagerAccess.h"
#include "Views/base/ViewServices.h"
#include "core/AppMessages.h"
#include "core/LanguageModule.h"
#include "core/LocalMemory.h"
#include "core/LogFile.h"
#include "core/RefString.h"
#include "pim/AppointmentCache.h"
#include "pim/CategoryTable.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

// Folders of the PIM store and the interest bit each one needs.
struct FolderInterest {
    int folder;
    int mask;
};
constexpr FolderInterest kFolderInterests[] = {
    {9, kViewDataAppointments},
    {10, kViewDataContacts},
    {13, kViewDataTasks},
};

}  // namespace

CViewManager::CViewManager()
{
    // Both start on the same day, so OnTimeChanged moves the date only once the day has turned.
    m_today = WholeDay(DateToday());
    m_currentDate = m_today;
}

// Takes the first empty slot, so the order of the calls becomes the order of the views; false when
// the table is full.
bool CViewManager::AppendOrder(int viewId, bool enabled)
{
    for (OrderEntry& entry : m_order) {
        if (entry.viewId == 0) {
            entry = {viewId, enabled ? 1 : 0};
            return true;
        }
    }
    return false;
}

bool CViewManager::AddView(CViewBase* view)
{
    if (!view)
        return false;
    for (int i = 0; i < kMaxViews; ++i) {
        if (m_views[i])
            continue;
        m_views[i] = view;
        // The view is listed but disabled until SetViewOrder enables it. Views fill the slots
        // without gaps and the order lists each id once, so with distinct ids the same index is
        // free in both tables.
        m_order[i] = {view->GetViewId(), 0};
        view->SetManager(this);
        return true;
    }
    return false;
}

CViewBase* CViewManager::FindView(int viewId) const
{
    if (viewId == 0)
        return nullptr;
    for (CViewBase* view : m_views)
        if (view && view->GetViewId() == viewId)
            return view;
    return nullptr;
}

// The index is a place in m_order, not in m_views; -1 when the current view is not listed.
int CViewManager::GetCurrentIndex() const
{
    for (int i = 0; i < kMaxViews; ++i)
        if (m_order[i].viewId != 0 && m_order[i].viewId == m_currentViewId)
            return i;
    return -1;
}

bool CViewManager::IsViewEnabled(int viewId) const
{
    if (!FindView(viewId))
        return false;
    for (const OrderEntry& entry : m_order)
        if (entry.viewId == viewId)
            return entry.enabled != 0;
    return false;
}

// Rebuilds the order with the enabled views first and the remaining ones after them, disabled.
// With views 1, 2 and 3 registered and ids 3,1 the order becomes 3 on, 1 on, 2 off; a current view
// of 2 then changes to 3. A current of 0 keeps the present one. Nothing is shown or hidden here.
void CViewManager::SetViewOrder(int current, const int* ids, int count)
{
    for (OrderEntry& entry : m_order)
        entry = {0, 0};
    if (current != 0)
        m_currentViewId = current;

    bool any = false;
    for (int i = 0; ids && i < count; ++i) {
        // A view named twice keeps its first place: each view appears once.
        if (FindView(ids[i]) && !IsViewEnabled(ids[i]))
            any = AppendOrder(ids[i], true) || any;
    }
    // If no id was usable, the first registered view is enabled, so that there is a view to switch
    // to. Without any view the order stays empty.
    if (!any) {
        CViewBase* first = nullptr;
        for (CViewBase* view : m_views)
            if (view && !first)
                first = view;
        if (!first)
            return;
        AppendOrder(first->GetViewId(), true);
    }
    // Views not named stay in the order as disabled, so that GetViewList can still offer them.
    for (CViewBase* view : m_views) {
        if (!view)
            continue;
        bool listed = false;
        for (const OrderEntry& entry : m_order)
            listed = listed || entry.viewId == view->GetViewId();
        if (!listed)
            AppendOrder(view->GetViewId(), false);
    }
    // Slot 0 is enabled by now, because enabled views were appended before disabled ones.
    if (!IsViewEnabled(m_currentViewId))
        m_currentViewId = m_order[0].viewId;
}

void CViewManager::ApplyViewOrderText(int current, const wchar_t* text)
{
    // An empty option keeps the order the views already have.
    if (!text || !text[0]) {
        if (current != 0)
            m_currentViewId = current;
        return;
    }
    int ids[kMaxViews];
    int count = 0;
    const wchar_t* token = text;
    while (count < kMaxViews) {
        // An empty or non-numeric part reads as 0, which SetViewOrder skips since no view is found
        // for it: "3,,1" gives 3, 0, 1 and orders 3 before 1. Parts beyond kMaxViews are ignored.
        ids[count++] = static_cast<int>(wcstol(token, nullptr, 10));
        const wchar_t* comma = wcschr(token, L',');
        if (!comma)
            break;
        token = comma + 1;
    }
    SetViewOrder(current, ids, count);
}

// On success the caller owns the block and frees it with LocalFree. It has kMaxViews entries, with
// disabled ones filled in as well; the result counts the ones asked for, which stand at the front
// because SetViewOrder puts enabled views first.
int CViewManager::GetViewList(int* currentId, ViewListEntry** list, bool includeDisabled)
{
    if (currentId)
        *currentId = m_currentViewId;
    if (!list)
        return 0;
    *list = static_cast<ViewListEntry*>(LocalAlloc(LPTR, kMaxViews * sizeof(ViewListEntry)));
    if (!*list)
        return 0;
    int count = 0;
    for (int i = 0; i < kMaxViews; ++i) {
        ViewListEntry& out = (*list)[i];
        out.viewId = m_order[i].viewId;
        out.enabled = m_order[i].enabled;
        if (CViewBase* view = FindView(out.viewId)) {
            // wcsncpy writes no terminator when it copies the full 63 characters; the zeroed block
            // supplies it.
            wcsncpy(out.name, view->GetName(), 63);
            wcsncpy(out.title, view->GetTitle(), 63);
        }
        if (out.viewId != 0 && (out.enabled || includeDisabled))
            ++count;
    }
    return count;
}

// Writes the form that ApplyViewOrderText reads, such as "3,1" for two enabled views, and returns
// how many ids were written.
int CViewManager::FormatViewOrder(RefString& text, bool includeDisabled)
{
    text.Assign(L"");
    ViewListEntry* list = nullptr;
    int listed = GetViewList(nullptr, &list, includeDisabled);
    LocalMemory held(list);
    int written = 0;
    for (int i = 0; i < listed; ++i) {
        if (!FindView(list[i].viewId))
            continue;
        wchar_t number[16];
        _snwprintf(number, 16, i + 1 < listed ? L"%d," : L"%d", list[i].viewId);
        text.Append(number);
        ++written;
    }
    return written;
}

int CViewManager::GetOrderViewId(int index) const
{
    return index >= 0 && index < kMaxViews ? m_order[index].viewId : 0;
}

// Searches forward from the slot after the current one and wraps round. The current slot comes
// last, so a single enabled view is its own successor. With slots on, off, on and the current view
// in slot 0, the search starts at 1 and returns 2.
int CViewManager::NextEnabledIndex() const
{
    int index = GetCurrentIndex();
    int start = index < 0 ? 0 : (index + 1) % kMaxViews;
    for (int n = 0; n < kMaxViews; ++n) {
        int i = (start + n) % kMaxViews;
        if (m_order[i].viewId != 0 && m_order[i].enabled)
            return i;
    }
    return -1;
}

int CViewManager::PrevEnabledIndex() const
{
    int index = GetCurrentIndex();
    int start = index < 0 ? kMaxViews - 1 : (index + kMaxViews - 1) % kMaxViews;
    for (int n = 0; n < kMaxViews; ++n) {
        // Adding kMaxViews keeps the value from going negative, as the remainder would then be
        // negative too and no valid index.
        int i = (start - n + kMaxViews) % kMaxViews;
        if (m_order[i].viewId != 0 && m_order[i].enabled)
            return i;
    }
    return -1;
}

// Takes 0 for the current view, 1 for the next and -1 for the previous enabled one; other values,
// or no such view, give null.
const wchar_t* CViewManager::GetViewName(int which) const
{
    int index = -1;
    if (which == 0)
        index = GetCurrentIndex();
    else if (which == 1)
        index = NextEnabledIndex();
    else if (which == -1)
        index = PrevEnabledIndex();
    CViewBase* view = index >= 0 ? FindView(m_order[index].viewId) : nullptr;
    return view ? view->GetName() : nullptr;
}

int CViewManager::CountViews(bool includeDisabled) const
{
    int count = 0;
    for (const OrderEntry& entry : m_order)
        if (FindView(entry.viewId) && (entry.enabled || includeDisabled))
            ++count;
    return count;
}

// Fills the record with menus that the caller must hand to a menu bar or destroy. The left key
// shows the view list or the name of the next view, depending on the option; the right one opens
// the pop-up. With noRightPopup the bar has the left item alone, and the caller appends its own
// right one.
bool CViewManager::BuildMenuBar(MenuBarRecord* record, bool alternateSubMenuText, bool noSubMenu,
                                bool noRightPopup) const
{
    if (!record)
        return false;
    *record = MenuBarRecord{};
    HMENU bar = CreateMenu();
    if (GetOptions()->App.ViewMenu.GetValue()) {
        AppendMenuW(bar, MF_STRING, kViewCmdViewList, GetResString(kViewStrViews));
    } else {
        const wchar_t* next = GetViewName(1);
        AppendMenuW(bar, MF_STRING, kViewCmdNextView, next ? next : L"Next");
    }
    HMENU right = CreatePopupMenu();
    HMENU sub = nullptr;
    if (!noRightPopup) {
        // The separator stands at position 0 so that a view can insert its own items above it.
        AppendMenuW(right, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(right, MF_STRING, kViewCmdOptions, GetResString(kViewStrOptions));
        if (!noSubMenu) {
            // The sub-menu is returned empty in the record, for the view to fill.
            sub = CreatePopupMenu();
            AppendMenuW(
                right, MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                GetResString(alternateSubMenuText ? kViewStrFilterMenuActive : kViewStrFilterMenu));
        }
    }
    AppendMenuW(right, MF_STRING, kViewCmdExit, GetResString(kViewStrExit));
    if (!noRightPopup) {
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(right), GetResString(kViewStrMenu));
    } else {
        // Nothing holds the pop-up: it is not part of the bar.
        DestroyMenu(right);
        right = nullptr;
    }
    *record = {bar, right, sub};
    return true;
}

int CViewManager::RequestAppointmentLoad(double first, double last, int extra) const
{
    PimConnection* pim = GetPimConnection();
    AppointmentCache* cache = pim ? pim->GetAppointmentCache() : nullptr;
    if (!cache)
        return 0;
    return RequestAppointmentRange(cache, first, last, m_mainWindow, WM_APPTS_LOADED, extra);
}

void CViewManager::DropItemEntries(int kinds)
{
    for (CViewBase* view : m_views)
        if (view && (view->GetInterestMask() & kinds))
            view->DropEntries();
}

// False means that at least one view's threads may still be running, so the data they use must not
// be freed.
bool CViewManager::StopViewWorkers(DWORD waitMs)
{
    // All workers are asked to stop before the first wait, so they wind down side by side and not
    // one after another.
    for (CViewBase* view : m_views)
        if (view)
            view->GetWorker().RequestStop();
    const DWORD begin = GetTickCount();
    bool allEnded = true;
    for (CViewBase* view : m_views) {
        if (!view)
            continue;
        // The views share one time limit: with waitMs 3000 and 1000 spent on the first, the second
        // gets 2000, and once the time is used up the rest get 0. The unsigned difference stays
        // right when the tick count wraps.
        const DWORD spent = GetTickCount() - begin;
        if (!view->GetWorker().Stop(spent < waitMs ? waitMs - spent : 0)) {
            LogPrintf(L"View %d: its threads did not end; its data is kept", view->GetViewId());
            allEnded = false;
        }
    }
    return allEnded;
}

// Keeps the history oldest first, without gaps and with each view once: pushing 2 onto 1, 2, 3
// gives 1, 3, 2.
void CViewManager::PushHistory(int viewId)
{
    int held = 0;
    for (int i = 0; i < kHistoryDepth; ++i)
        if (m_history[i] != viewId && m_history[i] != 0)
            m_history[held++] = m_history[i];
    // Still full after removing viewId, so the oldest entry is dropped to make room.
    if (held == kHistoryDepth) {
        for (int i = 1; i < kHistoryDepth; ++i)
            m_history[i - 1] = m_history[i];
        --held;
    }
    m_history[held++] = viewId;
    for (int i = held; i < kMaxViews; ++i)
        m_history[i] = 0;
}

// Entries come oldest first; with too small a capacity the newest are left out.
int CViewManager::GetHistory(int* ids, int capacity) const
{
    int n = 0;
    for (int i = 0; i < kHistoryDepth && m_history[i] != 0; ++i)
        if (n < capacity)
            ids[n++] = m_history[i];
    return n;
}

int CViewManager::OpenViewLauncher(HWND parent)
{
    if (!parent)
        parent = GetCurrentViewWindow();
    if (!parent)
        parent = m_mainWindow;
    ViewManagerAccess views(this);
    int chosen = ViewLauncher::ShowViewLauncher(parent, &views);
    // The companion and update entries act by themselves and are no view.
    return chosen >= kViewAgenda && chosen <= kViewCalendar ? chosen : m_currentViewId;
}

// An id of 0 means the current view, or the first in the order if there is none. True says that
// the view was found, not that it came up: if SetActive fails, the current id has already changed,
// but the focus and the other views are left alone.
bool CViewManager::SwitchToView(int viewId, bool push)
{
    if (viewId == 0)
        viewId = m_currentViewId;
    if (viewId == 0) {
        viewId = m_order[0].viewId;
        m_order[0].enabled = 1;
    }
    CViewBase* view = FindView(viewId);
    if (!view)
        return false;
    // The first switch leaves nothing to go back to, as no view has been shown before it.
    if (!m_firstSwitch && push && m_currentViewId != 0)
        PushHistory(m_currentViewId);
    m_firstSwitch = false;
    // Set just for the time of SetActive, in which the new view can take over the menu bar of the
    // one it replaces. That check also needs m_currentViewId to name the new view already, so both
    // are set before the call.
    m_viewLeft = viewId != m_currentViewId ? FindView(m_currentViewId) : nullptr;
    m_currentViewId = viewId;

    const bool shown = view->SetActive(true, m_mainWindow);
    m_viewLeft = nullptr;
    if (!shown)
        return true;
    if (HWND window = view->GetHwnd()) {
        SetFocus(window);
        // The others are hidden after the new view is up, so the bar of the view left is still
        // there to be taken over.
        HideOtherViews(viewId);
        // The view shown last is the one a later start may open with.
        GetOptions()->App.ViewLast.SetValue(viewId);
    }
    return true;
}

bool CViewManager::SwitchToNextView()
{
    int index = NextEnabledIndex();
    if (index < 0)
        return false;
    return SwitchToView(m_order[index].viewId, true);
}

// Takes entries off the newest end until one differs from the current view: with history 1, 3 and
// current 3, the 3 is dropped and 1 is shown. False means that no view was switched to, also when
// the shell was asked to navigate back.
bool CViewManager::GoBack(bool fallBackToShell)
{
    for (int i = kHistoryDepth - 1; i >= 0; --i) {
        int viewId = m_history[i];
        if (viewId == 0)
            continue;
        // Take the entry off, closing the gap.
        for (int j = i; j + 1 < kMaxViews; ++j)
            m_history[j] = m_history[j + 1];
        m_history[kMaxViews - 1] = 0;
        if (viewId != m_currentViewId) {
            // No push here, or the view just left would enter the history and Back would swing
            // between two views.
            SwitchToView(viewId, false);
            return true;
        }
    }
    if (fallBackToShell && GetViewServices().navigateBack)
        GetViewServices().navigateBack();
    return false;
}

void CViewManager::HideOtherViews(int viewId)
{
    for (CViewBase* view : m_views)
        if (view && view->GetViewId() != viewId)
            view->SetActive(false, nullptr);
}

HWND CViewManager::GetCurrentViewWindow() const
{
    CViewBase* view = GetCurrentView();
    return view ? view->GetHwnd() : nullptr;
}

void CViewManager::PostToCurrentView(UINT message, WPARAM wParam, LPARAM lParam) const
{
    // Without a window the message would become a message of this thread.
    if (HWND window = GetCurrentViewWindow())
        PostMessageW(window, message, wParam, lParam);
}

void CViewManager::FitViewsToParent() const
{
    // The hidden views too, so that none shows at an old size when it comes
    // back; only the shown ones repaint.
    for (CViewBase* view : m_views)
        if (view)
            view->FitToParent(true);
}

void CViewManager::FocusCurrentView() const
{
    if (HWND window = GetCurrentViewWindow())
        SetFocus(window);
}

void CViewManager::NotifySettingsChanged()
{
    if (CViewBase* view = GetCurrentView())
        view->OnSettingsChanged();
}

void CViewManager::NotifyItemChange(int folder, int oid, int message)
{
    int mask = 0;
    for (const FolderInterest& f : kFolderInterests)
        if (f.folder == folder)
            mask = f.mask;
    if (mask == 0)
        return;
    // Disabled and hidden views are told too, so that they do not come back with old data.
    for (const OrderEntry& entry : m_order) {
        CViewBase* view = FindView(entry.viewId);
        if (view && (view->GetInterestMask() & mask))
            view->OnDataChanged(folder, oid, message);
    }
}

void CViewManager::OnTimeChanged(double now)
{
    CViewBase* view = GetCurrentView();
    // Without a current view m_today stays as it is, so a change of day is noticed at a later
    // call.
    if (!view)
        return;
    int day = WholeDay(now);
    // Compared with m_today and not with m_currentDate, so a date the user moved to stays until
    // the day turns.
    if (day != m_today)
        SetCurrentDate(now, true);
    SYSTEMTIME time;
    DateToSystemTime(now, time);
    const CategoryTable* categories = GetPimCategories();
    // Time windows are looked at again on the full hour, which relies on a call arriving within
    // that minute.
    if (time.wMinute == 0 && categories && categories->HasTimeWindows())
        view->ApplyTimeWindowFilter(true);
    if (view->GetViewId() == kViewToday)
        view->UpdateTitle();
    m_today = day;
}

void CViewManager::SetCurrentDate(double date, bool notify)
{
    m_currentDate = WholeDay(date);
    if (!notify)
        return;
    // The view gets the date with its time of day, while m_currentDate keeps the whole day.
    if (CViewBase* view = GetCurrentView())
        view->OnCurrentDateChanged(date);
}

// Negative days go back. The view is not notified, so the caller has to refresh it.
void MoveCurrentDate(CViewManager* manager, int days)
{
    if (manager)
        manager->SetCurrentDate(manager->GetCurrentDate() + days, false);
}
