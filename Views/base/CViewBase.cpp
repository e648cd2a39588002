#include <devicecompat.h>

#include "Views/base/CViewBase.h"

#include <cwchar>

#include "Views/base/CViewManager.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewCommands.h"
#include "Views/base/ViewServices.h"
#include "core/AppCommandIds.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/CommaList.h"
#include "core/GdiHolders.h"
#include "core/LanguageModule.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

CViewBase::CViewBase() : m_module(GetExeModuleHandle()) {}

CViewBase::~CViewBase()
{
    // The threads call into the view: they end before any of it goes.
    m_worker.Stop();
}

void CViewBase::InitDefaults() {}

void CViewBase::StoreConstants(const ViewConstants& constants)
{
    m_viewId = constants.viewId;
    m_iconId = constants.iconId;
    m_nameStringId = constants.nameStringId;
    m_titleStringId = constants.titleStringId;
    m_interestMask = constants.interestMask;
    m_firstDataNeed = constants.firstDataNeed;
}

double CViewBase::GetCurrentDate() const
{
    return m_manager ? m_manager->GetCurrentDate() : kNoDate;
}

bool CViewBase::SetActive(bool show, HWND parent)
{
    if (show) {
        m_worker.Start(this);
        return Activate(parent);
    }
    bool result = Deactivate();
    if (m_worker.IsStarted())
        m_worker.ClearStillCurrent();
    return result;
}

int CViewBase::FirstDay()
{
    return WholeDay(DateToday());
}

int CViewBase::LastDay()
{
    return WholeDay(DateToday());
}

const wchar_t* CViewBase::GetName()
{
    return GetResString(m_nameStringId);
}

HICON CViewBase::GetIcon(int size)
{
    static const int kSizes[] = {16, 22, 32, 44, 64};
    if (!m_iconId)
        return nullptr;
    if (size > 64)
        return nullptr;
    int slot = 0;
    while (kSizes[slot] < size)
        ++slot;
    // The views are built with the application, before start-up knows the
    // executable's module: a view made then asks for it at its first icon.
    if (!m_module)
        m_module = GetExeModuleHandle();
    if (!m_icons[slot])
        m_icons[slot].Reset(static_cast<HICON>(LoadImageW(
            m_module, MAKEINTRESOURCEW(m_iconId), IMAGE_ICON, kSizes[slot], kSizes[slot], 0)));
    return m_icons[slot].Get();
}

const wchar_t* CViewBase::GetTitle()
{
    const wchar_t* title = GetResString(m_titleStringId);
    return *title ? title : GetName();
}

int CViewBase::ShowOptions(HWND)
{
    return kShowAllOptions;
}

void CViewBase::GetCategoryFilter(CommaList* list, int* includesUncategorised)
{
    if (list) {
        list->Clear();
        list->Assign(&m_categoryFilter);
    }
    if (includesUncategorised)
        *includesUncategorised = 0;
}

bool CViewBase::GetNewItemTimes(double* start, double* end, double day)
{
    if (day == kNoDate)
        day = GetCurrentDate();
    SYSTEMTIME time;
    DateToSystemTime(day, time);
    if (IsToday(day)) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        time.wHour = static_cast<WORD>(now.wHour + 2 > 22 ? 22 : now.wHour + 2);
    } else {
        time.wHour = 12;
    }
    time.wMinute = time.wSecond = time.wMilliseconds = 0;
    double first = SystemTimeToDate(time);
    double last = first;
    AddMinutes(last, static_cast<int>(GetOptions()->App.DefApptReminder.GetValue()));
    if (start)
        *start = first;
    if (end)
        *end = last;
    return true;
}

bool CViewBase::GetSelectedRange(double* first, double* last)
{
    double date = GetCurrentDate();
    if (first)
        *first = date;
    if (last)
        *last = date;
    return true;
}

void CViewBase::OnDataChanged(int, int, int) {}

void CViewBase::OnSettingsChanged() {}

void CViewBase::OnAppointmentsLoaded(int, int) {}

void CViewBase::OnContactsLoaded() {}

void CViewBase::OnTasksLoaded() {}

void CViewBase::OnCurrentDateChanged(double) {}

void CViewBase::RedrawIfVisible(double) {}

void CViewBase::SetCategoryFilter(CommaList*, int) {}

void CViewBase::Reload() {}

void CViewBase::ApplyFilter() {}

void CViewBase::Redraw() {}

bool CViewBase::HasFilter()
{
    return false;
}

void CViewBase::UpdateTitle() {}

void CViewBase::UpdateMenuBar(bool) {}

bool CViewBase::Paint(CMemoryDC&)
{
    return true;
}

bool CViewBase::LoadData()
{
    ViewLock::Loader lock(GetViewLock());
    InterlockedExchange(&m_dataReady, 0);
    return true;
}

void CViewBase::GetDayRange(int* first, int* last)
{
    if (first)
        *first = FirstDay();
    if (last)
        *last = LastDay();
}

void CViewBase::RequestDayLoad()
{
    if (m_manager)
        m_manager->RequestAppointmentLoad(FirstDay(), LastDay(), 0);
    UpdateTitle();
}

void CViewBase::DropEntries()
{
    // On the UI thread: the wait answers a loader that resizes the list's
    // scroll bar under the lock meanwhile.
    ViewLock::Ui lock(GetViewLock());
    InterlockedExchange(&m_dataReady, 0);
    ClearEntries();
}

void CViewBase::RedrawIfVisibleBody(double date)
{
    auto day = static_cast<unsigned>(WholeDay(date));
    if (static_cast<unsigned>(FirstDay()) <= day && day <= static_cast<unsigned>(LastDay()))
        WakePainter();
}

void CViewBase::ReloadOnOverlapBody(int firstDay, int lastDay)
{
    if (static_cast<unsigned>(firstDay) <= static_cast<unsigned>(LastDay()) &&
        static_cast<unsigned>(lastDay) >= static_cast<unsigned>(FirstDay()))
        WakeLoader();
}

void CViewBase::ReloadForEventsBody()
{
    if (GetOptions()->Cal.ShowEvents.GetValue())
        WakeLoader();
}

void CViewBase::InvalidateBody()
{
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CViewBase::PaintLoadedData()
{
    if (!m_hwnd)
        return;
    if (!m_worker.IsStarted()) {
        InvalidateRect(m_hwnd, nullptr, FALSE);
        return;
    }
    ValidateRect(m_hwnd, nullptr);
    WakePainter();
}

bool CViewBase::HideBody()
{
    DestroyMenuBar();
    bool result = CViewBase::Deactivate();
    if (m_worker.IsStarted())
        m_worker.ClearStillCurrent();
    return result;
}

void CViewBase::PaintBackground(CMemoryDC& dc, HWND window)
{
    RECT client;
    if (!window || !GetClientRect(window, &client) || client.right <= 0 || client.bottom <= 0)
        return;
    CMemoryDC* buffer = dc.CreateBuffer(client.right, client.bottom);
    if (!buffer)
        return;
    FillRect(buffer->GetDC(), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    dc.Blit(0, 0);
    dc.FreeBuffer();
}

bool CViewBase::Activate(HWND)
{
    if (!m_hwnd)
        return false;
    ShowWindow(m_hwnd, SW_SHOW);
    // The UI thread may wait for the view's first load next: its bar is drawn
    // now, so that it does not wait for it half drawn. The view itself is
    // left to the message loop, as its painter answers a paint only once
    // the data are in.
    if (HWND bar = GetMenuBar())
        UpdateWindow(bar);
    return true;
}

namespace {

// Hides the view without the parent repainting everything below it: the
// view that replaces it is shown first and paints itself, so only what
// no visible sibling covers now is the parent's to paint again. A plain
// hide repaints the parent and every child over the view's whole place,
// the new view a second time with them.
void HideLeavingNoHole(HWND window)
{
    HWND parent = GetParent(window);
    RECT place{};
    GetWindowRect(window, &place);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER |
                     SWP_NOACTIVATE);
    if (!parent)
        return;
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    OwnedGdiObject<HRGN> exposed(CreateRectRgnIndirect(&place));
    if (!exposed)
        return;
    for (HWND sibling = GetWindow(parent, GW_CHILD); sibling;
         sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        RECT covered{};
        if (sibling == window || !IsWindowVisible(sibling) || !GetWindowRect(sibling, &covered))
            continue;
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&covered), 2);
        OwnedGdiObject<HRGN> part(CreateRectRgnIndirect(&covered));
        if (part)
            CombineRgn(exposed.Get(), exposed.Get(), part.Get(), RGN_DIFF);
    }
    RedrawWindow(parent, nullptr, exposed.Get(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

} // namespace

bool CViewBase::Deactivate()
{
    if (!m_hwnd)
        return false;
    HideLeavingNoHole(m_hwnd);
    return true;
}

bool CViewBase::CreateViewWindow(HWND parent, const wchar_t* className, const wchar_t* windowName,
                                 DWORD style)
{
    // The painter draws through the view's own context: its children (the
    // date band, the filter indicator) are left out of it. The window stays
    // hidden until its activation has made them all and shows it: its scroll
    // bar and band never stand alone over the splash or the view before.
    if (!m_hwnd)
        CreateWnd(className, windowName, (style & ~WS_VISIBLE) | WS_CLIPCHILDREN, 0, 0, 0, 0, 0,
                  parent, 0, nullptr, 0, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (!m_hwnd)
        return false;
    FitToParent(true);
    return true;
}

bool CViewBase::ActivateView(HWND parent, const wchar_t* className, const wchar_t* windowName,
                             DWORD style, bool withNavBar)
{
    if (!CreateViewWindow(parent, className, windowName, style))
        return false;
    PrepareActivation(withNavBar);
    return CViewBase::Activate(parent);
}

bool CViewBase::RunViewCommand(UINT id, HWND control, UINT code)
{
    UpdateMenuBar(false);
    if (RunAppCommand(id, control, code))
        return true;
    if (id != kViewCmdMenu)
        return false;
    BuildFullMenu();
    return true;
}

void CViewBase::BuildFullMenu()
{
    OpenStandardMenu();
}

void CViewBase::OnPaint(CMemoryDC&, PAINTSTRUCT&)
{
    WakePainterBody();
}

void CViewBase::OnEraseBkgnd(HDC)
{
    // Never blanked: the painter covers every pixel, and until its first
    // frame what lay there before stays. A blank could outlive that frame
    // when the painter finds the view busy and leaves the frame to the next
    // change, and a view left white is worse than one shown late.
    SwallowEraseBody();
}

void CViewBase::OnSize(UINT, int, int)
{
    FitChildrenBody();
}

void CViewBase::PlaceChildren()
{
    RECT client = {};
    if (m_hwnd && GetClientRect(m_hwnd, &client))
        OnSize(SIZE_RESTORED, client.right, client.bottom);
}

namespace {
constexpr UINT_PTR kRelayoutTimer = 0x7E11;
constexpr UINT kRelayoutMs = 50;
} // namespace

void CViewBase::LayoutListOrRetry()
{
    {
        ViewLock::UiTry lock(GetViewLock());
        if (lock.Owns()) {
            LayoutList();
            if (m_hwnd)
                ::KillTimer(m_hwnd, kRelayoutTimer);
            return;
        }
    }
    if (m_hwnd)
        ::SetTimer(m_hwnd, kRelayoutTimer, kRelayoutMs, nullptr);
}

void CViewBase::OnTimer(UINT_PTR id)
{
    if (id == kRelayoutTimer)
        LayoutListOrRetry();
}

bool CViewBase::RunAppCommand(UINT id, HWND control, UINT code)
{
    const ViewServices& services = GetViewServices();
    return services.runAppCommand && services.runAppCommand(id, control, code);
}

void CViewBase::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HandleViewMessage(message, wParam, lParam))
        return;
    // New colours or options: the view loads and draws again.
    if (message == WM_RELOAD_COLORS)
        Reload();
}

bool CViewBase::HandleViewMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_VIEW_APPTS_LOADED:
        OnAppointmentsLoaded(static_cast<int>(wParam), static_cast<int>(lParam));
        return true;
    case WM_VIEW_TASKS_LOADED:
        OnTasksLoaded();
        return true;
    case WM_VIEW_CONTACTS_LOADED:
        OnContactsLoaded();
        return true;
    case WM_NAVBAR_HOT3:
        PostMessageW(GetMainWindowHandle(), WM_COMMAND, kCmdToday, 0);
        return true;
    case WM_NAVBAR_TITLE:
        PostMessageW(GetMainWindowHandle(), WM_COMMAND, kCmdGoToDate, 0);
        return true;
    default:
        return false;
    }
}

void CViewBase::OnHotKey(int, UINT modifiers, UINT virtualKey)
{
    // The Back key acts when it is let go, as the shell's own Back does.
    if ((modifiers & MOD_KEYUP) && virtualKey == VK_ESCAPE && m_manager)
        m_manager->GoBack(true);
}
