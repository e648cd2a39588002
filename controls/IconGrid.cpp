/*
 * Shows a grid of icons above a caption strip and lets the user pick one by arrow keys, keypad or
 * pen. Setup comes first: it takes the items, works out the size the window needs and finds the
 * starting cell. Layout then places the cells when the window is sized or moved, or at the latest
 * on the first paint. Keys, pen, painting and GetSelectedValue all work on the same selected
 * index. The parent learns of a confirmed choice by a posted WM_COMMAND, with SELECTION_CONFIRMED
 * from the keys and IDOK from the pen.
 */
#include "controls/IconGrid.h"

#include <devicecompat.h>

#include "controls/SelectorMessages.h"
#include "core/CFontCache.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/ScreenScaling.h"

// Works out the cell an arrow key leads to without touching any window; other keys return the cell
// unchanged. Left and right run through all cells and wrap at both ends. Without byRows, up and
// down do the same.
int IconGridMove(int selected, int count, int columns, UINT key, bool byRows)
{
    const int n = count;
    const int c = columns > 0 ? columns : 1;
    if (n <= 0)
        return 0;
    // Rounded up, so a partly filled last row counts: 10 items in 4 columns make 3 rows.
    const int rows = (n + c - 1) / c;
    const int row = selected / c;
    const int column = selected % c;
    const int previous = selected > 0 ? selected - 1 : n - 1;
    const int next = selected < n - 1 ? selected + 1 : 0;
    switch (key) {
    case VK_LEFT:
        return previous;
    case VK_RIGHT:
        return next;
    case VK_UP: {
        // With a single row there is nothing above, so up acts as left.
        if (!byRows || n <= c)
            return previous;
        if (row > 0)
            return selected - c;
        // From the first row to the last row, one column to the left.
        const int target = column > 0 ? column - 1 : c - 1;
        int cell = (rows - 1) * c + target;
        // The last row may be short, in which case the cell above is taken. With 10 items in 4
        // columns, up from cell 2 gives 2 * 4 + 1 = 9, while up from cell 3 gives 10, which does
        // not exist, and so 6.
        if (cell >= n)
            cell -= c;
        return cell >= 0 && cell < n ? cell : 0;
    }
    case VK_DOWN: {
        if (!byRows)
            return next;
        // With 10 items in 4 columns, down from 5 gives 9; from 6 it goes to the top of the next
        // column, 3, and from 7 back to 0.
        if (selected + c < n)
            return selected + c;
        // From the bottom of a column to the top of the next one.
        const int target = column < c - 1 ? column + 1 : 0;
        return target < n ? target : 0;
    }
    default:
        return selected;
    }
}

IconGrid::IconGrid() = default;

void IconGrid::Setup(HWND measureWindow, int count, const IconGridItem* items, int selectedValue,
                     int iconSize, int columns, SIZE* size, HIMAGELIST background)
{
    // Sixteen cells at most: more items would have no cell to go to.
    m_count = items ? (count < 0 ? 0 : count > kMaxItems ? kMaxItems : count) : 0;
    // Only the pointer is kept, so the caller's array has to outlive the control's use of it.
    m_items = items;
    m_columns = columns > 0 ? columns : 1;
    // As many rows as the arrow keys move through.
    m_rows = (m_count + m_columns - 1) / m_columns;
    m_iconSize = iconSize;
    m_background = background;
    m_initialValue = selectedValue;
    m_gap = GetScaledMetrics().X(6);
    m_inset = GetScaledMetrics().X(3);
    m_captionFont = GetSystemFontCache()->GetFont(9, 0);
    // Stays 0 when no DC can be had or the measuring fails, and the caption then has no height.
    m_textHeight = 0;
    if (HDC dc = GetDC(measureWindow)) {
        SIZE extent = {};
        if (TextExtentWithFont(dc, L"Tj", &extent, m_captionFont))
            m_textHeight = extent.cy;
        ReleaseDC(measureWindow, dc);
    }
    // The strip is 1.6 times the text height, rounded down: 10 gives 16, 11 gives 17.
    m_captionHeight = m_textHeight * 160 / 100;
    // With 32-pixel icons, inset 3 and gap 6 a cell is 38; 4 columns are then 6 + 4 * 44 = 182
    // wide, and 3 rows 6 + 3 * 44 = 138 high plus the caption.
    const int cell = m_iconSize + 2 * m_inset;
    m_width = m_gap + m_columns * (cell + m_gap);
    m_height = m_gap + m_rows * (cell + m_gap) + m_captionHeight;
    m_controlRect = {0, 0, m_width - 1, m_height - 1};
    // The first item with the wanted value wins; when none has it, the first cell is selected.
    m_selected = 0;
    for (int k = 0; k < m_count; ++k) {
        if (m_items[k].value == selectedValue) {
            m_selected = k;
            break;
        }
    }
    // Cells placed for an earlier set of items no longer fit, so the next paint places them again.
    m_laidOut = false;
    if (size)
        *size = {m_width, m_height};
}

HWND IconGrid::Create(DWORD style, DWORD exStyle, int x, int y, int width, int height, HWND parent,
                      UINT id, HINSTANCE instance)
{
    if (!CreateWnd(L"TvlIconSelect", L"", style, exStyle, x, y, width, height, parent, id, instance,
                   0, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))))
        return nullptr;
    return m_hwnd;
}

// With no items there is nothing selected, and the value given to Setup comes back.
int IconGrid::GetSelectedValue() const
{
    return m_selected >= 0 && m_selected < m_count ? m_items[m_selected].value : m_initialValue;
}

void IconGrid::Layout()
{
    const int cell = m_iconSize + 2 * m_inset;
    for (int k = 0; k < m_count; ++k) {
        const int column = k % m_columns;
        const int row = k / m_columns;
        // The right and bottom edges are exclusive: with cell 38 and gap 6, column 0 covers 6 to
        // 44 and column 1 covers 50 to 88.
        m_cells[k] = {m_gap + column * (cell + m_gap), m_gap + row * (cell + m_gap),
                      (column + 1) * (cell + m_gap), (row + 1) * (cell + m_gap)};
    }
    GetClientRect(m_hwnd, &m_captionRect);
    m_captionRect.top = m_captionRect.bottom - m_captionHeight;
    m_laidOut = true;
}

// Gives -1 for the gaps, the caption and cells without an item. It reads the rectangles Layout has
// set.
int IconGrid::CellAt(int x, int y) const
{
    const POINT pt = {x, y};
    for (int k = 0; k < m_count; ++k) {
        if (PtInRect(&m_cells[k], pt))
            return k;
    }
    return -1;
}

void IconGrid::PostConfirmation()
{
    PostMessageW(GetParent(m_hwnd), WM_COMMAND,
                 MAKEWPARAM(GetDlgCtrlID(m_hwnd), SELECTION_CONFIRMED),
                 reinterpret_cast<LPARAM>(m_hwnd));
}

// Draws the icon at its own size, centred in the cell, so an icon of another size is not
// stretched.
void IconGrid::PaintIcon(HDC dc, int k)
{
    HICON icon = m_items[k].icon;
    if (!icon)
        return;
    ICONINFO info = {};
    int width = m_iconSize, height = m_iconSize;
    if (GetIconInfo(icon, &info)) {
        BITMAP bitmap = {};
        if (info.hbmColor && GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap)) {
            width = bitmap.bmWidth;
            height = bitmap.bmHeight;
        } else if (info.hbmMask && GetObjectW(info.hbmMask, sizeof(bitmap), &bitmap)) {
            width = bitmap.bmWidth;
            // An icon without a colour bitmap keeps its two masks one above the other in a single
            // bitmap, so the icon is half as high.
            height = bitmap.bmHeight / 2;
        }
        // GetIconInfo creates both bitmaps for the caller; left undeleted, they would pile up with
        // each paint.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        if (info.hbmMask)
            DeleteObject(info.hbmMask);
    }
    const RECT& cell = m_cells[k];
    const int x = cell.left + (cell.right - cell.left - width) / 2;
    const int y = cell.top + (cell.bottom - cell.top - height) / 2;
    DrawIconEx(dc, x, y, icon, width, height, 0, nullptr, DI_NORMAL);
}

void IconGrid::OnPaint(CMemoryDC& dc, PAINTSTRUCT&)
{
    if (!m_laidOut)
        Layout();
    RECT client;
    GetClientRect(m_hwnd, &client);
    CMemoryDC* buffer = dc.CreateBuffer(client.right, client.bottom);
    if (!buffer)
        return;
    HDC target = buffer->GetDC();
    if (m_background) {
        TileImageList(target, client, m_background, 0);
        FillRectInclusive(target, m_captionRect, GetSysColorBrush(COLOR_ACTIVECAPTION));
    } else {
        FillRect(target, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // The highlight has to be filled before the icons, or it would cover the selected one.
    if (m_selected >= 0 && m_selected < m_count)
        FillRect(target, &m_cells[m_selected], GetSysColorBrush(COLOR_HIGHLIGHT));
    for (int k = 0; k < m_count; ++k)
        PaintIcon(target, k);

    const int top = m_captionRect.top;
    DrawLineWithPen(target, m_captionRect.left, top, m_captionRect.right, top, PS_SOLID, 1,
                    RGB(0, 0, 0));
    // A second line keeps the separator visible where one scaled pixel is more than one real
    // pixel.
    if (GetScaledMetrics().Y(1) > 1)
        DrawLineWithPen(target, m_captionRect.left, top + 1, m_captionRect.right, top + 1, PS_SOLID,
                        1, RGB(0, 0, 0));
    if (m_selected >= 0 && m_selected < m_count && m_items[m_selected].label)
        DrawTextStyled(target, m_items[m_selected].label, -1, &m_captionRect,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, m_captionFont,
                       GetSysColor(COLOR_CAPTIONTEXT), CLR_INVALID, TRANSPARENT, true, nullptr);
    dc.Blit(0, 0);
}

void IconGrid::OnMessage(UINT message, WPARAM, LPARAM)
{
    // OnKeyUp posts this message to the control itself, so the parent is told only after the key
    // has been dealt with.
    if (message == WM_SELECTOR_CONFIRM) {
        PostConfirmation();
        SetHandled(0);
    }
}

void IconGrid::OnSize(UINT, int, int)
{
    Layout();
}

void IconGrid::OnMove(int, int, int, int)
{
    Layout();
}

void IconGrid::OnGetDlgCode(LPARAM, WPARAM)
{
    // Claims the keys the dialog manager would otherwise use for moving the focus or pressing the
    // default button.
    SetHandled(DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_DEFPUSHBUTTON |
               DLGC_WANTCHARS);
}

void IconGrid::OnKeyDown(UINT virtualKey, LPARAM)
{
    const bool byRows = QueryKeyState(virtualKey) != 0;
    const int moved = IconGridMove(m_selected, m_count, m_columns, virtualKey, byRows);
    // Repaints only when the selection moved, but the key counts as handled either way.
    if (moved != m_selected) {
        m_selected = moved;
        InvalidateRect(m_hwnd, nullptr, FALSE);
    }
    SetHandled(1);
}

void IconGrid::OnKeyUp(UINT virtualKey, LPARAM)
{
    int picked = -1;
    // Keys follow the rows of a phone keypad: 1 to 9 pick cells 0 to 8, star 9, zero 10 and hash
    // 11. Later cells can be reached by arrow keys or pen only.
    if (virtualKey >= '1' && virtualKey <= '9')
        picked = static_cast<int>(virtualKey - '1');
    else if (virtualKey == VK_STAR)
        picked = 9;
    else if (virtualKey == '0')
        picked = 10;
    else if (virtualKey == VK_HASH)
        picked = 11;

    if (picked >= 0) {
        // A key for a cell beyond the last item is ignored.
        if (picked < m_count) {
            m_selected = picked;
            InvalidateRect(m_hwnd, nullptr, FALSE);
            // Paints the new selection before the confirmation is handled, so the user sees what
            // was picked even if the parent closes at once.
            UpdateWindow(m_hwnd);
            PostMessageW(m_hwnd, WM_SELECTOR_CONFIRM, 0, 0);
        }
    } else if (virtualKey == VK_RETURN) {
        PostConfirmation();
        SetHandled(0);
    }
}

// Touching a cell only selects it; the choice is confirmed in OnPenUp.
void IconGrid::OnPenDown(UINT, int x, int y, int, int)
{
    const int cell = CellAt(x, y);
    if (cell < 0)
        return;
    m_selected = cell;
    InvalidateRect(m_hwnd, nullptr, FALSE);
    SetHandled(1);
}

void IconGrid::OnPenUp(UINT, int x, int y, int, int)
{
    const int cell = CellAt(x, y);
    if (cell < 0)
        return;
    // Confirms only when the pen is lifted on the cell that is selected. Sliding off before
    // lifting keeps the selection and leaves the parent alone.
    if (cell == m_selected)
        PostMessageW(GetParent(m_hwnd), WM_COMMAND, IDOK, 0);
    SetHandled(1);
}
