/*
 * Lets the user pick a colour from a grid of 64 cells, whose colours are built in or come from a
 * theme's palette file. RunPaletteDialog resets the shared state g_palette, loads the palette,
 * finds the starting cell and runs the dialog; the window procedures then work on that same state.
 * Keys and taps on the grid go through Select, which sets both the selected cell and the current
 * colour. OK hands the current colour back in the request. Cell rectangles are worked out when the
 * grid paints, and moving the grid marks them stale.
 */
#include "Dialogs/optbase/CPaletteDialog.h"

#include <devicecompat.h>

#include <cwchar>

#include "controls/CBaseDialog.h"
#include "controls/DlgBar.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/DataFolders.h"
#include "core/DeviceTraits.h"
#include "core/GuardedCall.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/ScreenScaling.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

// The window procedures take no pointer to a dialog object and reach everything through this one
// instance. It outlives each run, so RunPaletteDialog has to reset it.
CPaletteDialog g_palette;

constexpr wchar_t kPaletteFile[] = L"palette.dat";

bool IsPocketPc()
{
    return GetDeviceTraits().touchScreen;
}

// "<theme folder>\palette.dat" of theme folder i; false when there is none.
bool ThemePalettePath(int index, wchar_t* path, int size)
{
    const wchar_t* folder = g_palette.themes.GetFullPath(index);
    if (!folder || !folder[0])
        return false;
    swprintf(path, size, L"%ls\\%ls", folder, kPaletteFile);
    return true;
}

void FillSolid(HDC dc, const RECT& rect, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// Works on a copy of the rectangle; negative amounts shrink it, which is how the frames below are
// drawn.
RECT Grown(RECT rect, int dx, int dy)
{
    InflateRect(&rect, dx, dy);
    return rect;
}

void RepaintGridAndButton()
{
    if (g_palette.grid)
        InvalidateRect(g_palette.grid, nullptr, FALSE);
    if (g_palette.button)
        InvalidateRect(g_palette.button, nullptr, FALSE);
}

// The cell must be from 0 to 63, as it indexes the array unchecked.
void Select(int cell)
{
    bool changed = cell != g_palette.selected;
    g_palette.selected = cell;
    g_palette.current = g_palette.cells[cell].color;
    if (changed && g_palette.grid)
        InvalidateRect(g_palette.grid, nullptr, FALSE);
    // The button is repainted even when the cell stays the same: at the start it may show an
    // initial colour that no cell holds while cell 0 is selected, and choosing cell 0 then changes
    // the colour only.
    if (g_palette.button)
        InvalidateRect(g_palette.button, nullptr, FALSE);
}

void PaintGrid(HWND grid)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(grid, &paint);
    RECT client = {};
    GetClientRect(grid, &client);
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    int dpiX = ScreenDpiX();
    int dpiY = ScreenDpiY();
    // The cells are laid out here, with the real client size, on the first paint after a move or a
    // relayout message.
    if (!g_palette.laidOut) {
        RECT rects[kPaletteCells];
        ComputePaletteCells(width, height, dpiX, dpiY, rects);
        for (int i = 0; i < kPaletteCells; ++i)
            g_palette.cells[i].rect = rects[i];
        g_palette.laidOut = TRUE;
    }
    // Drawn off-screen and copied in one block.
    HDC memory = CreateCompatibleDC(dc);
    // A grid with no width or height still gets a bitmap of at least one pixel each way.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width > 0 ? width : 1, height > 0 ? height : 1);
    HGDIOBJ old = SelectObject(memory, bitmap);
    FillSolid(memory, client, RGB(255, 255, 255));
    int s1x = ScaleForDpi(1, dpiX);
    int s1y = ScaleForDpi(1, dpiY);
    for (const CPaletteDialog::Cell& cell : g_palette.cells) {
        // The black square shows as a border, because the colour laid over it is one scaled pixel
        // smaller on each side.
        FillSolid(memory, cell.rect, RGB(0, 0, 0));
        FillSolid(memory, Grown(cell.rect, -s1x, -s1y), cell.color);
    }
    const CPaletteDialog::Cell& chosen = g_palette.cells[g_palette.selected];
    int s4x = ScaleForDpi(4, dpiX);
    int s4y = ScaleForDpi(4, dpiY);
    // The chosen cell is drawn last because its frame reaches over its neighbours. With s4x = 4
    // and s1x = 1 the four fills grow the cell by 4, 3, 1 and 0 pixels: one pixel of white, two of
    // highlight, one of white, then the colour at the cell's own size.
    FillSolid(memory, Grown(chosen.rect, s4x, s4y), RGB(255, 255, 255));
    FillSolid(memory, Grown(chosen.rect, s4x - 1, s4y - 1), GetSysColor(COLOR_HIGHLIGHT));
    FillSolid(memory, Grown(chosen.rect, s4x - 1 - s1x - 1, s4y - 1 - s1y - 1), RGB(255, 255, 255));
    FillSolid(memory, Grown(chosen.rect, s4x - s1x - 3, s4y - s1y - 3), chosen.color);
    BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
    // The bitmap has to be out of the memory DC before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(grid, &paint);
}

LRESULT CALLBACK GridProc(HWND grid, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                          DWORD_PTR)
{
    switch (message) {
    case WM_PAINT:
        PaintGrid(grid);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase as done, since PaintGrid covers the whole client area; erasing first
        // would flicker.
        return 1;
    case WM_GETDLGCODE:
        // Without this the dialog manager would take the arrows and Enter for itself and
        // WM_KEYDOWN below would not see them.
        return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    case WM_PALETTE_RELAYOUT:
        g_palette.laidOut = FALSE;
        InvalidateRect(grid, nullptr, FALSE);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            // Posted, so the grid has finished with the key before the dialog ends.
            PostMessageW(g_palette.dialog, WM_COMMAND, kCmdDialogOk, 0);
            return 0;
        }
        if (wParam == VK_LEFT || wParam == VK_RIGHT || wParam == VK_UP || wParam == VK_DOWN) {
            Select(MovePaletteSelection(g_palette.selected, static_cast<UINT>(wParam)));
            return 0;
        }
        break;
    case WM_LBUTTONDOWN: {
        // The casts to short keep the sign of the coordinates, which LOWORD and HIWORD drop.
        POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // Until the next paint the rectangles may belong to an old size, so a tap in that time
        // counts as a miss.
        int cell = g_palette.laidOut ? g_palette.HitTest(at) : -1;
        if (cell >= 0) {
            // One tap both selects and confirms, while the arrow keys only move the selection.
            Select(cell);
            PostMessageW(g_palette.dialog, WM_COMMAND, kCmdDialogOk, 0);
        }
        return 0;
    }
    default:
        break;
    }
    return DefSubclassProc(grid, message, wParam, lParam);
}

void BuildMenuBar(HWND dialog)
{
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, kCmdDialogOk, GetResString(407));
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, kCmdPaletteAbout, GetResString(22020));
    AppendMenuW(popup, MF_STRING, kCmdPaletteBuiltIn, GetProductName());
    // The command id carries the theme's index in the list, not its place in the menu. If only
    // themes 0 and 2 have a palette file, their ids are kCmdPaletteFirstTheme + 0 and + 2, and
    // OnCommand gets the right theme back by subtracting.
    for (int i = 0; i < g_palette.themes.GetCount(); ++i) {
        wchar_t path[MAX_PATH * 2];
        if (ThemePalettePath(i, path, MAX_PATH * 2) &&
            GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
            AppendMenuW(popup, MF_STRING, kCmdPaletteFirstTheme + i, g_palette.themes.GetName(i));
    }
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), GetResString(462));
    SHMENUBARINFO info = {};
    info.cbSize = sizeof(info);
    info.hwndParent = dialog;
    info.dwFlags = SHCMBF_HMENU | (IsPocketPc() ? SHCMBF_HIDESIPBUTTON : 0);
    info.nToolBarId = reinterpret_cast<UINT_PTR>(menu);
    info.hInstRes = ProgramModule();
    // Null when the bar could not be made; InitDialog checks for that before it sends to the bar.
    g_palette.menuBar = SHCreateMenuBar(&info) ? info.hwndMB : nullptr;
}

// Can run from WM_SIZE before InitDialog has made the controls, so each handle is tested first.
void Layout(HWND dialog)
{
    RECT client = {};
    GetClientRect(dialog, &client);
    if (g_palette.header)
        FitDlgBarToParent(g_palette.header, dialog);
    int headerHeight = g_palette.header ? GetDlgBarHeight() : 0;
    SIZE button = {};
    if (g_palette.button) {
        RECT rect = {};
        GetWindowRect(g_palette.button, &rect);
        // The button's present size goes into the computation, which is why InitDialog creates it
        // with a real size while the grid starts at zero.
        button = {rect.right - rect.left, rect.bottom - rect.top};
    }
    PaletteLayout layout =
        ComputePaletteLayout(client, headerHeight, button, ScreenDpiX(), ScreenDpiY());
    if (g_palette.grid) {
        const RECT& g = layout.grid;
        MoveWindow(g_palette.grid, g.left, g.top, g.right - g.left, g.bottom - g.top, TRUE);
        // The cell rectangles belong to the old grid size, so the next paint has to compute them
        // again.
        g_palette.laidOut = FALSE;
        InvalidateRect(g_palette.grid, nullptr, FALSE);
    }
    if (g_palette.button) {
        const RECT& b = layout.button;
        MoveWindow(g_palette.button, b.left, b.top, b.right - b.left, b.bottom - b.top, TRUE);
    }
}

void InitDialog(HWND dialog)
{
    // Set before the grid exists, because GridProc posts its OK command to this handle.
    g_palette.dialog = dialog;
    SHINITDLGINFO init = {};
    init.dwMask = SHIDIM_FLAGS;
    init.hDlg = dialog;
    init.dwFlags = IsPocketPc() ? SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN
                                : SHIDIF_SIZEDLGFULLSCREEN;
    SHInitDialog(&init);
    BuildMenuBar(dialog);

    const PaletteRequest* request = g_palette.request;
    HINSTANCE exe = ProgramModule();
    g_palette.header = CreateDlgBar(dialog, request->title, exe, 0, 0, 0);
    SetDlgBarContent(g_palette.header, request->title, request->headerIcon, exe, nullptr, nullptr,
                     0);

    g_palette.grid = CreateWindowExW(
        0, L"STATIC", L"Palette", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0, 0, 0, 0, dialog,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPaletteGridId)), exe, nullptr);
    if (g_palette.grid) {
        SetWindowSubclass(g_palette.grid, GuardedSubclassProc<GridProc, L"CPaletteDialog GridProc">,
                          0, 0);
        SendMessageW(g_palette.grid, WM_PALETTE_RELAYOUT, 0, 0);
    }
    // Half the shorter screen side gives the button the same starting width in portrait and
    // landscape: 120 pixels on a 240 by 320 screen, either way round.
    int shorter = GetSystemMetrics(SM_CXSCREEN);
    if (GetSystemMetrics(SM_CYSCREEN) < shorter)
        shorter = GetSystemMetrics(SM_CYSCREEN);
    g_palette.button = CreateWindowExW(
        0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, shorter / 2,
        ScaleForDpi(20, ScreenDpiY()), dialog,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPaletteButtonId)), exe, nullptr);

    // The initial colour shows on the button even when no cell holds it.
    g_palette.current = g_palette.initial;
    Layout(dialog);
    // Takes the Escape key away from the menu bar's default handling and has it reported to the
    // dialog, where WM_HOTKEY turns it into a cancel.
    if (g_palette.menuBar)
        SendMessageW(
            g_palette.menuBar, SHCMBM_OVERRIDEKEY, VK_ESCAPE,
            MAKELPARAM(SHMBOF_NODEFAULT | SHMBOF_NOTIFY, SHMBOF_NODEFAULT | SHMBOF_NOTIFY));
    if (g_palette.grid)
        SetFocus(g_palette.grid);
}

// Three nested fills, each one scaled pixel further in, leave a black and a white frame around the
// current colour.
void DrawButton(const DRAWITEMSTRUCT* item)
{
    int s1x = ScaleForDpi(1, ScreenDpiX());
    int s1y = ScaleForDpi(1, ScreenDpiY());
    FillSolid(item->hDC, item->rcItem, RGB(0, 0, 0));
    FillSolid(item->hDC, Grown(item->rcItem, -s1x, -s1y), RGB(255, 255, 255));
    FillSolid(item->hDC, Grown(item->rcItem, -2 * s1x, -2 * s1y), g_palette.current);
}

void AfterPaletteChange()
{
    // The value -1 matches no cell, so Select sees a change even if cell 0 was selected before.
    // Select replaces it at once, before anything can use it as an index. The current colour
    // becomes that of cell 0 in the new palette.
    g_palette.selected = -1;
    Select(0);
    RepaintGridAndButton();
}

void OnCommand(HWND dialog, UINT id)
{
    COptions* options = GetOptions();
    switch (id) {
    case IDOK:
    case kCmdDialogOk:
        EndDialog(dialog, 1);
        break;
    case IDCANCEL:
    case kCmdDialogCancel:
        EndDialog(dialog, 0);
        break;
    case kCmdPaletteAbout:
        ResMessageBox(dialog, 22021, 0, MB_ICONINFORMATION);
        break;
    case kCmdPaletteBuiltIn:
        options->App.Palette.SetText(L"");
        g_palette.LoadBuiltIn();
        AfterPaletteChange();
        break;
    default:
        if (id >= kCmdPaletteFirstTheme && id <= kCmdPaletteLastTheme) {
            int index = static_cast<int>(id - kCmdPaletteFirstTheme);
            wchar_t path[MAX_PATH * 2];
            if (!ThemePalettePath(index, path, MAX_PATH * 2))
                break;
            // The built-in colours go in first, so cells the file does not set fall back to them
            // and not to the theme shown before.
            g_palette.LoadBuiltIn();
            // The theme is remembered only when the file gave at least something; with a count of
            // 0 the option keeps its earlier text.
            if (g_palette.LoadFile(path) != 0)
                options->App.Palette.SetText(g_palette.themes.GetName(index));
            AfterPaletteChange();
        }
        break;
    }
}

INT_PTR CALLBACK PaletteDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        InitDialog(dialog);
        // FALSE tells the dialog manager to leave the focus alone, since InitDialog has already
        // put it on the grid.
        return FALSE;
    case WM_SIZE:
        Layout(dialog);
        return TRUE;
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam));
        return TRUE;
    case WM_HOTKEY:
        // The high word of lParam holds the virtual key of a hot key message.
        if (HIWORD(lParam) == VK_ESCAPE)
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    case WM_DRAWITEM:
        if (wParam == kPaletteButtonId) {
            DrawButton(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        // A subclass is found by its procedure and id together, so both must match those given to
        // SetWindowSubclass in InitDialog.
        if (g_palette.grid)
            RemoveWindowSubclass(g_palette.grid,
                                 GuardedSubclassProc<GridProc, L"CPaletteDialog GridProc">, 0);
        // The controls go with the dialog; cleared handles make Layout and the repaint helpers
        // skip them until the next run creates new ones.
        g_palette.grid = nullptr;
        g_palette.button = nullptr;
        g_palette.header = nullptr;
        g_palette.menuBar = nullptr;
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

CPaletteDialog& GetPaletteState()
{
    return g_palette;
}

int RunPaletteDialog(PaletteRequest* request)
{
    if (!request)
        return 0;
    g_palette.themes.Clear();
    g_palette.themes.ScanFolder(GetDataFolder(kThemesFolder), nullptr);
    g_palette.selected = 0;
    g_palette.current = RGB(255, 255, 255);
    g_palette.laidOut = FALSE;
    // Loaded before any theme file, which then overwrites only the cells it names.
    g_palette.LoadBuiltIn();
    const wchar_t* palette = GetOptions()->App.Palette.GetText();
    if (palette && palette[0]) {
        wchar_t path[MAX_PATH * 2];
        // No separator is put between folder and theme name, so the folder text has to end with
        // one.
        swprintf(path, MAX_PATH * 2, L"%ls%ls\\%ls", GetDataFolder(kThemesFolder), palette,
                 kPaletteFile);
        g_palette.LoadFile(path);
    }
    g_palette.initial = request->initial;
    // Has to follow the palette loading, as it searches the cells. A colour that no cell holds
    // selects cell 0.
    g_palette.selected = g_palette.FindColor(request->initial);
    // Only the pointer is kept, and InitDialog reads the title and icon through it, so the request
    // must live until the dialog ends.
    g_palette.request = request;

    HINSTANCE instance = request->instance ? request->instance : ProgramModule();
    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(kDialogTemplateCaptioned), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    auto* dialogTemplate = loaded ? static_cast<LPCDLGTEMPLATEW>(LockResource(loaded)) : nullptr;
    // A template that cannot be found or loaded counts as -1, the same value a failed dialog call
    // gives.
    INT_PTR result =
        dialogTemplate
            ? DialogBoxIndirectParamW(instance, dialogTemplate, request->parent,
                                      GuardedDialogProc<PaletteDialogProc, L"PaletteDialogProc">, 0)
            : -1;
    g_palette.dialog = nullptr;
    // Cancel and failure both end here, with request->chosen left untouched.
    if (result != 1)
        return 0;
    // Taken from the current colour and not from the selected cell, so pressing OK without
    // selecting anything returns the initial colour exactly, even if the palette lacks it.
    request->chosen = g_palette.current;
    return 1;
}
