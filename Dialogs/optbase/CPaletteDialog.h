#pragma once

#include <windows.h>

#include "Dialogs/themes/ThemeActions.h"
#include "core/CFolderFileList.h"
#include "Dialogs/optbase/OptionBaseIds.h"

// What a caller asks of the palette dialog; every word zero unless set.
struct PaletteRequest {
    HWND parent;
    HINSTANCE instance; // the executable's
    COLORREF initial;
    COLORREF chosen; // written when the dialog ends with 1
    DWORD reserved[4];
    const wchar_t* title; // the colour option's full label, or a category's name
    int headerIcon;       // 273 in every request
};

constexpr int kPaletteHeaderIcon = 273;
constexpr int kPaletteCells = 64;
constexpr int kPaletteColumns = 8;

// Control ids and commands of the palette dialog.
constexpr UINT kPaletteGridId = IDC_OPT_PALETTE_GRID;
constexpr UINT kPaletteButtonId = IDC_OPT_PALETTE_BUTTON;
constexpr UINT kCmdPaletteAbout = IDM_OPT_PALETTE_ABOUT;
constexpr UINT kCmdPaletteBuiltIn = IDM_OPT_PALETTE_BUILT_IN;
constexpr UINT kCmdPaletteFirstTheme = IDM_OPT_PALETTE_FIRST_THEME;
constexpr UINT kCmdPaletteLastTheme = IDM_OPT_PALETTE_LAST_THEME;
// Tells the grid to lay its cells out again on its next paint.
constexpr UINT WM_PALETTE_RELAYOUT = 3024;

// The built-in colours, cells 0 to 63 row by row.
COLORREF BuiltInPaletteColor(int cell);

// One line of "palette.dat": a key 1 to 64 sets cell key - 1 to the value's
// RRGGBB. False for any other key.
bool ParsePaletteEntry(const wchar_t* key, const wchar_t* value, int* cell, COLORREF* color);

// The cell the selection moves to from a key: left stops at 0, right wraps
// from 63 to 0, up and down stop at the first and last rows.
int MovePaletteSelection(int selected, UINT key);

// The 64 cell rectangles of a grid of W x H pixels.
void ComputePaletteCells(int width, int height, int dpiX, int dpiY, RECT cells[kPaletteCells]);
// The cell under the point, -1 outside every cell.
int PaletteHitTest(const RECT cells[kPaletteCells], POINT at);

// Where the grid and the colour button go below the header bar.
struct PaletteLayout {
    RECT grid;
    RECT button;
};
PaletteLayout ComputePaletteLayout(const RECT& client, int headerHeight, SIZE button, int dpiX,
                                   int dpiY);

// The palette dialog's state: one dialog runs at a time.
struct CPaletteDialog {
    struct Cell {
        RECT rect;
        COLORREF color;
    };
    Cell cells[kPaletteCells] = {};
    int selected = 0;
    COLORREF current = RGB(255, 255, 255);
    COLORREF initial = 0;
    PaletteRequest* request = nullptr;
    HWND dialog = nullptr;
    HWND grid = nullptr;
    BOOL laidOut = FALSE;
    ThemeFolderList themes;
    HWND header = nullptr;
    HWND menuBar = nullptr;
    HWND button = nullptr;

    void LoadBuiltIn();
    // Reads a "palette.dat" over the built-in colours; the reader's count.
    int LoadFile(const wchar_t* path);
    // The first cell of the colour, 0 when none has it.
    int FindColor(COLORREF color) const;
    // The cell under a point of the grid, -1 outside every cell.
    int HitTest(POINT at) const;
};

// The state of the running (or last) palette dialog.
CPaletteDialog& GetPaletteState();

// Runs the palette dialog; 1 when a colour was chosen (request->chosen holds
// it), 0 when cancelled or without a request.
int RunPaletteDialog(PaletteRequest* request);
// The line callback of ReadSettingsFile for "palette.dat" into the dialog's
// cells; always goes on.
BOOL ParsePaletteLine(const wchar_t* key, const wchar_t* value, void* user);
