/*
 * Shows the contacts in a one-column list with an optional picture strip and keeps both in step
 * with the contact cache. The loader thread runs LoadData, which applies the category filter and
 * posts a message; OnMessage then counts the matches on the UI thread and RefreshList gives the
 * list its new count. The list stores no rows: a row number is turned into a contact by asking the
 * cache under the view lock. Pictures come in a separate loader run, requested once the cache is
 * complete. Later changes arrive in OnDataChanged, which filters just the contact concerned.
 */
#include <devicecompat.h>

#include "Views/contacts/CView_Contacts.h"

#include <algorithm>
#include <iterator>

#include "Dialogs/pages/ContactsOptionsPage.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewIds.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "core/CFontCache.h"
#include "core/CImageCache.h"
#include "core/CKeypadMap.h"
#include "core/CommaList.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/LanguageModule.h"
#include "core/LogFile.h"
#include "core/ScreenScaling.h"
#include "pim/ContactCache.h"
#include "pim/ContactItem.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Views/base/ViewStringIds.h"
#include "Views/contacts/ContactsIds.h"

namespace {

constexpr int kContactsFolder = 10;
// With LVS_OWNERDATA the list knows only a count and asks for a row's content when it needs it;
// LVS_SHAREIMAGELISTS keeps it from destroying image lists along with itself.
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL |
                             LVS_SHAREIMAGELISTS | LVS_OWNERDATA | LVS_NOCOLUMNHEADER |
                             LVS_NOSORTHEADER;
// One-click activation only: the device's "no horizontal scroll" bit means
// something else to the desktop's list control.
constexpr DWORD kListExStyle = LVS_EX_ONECLICKACTIVATE;

// What the list's vertical scroll bar shows: its place, its arrows' states
// and its thumb.
struct ScrollBarLook {
    DWORD barStyles = 0;
    SCROLLBARINFO info{};
    bool known = false;

    // Two unknown looks are not equal, so a failed query counts as a changed bar and the frame is
    // drawn again.
    bool operator==(const ScrollBarLook& other) const
    {
        const SCROLLBARINFO& a = info;
        const SCROLLBARINFO& b = other.info;
        return known && other.known && barStyles == other.barStyles &&
               EqualRect(&a.rcScrollBar, &b.rcScrollBar) && a.dxyLineButton == b.dxyLineButton &&
               a.xyThumbTop == b.xyThumbTop && a.xyThumbBottom == b.xyThumbBottom &&
               std::equal(std::begin(a.rgstate), std::end(a.rgstate), std::begin(b.rgstate));
    }
};

ScrollBarLook LookOfScrollBar(HWND list)
{
    ScrollBarLook look;
    look.barStyles =
        static_cast<DWORD>(GetWindowLongPtrW(list, GWL_STYLE)) & (WS_VSCROLL | WS_HSCROLL);
    // GetScrollBarInfo needs the structure's size filled in beforehand and fails without it.
    look.info.cbSize = sizeof look.info;
    look.known = GetScrollBarInfo(list, OBJID_VSCROLL, &look.info) != FALSE;
    return look;
}

// The callers pass their own __LINE__, as the macro used in here would log this function's line
// each time.
void LogContactsException(int line)
{
    LogException(0, L"%s\tFile:%s Line %d", L"Exception thrown.", L".\\Views\\CView_Contacts",
                 line);
}

} // namespace

CView_Contacts::CView_Contacts()
{
    CView_Contacts::InitDefaults();
}

CView_Contacts::~CView_Contacts()
{
    if (m_rowHeightImages)
        ImageList_Destroy(m_rowHeightImages);
}

void CView_Contacts::InitDefaults()
{
    StoreConstants({kViewContacts, 213, 1307, 1327, kViewDataContacts, kViewDataContacts});
    // OnSetFocus hands the focus to the list until OnKillFocus has recorded otherwise.
    m_focusOnList = 1;
}

ViewFilterOptions CView_Contacts::FilterOptions()
{
    ContactsOptions& contacts = GetOptions()->Contacts;
    // The pointers lead to the live options, not to copies of them.
    return {&contacts.Categories, &contacts.NoCategories, nullptr};
}

int CView_Contacts::ShowOptions(HWND parent)
{
    ContactsOptionsPage page;
    return static_cast<int>(page.Show(parent));
}

// Null without a connection, so callers check the result before they use the cache.
ContactCache* CView_Contacts::GetCache() const
{
    PimConnection* connection = GetPimConnection();
    return connection ? static_cast<ContactCache*>(connection->GetContactCache()) : nullptr;
}

ContactSearchConfig CView_Contacts::SearchConfig() const
{
    ContactSearchConfig config;
    const COptions* options = GetOptions();
    // Without options the search runs on the defaults of ContactSearchConfig.
    if (!options)
        return config;
    config.smartSearch = options->Contacts.SmartSearch.IsOn();
    for (int n = 0; n < 3; ++n)
        config.extra[n] = options->GetExtraSearchProperty(n);
    return config;
}

void CView_Contacts::GetCategoryFilter(CommaList* list, int* noCategories)
{
    GetCategoryFilterBody(list, noCategories, FilterOptions());
}

void CView_Contacts::SetCategoryFilter(CommaList* list, int noCategories)
{
    SetCategoryFilterBody(list, noCategories, FilterOptions());
}

bool CView_Contacts::HasFilter()
{
    return GetOptions()->Contacts.NoCategories.IsOn() || m_categoryFilter.GetCount() > 0;
}

bool CView_Contacts::Activate(HWND parent)
{
    // Read before the window is created, as m_hwnd no longer tells a first use from a later one
    // afterwards.
    bool firstUse = !m_hwnd;
    if (!CreateFilteredViewWindow(parent, L"Tvl:Contacts", L"Contacts View", WS_CHILD | WS_VISIBLE,
                                  FilterOptions()))
        return false;
    if (firstUse)
        CreateChildren();
    UpdateMenuBar(true);
    ClearTypedKeys(true);
    FitToParent(true);
    PlaceChildren();
    bool result = CViewBase::Activate(parent);
    if (m_listWnd)
        SetFocus(m_listWnd);
    // Each activation runs the loader again, so the filter is applied to what the cache holds now.
    WakeLoader();
    UpdateFilterIndicator(GetOptions()->Contacts.NoCategories.GetValue());
    return result;
}

void CView_Contacts::CreateChildren()
{
    m_strip.SetOwner(this);
    // Created hidden and with a placeholder size: LayoutChildren places the strip and shows it
    // once there are pictures and the option is on.
    m_strip.Create(WS_CHILD, 0, 0, 10, 10, m_hwnd, kStripId);
    m_listWnd = CreateWindowExW(0, WC_LISTVIEWW, L"ContactList", kListStyle, 0, 0, 40, 40, m_hwnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kListId)),
                                GetExeModule(), nullptr);
    // The view goes on without a list; the methods that use the handle test it first.
    if (!m_listWnd)
        return;
    SendMessageW(m_listWnd, WM_SETFONT,
                 reinterpret_cast<WPARAM>(GetSystemFontCache()->GetFont(9, 0)), FALSE);
    SendMessageW(m_listWnd, LVM_DELETECOLUMN, 0, 0);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    column.fmt = LVCFMT_LEFT;
    column.cx = 150;
    // A report-style list shows its rows through columns, so one is needed even without a header.
    // Its width is provisional until LayoutChildren sets it.
    SendMessageW(m_listWnd, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    SendMessageW(m_listWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, kListExStyle, kListExStyle);
    // The view's pointer travels as the subclass's reference data, which is how the hook finds
    // this object.
    SetWindowSubclass(m_listWnd, ListHook(), 0, reinterpret_cast<DWORD_PTR>(this));
    UpdateListMetrics();
}

bool CView_Contacts::Deactivate()
{
    // A timer left running would call JumpToLetter on a view that is no longer shown.
    if (m_letterTimerOn && m_hwnd) {
        KillTimer(m_hwnd, kLetterTimer);
        m_letterTimerOn = false;
    }
    return HideBody();
}

void CView_Contacts::ClearEntries()
{
    // The rows are read from the cache itself; a cache that frees its
    // contacts takes the kept texts' owners with it.
    m_search.Clear(nullptr, false, false);
}

bool CView_Contacts::Paint(CMemoryDC&)
{
    // The list paints its own rows; the view paints its background itself.
    return false;
}

void CView_Contacts::UpdateTitle()
{
    SetTitleText(
        GetResString(m_search.Count() > 0 ? IDS_CONTACTS_TITLE_SEARCHING : m_nameStringId));
}

void CView_Contacts::UpdateMenuBar(bool force)
{
    // Asked before ListMenuBarBody, which may bring the bar up to date and so change the answer.
    // The key override is repeated only for a bar that was stale or forced.
    const bool rebuild = IsMenuBarStale() || force;
    ListMenuBarBody(force);
    // The Talk key comes to the view as well as Back.
    if (rebuild && GetMenuBar())
        OverrideSoftKeys(VK_F3, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                         SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
}

void CView_Contacts::OnContactsLoaded()
{
    // The run this starts asks IsLoaded again, which is what lets LoadData schedule the picture
    // pass.
    WakeLoader();
}

// Repaints at once with the present rows; the newly filtered ones follow when the loader's
// WM_VIEW_CONTACTS_REFRESH arrives.
void CView_Contacts::Reload()
{
    UpdateTitle();
    WakeLoader();
    if (m_listWnd) {
        InvalidateRect(m_listWnd, nullptr, TRUE);
        UpdateWindow(m_listWnd);
    }
    if (m_strip.GetHwnd()) {
        InvalidateRect(m_strip.GetHwnd(), nullptr, TRUE);
        UpdateWindow(m_strip.GetHwnd());
    }
    UpdateFilterIndicator(GetOptions()->Contacts.NoCategories.GetValue());
}

void CView_Contacts::ApplyFilter()
{
    COptions* options = GetOptions();
    {
        // LoadData applies the filter under the same lock, so the text does not change in the
        // middle of its pass.
        ViewLock::Ui lock(GetViewLock());
        options->Contacts.Categories.SetText(JoinFilterList(m_categoryFilter));
    }
    ClearTypedKeys(true);
    UpdateMenuBar(false);
    Reload();
    options->Save();
}

void CView_Contacts::OnSettingsChanged()
{
    UpdateMenuBar(false);
    UpdateListMetrics();
    // Typed keys were matched under the old search settings, so the search starts afresh.
    ClearTypedKeys(true);
    Reload();
    // True does not force the strip into sight: IsStripShown still decides. The call also lays out
    // the children again, which a changed picture option needs.
    ShowStrip(true);
    m_strip.Layout();
}

// An oid of 0 stands for the whole cache, any other for that one contact.
int CView_Contacts::ApplyFilterToCache(ContactCache* cache, CEOID oid, bool clearMatch)
{
    CommaList512 hidden;
    const bool anyHidden = GetHiddenCategories(&hidden);
    const int mode = ContactFilterMode(anyHidden, GetOptions()->Contacts.NoCategories.IsOn(),
                                       m_categoryFilter.GetCount() > 0);
    // The hidden categories are the names to compare with in the one mode that excludes them; the
    // other modes get the view's chosen categories.
    const CommaList* names = mode == kFilterNotInCategories ? &hidden : &m_categoryFilter;
    return ApplyContactFilter(cache, names, mode, nullptr, clearMatch, oid);
}

bool CView_Contacts::RefilterContact(CEOID oid, bool resetMatch)
{
    ContactCache* cache = GetCache();
    // The test of oid matters, as 0 would filter the whole cache instead of one contact.
    return cache && oid && ApplyFilterToCache(cache, oid, resetMatch) > 0;
}

bool CView_Contacts::LoadData()
{
    try {
        ContactCache* cache = GetCache();
        // Reads and clears the request in one step, so that one request leads to one picture run.
        if (InterlockedExchange(&m_picturePassPending, 0)) {
            RunPicturePass(cache);
            return true;
        }
        bool loaded = false;
        {
            ViewLock::Loader lock(GetViewLock());
            // The match state is reset only when no keys are typed; during a search it has to
            // survive the filter.
            if (cache)
                ApplyFilterToCache(cache, 0, m_search.Count() == 0);
            loaded = cache && cache->IsLoaded();
            // The scheduled flag stops a second request from a run that comes before the pictures
            // are in; m_picturesLoaded does so afterwards.
            if (loaded && !m_picturesLoaded && !m_picturePassScheduled) {
                m_picturePassScheduled = 1;
                // Set before the wake, so that the next run finds it. The wake comes from inside a
                // run: the worker's event stays set and starts another run when this one ends.
                InterlockedExchange(&m_picturePassPending, 1);
                WakeLoader();
            }
            SetDataReady(true);
        }
        // Posted after the lock is released. wParam tells OnMessage whether the cache was
        // complete, and so whether to keep the user's row.
        if (m_hwnd)
            PostMessageW(m_hwnd, WM_VIEW_CONTACTS_REFRESH, loaded ? 1 : 0, 0);
        return true;
    } catch (...) {
        LogContactsException(__LINE__);
        return false;
    }
}

void CView_Contacts::RunPicturePass(ContactCache* cache)
{
    bool any = false;
    // The strip's SetMetrics uses the same function and dpi, so the pictures are loaded at the
    // tile's size.
    const int size = ContactTileSize(ScreenDpiX());
    PimConnection* connection = GetPimConnection();
    for (PimItem* item = cache ? cache->GetHead() : nullptr; item; item = item->next) {
        auto* contact = static_cast<ContactItem*>(item);
        if (contact->IsDeleted())
            continue;
        if (HIMAGELIST picture = contact->LoadPicture(connection, size, size)) {
            // The strip takes over the picture and guards its entries with its own lock, so
            // pictures can be added while it paints.
            m_strip.SetEntry(contact->GetOid(), picture);
            any = true;
        }
    }
    // Set even when no picture was found, so the pass is not repeated; later changes reach the
    // strip through OnDataChanged.
    m_picturesLoaded = 1;
    if (m_hwnd)
        PostMessageW(m_hwnd, WM_VIEW_CONTACTS_PICTURES, any ? 1 : 0, 0);
}

void CView_Contacts::OnDataChanged(int folder, int oid, int message)
{
    if (folder != kContactsFolder)
        return;
    try {
        const CEOID contact = static_cast<CEOID>(oid);
        // A deleted contact may be gone from the cache, where RefreshEntry would find nothing and
        // leave the entry, so it is removed by its id.
        if (IsPimDeleteMessage(static_cast<UINT>(message)))
            m_strip.RemoveEntry(contact);
        else
            m_strip.RefreshEntry(contact);
        if (HWND strip = m_strip.GetHwnd()) {
            InvalidateRect(strip, nullptr, TRUE);
            UpdateWindow(strip);
        }
        int count = 0;
        int row = 0;
        {
            ViewLock::Ui lock(GetViewLock());
            ContactCache* cache = GetCache();
            const bool createOrChange = IsPimCreateMessage(static_cast<UINT>(message)) ||
                                        IsPimChangeMessage(static_cast<UINT>(message));
            if (IsPimDeleteMessage(static_cast<UINT>(message)))
                m_search.Forget(contact);
            if (createOrChange && cache) {
                const bool typed = m_search.Count() > 0;
                // With keys typed the contact keeps its match state; without them the state is
                // reset along with the filter.
                RefilterContact(contact, !typed);
                // Drops what the search keeps for the contact before the name is normalised again;
                // in the other order the new text would be dropped as well.
                m_search.Forget(contact);
                if (typed) {
                    if (auto* item = static_cast<ContactItem*>(cache->FindByOid(contact)))
                        m_search.RenormalizeName(*item, *GetKeypadMap());
                }
            }
            count = cache ? m_search.CountMatches(*cache) : 0;
            // No selection is reported as -1 and becomes the first row.
            row = std::max(0, GetSelectedRow());
            // A contact just created moves the selection to itself: its row is looked up in the
            // new order, and the old row stays if the filter or the search hides it.
            if (IsPimCreateMessage(static_cast<UINT>(message)) && m_newContactOid) {
                for (int i = 0; i < count; ++i) {
                    if (GetRowContact(i) == m_newContactOid) {
                        row = i;
                        break;
                    }
                }
            }
        }
        // Count and row were worked out under the lock; the list is changed after its release.
        RefreshList(count, row, true);
    } catch (...) {
        LogContactsException(__LINE__);
    }
}

// Takes no lock itself: GetCurrentContact and OnDataChanged hold the view lock around the call.
CEOID CView_Contacts::GetRowContact(int row)
{
    ContactCache* cache = GetCache();
    if (!cache || row < 0)
        return 0;
    ContactItem* contact = cache->GetNthContact(row, true, m_search.Count(), nullptr);
    return contact ? contact->GetOid() : 0;
}

int CView_Contacts::GetSelectedRow() const
{
    if (!m_listWnd)
        return -1;
    // Starting from -1 makes the search include row 0; the result is -1 when nothing is selected.
    return static_cast<int>(
        SendMessageW(m_listWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

CEOID CView_Contacts::GetCurrentContact()
{
    // The window with the focus decides which selection counts. The strip uses its own lock, so
    // the view lock is not needed for it.
    if (m_strip.GetHwnd() && GetFocus() == m_strip.GetHwnd())
        return m_strip.GetSelectedOid();
    ViewLock::Ui lock(GetViewLock());
    return GetRowContact(GetSelectedRow());
}

void CView_Contacts::RefreshList(int count, int row, bool focus)
{
    if (!m_listWnd)
        return;
    // Brings the row into range: row 7 of 5 becomes 4, and an empty list takes 0.
    count = std::max(0, count);
    if (count == 0)
        row = 0;
    else if (row >= count)
        row = count - 1;
    // The old count and page size are read before any change, as the layout test near the end
    // compares them with the new count.
    const int before = static_cast<int>(SendMessageW(m_listWnd, LVM_GETITEMCOUNT, 0, 0));
    const int perPage = static_cast<int>(SendMessageW(m_listWnd, LVM_GETCOUNTPERPAGE, 0, 0));
    // A new count moves the scroll bar's range: the list is then refilled
    // out of sight and its frame painted once, afterwards, as each step
    // would otherwise draw the bar at once. The desktop's themed bar costs
    // more to draw than the rows, so a key that keeps the count keeps the
    // bar: only a scroll to the row moves its thumb, which the bar draws.
    // Over thousands of rows the thumb keeps its least length at the top
    // whatever the count: a bar that looks the same is not drawn again.
    const bool wasVisible = (GetWindowLongPtrW(m_listWnd, GWL_STYLE) & WS_VISIBLE) != 0;
    const bool recount = count != before;
    const ScrollBarLook barBefore =
        recount && wasVisible ? LookOfScrollBar(m_listWnd) : ScrollBarLook{};
    // A part of the list that waits to be painted yet may come with its
    // frame, whose paint is then kept.
    const bool paintWaiting = recount && wasVisible && GetUpdateRect(m_listWnd, nullptr, FALSE);
    // DefWindowProc clears the WS_VISIBLE style while redraw is off, which is why wasVisible was
    // read before this.
    if (recount && wasVisible)
        DefWindowProcW(m_listWnd, WM_SETREDRAW, FALSE, 0);
    // LVSICF_NOSCROLL keeps the scroll position through the change of count; LVM_ENSUREVISIBLE
    // then scrolls only if the row is out of sight.
    if (recount)
        SendMessageW(m_listWnd, LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOSCROLL);
    if (count > 0) {
        // The single-selection list drops the old selection and focus itself.
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        // Only the two bits named in stateMask take effect, so this sets selected and focused and
        // leaves the others alone.
        state.state = 0xFF;
        SendMessageW(m_listWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(&state));
        SendMessageW(m_listWnd, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE);
    }
    if (recount && wasVisible)
        DefWindowProcW(m_listWnd, WM_SETREDRAW, TRUE, 0);
    // Compared once redraw is on again, since the bar's styles and thumb have their final values
    // then.
    const bool barChanged = recount && wasVisible && !(LookOfScrollBar(m_listWnd) == barBefore);
    if (wasVisible) {
        RedrawWindow(m_listWnd, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | (barChanged ? RDW_FRAME : 0));
        // Wine asks for the frame of a list shown again after the refill
        // with the rows' paint; a bar that looks the same keeps its pixels.
        if (recount && !barChanged && !paintWaiting) {
            const RECT none{};
            // Validating an empty rectangle with RDW_NOFRAME cancels the pending frame paint and
            // leaves the rows marked for painting.
            RedrawWindow(m_listWnd, &none, nullptr, RDW_VALIDATE | RDW_NOFRAME);
        }
    }
    const bool shown = (GetWindowLongPtrW(m_listWnd, GWL_STYLE) & WS_VISIBLE) != 0;
    // An empty list is hidden so that the view's own background and message can be seen in its
    // place.
    if (shown != (count > 0))
        ShowWindow(m_listWnd, count > 0 ? SW_SHOW : SW_HIDE);
    // A refresh does not take the focus from the strip, nor pull it into a view that is not
    // visible.
    if (focus && count > 0 && m_hwnd && IsWindowVisible(m_hwnd) && GetFocus() != m_strip.GetHwnd())
        SetFocus(m_listWnd);
    // The column follows the scroll bar, which comes and goes only when the
    // rows stop or start fitting on one page.
    RECT client{};
    // Only a crossing of the page size matters: with 10 rows a page, going from 8 to 12 lays out
    // again, while going from 20 to 15 does not.
    if (m_hwnd && (before > perPage) != (count > perPage) && GetClientRect(m_hwnd, &client))
        LayoutChildren(client.right, client.bottom);
    if (m_hwnd && count == 0)
        InvalidateRect(m_hwnd, nullptr, FALSE);
}

bool CView_Contacts::IsStripShown()
{
    return GetOptions()->Contacts.PictureBar.IsOn() && m_strip.GetCount() > 0;
}

void CView_Contacts::ShowStrip(bool show)
{
    if (HWND strip = m_strip.GetHwnd())
        ShowWindow(strip, show && IsStripShown() ? SW_SHOW : SW_HIDE);
    RECT client{};
    if (m_hwnd && GetClientRect(m_hwnd, &client))
        OnSize(SIZE_RESTORED, client.right, client.bottom);
}

void CView_Contacts::OnSize(UINT, int width, int height)
{
    LayoutChildren(width, height);
    FitChildrenBody();
}

void CView_Contacts::LayoutChildren(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    const bool shown = IsStripShown();
    const bool landscape = IsLandscapeScreen();
    // Set before MoveWindow, as the strip lays out its tiles by this direction when it gets the
    // new size.
    m_strip.SetVertical(landscape);
    const int thickness = m_strip.GetThickness();
    RECT list{0, 0, width, height};
    if (HWND strip = m_strip.GetHwnd()) {
        if (landscape)
            MoveWindow(strip, 0, 0, thickness, height, FALSE);
        else
            MoveWindow(strip, 0, 0, width, thickness, FALSE);
        // SW_SHOWNA shows the strip without activating it. A hidden strip is still moved, so it is
        // in place when pictures arrive.
        ShowWindow(strip, shown ? SW_SHOWNA : SW_HIDE);
    }
    // The list gets what the strip leaves: in landscape at 320 by 240 with a thickness of 39 it
    // starts at x = 39 and is 281 wide.
    if (shown) {
        if (landscape)
            list.left = thickness;
        else
            list.top = thickness;
    }
    if (!m_listWnd)
        return;
    MoveWindow(m_listWnd, list.left, list.top,
               std::max(0, static_cast<int>(list.right - list.left)),
               std::max(0, static_cast<int>(list.bottom - list.top)), TRUE);
    SendMessageW(m_listWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, kListExStyle, kListExStyle);
    // The one column fills the list less its vertical scroll bar, shown or
    // about to be, so that no horizontal one is ever needed.
    RECT inside{};
    GetClientRect(m_listWnd, &inside);
    int columnWidth = static_cast<int>(inside.right);
    const int items = static_cast<int>(SendMessageW(m_listWnd, LVM_GETITEMCOUNT, 0, 0));
    const int perPage = static_cast<int>(SendMessageW(m_listWnd, LVM_GETCOUNTPERPAGE, 0, 0));
    const bool barShown = (GetWindowLongPtrW(m_listWnd, GWL_STYLE) & WS_VSCROLL) != 0;
    // The client area already excludes a bar that is shown, so its width is taken off only when
    // the rows call for a bar that is not there yet.
    if (items > perPage && !barShown)
        columnWidth -= GetSystemMetrics(SM_CXVSCROLL);
    SendMessageW(m_listWnd, LVM_SETCOLUMNWIDTH, 0, std::max(0, columnWidth));
    // A bar from a narrower moment goes with its frame, not by a style bit.
    if (GetWindowLongPtrW(m_listWnd, GWL_STYLE) & WS_HSCROLL)
        ShowScrollBar(m_listWnd, SB_HORZ, FALSE);
}

void CView_Contacts::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_VIEW_CONTACTS_REFRESH) {
        // The loader's pass ends on this thread, where the list lives; keys
        // typed since then are counted.
        int count = 0;
        {
            ViewLock::Ui lock(GetViewLock());
            ContactCache* cache = GetCache();
            CKeypadMap* map = GetKeypadMap();
            // Keys not matched yet need a full matching pass, which also yields the count;
            // otherwise counting is enough. Without a cache the count stays 0.
            if (cache && map && m_search.HasUnmatchedKeys())
                count = m_search.MatchTypedKeys(*cache, *map, SearchConfig());
            else if (cache)
                count = m_search.CountMatches(*cache);
        }
        // A complete cache keeps the row the user is on.
        RefreshList(count, wParam ? std::max(0, GetSelectedRow()) : 0, true);
        UpdateTitle();
        SetHandled(0);
        return;
    }
    if (message == WM_VIEW_CONTACTS_PICTURES) {
        // Without any picture there is no strip to make room for, so the layout is left as it is.
        if (wParam)
            ShowStrip(true);
        if (HWND strip = m_strip.GetHwnd())
            InvalidateRect(strip, nullptr, FALSE);
        SetHandled(0);
        return;
    }
    if (HandleViewMessage(message, wParam, lParam))
        return;
    if (message == WM_RELOAD_COLORS) {
        Reload();
        SetHandled(0);
    }
}

void CView_Contacts::OnTimer(UINT_PTR id)
{
    if (id != kLetterTimer) {
        CViewBase::OnTimer(id);
        return;
    }
    // Windows timers repeat, so this one is stopped at its first tick to act once per start.
    KillTimer(m_hwnd, kLetterTimer);
    m_letterTimerOn = false;
    JumpToLetter(m_listWnd);
}

void CView_Contacts::OnKeyDown(UINT, LPARAM)
{
    if (m_listWnd)
        SetFocus(m_listWnd);
}

void CView_Contacts::OnKeyUp(UINT, LPARAM)
{
    UpdateMenuBar(false);
}

void CView_Contacts::OnPenDown(UINT, int, int, int, int)
{
    UpdateMenuBar(false);
}

void CView_Contacts::OnKillFocus(HWND gaining)
{
    // Remembers the strip only when it is shown and the focus did not go to the list; OnSetFocus
    // returns the focus by this flag.
    m_focusOnList = (gaining != m_listWnd && IsStripShown()) ? 0 : 1;
}

void CView_Contacts::OnSetFocus(HWND)
{
    HWND strip = m_strip.GetHwnd();
    // The strip may have been hidden since the flag was set, in which case the list takes the
    // focus.
    if (strip && IsStripShown() && !m_focusOnList)
        SetFocus(strip);
    else if (m_listWnd)
        SetFocus(m_listWnd);
    if (m_listWnd) {
        InvalidateRect(m_listWnd, nullptr, TRUE);
        UpdateWindow(m_listWnd);
    }
    if (strip) {
        InvalidateRect(strip, nullptr, FALSE);
        UpdateWindow(strip);
    }
    UpdateTitle();
}

void CView_Contacts::OnPaint(CMemoryDC& dc, PAINTSTRUCT&)
{
    RECT area{};
    if (!m_hwnd || !GetClientRect(m_hwnd, &area) || area.right <= 0 || area.bottom <= 0)
        return;
    if (m_listWnd) {
        RECT list{};
        GetWindowRect(m_listWnd, &list);
        // GetWindowRect gives screen coordinates; mapping the rectangle as two points brings them
        // into the view's client area.
        MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&list), 2);
        // With the strip shown only the list's area is painted, since the strip draws its own.
        // Otherwise the whole client area is covered.
        if (IsStripShown())
            area = list;
    }
    CMemoryDC* buffer = dc.CreateBuffer(area.right - area.left, area.bottom - area.top);
    if (!buffer)
        return;
    // The buffer starts at 0, 0 whatever part of the window it stands for; Blit puts it at the
    // area's corner.
    RECT local{0, 0, area.right - area.left, area.bottom - area.top};
    PaintBackground(buffer->GetDC(), local);
    dc.Blit(area.left, area.top);
}

void CView_Contacts::PaintBackground(HDC dc, const RECT& area)
{
    const CColorScheme* colors = GetColorScheme();
    const COLORREF background = colors ? colors->List.Bkgd.GetValue() : RGB(255, 255, 255);
    int width = 0;
    int height = 0;
    int index = 0;
    CImageCache* images = GetImageCache();
    HIMAGELIST tile = images ? images->GetImage(4, &width, &height, &index) : nullptr;
    // The loops advance by these sizes, so a zero would never let them end; the solid colour is
    // used then.
    if (tile && width > 0 && height > 0) {
        for (int y = area.top; y < area.bottom; y += height)
            for (int x = area.left; x < area.right; x += width)
                ImageList_Draw(tile, index, dc, x, y, ILD_NORMAL);
    } else {
        OwnedGdiObject<HBRUSH> brush(CreateSolidBrush(background));
        FillRect(dc, &area, brush.Get());
    }
    const wchar_t* text = nullptr;
    ContactCache* cache = GetCache();
    int folderCount = 0;
    PimConnection* connection = GetPimConnection();
    // The order decides the message: typed keys mean no match, a store that reports contacts while
    // the cache has none means loading, and anything else is an empty list.
    if (m_search.Count() > 0)
        text = GetResString(IDS_CONTACTS_NO_MATCH);
    else if (cache && cache->CountLive() == 0 && connection &&
             connection->GetFolderInfo(kContactsFolder, nullptr, &folderCount) && folderCount > 0)
        text = L"Loading...";
    else
        text = GetResString(IDS_VIEW_EMPTY_LIST);
    // A string resource that is missing or empty falls back to a fixed text, so the view is not
    // left blank.
    if (!text || !text[0])
        text = L"No Items.";
    const int dpi = ScreenDpiX();
    RECT box = area;
    // The side margin is 7 pixels at 96 dpi and 14 at 192.
    InflateRect(&box, -(dpi * 7 + 48) / 96, 0);
    HFONT font = GetSystemFontCache()->GetFont(9, 0);
    ScopedSelectObject selectFont(dc, font);
    SetBkMode(dc, TRANSPARENT);
    RECT measured = box;
    // DT_CALCRECT draws nothing and returns the height of the text wrapped to the box's width.
    // DrawText does not centre wrapped lines vertically, so the top is worked out: 30 pixels of
    // text in an area of 200 start at 85.
    DrawTextW(dc, text, -1, &measured, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    const int textHeight = measured.bottom - measured.top;
    box.top = area.top + (area.bottom - area.top - textHeight) / 2;
    box.bottom = box.top + textHeight;
    // A white halo keeps the text readable on any picture.
    SetTextColor(dc, RGB(255, 255, 255));
    // Draws the text in white at the nine offsets from -1 to 1 in both directions; the black text
    // then goes on top in the middle.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            RECT shifted = box;
            OffsetRect(&shifted, dx, dy);
            DrawTextW(dc, text, -1, &shifted, DT_WORDBREAK | DT_CENTER);
        }
    }
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextW(dc, text, -1, &box, DT_WORDBREAK | DT_CENTER);
}
