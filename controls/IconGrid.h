#pragma once

#include <windows.h>
#include <commctrl.h>

#include "controls/CBaseWindow.h"

// One cell of the icon grid, supplied by the owner; the array is not copied
// and must outlive the control.
struct IconGridItem {
    int value;            // returned when the item is chosen
    const wchar_t* label; // shown in the caption strip while selected
    HICON icon;           // drawn centred in the cell, or null; stays the owner's
};

// Where the selection goes for an arrow key: left and right step through the
// items in order; with byRows up and down move by rows (wrapping to the
// neighbouring column), without it they act as left and right. Other keys
// leave the selection.
int IconGridMove(int selected, int count, int columns, UINT key, bool byRows);

// A grid of up to sixteen icon cells above a caption strip naming the
// selected one. Arrow keys move the selection, the phone keypad (1 to 9, *,
// 0, #) picks and confirms cells 1 to 12, Enter confirms (WM_COMMAND with
// SELECTION_CONFIRMED), and lifting the pen on the selected cell posts
// WM_COMMAND IDOK to the parent.
class IconGrid : public CBaseWindow {
public:
    static constexpr int kMaxItems = 16;

    IconGrid();

    // Keeps the items (at most sixteen are shown), measures the caption and
    // selects the first item with the value (the first item when none has
    // it). The preferred size goes into *size.
    void Setup(HWND measureWindow, int count, const IconGridItem* items, int selectedValue,
               int iconSize, int columns, SIZE* size, HIMAGELIST background);
    HWND Create(DWORD style, DWORD exStyle, int x, int y, int width, int height, HWND parent,
                UINT id, HINSTANCE instance);
    int GetSelectedValue() const;
    int GetSelectedIndex() const { return m_selected; }
    // The cell of item k in client coordinates, once laid out.
    const RECT& GetCellRect(int k) const { return m_cells[k]; }
    const RECT& GetCaptionRect() const { return m_captionRect; }

protected:
    void OnPaint(CMemoryDC& dc, PAINTSTRUCT& paint) override;
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int width, int height) override;
    void OnMove(int x, int y, int screenX, int screenY) override;
    void OnGetDlgCode(LPARAM lParam, WPARAM wParam) override;
    void OnKeyDown(UINT virtualKey, LPARAM keyData) override;
    void OnKeyUp(UINT virtualKey, LPARAM keyData) override;
    void OnPenDown(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnPenUp(UINT keys, int x, int y, int screenX, int screenY) override;

private:
    void Layout();
    int CellAt(int x, int y) const;
    void PostConfirmation();
    void PaintIcon(HDC dc, int k);

    int m_count = 0;
    int m_columns = 1;
    int m_rows = 0;
    int m_gap = 0;
    int m_inset = 0;
    int m_iconSize = 0;
    bool m_laidOut = false;
    int m_initialValue = 0;
    HIMAGELIST m_background = nullptr;
    RECT m_cells[kMaxItems] = {};
    const IconGridItem* m_items = nullptr;
    RECT m_controlRect = {};
    RECT m_captionRect = {};
    HFONT m_captionFont = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_textHeight = 0;
    int m_captionHeight = 0;
    int m_selected = 0;
};
