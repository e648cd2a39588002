/*
 * Runs a text search over the device's items and shows the results in a list below an edit field.
 * LoadData copies the text under m_textLock, then holds the view lock while it refills m_hits and
 * m_entries and lays out the list that points to them. Window-side methods that find the view lock
 * taken skip their change or, for a delete, queue it in m_pendingDeletes. Stopping clears the
 * worker's current mark, which the running search polls through SearchGoesOn.
 */
#include <devicecompat.h>

#include "Views/search/CView_Search.h"

#include <algorithm>
#include <memory>
#include <new>

#include "Dialogs/pages/SearchOptionsPage.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewIds.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/CFontCache.h"
#include "core/CriticalSectionLock.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/LanguageModule.h"
#include "core/ScreenScaling.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Views/search/SearchIds.h"

namespace {

constexpr int kMaxResultLines = 2;
constexpr int kFontBold = 1;
constexpr int kDialogFontSize = 9;
// How long a stopped search is waited for, at most, in steps.
constexpr DWORD kStopWaitStepMs = 50;
// Ten steps of 50 ms add up to half a second on top of the caller's first wait.
constexpr int kStopWaitSteps = 10;

ScaledMetrics Scale()
{
    return ScaledMetrics::ForDpi(ScreenDpiX(), ScreenDpiY());
}

} // namespace

CView_Search::CView_Search()
{
    InitializeCriticalSection(&m_textLock);
    CView_Search::InitDefaults();
}

CView_Search::~CView_Search()
{
    // The list is detached before the entries it points to are emptied.
    m_list.GetList().SetEntries(nullptr, nullptr);
    m_entries.Clear();
    m_hits.RemoveAll();
    DeleteCriticalSection(&m_textLock);
}

void CView_Search::InitDefaults()
{
    StoreConstants({kViewSearch, 215, 1310, 1330, kViewDataAll, kViewDataAppointments});
    InterlockedExchange(&m_searchActive, 0);
    InterlockedExchange(&m_starting, 0);
}

int CView_Search::ShowOptions(HWND parent)
{
    SearchOptionsPage page;
    return static_cast<int>(page.Show(parent));
}

std::wstring CView_Search::GetSearchText()
{
    CriticalSectionLock lock(&m_textLock);
    // The returned string is built before the lock's destructor runs, so the copy is made under
    // the lock.
    return m_searchText;
}

void CView_Search::SetSearchText(const wchar_t* text)
{
    CriticalSectionLock lock(&m_textLock);
    // wcsncpy writes no terminator when the text fills the count, so the last character is set by
    // hand. Longer text is cut, null counts as empty, and the stored text fits the same-sized
    // array LoadData copies it into.
    wcsncpy(m_searchText, text ? text : L"", kSearchTextChars - 1);
    m_searchText[kSearchTextChars - 1] = L'\0';
}

bool CView_Search::CreateControls()
{
    m_list.SetOwner(this);
    // The list is kept if an earlier try made it and then failed on the edit field. The field
    // comes last, so a set m_edit tells Activate and OnSize that the list was created too. The
    // sizes here are provisional until OnSize.
    if (!m_list.GetHwnd() && !m_list.Create(WS_CHILD | WS_VISIBLE, 0, 0, 0, 10, 10, m_hwnd,
                                            CMobileCalendarList::kControlId, 0))
        return false;
    m_edit =
        CreateWindowExW(0, L"CAPEDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 10, 10, m_hwnd,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditId)), m_module, nullptr);
    if (!m_edit)
        return false;
    SetupResultList();
    // A held Back key clears the whole text.
    SendMessageW(m_edit, EM_SETEXTENDEDSTYLE, ES_EX_CLEARONBACKPRESSHOLD,
                 ES_EX_CLEARONBACKPRESSHOLD);
    GetOptions()->ApplyEditInputMode(m_edit);
    // The hook gets this as its data; OnDestroy removes it with the same procedure and id.
    SetWindowSubclass(m_edit, EditHook(), 0, reinterpret_cast<DWORD_PTR>(this));
    return true;
}

bool CView_Search::Activate(HWND parent)
{
    InterlockedExchange(&m_starting, 0);
    if (!CreateViewWindow(parent, L"Tvl:Search", L"Search View", WS_CHILD | WS_VISIBLE))
        return false;
    // Made once; a first try that failed is tried again.
    if (!m_edit && !CreateControls())
        return false;
    // With the flag at 0, LoadData takes no text and leaves the results alone, so a load woken by
    // the activation does not search.
    InterlockedExchange(&m_searchActive, 0);
    {
        ViewLock::Ui lock(GetViewLock());
        m_list.GetList().SetEmptyText(GetResString(IDS_SEARCH_NOT_SEARCHED));
    }
    UpdateMenuBar(false);
    FitToParent(true);
    UpdateTitle();
    PlaceChildren();
    return CViewBase::Activate(parent);
}

// Returns true if no loader is running at the end, false if it outlasted the wait. Clearing the
// current mark makes SearchGoesOn answer false. StopSearch(0) waits up to 500 ms.
bool CView_Search::StopSearch(DWORD firstWaitMs)
{
    ViewWorker& worker = GetWorker();
    if (!worker.IsStarted())
        return true;
    worker.ClearStillCurrent();
    WaitWhileAnswering([&] { return worker.IsLoaderRunning(); },
                       firstWaitMs + kStopWaitSteps * kStopWaitStepMs, kStopWaitStepMs);
    return !worker.IsLoaderRunning();
}

void CView_Search::EmptyResults()
{
    // The loader fills the entries and hits under the lock: it is stopped
    // first, then they are emptied while it cannot run.
    StopSearch(0);
    ViewLock::Ui lock(GetViewLock());
    m_list.GetList().SetEmptyText(GetResString(IDS_SEARCH_NOT_SEARCHED));
    m_entries.Clear();
    m_list.GetList().SetEntries(&m_entries, nullptr);
    LayoutResults(kSelectFirstEntry);
}

bool CView_Search::Deactivate()
{
    DestroyMenuBar();
    // Read before the base class deactivates the view, so the answer does not depend on what that
    // does to the window.
    bool shown = m_hwnd && IsWindowVisible(m_hwnd);
    bool result = CViewBase::Deactivate();
    // The text goes before the results: a load woken after this finds nothing to look for and
    // returns.
    SetSearchText(L"");
    const CDeviceInfo* device = GetDeviceInfo();
    if (shown && device && device->IsPocketPC())
        SHSipPreference(m_hwnd, SIP_FORCEDOWN);
    EmptyResults();
    {
        ViewLock::Ui lock(GetViewLock());
        // EmptyResults leaves m_hits alone, so they are emptied here under the view lock.
        m_hits.RemoveAll();
    }
    return result;
}

void CView_Search::OnDestroy()
{
    if (m_edit)
        RemoveWindowSubclass(m_edit, EditHook(), 0);
}

void CView_Search::FillListSettings(ListSettings* settings)
{
    const SearchOptions& o = GetOptions()->Search;
    settings->dueLine = 1;
    settings->searchMode = 1;
    settings->maximumLines = kMaxResultLines;
    LoadListTextFonts(settings, o.TextSize.GetValue(), o.TextBold.IsOn(), false);
    LoadListColors(settings);
    // The results have no selected headers or dates.
    ClearHeaderHighlights(settings);
}

void CView_Search::SetupResultList()
{
    ListSettings settings;
    // Filled before the lock is tried, so the lock is not held while options, fonts and colours
    // are read; LoadData does the same.
    FillListSettings(&settings);
    // A running search takes the new settings itself when it ends.
    ViewLock::UiTry lock(GetViewLock());
    if (!lock.Owns())
        return;
    ItemListCtrl& list = m_list.GetList();
    list.RememberSelection(false);
    list.SetEntries(&m_entries, &settings);
    LayoutResults(kRestoreSelection);
}

// Takes no lock itself: EmptyResults, SetupResultList, LoadData and OnDataChanged call it with the
// view lock held.
void CView_Search::LayoutResults(int mode)
{
    HWND window = m_list.GetHwnd();
    RECT rect = {};
    if (!window || !GetWindowRect(window, &rect))
        return;
    // The whole control, its bar included, as the control lays itself out.
    RECT area = {0, 0, rect.right - rect.left - 1, rect.bottom - rect.top - 1};
    if (area.right < 0 || area.bottom < 0)
        return;
    m_list.GetList().LayoutEntries(mode, 0, 0, &area);
}

void CView_Search::LayoutList()
{
    LayoutResults(kRestoreSelection);
}

void CView_Search::OnSize(UINT, int width, int height)
{
    // A size message can arrive while CreateControls has not yet made both windows.
    if (!m_edit || !m_list.GetHwnd())
        return;
    const ScaledMetrics scale = Scale();
    m_lineFont = GetSystemFontCache()->GetFont(kDialogFontSize, kFontBold);
    m_plainFont = GetSystemFontCache()->GetFont(kDialogFontSize, 0);
    TEXTMETRICW metrics = {};
    {
        WindowDC dc(m_hwnd);
        ScopedSelectObject font(dc.Get(), m_lineFont);
        GetTextMetricsW(dc.Get(), &metrics);
    }
    // With a text height of 15, no external leading and a scaled 3, the field is 21 high. The
    // separator then runs from 2 + 2 + 21 - 1 = 24 to 25, and the list starts at 25, its exclusive
    // bottom.
    const int editHeight = metrics.tmHeight + 2 * (metrics.tmExternalLeading + scale.Y(3));
    SendMessageW(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(m_lineFont), FALSE);
    // The view's own width: under a desktop the screen is wider than the device.
    MoveWindow(m_edit, scale.X(2), scale.Y(2), std::max(width - 2 * scale.X(2), 0), editHeight,
               TRUE);
    const int y = scale.Y(2) + scale.Y(2) + editHeight - 1;
    RECT separator = {0, y, width, y + scale.Y(1)};
    {
        // Paint copies the rectangle under the same lock, so it does not read one that is half
        // written.
        CriticalSectionLock lock(&m_textLock);
        m_separator = separator;
    }
    MoveWindow(m_list.GetHwnd(), 0, separator.bottom, width,
               std::max(height - static_cast<int>(separator.bottom), 0), FALSE);
    LayoutListOrRetry();
    InvalidateRect(m_list.GetHwnd(), nullptr, FALSE);
}

bool CView_Search::Paint(CMemoryDC& dc)
{
    RECT client = {};
    if (!m_hwnd || !GetClientRect(m_hwnd, &client) || client.right <= 0 || client.bottom <= 0)
        return true;
    CMemoryDC* buffer = dc.CreateBuffer(client.right, client.bottom);
    if (!buffer)
        return true;
    const CColorScheme* scheme = GetColorScheme();
    COLORREF top = scheme ? scheme->Opt.TitleBar1.GetValue() : GetSysColor(COLOR_ACTIVECAPTION);
    // Without a scheme both ends have the caption colour and the gradient is a flat fill.
    COLORREF bottom = scheme ? scheme->Opt.TitleBar2.GetValue() : top;
    FillGradientV(buffer->GetDC(), client, top, bottom);
    RECT separator = {};
    {
        CriticalSectionLock lock(&m_textLock);
        separator = m_separator;
    }
    FillRect(buffer->GetDC(), &separator, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    dc.Blit(0, 0);
    dc.FreeBuffer();
    return true;
}

void CView_Search::PostWaitCursor(bool on)
{
    // Posted rather than sent, so the loader does not wait for the window's thread to answer.
    if (m_hwnd)
        PostMessageW(m_hwnd, WM_VIEW_WAIT_CURSOR, on ? 1 : 0, 0);
}

bool CView_Search::LoadData()
{
    wchar_t text[kSearchTextChars] = {};
    {
        CriticalSectionLock textLock(&m_textLock);
        // The text stays empty unless a search is active, so the test below covers both an
        // inactive search and an empty text.
        if (m_searchActive)
            wcscpy(text, m_searchText);
    }
    // Woken with nothing to look for (a cleared or stopped search): the
    // results shown stay.
    if (!text[0])
        return true;
    SetDataReady(false);
    PostWaitCursor(true);
    ListSettings settings;
    FillListSettings(&settings);
    bool searched = false;
    {
        // Held from emptying the old results to laying out the new ones, so whoever takes the view
        // lock sees one complete set of results.
        ViewLock::Loader lock(GetViewLock());
        m_list.GetList().SetEntries(&m_entries, nullptr);
        m_entries.Clear();
        m_hits.RemoveAll();
        // A failed search still goes through the steps below: the list is laid out empty and the
        // data marked ready, and just the return value tells.
        searched = Search(text);
        ApplyPendingDeletes();
        m_list.GetList().SetEmptyText(GetResString(IDS_SEARCH_NOTHING_FOUND));
        m_list.GetList().SetEntries(&m_entries, &settings);
        SetDataReady(true);
        // Laid out before the lock goes: the painter and the pen read the layout.
        LayoutResults(kSelectFirstEntry);
    }
    PostWaitCursor(false);
    Redraw();
    return searched;
}

bool CView_Search::Search(const wchar_t* text)
{
    // A failed allocation gives null instead of an exception, and the search ends with false.
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kSearchBufferBytes]());
    if (!buffer)
        return false;
    PimConnection connection;
    if (!connection.Logon(nullptr, false, nullptr, 0, nullptr)) {
        MessageBeep(MB_ICONEXCLAMATION);
        return false;
    }
    const SearchOptions& o = GetOptions()->Search;
    SearchRequest request;
    request.text = text;
    request.type = o.Type.GetValue();
    request.kinds = o.Items.GetValue() & kSearchAllKinds;
    // An option with none of the known bits set would match nothing, so it searches all kinds.
    if (!request.kinds)
        request.kinds = kSearchAllKinds;
    request.futureOnly = o.FutureOnly.IsOn();
    // The clock is read once and today derived from it, so the two agree even at midnight.
    request.now = DateNow();
    request.today = WholeDay(request.now);
    PimConnection* notes = GetPimConnection();
    // The notes connection falls back to the search's own one when the shared one is absent. A
    // search stopped through the callback still returns true here.
    RunItemSearch(
        connection, request, buffer.get(), m_hits, m_entries, [this] { return SearchGoesOn(); },
        notes ? notes : &connection);
    return true;
}

bool CView_Search::SearchGoesOn()
{
    ViewWorker& worker = GetWorker();
    // Without a started worker there is no current mark to go by, so the search runs to its end.
    return !worker.IsStarted() || worker.IsLoaderStillCurrent();
}

// Called with the view lock held, which guards m_entries. m_textLock is taken inside it, as in
// OnDataChanged; asking for the view lock while holding m_textLock would reverse that order and
// could deadlock.
void CView_Search::ApplyPendingDeletes()
{
    std::vector<CEOID> deleted;
    {
        CriticalSectionLock lock(&m_textLock);
        // Swapping empties the queue and lets the lock go before the entries are walked.
        deleted.swap(m_pendingDeletes);
    }
    for (CEOID oid : deleted)
        m_entries.RemoveByOid(oid);
}

void CView_Search::OnDataChanged(int, int oid, int message)
{
    {
        ViewLock::UiTry lock(GetViewLock());
        if (lock.Owns())
            m_list.GetList().RememberSelection(true);
    }
    if (!m_hwnd || !IsWindowVisible(m_hwnd))
        return;
    m_lastChangedOid = oid;
    // Other changes are noted in m_lastChangedOid but leave the results as they are.
    if (!IsPimDeleteMessage(static_cast<UINT>(message)))
        return;
    {
        // Tried rather than waited for, so that the window does not stall until a search ends.
        ViewLock::UiTry lock(GetViewLock());
        if (!lock.Owns()) {
            // A search holds the results: it drops the item when it ends.
            CriticalSectionLock textLock(&m_textLock);
            m_pendingDeletes.push_back(static_cast<CEOID>(oid));
            return;
        }
        // An item may be listed more than once (a series and its changed
        // occurrences): every entry of it goes.
        if (!m_entries.RemoveByOid(static_cast<DWORD>(oid)))
            return;
        LayoutResults(kRestoreSelection);
    }
    // UpdateWindow paints at once, so it comes after the block that holds the view lock.
    InvalidateRect(m_list.GetHwnd(), nullptr, FALSE);
    UpdateWindow(m_list.GetHwnd());
}

void CView_Search::OnSettingsChanged()
{
    UpdateMenuBar(false);
    SetupResultList();
    RECT client = {};
    // The window has kept its size, so no size message comes by itself, yet the field, separator
    // and list are to be placed again from the current fonts and scale.
    if (m_hwnd && GetClientRect(m_hwnd, &client))
        OnSize(SIZE_RESTORED, client.right, client.bottom);
    Reload();
}

// Does not search again: it refreshes the title and repaints the results already there.
void CView_Search::Reload()
{
    {
        // A running search chooses the selection itself when it ends.
        ViewLock::UiTry lock(GetViewLock());
        if (lock.Owns())
            m_list.GetList().RememberSelection(false);
    }
    UpdateTitle();
    if (HWND list = m_list.GetHwnd()) {
        InvalidateRect(list, nullptr, FALSE);
        UpdateWindow(list);
    }
}

// Marks both windows for painting without waiting for it, unlike Reload, since LoadData calls it
// from the loader.
void CView_Search::Redraw()
{
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
    if (HWND list = m_list.GetHwnd())
        InvalidateRect(list, nullptr, FALSE);
}

void CView_Search::UpdateTitle()
{
    SetTitleText(GetResString(m_nameStringId));
}
