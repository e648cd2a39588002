/*
 * Lets the user pick an icon file from a grid and hands its path back to the caller. The grid is a
 * report list view in which each cell stands for the file at column + row * columns. LoadIconSet
 * scans a folder into the file list, BuildColumns divides the width and BuildRows adds the rows,
 * in that order when the dialog opens. The list view knows only rows, so the chosen column is kept
 * here and painted by DrawCell. The menu switches icon sets through a posted message, and the path
 * is read after the dialog has closed.
 */
#include "Dialogs/categories/CIconChooserDialog.h"

#include <devicecompat.h>

#include <cwchar>

#include "Dialogs/optbase/OwnerDrawnList.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CIconFile.h"
#include "core/DataFolders.h"
#include "core/GuardedCall.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/RefString.h"
#include "core/ScreenScaling.h"
#include "core/WaitCursor.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "settings/TextSetting.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/categories/CategoryIds.h"

namespace {

constexpr int kHeaderIcon = 274;
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL |
                             LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
constexpr DWORD kListExStyle = 0x30000041;

// Every cell's text: 21 blanks and a full stop.
constexpr wchar_t kCellText[] = L"                     .";
static_assert(sizeof(kCellText) / sizeof(wchar_t) == 23, "21 blanks, the stop and the terminator");

// Screens of 96 dpi get 16 pixels, 128 and 131 dpi get 22, and anything above, such as 192, gets
// 32.
int IconSizeForDpi(int dpi)
{
    if (dpi == 128 || dpi == 131)
        return 22;
    return dpi > 131 ? 32 : 16;
}

// The target must hold MAX_PATH characters. A null folder gives an empty string and a longer one
// is cut off.
void CopyFolder(wchar_t* out, const wchar_t* folder)
{
    out[0] = L'\0';
    if (folder)
        wcsncpy_s(out, MAX_PATH, folder, _TRUNCATE);
}

bool IsFolder(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so a missing path has to
    // be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

// Returns 1 for OK and 0 otherwise. The path is written only when the selected index names a file;
// with an empty set it keeps its old value even after OK.
int CIconChooserDialog::Show(HWND parent, const wchar_t* title, RefString* path)
{
    CIconChooserDialog dialog;
    dialog.m_iconSize = IconSizeForDpi(ScreenDpiX());
    // Leaves half an icon of space on each side: a 16 pixel icon sits in a cell of 32.
    dialog.m_cellSize = dialog.m_iconSize * 2;
    dialog.m_columnWidth = dialog.m_cellSize;
    dialog.m_title = title ? title : L"";
    const INT_PTR result = dialog.DoModal(parent, ProgramModule(), kDialogTemplateCaptioned,
                                          dialog.m_title.c_str(), TRUE, kHeaderIcon);
    if (result > 0 && path && dialog.m_selectedIndex >= 0 &&
        dialog.m_selectedIndex < dialog.m_files.GetCount())
        *path = dialog.m_files.GetFullPath(dialog.m_selectedIndex);
    // Destroyed only now that the window is gone; OnDestroy has already taken the image list away
    // from the list view.
    if (dialog.m_images) {
        ImageList_Destroy(dialog.m_images);
        dialog.m_images = nullptr;
    }
    return result > 0 ? 1 : 0;
}

BOOL CIconChooserDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);
    m_selectedColumn = m_selectedRow = m_selectedIndex = 0;
    m_lastScreenWidth = GetSystemMetrics(SM_CXSCREEN);

    wchar_t icons[MAX_PATH];
    CopyFolder(icons, GetDataFolder(kIconsFolder));
    m_sets.ScanFolder(icons, nullptr);
    // The limit bounds the menu and with it the range of command ids that the sets take up.
    const int sets = m_sets.GetCount() < kMaxIconSets ? m_sets.GetCount() : kMaxIconSets;

    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuW(bar, MF_STRING, kCmdDialogOk, GetResString(IDS_OK));
    AppendMenuW(popup, MF_STRING | MF_GRAYED, kCmdSetsHeading, GetResString(IDS_CAT_SETS));
    AppendMenuW(popup, MF_STRING, kCmdDefaultSet, GetProductName());
    // Set i gets the id kCmdDefaultSet + 1 + i, so an id minus kCmdDefaultSet is 0 for the default
    // set and i + 1 for set i, the numbering LoadIconSet expects.
    for (int i = 0; i < sets; ++i)
        AppendMenuW(popup, MF_STRING, kCmdDefaultSet + 1 + i, m_sets.GetName(i));
    // Without sets this is 0, which makes the id range in OnCommand and the loop in
    // OnInitMenuPopup empty.
    m_lastSetCommand = sets > 0 ? kCmdDefaultSet + sets : 0;
    AppendMenuW(popup, MF_STRING, kCmdAbout, GetResString(IDS_CAT_ABOUT));
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING, kCmdDialogCancel, GetResString(IDS_CANCEL));
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), GetResString(IDS_MENU));
    CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(bar), FALSE, SHCMBF_HMENU);
    // The key is then answered in OnHotKey, which posts Cancel.
    OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                     SHMBOF_NODEFAULT | SHMBOF_NOTIFY);

    const RECT area = GetDialogFreeArea(dialog, m_header);
    m_list = CreateWindowExW(0, WC_LISTVIEWW, L"", kListStyle, area.left, area.top,
                             area.right - area.left, area.bottom - area.top, dialog,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)),
                             ProgramModule(), nullptr);
    SetListExStyle(m_list, kListExStyle);
    SetFocus(m_list);

    // -1 asks for the set remembered in the options.
    LoadIconSet(-1);

    // In report view the height of the small images sets the height of the rows, so one blank
    // image of cell size makes the cells as tall as intended. The icons themselves are painted by
    // DrawCell.
    m_images = ImageList_Create(m_cellSize, m_cellSize, ILC_COLOR24, 1, 1);
    if (m_images) {
        HDC screen = GetDC(nullptr);
        HBITMAP blank = CreateCompatibleBitmap(screen, m_cellSize, m_cellSize);
        ReleaseDC(nullptr, screen);
        if (blank) {
            ImageList_Add(m_images, blank, nullptr);
            DeleteObject(blank);
        }
        SendMessageW(m_list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_images));
    }
    SendMessageW(m_list, LVM_SETICONSPACING, 0, MAKELPARAM(1, 1));

    // Columns come first, as the number of rows follows from the number of columns.
    BuildColumns();
    BuildRows();

    SetWindowSubclass(m_list, GuardedSubclassProc<ListProc, L"CIconChooserDialog::ListProc">, 0,
                      reinterpret_cast<DWORD_PTR>(this));
    return TRUE;
}

// Takes -1 for the remembered set, 0 for the default set and n for entry n - 1 of the scanned
// sets. The choice goes into the options at once, so it stays even when the dialog is cancelled.
void CIconChooserDialog::LoadIconSet(int set)
{
    WaitCursor wait;
    TextSetting& remembered = GetOptions()->App.IconSet;
    wchar_t icons[MAX_PATH];
    CopyFolder(icons, GetDataFolder(kIconsFolder));
    wchar_t folder[MAX_PATH] = {};
    if (set < 0) {
        // Folder and set name are joined without a separator, so the icons folder has to end in
        // one.
        if (remembered.GetText()[0])
            _snwprintf_s(folder, MAX_PATH, _TRUNCATE, L"%ls%ls", icons, remembered.GetText());
    } else if (set == 0) {
        remembered.SetText(L"");
        CopyFolder(folder, icons);
    } else if (set - 1 < m_sets.GetCount()) {
        remembered.SetText(m_sets.GetName(set - 1));
        CopyFolder(folder, m_sets.GetFullPath(set - 1));
    }
    // Still empty when no set was remembered or the number lies beyond the scanned sets; both lead
    // to the default set.
    if (!folder[0]) {
        CopyFolder(folder, icons);
        remembered.SetText(L"");
    }
    // A set that is gone (or a name that leads nowhere) falls back to the
    // default set.
    if (IsFolder(folder)) {
        m_files.ScanFolder(folder, nullptr);
    } else {
        m_files.ScanFolder(icons, nullptr);
        remembered.SetText(L"");
    }
}

// Removes all rows as well, so BuildRows has to follow. With 300 pixels available and cells of 32
// there are 9 columns and 12 pixels left over; each column grows by 1 to 33, and the last one
// takes the remaining 36.
void CIconChooserDialog::BuildColumns()
{
    RECT client = {};
    GetClientRect(m_list, &client);
    // Room for the scroll bar is set aside whether or not it shows, so its appearance does not
    // change the grid.
    const int available = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL);
    m_columns = m_cellSize > 0 ? available / m_cellSize : 0;
    // At least one column, even in a very narrow window, as the row count is divided by this
    // number.
    if (m_columns < 1)
        m_columns = 1;
    m_columnWidth = m_cellSize;
    const int leftover = available - m_cellSize * m_columns;
    if (leftover >= m_columns)
        m_columnWidth += leftover / m_columns;

    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    // Deletes the first column until the list view reports that none is left.
    while (SendMessageW(m_list, LVM_DELETECOLUMN, 0, 0)) {
    }
    for (int i = 0; i < m_columns; ++i) {
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_WIDTH;
        column.fmt = LVCFMT_LEFT;
        column.cx = i + 1 < m_columns ? m_columnWidth : available - m_columnWidth * (m_columns - 1);
        SendMessageW(m_list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
    }
    m_rows = 0;
}

void CIconChooserDialog::BuildRows()
{
    const int files = m_files.GetCount();
    if (files <= 0 || m_columns <= 0)
        return;
    // Rounds up so that a part-filled last row counts: 20 files in 9 columns give 28 / 9 = 3 rows,
    // the last with 2 files and 7 empty cells.
    m_rows = (files + m_columns - 1) / m_columns;
    for (int row = 0; row < m_rows; ++row) {
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = row;
        item.pszText = const_cast<wchar_t*>(kCellText);
        SendMessageW(m_list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        for (int column = 1; column < m_columns; ++column) {
            LVITEMW sub = {};
            sub.iSubItem = column;
            sub.pszText = const_cast<wchar_t*>(kCellText);
            SendMessageW(m_list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&sub));
        }
    }
    SelectListRow(m_list, 0, false);
}

// With 9 columns, column 2 of row 1 is index 11. Nothing is redrawn, and the index may lie past
// the last file, so callers that choose a file compare it with the file count.
void CIconChooserDialog::Select(int column, int row)
{
    m_selectedColumn = column;
    m_selectedRow = row;
    m_selectedIndex = column + row * m_columns;
}

void CIconChooserDialog::Layout(HWND, RECT& free)
{
    if (!m_list)
        return;
    // The list is moved before the columns are rebuilt, because BuildColumns measures its client
    // area.
    SetWindowPos(m_list, nullptr, free.left, free.top, free.right - free.left,
                 free.bottom - free.top, SWP_NOZORDER | SWP_SHOWWINDOW);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    // The grid is rebuilt only when the screen width has changed, as after turning the device; a
    // change in height leaves the columns valid.
    if (screenWidth != m_lastScreenWidth) {
        m_lastScreenWidth = screenWidth;
        BuildColumns();
        BuildRows();
    }
}

// On false the row and column are left untouched, so callers can keep the selection they had.
bool CIconChooserDialog::HitCell(POINT clientPoint, int* row, int* column) const
{
    LVHITTESTINFO hit = {};
    hit.pt = clientPoint;
    SendMessageW(m_list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.iItem < 0 || hit.iSubItem < 0 || !(hit.flags & LVHT_ONITEM))
        return false;
    *row = hit.iItem;
    *column = hit.iSubItem;
    return true;
}

void CIconChooserDialog::OnTap()
{
    const DWORD position = GetMessagePos();
    // The position is in screen coordinates packed into two words; the casts to short keep
    // negative values negative.
    POINT point = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    ScreenToClient(m_list, &point);
    // Remembered before Select changes it, so that both the row losing the frame and the one
    // gaining it are redrawn.
    const int oldRow = m_selectedRow;
    int row = 0, column = 0;
    if (HitCell(point, &row, &column))
        Select(column, row);
    SendMessageW(m_list, LVM_REDRAWITEMS, oldRow, oldRow);
    SendMessageW(m_list, LVM_REDRAWITEMS, m_selectedRow, m_selectedRow);
    // A tap beside the cells chooses the cell selected before.
    if (m_selectedIndex < m_files.GetCount())
        PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(kCmdDialogOk, 0), 0);
}

void CIconChooserDialog::OnActivate(NMITEMACTIVATE* activate)
{
    int row = 0, column = 0;
    // A coordinate of -1 means that no point came with the activation, as from a key; the current
    // cell is then kept and its index worked out again.
    if (activate->ptAction.x != -1 && activate->ptAction.y != -1 &&
        HitCell(activate->ptAction, &row, &column))
        Select(column, row);
    else
        Select(m_selectedColumn, m_selectedRow);
    // An empty cell after the last file is selected but never chosen.
    if (m_selectedIndex < m_files.GetCount())
        PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(kCmdDialogOk, 0), 0);
}

LRESULT CIconChooserDialog::OnNotify(HWND dialog, NMHDR* header, HWND, UINT_PTR senderId,
                                     UINT code)
{
    if (senderId != kListId)
        return 0;
    switch (code) {
    case NM_CUSTOMDRAW:
        return OnCustomDraw(reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    case NM_CLICK:
        OnTap();
        return 0;
    case LVN_ITEMACTIVATE:
        OnActivate(reinterpret_cast<NMITEMACTIVATE*>(header));
        return 0;
    case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
        // Reacts only when a row becomes both focused and selected, as with the Up and Down keys,
        // and not when a row loses that state. The list view reports just the row, so the column
        // stays.
        if ((change->uChanged & LVIF_STATE) && change->iItem >= 0 &&
            (change->uNewState & (LVIS_FOCUSED | LVIS_SELECTED)) ==
                (LVIS_FOCUSED | LVIS_SELECTED))
            Select(m_selectedColumn, change->iItem);
        return 0;
    }
    case kListQueryNotify:
        return SetDialogResult(dialog, 1);
    default:
        return 0;
    }
}

// Each answer asks for the next finer stage: the whole list asks for its rows, a row asks for its
// cells, and a cell is then painted by DrawCell.
LRESULT CIconChooserDialog::OnCustomDraw(NMLVCUSTOMDRAW* draw)
{
    LRESULT result = 0;
    switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        result = CDRF_NOTIFYITEMDRAW;
        break;
    case CDDS_ITEMPREPAINT:
        result = CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        break;
    case CDDS_ITEMPOSTPAINT:
        result = CDRF_NOTIFYPOSTPAINT;
        break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        DrawCell(draw->nmcd.hdc, static_cast<int>(draw->nmcd.dwItemSpec), draw->iSubItem,
                 draw->nmcd.rc);
        // Skipping the default drawing keeps the filler text of the cells from showing.
        result = CDRF_SKIPDEFAULT | CDRF_NOTIFYPOSTPAINT | CDRF_NOTIFYSUBITEMDRAW;
        break;
    default:
        break;
    }
    return SetDialogResult(m_hwnd, result);
}

void CIconChooserDialog::DrawCell(HDC dc, int row, int column, RECT cell)
{
    if (column == 0)
        cell.left = 0;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    // Two dotted frames, one inside the other, mark the selected cell. Unscaled, they lie 2 and 3
    // pixels inside its edge. An empty cell can carry the frame as well.
    if (column == m_selectedColumn && row == m_selectedRow) {
        const int inset = GetScaledMetrics().X(1) + 1;
        RECT frame = cell;
        InflateRect(&frame, -inset, -inset);
        DrawFocusRect(dc, &frame);
        InflateRect(&frame, -1, -1);
        DrawFocusRect(dc, &frame);
    }
    const int index = column + row * m_columns;
    if (index < m_files.GetCount()) {
        CIconFile file;
        HICON icon = nullptr;
        // The icon is read from its file on every paint and destroyed right after, so no icon
        // handles are held between paints. A file that fails to load leaves its cell blank.
        if (file.LoadIconFile(m_files.GetFullPath(index), m_iconSize, 0, true, &icon) ==
                CIconFile::kOk &&
            icon) {
            DrawIconEx(dc, cell.left + (cell.right - cell.left - m_iconSize) / 2,
                       cell.top + (cell.bottom - cell.top - m_iconSize) / 2, icon, m_iconSize,
                       m_iconSize, 0, nullptr, DI_NORMAL);
            DestroyIcon(icon);
        }
    }
    SelectObject(dc, oldPen);
}

void CIconChooserDialog::OnHotKey(HWND dialog, int, UINT, UINT key)
{
    if (key == VK_ESCAPE)
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kCmdDialogCancel, 0), 0);
}

void CIconChooserDialog::OnCommand(HWND dialog, UINT id, HWND, UINT)
{
    if (id == IDOK || id == kCmdDialogOk) {
        EndDialog(1);
    } else if (id == IDCANCEL || id == kCmdDialogCancel) {
        EndDialog(0);
    } else if (id == kCmdAbout) {
        ResMessageBox(dialog, IDS_CAT_ABOUT_TEXT, 0, MB_ICONINFORMATION);
    } else if (id >= kCmdDefaultSet && (id <= m_lastSetCommand || id == kCmdDefaultSet)) {
        // The offset from kCmdDefaultSet is the set number for LoadIconSet. It is posted, so the
        // reload starts only after this command has been handled.
        PostMessageW(dialog, kMsgLoadIconSet, id - kCmdDefaultSet, 0);
    }
}

LRESULT CIconChooserDialog::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message != kMsgLoadIconSet)
        return 0;
    // The new set may hold fewer files, so the selection goes back to the first cell. The old rows
    // are removed before the file list changes, so that no row is painted with files of another
    // set. The columns can stay, as neither the width nor the cell size has changed.
    Select(0, 0);
    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    m_rows = 0;
    LoadIconSet(static_cast<int>(wParam));
    BuildRows();
    return 1;
}

void CIconChooserDialog::OnInitMenuPopup(HWND, HMENU menu, UINT, BOOL)
{
    const wchar_t* remembered = GetOptions()->App.IconSet.GetText();
    // The default set gets the mark unless a scanned set matches the remembered name, so exactly
    // one entry ends up checked.
    UINT checked = kCmdDefaultSet;
    CheckMenuItem(menu, kCmdDefaultSet, MF_BYCOMMAND | MF_UNCHECKED);
    for (UINT id = kCmdDefaultSet + 1; id <= m_lastSetCommand; ++id) {
        CheckMenuItem(menu, id, MF_BYCOMMAND | MF_UNCHECKED);
        // Undoes the numbering of the menu: the id kCmdDefaultSet + 3 belongs to set 2.
        if (remembered[0] && _wcsicmp(m_sets.GetName(static_cast<int>(id - kCmdDefaultSet - 1)),
                                      remembered) == 0)
            checked = id;
    }
    CheckMenuItem(menu, checked, MF_BYCOMMAND | MF_CHECKED);
}

void CIconChooserDialog::OnDestroy(HWND)
{
    if (!m_list)
        return;
    // Comes before the teardown, so that the messages sent below no longer reach ListProc.
    RemoveWindowSubclass(m_list, GuardedSubclassProc<ListProc, L"CIconChooserDialog::ListProc">, 0);
    // The image list is the dialog's: the list view must not destroy it too.
    SendMessageW(m_list, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    SendMessageW(m_list, LVM_DELETEALLITEMS, 0, 0);
    DestroyWindow(m_list);
    // Layout and a second call of this method return early once this is null.
    m_list = nullptr;
}

LRESULT CALLBACK CIconChooserDialog::ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR, DWORD_PTR data)
{
    auto* self = reinterpret_cast<CIconChooserDialog*>(data);
    if (message == WM_GETDLGCODE)
        return DefSubclassProc(list, message, wParam, lParam) | DLGC_WANTARROWS | DLGC_WANTALLKEYS |
               DLGC_WANTCHARS;
    if (message == WM_KEYDOWN && (wParam == VK_RIGHT || wParam == VK_LEFT) &&
        self->m_columns > 0) {
        // Left is a step of columns - 1 under the modulo, which avoids a negative value: with 9
        // columns, column 0 goes to 8 and column 5 to 13 % 9 = 4. Both keys wrap around within the
        // same row.
        const int step = wParam == VK_RIGHT ? 1 : self->m_columns - 1;
        self->Select((self->m_selectedColumn + step) % self->m_columns, self->m_selectedRow);
        // The list view sees no change of row here, so the moved frame has to be redrawn by hand.
        SendMessageW(list, LVM_REDRAWITEMS, self->m_selectedRow, self->m_selectedRow);
        return 0;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}
