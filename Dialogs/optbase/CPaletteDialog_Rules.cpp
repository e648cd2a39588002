/*
 * Holds the rules of a colour palette: its built-in colours, the reading of replacements from a
 * settings file, the moves of the selection, and the geometry of grid and button. The free
 * functions work on plain numbers and rectangles, and the CPaletteDialog methods apply them to the
 * dialog's cells. Load the built-in colours before the file, because the file replaces only the
 * cells it names.
 */
#include "Dialogs/optbase/CPaletteDialog.h"

#include <cwchar>
#include <cwctype>

#include "core/ScreenScaling.h"
#include "settings/SettingsFile.h"

namespace {

constexpr DWORD kBuiltIn[kPaletteCells] = {
    0x000000, 0x262626, 0x4C4C4C, 0x737373, 0x999999, 0xD9D9D9, 0xE6E6E6, 0xFFFFFF,
    0x660000, 0x990000, 0xCC0000, 0xFF0000, 0xFF3333, 0xFF6666, 0xFF9999, 0xFFCCCC,
    0x006600, 0x009900, 0x00CC00, 0x00FF00, 0x33FF33, 0x66FF66, 0x99FF99, 0xCCFFCC,
    0x000066, 0x000099, 0x0000CC, 0x0000FF, 0x3333FF, 0x6666FF, 0x9999FF, 0xCCCCFF,
    0x660066, 0x990099, 0xCC00CC, 0xFF00FF, 0xFF33FF, 0xFF66FF, 0xFF99FF, 0xFFCCFF,
    0x006666, 0x009999, 0x00CCCC, 0x00FFFF, 0x33FFFF, 0x66FFFF, 0x99FFFF, 0xCCFFFF,
    0x663300, 0x994C00, 0xCC6600, 0xFF8000, 0xFF9933, 0xFFB266, 0xFFCC99, 0xFFE6CC,
    0x666600, 0x999900, 0xCCCC00, 0xFFFF00, 0xFFFF33, 0xFFFF66, 0xFFFF99, 0xFFFFCC,
};

// COLORREF keeps red in the low byte, so the channels change places: 0xFF8000 becomes 0x000080FF.
COLORREF FromRrggbb(DWORD rrggbb)
{
    return RGB((rrggbb >> 16) & 0xFF, (rrggbb >> 8) & 0xFF, rrggbb & 0xFF);
}

} // namespace

COLORREF BuiltInPaletteColor(int cell)
{
    if (cell < 0 || cell >= kPaletteCells)
        return 0;
    return FromRrggbb(kBuiltIn[cell]);
}

// Keys count from 1, cells from 0: key 12 with value FF8000 sets cell 11. The outputs are written
// only once the key is accepted, and either pointer may be null.
bool ParsePaletteEntry(const wchar_t* key, const wchar_t* value, int* cell, COLORREF* color)
{
    if (!key || !value || !*key)
        return false;
    // wcstol alone would also take a sign, leading blanks or trailing letters.
    for (const wchar_t* c = key; *c; ++c)
        if (!iswdigit(*c))
            return false;
    long n = wcstol(key, nullptr, 10);
    if (n < 1 || n > kPaletteCells)
        return false;
    DWORD rrggbb = wcstoul(value, nullptr, 16);
    if (cell)
        *cell = static_cast<int>(n - 1);
    if (color)
        *color = FromRrggbb(rrggbb);
    return true;
}

int MovePaletteSelection(int selected, UINT key)
{
    switch (key) {
    case VK_LEFT:
        return selected > 0 ? selected - 1 : 0;
    case VK_RIGHT:
        // Right wraps from the last cell to the first, while the other three keys stop at the
        // edge.
        return (selected + 1) % kPaletteCells;
    case VK_UP:
        return selected >= kPaletteColumns ? selected - kPaletteColumns : selected;
    case VK_DOWN:
        return selected < kPaletteCells - kPaletteColumns ? selected + kPaletteColumns : selected;
    default:
        return selected;
    }
}

void ComputePaletteCells(int width, int height, int dpiX, int dpiY, RECT cells[kPaletteCells])
{
    double a3 = ScaleForDpi(3, dpiX);
    double a17 = ScaleForDpi(17, dpiX);
    int b2 = ScaleForDpi(2, dpiY);
    double b3 = ScaleForDpi(3, dpiY);
    double b11 = ScaleForDpi(11, dpiY);
    // Eight cells and seven gaps of 3/17 cell fill the width less its margins. With unscaled sizes
    // and width 240, 235 / 9.235 gives 25.4, the gap is 4.49, and the step is 25 + 4 = 29.
    double cellw = (width - 2 * a3 + 1) / (8 + 7 * a3 / a17);
    double gx = cellw * a3 / a17;
    int columnStep = static_cast<int>(cellw) + static_cast<int>(gx);
    double cellh = (height + 1 - 2 * b3) / (8 + 7 * b3 / b11);
    double gy = cellh * b3 / b11;
    int rowStep = static_cast<int>(cellh) + static_cast<int>(gy);
    // Truncation leaves pixels over, which x0 shares between both sides: (240 - 203 - 25 - 5) / 2
    // = 3.
    int x0 = (width - 7 * columnStep - static_cast<int>(cellw) - 5) / 2;
    for (int r = 0; r < kPaletteColumns; ++r) {
        for (int c = 0; c < kPaletteColumns; ++c) {
            RECT& cell = cells[r * kPaletteColumns + c];
            cell.left = x0 + 3 + c * columnStep;
            // The right and bottom edges are the cell's last pixels, not one beyond, and
            // PaletteHitTest includes them accordingly.
            cell.right = cell.left + static_cast<int>(cellw) - 1;
            cell.top = 3 + r * rowStep + b2;
            cell.bottom = cell.top + static_cast<int>(cellh) - 1;
        }
    }
}

int PaletteHitTest(const RECT cells[kPaletteCells], POINT at)
{
    for (int i = 0; i < kPaletteCells; ++i)
        if (at.x >= cells[i].left && at.x <= cells[i].right && at.y >= cells[i].top &&
            at.y <= cells[i].bottom)
            return i;
    return -1;
}

PaletteLayout ComputePaletteLayout(const RECT& client, int headerHeight, SIZE button, int dpiX,
                                   int dpiY)
{
    int m = ScaleForDpi(2, dpiY);
    int b = m * m;
    int margin = ScaleForDpi(4, dpiX);
    PaletteLayout out = {};
    out.grid.left = client.left + margin;
    out.grid.right = client.right - margin;
    out.grid.top = client.top + headerHeight + m;
    // With m = 2, b is 4: for a client bottom of 320 and a button 24 high, the grid ends at 292
    // and the button runs from 294 to 318.
    out.grid.bottom = client.bottom - b - button.cy;
    out.button.left = client.left + ((client.right - client.left) - button.cx) / 2;
    out.button.top = out.grid.bottom + m;
    out.button.right = out.button.left + button.cx;
    out.button.bottom = out.button.top + button.cy;
    return out;
}

void CPaletteDialog::LoadBuiltIn()
{
    for (int i = 0; i < kPaletteCells; ++i)
        cells[i].color = BuiltInPaletteColor(i);
}

int CPaletteDialog::LoadFile(const wchar_t* path)
{
    return ReadSettingsFile(path, ParsePaletteLine, this);
}

// An unknown colour gives cell 0, so the result is a valid index either way; of equal colours the
// first wins.
int CPaletteDialog::FindColor(COLORREF color) const
{
    for (int i = 0; i < kPaletteCells; ++i)
        if (cells[i].color == color)
            return i;
    return 0;
}

int CPaletteDialog::HitTest(POINT at) const
{
    RECT rects[kPaletteCells];
    for (int i = 0; i < kPaletteCells; ++i)
        rects[i] = cells[i].rect;
    return PaletteHitTest(rects, at);
}

// A null user means the object GetPaletteState gives. A rejected entry leaves the cells as they
// were, and the answer is still TRUE.
BOOL ParsePaletteLine(const wchar_t* key, const wchar_t* value, void* user)
{
    auto* state = user ? static_cast<CPaletteDialog*>(user) : &GetPaletteState();
    int cell = 0;
    COLORREF color = 0;
    if (ParsePaletteEntry(key, value, &cell, &color))
        state->cells[cell].color = color;
    return TRUE;
}
