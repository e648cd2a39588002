/*
 * Shows a category table as rows of a list view that this code paints itself. A row stores only an
 * entry index and a check bit, so names, colours and icons are read from the table whenever they
 * are needed. Create has to come before Fill, which appends the rows; the parent then passes the
 * list's notifications to HandleNotify, while keys arrive through the subclass procedure. Painting
 * a row also records where its parts begin, and activation compares the tap with those edges to
 * tell the parent which part was hit.
 */
#include "Dialogs/categories/CCategoryList.h"

#include <devicecompat.h>

#include "Dialogs/optbase/ListTypeAhead.h"
#include "Dialogs/optbase/OwnerDrawnList.h"
#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/CImageCache.h"
#include "core/CommaList.h"
#include "core/GuardedCall.h"
#include "core/ScreenScaling.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"

namespace {

constexpr int kFontPoints = 9;
constexpr int kTypeAheadLetters = 16;

// The key filter's state: one for every category list, as a key pressed in
// one list and released in another is still the same key.
UINT g_lastKey = 0;

// Without a brush the rectangle simply stays unpainted; the brush lives only for this one call.
void FillRectColor(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    if (brush) {
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
}

// Half of the spare room goes to each side: a 16 pixel icon in a cell 20 wide starts 2 pixels in.
// An icon larger than the cell gets a negative offset and sticks out evenly.
void DrawIconCentered(HDC dc, HICON icon, int size, const RECT& cell)
{
    const int x = cell.left + (cell.right - cell.left - size) / 2;
    const int y = cell.top + (cell.bottom - cell.top - size) / 2;
    DrawIconEx(dc, x, y, icon, size, size, 0, nullptr, DI_NORMAL);
}

} // namespace

LRESULT CCategoryList::OnContextMenu(NMHDR*)
{
    return 0;
}

LRESULT CCategoryList::OnQuery(NMHDR*)
{
    SetDialogResult(Parent(), 1);
    return 1;
}

LRESULT CCategoryList::OnFindItem(NMHDR*)
{
    return -1;
}

LRESULT CCategoryList::OnClick(NMHDR*)
{
    return 0;
}

void CCategoryList::OnLeftKey() {}

// Goes through the same path as a tap. The point (-1, -1) makes OnItemActivate report the name
// part, and in check mode the row's box is toggled; a negative row is ignored there.
void CCategoryList::OnRightKey()
{
    NMITEMACTIVATE activate = {};
    activate.iItem = GetSelectedRow();
    activate.ptAction.x = -1;
    activate.ptAction.y = -1;
    OnItemActivate(&activate);
}

HWND CCategoryList::Create(HWND parent, HINSTANCE module, int controlId, DWORD style, DWORD exStyle)
{
    m_list = CreateOwnerDrawnList(parent, module, controlId, style, L"CategoryList");
    if (!m_list)
        return nullptr;
    // The subclass gets this object's address as its data, so the object must not move while the
    // window lives.
    SetWindowSubclass(m_list, GuardedSubclassProc<ListProc, L"CCategoryList::ListProc">, 0,
                      reinterpret_cast<DWORD_PTR>(this));
    SetListExStyle(m_list, exStyle ? exStyle : kOwnerDrawnListExStyle);
    Reset();
    return m_list;
}

// Check mode is switched on before the window and table are tested, and a later call with a null
// list does not switch it off again. The table and the list are kept as plain pointers, so both
// have to outlive their use here.
int CCategoryList::Fill(CategoryTable* table, bool showSpecials, CommaList* checked)
{
    if (checked) {
        m_checked = checked;
        m_checkMode = 1;
    }
    if (!m_list || !table)
        return 0;
    m_table = table;
    m_showSpecials = showSpecials ? 1 : 0;
    // Five categories with the specials make 7 entries, with indexes 0 to 6.
    m_entryCount = table->GetCount() + (showSpecials ? 2 : 0);
    Reset();
    for (int index = 0; index < m_entryCount; ++index) {
        const CategoryInfo* entry = GetEntry(index);
        // An entry without a name gets no row, so from there on row numbers lag behind entry
        // indexes. Code that holds a row must go through its item data to reach the entry.
        const wchar_t* name = entry ? entry->GetName() : nullptr;
        if (!name || !name[0])
            continue;
        // Entry 3 is stored as 0x00003, or as 0x10003 when its name is in the checked list.
        LPARAM data = index;
        if (m_checkMode && m_checked && m_checked->Contains(name))
            data |= kCheckedBit;
        AppendListRow(m_list, data);
    }
    // Measured again now that the rows are in, as they can bring up a scroll bar.
    UpdateWidths();
    return 1;
}

void CCategoryList::Reset()
{
    ResetListColumns(m_list);
    UpdateWidths();
}

void CCategoryList::UpdateWidths()
{
    m_visibleWidth = UpdateListWidths(m_list);
    m_leftMargin = GetScaledMetrics().X(2);
    m_rightMargin = GetScaledMetrics().X(2);
}

void CCategoryList::Layout(const RECT* rect)
{
    MoveListOver(m_list, rect);
    UpdateWidths();
}

int CCategoryList::GetSelectedRow() const
{
    return GetListSelectedRow(m_list);
}

// Turns an entry index into a table position: with the specials shown, index 1 is a special entry
// and index 5 is category 3. GetEntryIcon follows the same split, so the two must change together.
CategoryInfo* CCategoryList::GetEntry(int entryIndex) const
{
    if (!m_table || entryIndex < 0)
        return nullptr;
    if (m_showSpecials) {
        if (entryIndex < 2)
            return m_table->GetSpecialEntry(entryIndex);
        return m_table->GetEntry(entryIndex - 2);
    }
    return m_table->GetEntry(entryIndex);
}

HICON CCategoryList::GetEntryIcon(int entryIndex, int pixelSize, int* sizeObtained) const
{
    // This test also covers a missing table and a negative index, so the table can be used below
    // without further checks.
    if (!GetEntry(entryIndex))
        return nullptr;
    if (m_showSpecials) {
        if (entryIndex < 2)
            return m_table->GetSpecialIcon(entryIndex, pixelSize, sizeObtained);
        return m_table->GetIcon(entryIndex - 2, pixelSize, sizeObtained);
    }
    return m_table->GetIcon(entryIndex, pixelSize, sizeObtained);
}

CategoryInfo* CCategoryList::GetRowEntry(int row, int* entryIndex) const
{
    if (row == -1) {
        row = GetSelectedRow();
        if (row < 0)
            row = 0;
    }
    LPARAM data = 0;
    if (!GetListRowData(m_list, row, &data))
        return nullptr;
    // The mask drops the check bit, so 0x10003 gives index 3. The index is handed out before the
    // entry is looked up, so the caller can receive an index together with a null entry.
    const int index = static_cast<int>(data & kEntryMask);
    if (entryIndex)
        *entryIndex = index;
    return GetEntry(index);
}

bool CCategoryList::IsRowChecked(int row) const
{
    LPARAM data = 0;
    // An entry index never exceeds 0xFFFF, so a larger value must carry the check bit: 0x10003 is
    // checked, 0x00003 is not.
    return GetListRowData(m_list, row, &data) && data > kEntryMask;
}

bool CCategoryList::SetRowChecked(int row, bool checked)
{
    LPARAM data = 0;
    if (!GetListRowData(m_list, row, &data))
        return false;
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    // The item data is replaced as a whole, so the entry index has to be carried over: unchecking
    // 0x10003 leaves 0x00003.
    item.lParam = (data & kEntryMask) | (checked ? kCheckedBit : 0);
    SendMessageW(m_list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    RedrawRow(row);
    return true;
}

// The list view reports the change with LVN_ITEMCHANGED while this call is still running. The flag
// tells HandleNotify that the change comes from here, so it does not select a row in turn.
void CCategoryList::SelectRow(int row)
{
    m_selecting = 1;
    SelectListRow(m_list, row, false);
    m_selecting = 0;
}

void CCategoryList::SelectRowAndFocus(int row)
{
    SelectRow(row);
    SetFocus(m_list);
}

void CCategoryList::RedrawRow(int row)
{
    SendMessageW(m_list, LVM_REDRAWITEMS, row, row);
}

// The category must be in the table before this is called, as the row stores the position that
// Find reports. With the specials shown, category 4 becomes entry 6.
bool CCategoryList::AddCategoryRow(const wchar_t* name, bool checked, bool select)
{
    int index = -1;
    if (!m_table || !m_table->Find(name, &index))
        return false;
    LPARAM data = index + (m_showSpecials ? 2 : 0);
    if (checked)
        data |= kCheckedBit;
    const int row = AppendListRow(m_list, data);
    if (row >= 0 && select)
        SelectRowAndFocus(row);
    UpdateWidths();
    InvalidateRect(m_list, nullptr, TRUE);
    UpdateWindow(m_list);
    return row >= 0;
}

// Compares names without regard to case and stops at the first match, since the rows below move up
// once a row is gone. It has to run while the table still holds the name.
void CCategoryList::RemoveCategoryRow(const wchar_t* name)
{
    if (!name || !name[0])
        return;
    const int rows = static_cast<int>(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        const CategoryInfo* entry = GetRowEntry(row, nullptr);
        if (entry && entry->GetName() && _wcsicmp(entry->GetName(), name) == 0) {
            RemoveRow(row);
            return;
        }
    }
}

// A row of -1, which RowOfEntry returns for an entry without a row, is ignored. The remaining rows
// keep their entry indexes; only their row numbers change.
void CCategoryList::RemoveRow(int row)
{
    if (row < 0 || !SendMessageW(m_list, LVM_DELETEITEM, row, 0))
        return;
    UpdateWidths();
    InvalidateRect(m_list, nullptr, TRUE);
    UpdateWindow(m_list);
}

int CCategoryList::RowOfEntry(int entryIndex) const
{
    const int rows = static_cast<int>(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        LPARAM data = 0;
        // The check bit is masked off so that a checked row is found as well.
        if (GetListRowData(m_list, row, &data) && (data & kEntryMask) == entryIndex)
            return row;
    }
    return -1;
}

int CCategoryList::GetCheckedNames(CommaList* list) const
{
    // Outside check mode the caller's list is left as it was; it is cleared only after this test.
    if (!list || !m_checkMode)
        return 0;
    list->Clear();
    int count = 0;
    const int rows = static_cast<int>(SendMessageW(m_list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row) {
        if (!IsRowChecked(row))
            continue;
        const CategoryInfo* entry = GetRowEntry(row, nullptr);
        if (entry && entry->GetName() && entry->GetName()[0]) {
            list->Add(entry->GetName(), false);
            ++count;
        }
    }
    return count;
}

LRESULT CCategoryList::OnItemActivate(NMITEMACTIVATE* activate)
{
    const int row = activate->iItem;
    if (row < 0)
        return 0;
    // In check mode the place of the tap does not matter: the box is toggled and the parent is not
    // told.
    if (m_checkMode) {
        SetRowChecked(row, !IsRowChecked(row));
        return 0;
    }
    if (!GetRowEntry(row, nullptr))
        return 0;
    // The edges run from left to right. With the time window at 162, the icon at 186 and the
    // swatch at 209, a tap at 190 hits the icon and one at 209 the swatch. The gap after a part
    // counts as that part, as only left edges are compared.
    const int x = activate->ptAction.x;
    Part part = kPartColor;
    if (x == -1 && activate->ptAction.y == -1)
        part = kPartName;
    else if (x < m_timeWindowLeft)
        part = kPartName;
    else if (x < m_iconLeft)
        part = kPartTimeWindow;
    else if (x < m_swatchLeft)
        part = kPartIcon;
    // Posted rather than sent, so the parent acts on it after the list view has finished with the
    // notification.
    PostMessageW(Parent(), WM_LIST_ROW_ACTIVATED, part, row);
    return 0;
}

LRESULT CCategoryList::OnKeyDown(UINT key)
{
    if (!m_table)
        return 0;
    wchar_t letters[kTypeAheadLetters + 1] = {};
    if (TypeAheadLetters(key, letters, kTypeAheadLetters + 1) <= 0)
        return 0;
    // Rows are found by their entries: a category without a name or one
    // deleted in this run has no row, so rows and table positions differ.
    int matches[kMaxTypeAheadMatches];
    int count = 0;
    // Only categories are searched, so the special entries are never jumped to. The count test
    // keeps the matches within the array of 64.
    for (int i = 0; i < m_table->GetCount() && count < kMaxTypeAheadMatches; ++i) {
        if (!NameMatchesLetters(m_table->GetName(i), letters))
            continue;
        const int row = RowOfEntry(i + (m_showSpecials ? 2 : 0));
        if (row >= 0)
            matches[count++] = row;
    }
    const int row = NextTypeAheadRow(matches, count, GetSelectedRow());
    if (row < 0)
        return 0;
    // Goes through SelectRow so that the resulting notification is not taken for a change made by
    // the user.
    SelectRow(row);
    return 1;
}

LRESULT CCategoryList::OnCustomDraw(NMLVCUSTOMDRAW* draw)
{
    const LRESULT result = DrawOwnerDrawnRows(
        m_list, draw, [this](HDC dc, int row, RECT rect) { DrawRow(dc, row, rect); });
    return SetDialogResult(Parent(), result);
}

// Lays the row out from both ends: the check box from the left, then swatch, icon and time window
// from the right, and the name in what remains. A row without an entry is not painted and leaves
// the recorded edges alone.
void CCategoryList::DrawRow(HDC dc, int row, RECT r)
{
    int entryIndex = -1;
    const CategoryInfo* entry = GetRowEntry(row, &entryIndex);
    if (!entry)
        return;
    const ScaledMetrics& m = GetScaledMetrics();
    r.right = m_visibleWidth - 1;
    const int h = r.bottom - r.top;
    const bool selected = IsListRowSelected(m_list, row);
    if (selected)
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    // The device context belongs to the list view, so the previous colour, pen, mode and font are
    // kept here and put back at the end.
    const COLORREF oldText = SetTextColor(dc, selected ? RGB(255, 255, 255) : RGB(0, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(selected ? WHITE_PEN : BLACK_PEN));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, GetSystemFontCache()->GetFont(kFontPoints, 0));

    int nameLeft = r.left + m_leftMargin;
    if (m_checkMode) {
        // A square one pixel inside the row: a row 20 high gives a cell of 18 by 18.
        const RECT cell = {r.left + m_leftMargin, r.top + 1, r.left + m_leftMargin + h - 2,
                           r.top + 1 + h - 2};
        int used = 0;
        HICON box = GetImageCache()->GetIcon(IsRowChecked(row) ? CImageCache::kIconCheckboxX
                                                               : CImageCache::kIconCheckbox,
                                             h - 1, &used);
        if (box)
            DrawIconCentered(dc, box, used > 0 ? used : h - 1, cell);
        nameLeft = cell.right + m_leftMargin;
    }

    // The colour swatch at the right edge.
    const int side = h - m.Y(2);
    // Unscaled, with a row 20 high, a right edge of 239 and a margin of 2, the side is 18 and the
    // swatch runs from 209 to 237, one pixel from the top and bottom.
    RECT swatch = {r.right - m_rightMargin - (side + m.X(10)), r.top + (h - side) / 2,
                   r.right - m_rightMargin, r.top + (h - side) / 2 + side};
    m_swatchLeft = swatch.left;
    RECT inner = swatch;
    InflateRect(&inner, -1, -1);
    // A category without a colour shows an empty dotted frame in place of the swatch.
    if (!entry->HasColor()) {
        DrawFocusRect(dc, &inner);
    } else {
        // Three nested fills, each one pixel smaller: the white rim keeps the black frame apart
        // from the highlight of a selected row.
        FillRectColor(dc, swatch, RGB(255, 255, 255));
        FillRectColor(dc, inner, RGB(0, 0, 0));
        RECT colour = inner;
        InflateRect(&colour, -1, -1);
        // A COLORREF uses the low 24 bits, so anything in the top byte is dropped.
        FillRectColor(dc, colour, entry->m_color & 0xFFFFFF);
    }

    // The icon cell left of the swatch.
    const int cellWidth = h - 1;
    // Continuing the numbers of the swatch, the cell is 19 wide and runs from 186 to 205, with 4
    // pixels before the swatch at 209.
    RECT iconCell = {swatch.left - m.X(4) - cellWidth, r.top + 1, swatch.left - m.X(4),
                     r.bottom - 1};
    m_iconLeft = iconCell.left;
    int obtained = 0;
    HICON icon = GetEntryIcon(entryIndex, h - 1, &obtained);
    if (icon) {
        DrawIconCentered(dc, icon, obtained > 0 ? obtained : h - 1, iconCell);
    } else {
        RECT frame = {iconCell.left, inner.top, iconCell.right, inner.bottom};
        DrawFocusRect(dc, &frame);
    }

    // The time-window cell left of the icon; the special entries have none.
    const bool specialRow = m_showSpecials && entryIndex < 2;
    if (!specialRow) {
        // One more pixel of distance than at the icon: with the icon cell at 186 this cell runs
        // from 162 to 181.
        RECT window = {iconCell.left - cellWidth - m.X(4) - 1, inner.top,
                       iconCell.left - m.X(4) - 1, inner.bottom};
        m_timeWindowLeft = window.left;
        int used = 0;
        HICON clock = entry->m_window.active
                          ? GetImageCache()->GetIcon(CImageCache::kIconClock, h - 1, &used)
                          : nullptr;
        if (clock)
            DrawIconCentered(dc, clock, used > 0 ? used : h - 1, window);
        else
            DrawFocusRect(dc, &window);
    } else {
        // Equal edges give the time-window part no width, and the name gets the room instead.
        m_timeWindowLeft = m_iconLeft;
    }

    RECT text = {nameLeft, r.top, m_timeWindowLeft - m.X(4), r.bottom};
    const wchar_t* name = entry->GetName();
    DrawTextW(dc, name ? name : L"", -1, &text, DT_VCENTER | DT_NOPREFIX | DT_SINGLELINE);

    SelectObject(dc, oldFont);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldPen);
    SetTextColor(dc, oldText);
}

LRESULT CCategoryList::HandleNotify(NMHDR* header)
{
    switch (header->code) {
    case kContextMenuNotify:
        return OnContextMenu(header);
    case LVN_ODFINDITEMW:
        return OnFindItem(header);
    case LVN_KEYDOWN:
        return OnKeyDown(reinterpret_cast<NMLVKEYDOWN*>(header)->wVKey);
    case LVN_ITEMACTIVATE:
        return OnItemActivate(reinterpret_cast<NMITEMACTIVATE*>(header));
    case kListQueryNotify:
        return OnQuery(header);
    case NM_CUSTOMDRAW:
        return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    case NM_CLICK:
        return OnClick(header);
    case LVN_ITEMCHANGED: {
        // Moving the focus can leave a row focused but not selected; such a row is selected here
        // so that the two stay together. While m_selecting is set the change was made by this
        // class and needs no such repair.
        RepaintRowOnSelectionChange(m_list, header);
        const int row = m_selecting ? -1 : RowFocusedWithoutSelection(header);
        if (row >= 0) {
            SelectRow(row);
            SetFocus(m_list);
        }
        return 0;
    }
    default:
        return 0;
    }
}

LRESULT CALLBACK CCategoryList::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR, DWORD_PTR data)
{
    auto* self = reinterpret_cast<CCategoryList*>(data);
    switch (message) {
    case WM_GETDLGCODE:
        // Claims the arrows, Enter and characters for the list; otherwise the dialog manager would
        // use them for moving between controls and for the default button.
        return DefSubclassProc(list, message, wParam, lParam) | DLGC_WANTARROWS | DLGC_WANTALLKEYS |
               DLGC_WANTCHARS;
    case WM_CHAR:
        // Characters are swallowed so that the list view's own search by typed text does not
        // compete with OnKeyDown.
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        UINT translated = message;
        // The translated message can differ from the one received. The Right, Enter and Left tests
        // use the translated one, while the selection step further down goes by the original.
        const bool turned = TranslateRevKey(&g_lastKey, &translated, message, wParam);
        if (translated == WM_KEYDOWN && wParam == VK_RIGHT) {
            self->OnRightKey();
            return 0;
        }
        // The action key activates the selected row as the Right key does:
        // the list view's own activation on Enter names no row.
        if (translated == WM_KEYDOWN && wParam == VK_RETURN) {
            self->OnRightKey();
            return 0;
        }
        if (translated == WM_KEYDOWN && wParam == VK_LEFT) {
            self->OnLeftKey();
            return 0;
        }
        // The message still goes on to the list view after the type-ahead.
        if (turned)
            self->OnKeyDown(static_cast<UINT>(wParam));
        const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
        if (message == WM_KEYDOWN) {
            // Runs after the default handling, since that is where the list view moves the
            // selection. The flag keeps HandleNotify from answering the changes made here.
            self->m_selecting = 1;
            KeepSingleSelection(list);
            self->m_selecting = 0;
        }
        return result;
    }
    case WM_NCDESTROY:
        // The object may outlive its window (the dialog's list) or go first;
        // either way the list no longer calls into it.
        RemoveWindowSubclass(list, GuardedSubclassProc<ListProc, L"CCategoryList::ListProc">, 0);
        // With the handle cleared, a later Fill returns 0 instead of using a window that is gone.
        self->m_list = nullptr;
        break;
    default:
        break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}
