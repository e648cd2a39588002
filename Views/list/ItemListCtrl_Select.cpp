// The item list's scrolling, selection and hit tests.
#include "Views/list/ItemListCtrl.h"

#include <algorithm>

#include "core/DateTime.h"
#include "pim/ListEntry.h"
#include "pim/PimItem.h"

namespace {

// Keeps two values in step, the selected index and the scroll position. The selection methods set
// the index and then call EnsureSelectionVisible, which scrolls just far enough through ScrollTo
// and asks for a repaint; the scroll-bar handler moves the view and leaves the selection alone.
// HitTest relies on the rectangles stored by the last paint, while HitTestRow works out each row's
// place from the layout and so also finds rows out of view. When the entries are rebuilt,
// RememberSelection comes before and RestoreSelection after.
bool InInclusiveRect(const RECT& rect, int x, int y)
{
    // The emptiness test matters: a row out of view has the rectangle 0,0,0,0, and with inclusive
    // edges the point 0,0 would otherwise hit it.
    return !IsRectEmpty(&rect) && x >= rect.left && x <= rect.right && y >= rect.top &&
           y <= rect.bottom;
}

CEOID EntryOid(const ListEntry* entry)
{
    // A header's item is a day record or a task group, not a PimItem, so the range check must come
    // before the cast. It relies on the item kinds lying between appointment and contact.
    if (!entry || !entry->item || entry->kind < kEntryAppointment || entry->kind > kEntryContact)
        return 0;
    return static_cast<const PimItem*>(entry->item)->GetOid();
}

} // namespace

int ItemListCtrl::MaxScrollPos() const
{
    // Rows of 500 pixels in a page of 200 can scroll to 300 at most, where the last row meets the
    // bottom edge.
    return IsScrolling() ? m_totalHeight - m_pageHeight : 0;
}

void ItemListCtrl::ScrollTo(int position)
{
    // The position is kept even without a window. Nothing is repainted here; callers invalidate
    // the window themselves.
    m_scrollPos = std::clamp(position, 0, MaxScrollPos());
    if (!m_window)
        return;
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    // Only the position is set, so the bar keeps its range and page size.
    info.fMask = SIF_POS;
    info.nPos = m_scrollPos;
    SetScrollInfo(m_window, SB_VERT, &info, TRUE);
}

int ItemListCtrl::RowTop(int index) const
{
    // The heights before the row, less the scroll: with rows of 20, 30 and 40 scrolled by 10, row
    // 2 starts at 50 - 10 = 40. The result is negative for a row above the view.
    return m_entries ? m_entries->HeightUpTo(index - 1) - m_scrollPos : 0;
}

void ItemListCtrl::OnVScroll(bool enabled, int code, int position, const SCROLLINFO& bar)
{
    if (!enabled)
        return;
    int current = bar.nPos;
    // The bar's range is inclusive: nMax 499 with a page of 200 gives 499 - 200 + 1 = 300. A page
    // of 0 counts as 1, so last is then nMax itself.
    int last = std::max(bar.nMax - std::max(static_cast<int>(bar.nPage), 1) + 1, 0);
    int page = static_cast<int>(bar.nPage);
    // One line step is the height of the selected row, as rows differ in height.
    int line = m_entries ? m_entries->HeightAt(m_selected) : 0;
    int next = current;
    switch (code) {
    case SB_LINEUP:
        next = std::max(current - line, 0);
        break;
    case SB_LINEDOWN:
        next = std::min(current + line, last);
        break;
    case SB_PAGEUP:
        next = std::max(current - page, 0);
        break;
    case SB_PAGEDOWN:
        next = std::min(current + page, last);
        break;
    case SB_THUMBTRACK:
        next = position;
        break;
    case SB_TOP:
        next = 0;
        break;
    case SB_BOTTOM:
        next = last;
        break;
    // Other codes, such as the end of a scroll, change nothing, so the view stays where tracking
    // left it.
    default:
        return;
    }
    if (next == current)
        return;
    ScrollTo(next);
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

void ItemListCtrl::EnsureSelectionVisible()
{
    if (m_entries && m_selected >= 0 && m_selected < m_count && IsScrolling()) {
        // Scrolls by the least amount. With page 200 and scroll 100, a row from 280 to 320 ends
        // below 300, so the view moves to 120; a row starting at 80 moves it to 80.
        int top = m_entries->HeightUpTo(m_selected - 1);
        int bottom = top + m_entries->HeightAt(m_selected);
        if (top < m_scrollPos)
            ScrollTo(top);
        else if (bottom > m_scrollPos + m_pageHeight)
            ScrollTo(bottom - m_pageHeight);
    }
    // Repaints even when nothing scrolled, because the highlight may have moved to another row.
    if (m_window)
        InvalidateRect(m_window, nullptr, FALSE);
}

void ItemListCtrl::Select(int index)
{
    // Any index out of range, negative ones too, selects the last row; an empty list gets 0.
    if (index < 0 || index >= m_count)
        index = m_count > 0 ? m_count - 1 : 0;
    m_selected = index;
    EnsureSelectionVisible();
}

void ItemListCtrl::SelectNext()
{
    if (m_selected < m_count - 1)
        ++m_selected;
    EnsureSelectionVisible();
}

void ItemListCtrl::SelectPrev()
{
    m_selected = std::max(m_selected - 1, 0);
    EnsureSelectionVisible();
}

void ItemListCtrl::SelectFirst()
{
    m_selected = 0;
    EnsureSelectionVisible();
}

void ItemListCtrl::PageDownSelection()
{
    if (m_pageHeight == 0 || m_count == 0 || !m_entries)
        return;
    // Aims from the middle of the selected row. With its top at 40, height 20 and page 200 the
    // middle is 50 and the target 250, usually out of view, so HitTestRow is needed instead of
    // HitTest.
    int centre = RowTop(m_selected) + m_entries->HeightAt(m_selected) / 2;
    int index = HitTestRow(50, centre + m_pageHeight, nullptr);
    // No row at the target means the list ends before it, so the last row is taken.
    m_selected = index >= 0 ? index : m_count - 1;
    EnsureSelectionVisible();
}

void ItemListCtrl::PageUpSelection()
{
    if (m_pageHeight == 0 || m_count == 0 || !m_entries)
        return;
    int centre = RowTop(m_selected) + m_entries->HeightAt(m_selected) / 2;
    int index = HitTestRow(50, centre - m_pageHeight, nullptr);
    // A target above the first row finds nothing and leads to the top.
    m_selected = index >= 0 ? index : 0;
    EnsureSelectionVisible();
}

// Each out pointer may be null and is then skipped. With no entry selected the others get 0,
// kNoDate or null. A selected header yields its own record as the item but an oid of 0.
void* ItemListCtrl::GetSelection(CEOID* oid, int* kind, double* day, ListEntry** entry) const
{
    ListEntry* selected = m_entries ? m_entries->GetAt(m_selected) : nullptr;
    if (oid)
        *oid = EntryOid(selected);
    if (kind)
        *kind = selected ? selected->kind : 0;
    if (day)
        *day = selected ? selected->day : kNoDate;
    if (entry)
        *entry = selected;
    return selected ? selected->item : nullptr;
}

ListEntry* ItemListCtrl::GetSelectedEntry() const
{
    ListEntry* entry = nullptr;
    GetSelection(nullptr, nullptr, nullptr, &entry);
    return entry;
}

CEOID ItemListCtrl::GetSelectedOid() const
{
    CEOID oid = 0;
    GetSelection(&oid, nullptr, nullptr, nullptr);
    return oid;
}

int ItemListCtrl::GetSelectedKind() const
{
    int kind = 0;
    GetSelection(nullptr, &kind, nullptr, nullptr);
    return kind;
}

double ItemListCtrl::GetSelectedDay() const
{
    double day = kNoDate;
    GetSelection(nullptr, nullptr, &day, nullptr);
    return day;
}

void* ItemListCtrl::RememberSelection(bool indexOnly)
{
    ListEntry* entry = nullptr;
    CEOID oid = 0;
    int kind = 0;
    double day = 0.0;
    void* item = GetSelection(&oid, &kind, &day, &entry);
    // With indexOnly the oid, day and kind of an earlier call stay in force, and RestoreSelection
    // still looks for them first.
    m_keepIndex = m_selected;
    if (!indexOnly) {
        m_keepOid = oid;
        // Without an entry the day becomes 0.0 and not kNoDate, since RestoreSelection takes three
        // zeros to mean that there is nothing to look for.
        m_keepKind = entry ? kind : 0;
        m_keepDay = entry ? day : 0.0;
    }
    return item;
}

void ItemListCtrl::SetKeepOid(CEOID oid)
{
    m_keepOid = oid;
    // Day and kind belonged to the previous entry and are cleared so that the search goes by the
    // new oid. The kept index remains as the fallback.
    m_keepDay = 0.0;
    m_keepKind = 0;
}

void ItemListCtrl::RestoreSelection()
{
    if (!m_entries) {
        m_selected = 0;
        return;
    }
    int index = m_keepIndex;
    if (m_keepOid != 0 || m_keepDay != 0.0 || m_keepKind != 0) {
        // An item that is gone keeps the place it had, not the top.
        int found = m_entries->IndexOf(m_keepOid, m_keepDay, m_keepKind);
        if (found != EntryList::kNotFound)
            index = found;
    }
    // If row 7 was selected and 5 rows are left, row 4 is taken. The initial index of -1 becomes
    // 0.
    m_selected = m_count > 0 ? std::clamp(index, 0, m_count - 1) : 0;
    EnsureSelectionVisible();
}

int ItemListCtrl::HitTest(int x, int y, ListEntry** entry) const
{
    int index = 0;
    for (ListEntry* e = m_entries ? m_entries->Head() : nullptr; e; e = e->next, ++index) {
        // These rectangles date from the last paint, so after a scroll or a new layout they are
        // right only once the list has been painted again.
        if (InInclusiveRect(e->hitRects[kHitVisibleRow], x, y)) {
            if (entry)
                *entry = e;
            return index;
        }
    }
    if (entry)
        *entry = nullptr;
    return -1;
}

int ItemListCtrl::HitTestRow(int x, int y, ListEntry** entry) const
{
    int index = 0;
    int top = -m_scrollPos;
    if (m_laidOut) {
        for (ListEntry* e = m_entries ? m_entries->Head() : nullptr; e; e = e->next, ++index) {
            // Has to match the row rectangle in PaintEntry, or a pen tap and the drawn row would
            // disagree.
            RECT row = {0, top, m_metrics.rowRight, top + e->height - 1};
            top += e->height;
            if (e->height > 0 && InInclusiveRect(row, x, y)) {
                if (entry)
                    *entry = e;
                return index;
            }
        }
    }
    if (entry)
        *entry = nullptr;
    return -1;
}

ListEntry* ItemListCtrl::HitTestBox(int x, int y, bool* onBox) const
{
    ListEntry* entry = nullptr;
    int index = HitTest(x, y, &entry);
    // The box counts only on the row already selected, so a tap on another row's box doesn't
    // report it; HitTestSelect has no such condition.
    if (onBox)
        *onBox = entry && index == m_selected &&
                 InInclusiveRect(entry->hitRects[kHitCompletionBox], x, y);
    return entry;
}

ListEntry* ItemListCtrl::HitTestSelect(int x, int y, bool* onBox)
{
    ListEntry* entry = nullptr;
    int index = HitTest(x, y, &entry);
    // Tested before the selection changes, while the point and the stored rectangles still belong
    // to the same scroll position.
    if (onBox)
        *onBox = entry && InInclusiveRect(entry->hitRects[kHitCompletionBox], x, y);
    if (entry && index != m_selected) {
        m_selected = index;
        EnsureSelectionVisible();
    }
    return entry;
}
