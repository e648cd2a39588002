/*
 * Shows pairs of texts as rows of a list view and draws them itself. SetItems copies the caller's
 * records into one block and gives each row a pointer to its record, which GetItems and DrawRow
 * later follow. Create has to succeed before the list is filled. HandleNotify takes the list's
 * notifications, keeps the selection with the focus and passes drawing on to OnCustomDraw and
 * DrawRow.
 */
#include "Dialogs/optbase/CTwoLineList.h"

#include <devicecompat.h>

#include <cstring>
#include <cwchar>

#include "Dialogs/optbase/OwnerDrawnList.h"
#include "core/CFontCache.h"
#include "core/FitText.h"
#include "core/ScreenScaling.h"

namespace {

constexpr int kFontPoints = 9;

} // namespace

CTwoLineList::~CTwoLineList()
{
    if (m_items)
        LocalFree(m_items);
}

HWND CTwoLineList::Create(HWND parent, HINSTANCE module, int controlId, DWORD style, DWORD exStyle)
{
    m_list = CreateOwnerDrawnList(parent, module, controlId, style, L"");
    if (!m_list)
        return nullptr;
    SetListExStyle(m_list, exStyle ? exStyle : kOwnerDrawnListExStyle);
    Reset();
    return m_list;
}

void CTwoLineList::Reset()
{
    ResetListColumns(m_list);
    UpdateWidths();
}

void CTwoLineList::UpdateWidths()
{
    m_visibleWidth = UpdateListWidths(m_list);
}

int CTwoLineList::SetItems(const TwoLineItem* items, int count)
{
    TwoLineItem* block = nullptr;
    if (items && count > 0) {
        // The new block is made before the list is touched, so a failed allocation returns with
        // the old rows and their records still in place.
        block = static_cast<TwoLineItem*>(LocalAlloc(LMEM_FIXED, sizeof(TwoLineItem) * count));
        if (!block)
            return 0;
        std::memcpy(block, items, sizeof(TwoLineItem) * count);
    }
    // The list is reset before the old block is freed because its rows hold pointers into that
    // block.
    Reset();
    if (m_items)
        LocalFree(m_items);
    m_items = block;
    m_count = block ? count : 0;
    if (!block)
        return 0;
    for (int i = 0; i < count; ++i)
        AppendListRow(m_list, reinterpret_cast<LPARAM>(&block[i]));
    UpdateWidths();
    return 1;
}

int CTwoLineList::GetItems(TwoLineItem* out, int capacity) const
{
    if (!out || capacity <= 0)
        return 0;
    const int rows = GetCount();
    int copied = 0;
    for (int row = 0; row < rows && copied < capacity; ++row) {
        const TwoLineItem* item = GetRowItem(row);
        // Rows without data are skipped and the output stays packed, so the result can be smaller
        // than the row count.
        if (item)
            std::memcpy(&out[copied++], item, sizeof(TwoLineItem));
    }
    return copied;
}

int CTwoLineList::GetCount() const
{
    return static_cast<int>(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0));
}

const TwoLineItem* CTwoLineList::GetRowItem(int row) const
{
    if (row == -1) {
        row = GetListSelectedRow(m_list);
        if (row < 0)
            row = 0;
    }
    LPARAM data = 0;
    if (!GetListRowData(m_list, row, &data))
        return nullptr;
    return reinterpret_cast<const TwoLineItem*>(data);
}

void CTwoLineList::DeleteSelectedRow()
{
    const int row = GetListSelectedRow(m_list);
    if (row < 0)
        return;
    // Only the row goes. Its record stays in the block until the next SetItems or the destructor,
    // and the other rows' pointers remain valid. GetCount asks the list view, so it reflects the
    // deletion.
    SendMessageW(m_list, LVM_DELETEITEM, row, 0);
    UpdateWidths();
    InvalidateRect(m_list, nullptr, TRUE);
    UpdateWindow(m_list);
}

void CTwoLineList::SelectRow(int row)
{
    // Changing the selection makes the list view send LVN_ITEMCHANGED before the call returns. The
    // flag has HandleNotify ignore that notification, which could otherwise select again from
    // inside this call.
    m_selecting = 1;
    SelectListRow(m_list, row, false);
    m_selecting = 0;
}

void CTwoLineList::SelectRowAndFocus(int row)
{
    SelectRow(row);
    SetFocus(m_list);
}

void CTwoLineList::Layout(const RECT* rect)
{
    MoveListOver(m_list, rect);
    UpdateWidths();
}

LRESULT CTwoLineList::HandleNotify(NMHDR* header)
{
    switch (header->code) {
    case LVN_ITEMCHANGED: {
        // When the focus has moved to a row that is not selected, the selection is brought along.
        const int row = m_selecting ? -1 : RowFocusedWithoutSelection(header);
        if (row >= 0) {
            SelectRow(row);
            SetFocus(m_list);
        }
        return 0;
    }
    case kListQueryNotify:
        return 1;
    case NM_CUSTOMDRAW:
        return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    default:
        return 0;
    }
}

LRESULT CTwoLineList::OnCustomDraw(NMLVCUSTOMDRAW* draw)
{
    const LRESULT result = DrawOwnerDrawnRows(
        m_list, draw, [this](HDC dc, int row, RECT rect) { DrawRow(dc, row, rect); });
    // A dialog procedure cannot simply return a notification's result, so the drawing answer goes
    // to the parent through SetDialogResult.
    return SetDialogResult(GetParent(m_list), result);
}

void CTwoLineList::DrawRow(HDC dc, int row, RECT r)
{
    HGDIOBJ oldFont = SelectObject(dc, GetUserFontCache()->GetFont(kFontPoints, 0));
    const TwoLineItem* item = row >= 0 ? GetRowItem(row) : nullptr;
    if (!item) {
        // The font was selected before the row was looked up, so this early exit has to put the
        // old one back too.
        SelectObject(dc, oldFont);
        return;
    }
    const ScaledMetrics& m = GetScaledMetrics();
    r.right = m_visibleWidth - 1;
    const bool selected = IsListRowSelected(m_list, row);
    if (selected)
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    const COLORREF oldText = SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(selected ? WHITE_PEN : BLACK_PEN));
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    // With a visible width of 240 and a left edge of 0, right is 239 and half is 120. If m.X
    // leaves its numbers unscaled, the first text spans 2 to 121 and the second 125 to 239.
    const int half = static_cast<int>((r.right - r.left + 1) * 0.5);
    RECT first = {r.left + m.X(1) + 1, r.top, r.left + half + m.X(1), r.bottom};
    DrawFittedText(dc, item->first, first, DT_VCENTER);

    RECT second = {first.right + m.X(4), r.top, r.right, r.bottom};
    DrawFittedText(dc, item->second, second, DT_RIGHT | DT_VCENTER);

    // The device context is handed back with its earlier mode, pen, colour and font, so one row's
    // selected look does not carry over to the next.
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldPen);
    SetTextColor(dc, oldText);
    SelectObject(dc, oldFont);
}
