/*
 * Builds and runs a list view whose rows the program draws itself: each item carries a SettingsRow
 * pointer in its lParam, and its text is only a placeholder. CreateOptionList makes and subclasses
 * the window, then FillOptionList inserts the rows and has them measured. Key presses come in
 * through OptionListProc and activations through OnNotify; both can reach OnRowKey, which steps
 * the value or posts a message to the parent. m_rowCount bounds the row lookups, so it must change
 * together with the items. The rows are borrowed and have to live as long as their items.
 */
#include "Dialogs/optbase/CSettingsList.h"

#include <devicecompat.h>

#include "Dialogs/optbase/OwnerDrawnList.h"
#include "core/CFontCache.h"
#include "core/GuardedCall.h"
#include "core/ScreenScaling.h"
#include "settings/SettingItem.h"

namespace {

// 103 blanks and a dot: the platform draws the selection across the whole
// row for it; what the row shows is drawn by custom draw.
constexpr int kPlaceholderBlanks = 103;

const wchar_t* Placeholder()
{
    // Room for the blanks, the dot and the terminator; the first call fills it and later calls
    // find it filled.
    static wchar_t text[kPlaceholderBlanks + 2] = {};
    if (!text[0]) {
        for (int i = 0; i < kPlaceholderBlanks; ++i)
            text[i] = L' ';
        text[kPlaceholderBlanks] = L'.';
        text[kPlaceholderBlanks + 1] = 0;
    }
    return text;
}

int ScaleX(int n)
{
    return ScaleForDpi(n, ScreenDpiX());
}

constexpr int kMaxOldColumns = 10;

} // namespace

// The list only borrows the cache's fonts and does not delete them.
CSettingsList::CSettingsList()
{
    CFontCache* fonts = GetSystemFontCache();
    m_font = fonts->GetFont(9, 0);
    m_boldFont = fonts->GetFont(9, 1);
    m_leftMargin = ScaleX(2);
    m_rightMargin = ScaleX(2);
}

HWND CreateOptionList(CSettingsList* list, HWND parent, HINSTANCE instance, UINT id, DWORD style,
                      DWORD listExStyle)
{
    if (!list)
        return nullptr;
    RECT client = {};
    GetClientRect(parent, &client);
    HWND window =
        CreateWindowExW(0, WC_LISTVIEWW, L"OptionList", style ? style : kOptionListStyle, 0, 0,
                        client.right - client.left, client.bottom - client.top, parent,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance, nullptr);
    if (!window)
        return nullptr;
    // Set before Reset, which does nothing without a window handle.
    list->m_hwnd = window;
    HFONT font = list->m_font ? list->m_font : GetSystemFontCache()->GetFont(9, 0);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The subclass keeps the address of list, so the object must not move or go away while the
    // window lives.
    SetWindowSubclass(window, GuardedSubclassProc<OptionListProc, L"OptionListProc">, 0,
                      reinterpret_cast<DWORD_PTR>(list));
    ListView_SetExtendedListViewStyle(window, listExStyle ? listExStyle : kOptionListExStyle);
    list->Reset();
    return window;
}

int FillOptionList(CSettingsList* list, SettingsRowArray* rows)
{
    if (!list)
        return 0;
    list->m_rowCount = 0;
    if (!list->m_hwnd || !rows)
        return 0;
    list->m_rows = rows;
    int count = rows->GetCount();
    list->Reset();
    for (int i = 0; i < count; ++i) {
        SettingsRow* row = rows->GetAt(i);
        // A null or refused row leaves no hole: items are numbered by m_rowCount, so list indexes
        // can fall behind those of the array.
        if (row && list->InsertListItem(list->m_rowCount, row))
            ++list->m_rowCount;
    }
    // The row height is known only once an item exists. A row 20 high, with ScaleX(1) = 1,
    // reserves 21 pixels for the chevron.
    RECT item = {};
    if (list->m_rowCount > 0 && ListView_GetItemRect(list->m_hwnd, 0, &item, LVIR_BOUNDS))
        list->m_chevronReserve = ScaleX(1) + (item.bottom - item.top);
    list->MeasureRows();
    return 1;
}

// Leaves m_rowCount alone; the caller raises it on success.
bool CSettingsList::InsertListItem(int index, SettingsRow* row)
{
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(Placeholder());
    item.lParam = reinterpret_cast<LPARAM>(row);
    return ListView_InsertItem(m_hwnd, &item) >= 0;
}

// Does not clear m_rowCount. FillOptionList zeroes it first, so that UpdateWidths does not allow
// for a scroll bar the emptied list no longer has.
void CSettingsList::Reset()
{
    if (!m_hwnd)
        return;
    ListView_DeleteAllItems(m_hwnd);
    // The remaining columns move up as the first is deleted, so index 0 is asked for again until
    // that fails; kMaxOldColumns bounds the loop.
    for (int i = 0; i < kMaxOldColumns && ListView_DeleteColumn(m_hwnd, 0); ++i) {
    }
    InsertColumn();
    UpdateWidths();
}

void CSettingsList::InsertColumn()
{
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    column.fmt = LVCFMT_LEFT;
    // A provisional width; UpdateWidths sets the real one.
    column.cx = 10;
    ListView_InsertColumn(m_hwnd, 0, &column);
}

void CSettingsList::UpdateWidths()
{
    int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    m_usableWidth = screenWidth;
    if (m_hwnd && ListView_GetCountPerPage(m_hwnd) < m_rowCount)
        m_usableWidth -= GetSystemMetrics(SM_CXVSCROLL);
    if (m_hwnd) {
        // The device's list spans the screen and has no horizontal scroll bar
        // (its style 0x10000000); here a dialog may have a frame, and the
        // desktop's list scrolls sideways when the column is wider than the
        // list. So the rows end at the list's own right edge, and the column,
        // whose highlight the rows draw themselves, is just as wide.
        RECT client = {};
        GetClientRect(m_hwnd, &client);
        // A client width of 0 must not shrink the rows to nothing, so the width taken from the
        // screen then stands.
        if (client.right > 0 && client.right < m_usableWidth)
            m_usableWidth = client.right;
        ListView_SetColumnWidth(m_hwnd, 0, client.right > 0 ? client.right : screenWidth);
    }
    m_leftMargin = ScaleX(2);
    m_rightMargin = ScaleX(2);
}

void CSettingsList::MeasureRows()
{
    if (!m_hwnd)
        return;
    // Rows come and go with a vertical scroll bar, which narrows the list:
    // widths taken before would run the rows under the bar.
    UpdateWidths();
    RECT client = {};
    GetClientRect(m_hwnd, &client);
    // Label and value share what the margins and the 8 px gap leave: 240 - 2 - 2 - 8 = 228 with
    // unscaled sizes.
    int available = (client.right - client.left) - m_leftMargin - m_rightMargin - ScaleX(8);
    HDC dc = GetDC(m_hwnd);
    if (!dc)
        return;
    for (int i = 0; i < m_rowCount; ++i) {
        SettingsRow* row = GetRowAt(i);
        // Other rows keep the inPlace and valueWidth they had.
        if (!row || row->kind != kRowOption || !row->setting)
            continue;
        const SettingItem* setting = row->setting;
        bool always = setting->AlwaysShowsValue();
        bool fits = setting->ShowsValueWhenFits();
        SettingTextMetrics metrics = {};
        if (always || fits)
            setting->MeasureTexts(dc, m_font, m_boldFont, &metrics);
        RowMeasure measure = MeasureRowRule(always, fits, metrics.widestChoicePixels,
                                            metrics.labelPixels, available);
        row->inPlace = measure.inPlace;
        row->valueWidth = measure.valueWidth;
    }
    ReleaseDC(m_hwnd, dc);
}

int CSettingsList::InsertRow(SettingsRow* row, BOOL atEnd)
{
    if (!row || !m_hwnd)
        return 0;
    if (!InsertListItem(atEnd ? m_rowCount : 0, row))
        return 0;
    // Raised before measuring, or GetRowAt would refuse the last row.
    ++m_rowCount;
    MeasureRows();
    return 1;
}

// Deletes the first match only, and only the list item: the row object and m_rows stay as they
// are.
int CSettingsList::RemoveRowById(DWORD id)
{
    for (int i = 0; i < m_rowCount; ++i) {
        SettingsRow* row = GetRowAt(i);
        if (row && row->id == id && ListView_DeleteItem(m_hwnd, i)) {
            --m_rowCount;
            return 1;
        }
    }
    return 0;
}

// The index must name a row, because ListView_SetItemState takes -1 to mean all items.
void CSettingsList::SelectRow(int index)
{
    if (!m_hwnd)
        return;
    UINT state = LVIS_SELECTED | LVIS_FOCUSED;
    // While the platform moves the selection the old row is briefly focused
    // and not selected; that is no tap to answer.
    m_selecting = true;
    // The list view sends LVN_ITEMCHANGED during this call, so OnNotify sees m_selecting set and
    // does not select the row again.
    ListView_SetItemState(m_hwnd, index, state, state);
    m_selecting = false;
    ListView_EnsureVisible(m_hwnd, index, FALSE);
}

int CSettingsList::SelectRowAndFocus(int index)
{
    SelectRow(index);
    if (m_hwnd)
        SetFocus(m_hwnd);
    return index;
}

int CSettingsList::GetSelectedIndex() const
{
    if (!m_hwnd)
        return -1;
    return ListView_GetNextItem(m_hwnd, -1, LVNI_SELECTED);
}

// Turns a list index into its row through the item's lParam; null without a window, for an index
// out of range, or when the item cannot be read.
SettingsRow* CSettingsList::GetRowAt(int index) const
{
    if (!m_hwnd || index < 0 || index >= m_rowCount)
        return nullptr;
    LVITEMW item = {};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!ListView_GetItem(m_hwnd, &item))
        return nullptr;
    return reinterpret_cast<SettingsRow*>(item.lParam);
}

SettingsRow* CSettingsList::GetSelectedRow() const
{
    return GetRowAt(GetSelectedIndex());
}

SettingItem* CSettingsList::GetSettingAt(int index) const
{
    SettingsRow* row = GetRowAt(index);
    return row ? row->setting : nullptr;
}

void CSettingsList::RedrawRow(int index)
{
    if (!m_hwnd)
        return;
    if (index < 0)
        index = GetSelectedIndex();
    if (index < 0)
        return;
    ListView_RedrawItems(m_hwnd, index, index);
    // The platform only marks the row; its content is ours, drawn on paint.
    RECT item = {};
    if (ListView_GetItemRect(m_hwnd, index, &item, LVIR_BOUNDS))
        InvalidateRect(m_hwnd, &item, TRUE);
}

void CSettingsList::RedrawAll()
{
    if (!m_hwnd || m_rowCount <= 0)
        return;
    ListView_RedrawItems(m_hwnd, 0, m_rowCount - 1);
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

// The target is the final position, since the item is deleted before it is inserted: with rows A B
// C D E, moving 1 to 3 gives A C D B E.
int CSettingsList::MoveRow(int from, int to)
{
    if (!m_hwnd || from < 0 || from >= m_rowCount || to < 0 || to >= m_rowCount)
        return 0;
    wchar_t text[256] = {};
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = from;
    item.pszText = text;
    item.cchTextMax = 256;
    if (!ListView_GetItem(m_hwnd, &item))
        return 0;
    ListView_DeleteItem(m_hwnd, from);
    item.iItem = to;
    item.pszText = text;
    int at = ListView_InsertItem(m_hwnd, &item);
    // The item is already gone from its old place, so the count has to follow.
    if (at < 0) {
        --m_rowCount;
        return 0;
    }
    // The new item gets the text and lParam but no state, so the selection is set anew.
    SelectRow(at);
    return 1;
}

// A negative index means the selected row. From row 0 the target is -1, which MoveRow refuses, so
// the move does not wrap.
int CSettingsList::MoveRowUp(int index)
{
    if (index < 0)
        index = GetSelectedIndex();
    return MoveRow(index, index - 1);
}

int CSettingsList::MoveRowDown(int index)
{
    if (index < 0)
        index = GetSelectedIndex();
    return MoveRow(index, index + 1);
}

int CSettingsList::MoveRowToTop(int index)
{
    if (index < 0)
        index = GetSelectedIndex();
    return MoveRow(index, 0);
}

int CSettingsList::MoveRowToEnd(int index)
{
    if (index < 0)
        index = GetSelectedIndex();
    return MoveRow(index, m_rowCount - 1);
}

void CSettingsList::SetFontSize(int pointSize)
{
    CFontCache* fonts = GetSystemFontCache();
    HFONT regular = fonts->GetFont(pointSize, 0);
    HFONT bold = fonts->GetFont(pointSize, 1);
    // Both fonts or neither, so that label and value keep one size.
    if (!regular || !bold)
        return;
    m_font = regular;
    m_boldFont = bold;
    if (!m_hwnd)
        return;
    SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    // The new font can change the row height, and the chevron reserve follows from it.
    RECT item = {};
    if (m_rowCount > 0 && ListView_GetItemRect(m_hwnd, 0, &item, LVIR_BOUNDS))
        m_chevronReserve = ScaleX(1) + (item.bottom - item.top);
    MeasureRows();
}

int CSettingsList::Resize(const RECT* rect)
{
    if (!m_hwnd)
        return 0;
    RECT area = {};
    if (rect)
        area = *rect;
    else
        GetClientRect(GetParent(m_hwnd), &area);
    MoveWindow(m_hwnd, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    // Comes after the move, because MeasureRows reads the new client width.
    MeasureRows();
    UpdateWidths();
    return 0;
}

// Posted, not sent: the parent may empty or destroy the list in answer, which must not happen
// while a list handler is still running.
void CSettingsList::PostToParent(UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (m_hwnd)
        PostMessageW(GetParent(m_hwnd), message, wParam, lParam);
}

void CSettingsList::OnRowKey(int index, UINT key)
{
    SettingsRow* row = GetRowAt(index);
    // The cases below use row unchecked and so rely on DecideRowKey answering None for a null row.
    switch (DecideRowKey(row, key)) {
    case RowKeyAction::Activate:
        PostToParent(WM_OPTION_ACTIVATE, row->id, index);
        break;
    case RowKeyAction::StepNext:
        row->setting->SelectNextChoice();
        RedrawRow(index);
        PostToParent(WM_OPTION_CHANGED, row->id, index);
        break;
    case RowKeyAction::StepPrevious:
        row->setting->SelectPreviousChoice();
        RedrawRow(index);
        PostToParent(WM_OPTION_CHANGED, row->id, index);
        break;
    case RowKeyAction::None:
        break;
    }
}

// Passes Left on only when it steps the value. StepValueForward passes Right on whatever the
// decision, so Right can also activate a row.
void CSettingsList::StepValueBack()
{
    int index = GetSelectedIndex();
    SettingsRow* row = GetRowAt(index);
    if (DecideRowKey(row, VK_LEFT) == RowKeyAction::StepPrevious)
        OnRowKey(index, VK_LEFT);
}

void CSettingsList::StepValueForward()
{
    OnRowKey(GetSelectedIndex(), VK_RIGHT);
}

// The answer -1 means not handled and lets the key go on to the list view's own procedure; any
// other answer ends it.
LRESULT CSettingsList::HandleKeyDown(UINT key)
{
    int selected = GetSelectedIndex();
    switch (key) {
    case VK_LEFT:
        StepValueBack();
        return 0;
    case VK_RIGHT:
        StepValueForward();
        return 0;
    case VK_UP:
        // Up on the first of five rows selects row 4; elsewhere the list view moves the selection
        // itself.
        if (m_rowCount > 0 && selected == 0) {
            SelectRowAndFocus(m_rowCount - 1);
            return 0;
        }
        break;
    case VK_DOWN:
        if (m_rowCount > 0 && selected == m_rowCount - 1) {
            SelectRowAndFocus(0);
            return 0;
        }
        break;
    case VK_RETURN:
        // The desktop's list view does not turn Enter into an activation as
        // the device's does; the action key activates the row here.
        if (selected >= 0)
            OnRowKey(selected, 0);
        return 0;
    default:
        break;
    }
    return -1;
}

LRESULT CALLBACK OptionListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR data)
{
    auto* list = reinterpret_cast<CSettingsList*>(data);
    switch (message) {
    // Without these flags the dialog's keyboard handling would take the arrows and Enter before
    // the list saw them.
    case WM_GETDLGCODE:
        return DefSubclassProc(window, message, wParam, lParam) | DLGC_WANTARROWS |
               DLGC_WANTALLKEYS | DLGC_WANTCHARS;
    case WM_KEYDOWN: {
        LRESULT handled = list->HandleKeyDown(static_cast<UINT>(wParam));
        if (handled != -1)
            return handled;
        break;
    }
    case WM_CHAR: {
        auto ch = static_cast<wchar_t>(wParam);
        // Printable characters stop here even when the row takes none, which keeps the list view
        // from searching its placeholder texts.
        if (ch >= 0x20 && ch != 0x7F) {
            int index = list->GetSelectedIndex();
            if (RowTakesChar(list->GetRowAt(index))) {
                SettingsRow* row = list->GetRowAt(index);
                // Row 2 and the letter A (0x41) give 0x00410002.
                list->PostToParent(WM_OPTION_CHAR, row->id,
                                   MAKELPARAM(static_cast<WORD>(index), ch));
            }
            return 0;
        }
        break;
    }
    case WM_NCDESTROY:
        // The object may outlive its window (a page shown again).
        RemoveWindowSubclass(window, GuardedSubclassProc<OptionListProc, L"OptionListProc">, 0);
        // With the handle null, the methods that need a window return early until CreateOptionList
        // supplies a new one.
        list->m_hwnd = nullptr;
        list->m_rowCount = 0;
        return DefSubclassProc(window, message, wParam, lParam);
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CSettingsList::OnNotify(NMHDR* header)
{
    if (!header)
        return 0;
    HWND dialog = m_hwnd ? GetParent(m_hwnd) : nullptr;
    // Notification codes are negative numbers held in an unsigned field; the cast lets them match
    // cases such as -50.
    switch (static_cast<int>(header->code)) {
    case static_cast<int>(NM_CUSTOMDRAW):
        return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    case static_cast<int>(LVN_ITEMACTIVATE): {
        auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
        int index = activate->iItem >= 0 ? activate->iItem : GetSelectedIndex();
        OnRowKey(index, 0);
        return 0;
    }
    case static_cast<int>(LVN_ITEMCHANGED): {
        auto* changed = reinterpret_cast<NMLISTVIEW*>(header);
        RepaintRowOnSelectionChange(m_hwnd, header);
        // Selects a row that has just gained the focus without being selected; m_selecting keeps
        // changes made by SelectRow out.
        if (!m_selecting && (changed->uChanged & LVIF_STATE) &&
            (changed->uNewState & LVIS_FOCUSED) && !(changed->uNewState & LVIS_SELECTED) &&
            !(changed->uOldState & LVIS_FOCUSED) && changed->iItem >= 0)
            SelectRowAndFocus(changed->iItem);
        return 0;
    }
    case static_cast<int>(LVN_ODFINDITEMW):
        // A dialog procedure's plain return value does not reach the control, so the answer also
        // goes into DWLP_MSGRESULT. Here -1 reports no match.
        if (dialog)
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, -1);
        return -1;
    case -50:
        // The device's lists send it; the answer 1 keeps their own handling out.
        if (dialog)
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
        return 1;
    default:
        return 0;
    }
}
