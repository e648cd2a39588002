/*
 * Wraps a report list view whose rows hold filler text while a callback paints what the user sees.
 * A list is created, given its single column by ResetListColumns, filled by AppendListRow and then
 * fitted by UpdateListWidths. Painting runs through DrawOwnerDrawnRows, whose answers steer the
 * list from one custom-draw stage to the next. The selection helpers read LVN_ITEMCHANGED records
 * or set row states by message. Nothing is remembered between calls: rows, selection and widths
 * are read from the list each time.
 */
#include "Dialogs/optbase/OwnerDrawnList.h"

#include <devicecompat.h>

#include <commctrl.h>

#include "controls/DlgBar.h"
#include "core/CFontCache.h"

namespace {

constexpr int kMaxColumnsDeleted = 10;
constexpr int kFirstColumnWidth = 10;
constexpr int kListFontPoints = 9;

} // namespace

const wchar_t kOwnerDrawnRowText[] =
    L"                                                                                          "
    L"                       x";

static_assert(sizeof(kOwnerDrawnRowText) / sizeof(wchar_t) == 115,
              "113 blanks, the x and the terminator");

HWND CreateOwnerDrawnList(HWND parent, HINSTANCE module, int controlId, DWORD style,
                          const wchar_t* name)
{
    RECT area = {};
    GetClientRect(parent, &area);
    HWND list =
        CreateWindowExW(0, WC_LISTVIEWW, name, style ? style : kOwnerDrawnListStyle, area.left,
                        area.top, area.right - area.left, area.bottom - area.top, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), module, nullptr);
    if (!list)
        return nullptr;
    // The list only borrows the font and does not delete it, so the font must outlive the window.
    SendMessageW(list, WM_SETFONT,
                 reinterpret_cast<WPARAM>(GetSystemFontCache()->GetFont(kListFontPoints, 0)),
                 FALSE);
    return list;
}

void SetListExStyle(HWND list, DWORD exStyle)
{
    // A mask of 0 makes the message replace the whole extended style, so bits missing from exStyle
    // are cleared. kOwnerDrawnListExStyle, 0x30000040, arrives as 0x40.
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, exStyle & ~kDeviceOnlyListExBits);
}

void ResetListColumns(HWND list)
{
    SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    // The remaining columns move down after each deletion, so index 0 is deleted again and again
    // until the list reports that none is left.
    for (int i = 0; i < kMaxColumnsDeleted; ++i) {
        if (!SendMessageW(list, LVM_DELETECOLUMN, 0, 0))
            break;
    }
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    column.fmt = LVCFMT_LEFT;
    column.cx = kFirstColumnWidth;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
}

// Call this again after rows are added or removed or the list is resized, since a scroll bar that
// comes or goes changes the client width.
int UpdateListWidths(HWND list)
{
    // The device's list spans the screen, so its client width is the
    // screen's less the vertical scroll bar while the rows overflow a page.
    // A desktop window may have a frame, so the client width is taken.
    RECT client = {};
    GetClientRect(list, &client);
    const int visible = client.right - client.left;
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(visible, 0));
    return visible;
}

void HidePlaceholderText(NMLVCUSTOMDRAW* draw)
{
    draw->clrText = GetSysColor(COLOR_WINDOW);
}

// Each answer asks for the next stage: without CDRF_NOTIFYITEMDRAW no row is announced, and
// without CDRF_NOTIFYPOSTPAINT drawRow is never reached. The result has to get back to the list,
// which for a dialog means SetDialogResult.
LRESULT DrawOwnerDrawnRows(HWND list, NMLVCUSTOMDRAW* draw,
                           const std::function<void(HDC, int, RECT)>& drawRow)
{
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
        HidePlaceholderText(draw);
        return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: {
        const int row = static_cast<int>(draw->nmcd.dwItemSpec);
        RECT rect = {};
        // LVM_GETITEMRECT reads the wanted part of the row from rect.left before it overwrites the
        // rectangle.
        rect.left = LVIR_BOUNDS;
        if (!SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect)))
            rect = draw->nmcd.rc;
        drawRow(draw->nmcd.hdc, row, rect);
        return CDRF_DODEFAULT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

void RepaintRowOnSelectionChange(HWND list, const NMHDR* header)
{
    if (!list || !header || header->code != LVN_ITEMCHANGED)
        return;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // The exclusive or leaves the bits that differ, so a change of focus alone repaints nothing.
    // From focused (1) to focused and selected (3) it gives 2, which is LVIS_SELECTED. A negative
    // item names no single row to repaint.
    if (!(change->uChanged & LVIF_STATE) || change->iItem < 0 ||
        !((change->uOldState ^ change->uNewState) & LVIS_SELECTED))
        return;
    RECT row = {};
    if (ListView_GetItemRect(list, change->iItem, &row, LVIR_BOUNDS))
        InvalidateRect(list, &row, TRUE);
}

int RowFocusedWithoutSelection(const NMHDR* header)
{
    if (header->code != LVN_ITEMCHANGED)
        return -1;
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // Only the new state is tested, so it does not matter whether the row had the focus before.
    if ((change->uChanged & LVIF_STATE) && (change->uNewState & LVIS_FOCUSED) &&
        !(change->uNewState & LVIS_SELECTED) && change->iItem >= 0)
        return change->iItem;
    return -1;
}

void SelectListRow(HWND list, int row, bool focus)
{
    // The desktop's list view leaves the row selected before selected
    // when the selection is set by message, even in a single-selection list.
    LVITEMW none = {};
    none.stateMask = LVIS_SELECTED;
    // Index -1 addresses all rows. The mask holds only the selection bit, so the focus stays where
    // it is until the next message moves it.
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
    LVITEMW item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = 0xFF & item.stateMask;
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    // FALSE means that a partly visible row is not enough: the list scrolls until the row shows
    // whole.
    SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
    if (focus)
        SetFocus(list);
}

void KeepSingleSelection(HWND list)
{
    if (SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) <= 1)
        return;
    const int focused = static_cast<int>(
        SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_FOCUSED, 0)));
    // Without a focused row there is nothing to prefer, and the selection stays as it is. The
    // keyboard focus is not touched.
    if (focused >= 0)
        SelectListRow(list, focused, false);
}

bool GetListRowData(HWND list, int row, LPARAM* data)
{
    if (row < 0)
        return false;
    // Only the item data is asked for, so no text buffer is needed. On failure *data keeps its old
    // value.
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return false;
    *data = item.lParam;
    return true;
}

int GetListSelectedRow(HWND list)
{
    // The search starts before the first row, so with several rows selected the topmost one is
    // returned.
    return static_cast<int>(
        SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

void MoveListOver(HWND list, const RECT* rect)
{
    RECT area = {};
    if (rect)
        area = *rect;
    else
        GetClientRect(GetParent(list), &area);
    MoveWindow(list, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

int AppendListRow(HWND list, LPARAM data)
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // The current count is the index just past the last row: 0 in an empty list, 3 after three
    // rows.
    item.iItem = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    item.pszText = const_cast<wchar_t*>(kOwnerDrawnRowText);
    item.lParam = data;
    return static_cast<int>(
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

bool IsListRowSelected(HWND list, int row)
{
    return (SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}

LRESULT SetDialogResult(HWND dialog, LRESULT result)
{
    // The dialog manager hands this value to the sender once the dialog procedure returns TRUE.
    // Set it last, since messages handled in between can overwrite it.
    SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
    return result;
}

RECT GetDialogFreeArea(HWND dialog, HWND header)
{
    RECT free = {};
    GetClientRect(dialog, &free);
    // The header handle only tells that a bar exists; its height comes from GetDlgBarHeight. With
    // a height of 24, a 240 x 268 client leaves the area from top 24 to bottom 268.
    if (header)
        free.top += GetDlgBarHeight();
    return free;
}
