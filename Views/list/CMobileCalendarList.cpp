/*
 * Runs the list window that shows appointments, tasks and contacts, and turns a tap into an action
 * on one of them. A loader may replace the entries at any time, so they are touched under the
 * owner's view lock: painting and layout only try for it, while scrolling and hit tests take it
 * outright. A tap goes from OnPenDown, which remembers what was hit, to OnPenUp, where
 * FindTapTarget checks it again and copies out what ActOnTap needs once the lock is left. Key
 * presses are passed on to the owner.
 */
#include "Views/list/CMobileCalendarList.h"

#include <atomic>

#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/DateTime.h"
#include "core/DeviceTraits.h"
#include "core/DrawHelpers.h"
#include "core/LanguageModule.h"
#include "Dialogs/previews/ContactCard.h"
#include "Dialogs/previews/ItemDetailsDialog.h"
#include "pim/ItemCommands.h"
#include "pim/ListEntry.h"
#include "pim/TaskItem.h"
#include "Views/base/CViewBase.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewStringIds.h"

namespace {

constexpr wchar_t kClassName[] = L"Crv.MobileCalendarList";
// Arrows, tab, every key, the default button and characters.
constexpr LRESULT kDialogCodes = 0x97;
// A size change that found the lock busy is laid out again after this.
constexpr UINT_PTR kRelayoutTimer = 1;
constexpr UINT kRelayoutMs = 50;

std::atomic<CMobileCalendarList::DetailsOpener> g_detailsOpener{nullptr};

bool OpenDetails(HWND parent, CEOID oid, int kind, double date)
{
    // Loaded once, so that the test and the call see the same function even if another is set
    // meanwhile. None set means the standard details dialog.
    CMobileCalendarList::DetailsOpener opener = g_detailsOpener.load();
    if (!opener)
        opener = &ItemDetailsDialog::Show;
    return opener(parent, oid, kind, date, 1, kNoDate);
}

CEOID EntryOid(const ListEntry* entry)
{
    // The kind is checked before the cast: only kinds from kEntryAppointment to kEntryContact are
    // read as a PimItem. Anything else gives 0, the value for no oid.
    if (!entry->item || entry->kind < kEntryAppointment || entry->kind > kEntryContact)
        return 0;
    return static_cast<const PimItem*>(entry->item)->GetOid();
}

} // namespace

// Changes the task in memory only and returns its new state, 1 for complete and 0 for open. That
// number travels as toggledState to the message, and SaveToggledTask is what writes such a state
// to the store.
int ToggleTaskInMemory(TaskItem* task)
{
    if (task->HasFlag(kItemComplete)) {
        SetTaskCompleteFlag(task, false);
        return 0;
    }
    SYSTEMTIME now = {};
    DateToSystemTime(DateNow(), now);
    SetTaskCompletionDate(task, &now);
    return 1;
}

bool SaveToggledTask(WPARAM oid, LPARAM state)
{
    if (oid == 0)
        return false;
    return SetTaskComplete(static_cast<CEOID>(oid), state ? 1 : 0);
}

void CMobileCalendarList::SetDetailsOpener(DetailsOpener opener)
{
    g_detailsOpener.store(opener);
}

CMobileCalendarList::~CMobileCalendarList() = default;

HWND CMobileCalendarList::Create(DWORD style, DWORD exStyle, int x, int y, int width, int height,
                                 HWND parent, UINT id, LPARAM createValue)
{
    if (!m_list.IsNoScrollingMode())
        style |= WS_VSCROLL;
    if (!CreateWnd(kClassName, L"", style, exStyle, x, y, width, height, parent, id, nullptr,
                   createValue, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))))
        return nullptr;
    // The list needs the window's handle, so it is set up only after the window was created.
    m_list.SetWindow(m_hwnd, GetExeModule());
    m_list.SetEmptyText(GetResString(IDS_VIEW_EMPTY_LIST));
    return m_hwnd;
}

ViewLock* CMobileCalendarList::OwnerLock() const
{
    return m_owner ? m_owner->GetViewLock() : nullptr;
}

bool CMobileCalendarList::HasWorkers() const
{
    // Also tells OnPaint that m_owner is not null before it is used there.
    return m_owner && m_owner->GetWorker().IsStarted();
}

void CMobileCalendarList::OnPaint(CMemoryDC& dc, PAINTSTRUCT&)
{
    RECT rect = {};
    // The window's rectangle moved to the origin: one from (10, 50) to (250, 300) becomes (0, 0)
    // to (240, 250). Unlike the client rectangle it includes the scroll bar.
    GetWindowRect(m_hwnd, &rect);
    OffsetRect(&rect, -rect.left, -rect.top);
    // Never wait here: the loader holding the lock repaints when it is done.
    if (HasWorkers()) {
        ViewLock::UiTry lock(m_owner->GetViewLock());
        if (lock.Owns())
            m_list.PaintEntries(dc, &rect);
    }
    SetHandled(1);
}

void CMobileCalendarList::OnEraseBkgnd(HDC)
{
    // A non-zero answer tells Windows that the background needs no erasing; OnPaint draws through
    // a memory DC.
    SetHandled(1);
}

bool CMobileCalendarList::TryLayout()
{
    // The area handed to the list ends one pixel short on both sides: a window 240 wide and 250
    // high gives right 239 and bottom 249.
    RECT rect = {};
    GetWindowRect(m_hwnd, &rect);
    // The whole control, bar included, as the paint draws it: the list takes
    // the bar's width off itself when it shows one.
    RECT area = {0, 0, rect.right - rect.left - 1, rect.bottom - rect.top - 1};
    if (!m_owner) {
        m_list.LayoutEntries(kRestoreSelection, 0, 0, &area);
        return true;
    }
    // The size may come from a loader that shows the bar under the lock and
    // waits for this answer: try, and lay out again later when busy.
    ViewLock::UiTry lock(m_owner->GetViewLock());
    if (!lock.Owns())
        return false;
    m_list.LayoutEntries(kRestoreSelection, 0, 0, &area);
    return true;
}

void CMobileCalendarList::OnSize(UINT, int, int)
{
    if (!TryLayout())
        SetTimer(kRelayoutTimer, kRelayoutMs, nullptr);
}

void CMobileCalendarList::OnTimer(UINT_PTR id)
{
    if (id != kRelayoutTimer)
        return;
    // The timer keeps firing until a layout succeeds, so a lock that stays busy only means another
    // try 50 ms later.
    if (TryLayout())
        KillTimer(m_hwnd, kRelayoutTimer);
}

void CMobileCalendarList::OnVScroll(HWND, UINT code, int position, SCROLLINFO& info)
{
    ViewLock::Ui lock(OwnerLock());
    m_list.OnVScroll(HasVScrollStyle(m_hwnd), static_cast<int>(code), position, info);
}

void CMobileCalendarList::OnGetDlgCode(LPARAM, WPARAM)
{
    SetHandled(kDialogCodes);
}

void CMobileCalendarList::OnKeyDown(UINT virtualKey, LPARAM keyData)
{
    if (m_owner)
        static_cast<CBaseWindow*>(m_owner)->OnKeyDown(virtualKey, keyData);
}

void CMobileCalendarList::OnKeyUp(UINT virtualKey, LPARAM keyData)
{
    if (m_owner)
        static_cast<CBaseWindow*>(m_owner)->OnKeyUp(virtualKey, keyData);
}

void CMobileCalendarList::OnSetFocus(HWND)
{
    m_list.SetHideSelection(false);
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CMobileCalendarList::OnPenDown(UINT, int x, int y, int screenX, int screenY)
{
    if (m_owner)
        m_owner->UpdateMenuBar(false);
    // The owner's code has just run, so the window is checked before it is given the focus.
    if (IsWindow(m_hwnd))
        SetFocus(m_hwnd);
    {
        ViewLock::Ui lock(OwnerLock());
        bool onBox = false;
        ListEntry* entry = m_list.HitTestSelect(x, y, &onBox);
        // Only values are remembered, not the entry: the loader may have replaced the entries
        // before the pen comes up. A press on no entry leaves set false, and the pen up then does
        // nothing.
        m_pressed = {};
        if (entry)
            m_pressed = {true, entry->kind, EntryOid(entry), entry->day};
    }
    if (!m_owner || !GetDeviceTraits().touchScreen)
        return;
    // The hold is tracked with the lock left: the tracker waits for the pen.
    HWND ownerWindow = m_owner->GetHwnd();
    // The gesture is tracked for the owner's window, so the point has to be in that window's
    // client coordinates. With SHRG_NOTIFYPARENT a recognised hold is reported by WM_NOTIFY to
    // that window's parent.
    POINT point = {screenX, screenY};
    ScreenToClient(ownerWindow, &point);
    m_gesture = {};
    m_gesture.cbSize = sizeof(m_gesture);
    m_gesture.hwndClient = ownerWindow;
    m_gesture.ptDown = point;
    m_gesture.dwFlags = SHRG_NOTIFYPARENT;
    SHRecognizeGesture(&m_gesture);
}

bool CMobileCalendarList::FindTapTarget(int x, int y, TapTarget* target)
{
    ViewLock::Ui lock(OwnerLock());
    bool onBox = false;
    ListEntry* entry = m_list.HitTestBox(x, y, &onBox);
    // The pen must come up on the entry it went down on, so sliding from one task to another does
    // nothing. The day is compared too, since an appointment listed under two days has the same
    // oid in both.
    if (!entry || !m_pressed.set || entry->kind != m_pressed.kind ||
        EntryOid(entry) != m_pressed.oid || entry->day != m_pressed.day)
        return false;
    // An entry without an item behind it has nothing to open.
    if (!entry->item)
        return false;
    target->kind = entry->kind;
    target->oid = EntryOid(entry);
    target->day = entry->day;
    // The tick is made while the entries are safe from the loader; the store
    // is written by the owner, from the message.
    if (entry->kind == kEntryTask && onBox)
        target->toggledState = ToggleTaskInMemory(static_cast<TaskItem*>(entry->item));
    return true;
}

void CMobileCalendarList::OnPenUp(UINT, int x, int y, int, int)
{
    TapTarget target;
    bool found = FindTapTarget(x, y, &target);
    // Cleared before acting, so that a pen up without a new pen down finds no target.
    m_pressed = {};
    if (found)
        ActOnTap(target);
}

void CMobileCalendarList::ActOnTap(const TapTarget& target)
{
    HWND ownerWindow = m_owner ? m_owner->GetHwnd() : GetParent(m_hwnd);
    switch (target.kind) {
    case kEntryTask:
        // A state of 0 or more means the box was tapped and the task is already changed in memory:
        // the new tick is drawn, and the parent gets the oid and state by a posted message, which
        // does not hold up this call. A tap beside the box opens the details.
        if (target.toggledState >= 0) {
            InvalidateRect(m_hwnd, nullptr, FALSE);
            PostMessageW(GetParent(m_hwnd), WM_LIST_TASK_TOGGLED, target.oid, target.toggledState);
        } else {
            OpenDetails(ownerWindow, target.oid, ItemDetailsDialog::kKindTask, target.day);
        }
        break;
    case kEntryAppointment:
        OpenDetails(ownerWindow, target.oid, ItemDetailsDialog::kKindAppointment, target.day);
        break;
    case kEntryContact:
        DisplayContactCard(ownerWindow, target.oid);
        break;
    default:
        break;
    }
}
