#pragma once

#include <windows.h>

#include "core/DateTime.h"
#include "core/RefString.h"

// The thin band across the top of a calendar view on the touch-screen
// edition: the view's title on the left and, on the right, either the
// today, back and forward areas or seven weekday cells. The band only posts
// a message to its parent (the view) for each tap; the view decides what
// forward and back mean.
class CNavBar {
public:
    static constexpr int kControlId = 2000;

    CNavBar() = default;
    ~CNavBar();
    CNavBar(const CNavBar&) = delete;
    CNavBar& operator=(const CNavBar&) = delete;

    // Creates the band across the top of the parent's client area; a date of
    // 0.0 means now. Null when the window cannot be made.
    HWND Create(HWND parent, DWORD style, int controlId, HINSTANCE module, int firstWeekday,
                bool weekdayMode, double date);
    void Destroy();
    // The band as wide as its parent's client area, keeping its place.
    void FitWidth();
    void SetDate(double date);
    void SetTitle(const wchar_t* text);
    int GetHeight() const { return m_height; }
    HWND GetHwnd() const { return m_hwnd; }
    const wchar_t* GetTitle() const { return m_title.c_str(); }

    // The sizes Create derives from the shell's bar height, the DPI per axis
    // and, in weekday mode, the caption font's cell for a letter.
    void SetMetrics(int barHeight, int dpiX, int dpiY, int letterCell);
    // The tap areas and cells for the client rectangle.
    void Layout(const RECT& client);
    // What a pen-down at (x, y) posts to the parent, with its wParam; 0 when
    // the point is in no area.
    UINT HitTest(int x, int y, WPARAM* wParam) const;
    // Draws the whole band for the client rectangle.
    void Paint(HDC dc, const RECT& client);

    int GetIconSize() const { return m_iconSize; }
    int GetCellSize() const { return m_cellSize; }
    int GetLineThickness() const { return m_lineThickness; }
    const RECT& GetForwardArea() const { return m_forwardArea; }
    const RECT& GetBackArea() const { return m_backArea; }
    const RECT& GetTodayArea() const { return m_todayArea; }
    const RECT& GetCell(int i) const { return m_cells[i]; }
    const RECT& GetTitleArea() const { return m_titleArea; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnPaint();
    void OnPenDown(int x, int y);
    void PaintTitle(HDC dc, const RECT& client, HFONT font, COLORREF textColor);
    void PaintWeekdayCells(HDC dc, HFONT font, COLORREF textColor, COLORREF cellColor);
    int S(int pixels96) const;

    HWND m_hwnd = nullptr;
    HWND m_parent = nullptr;
    int m_controlId = 0;
    int m_firstWeekday = 0;
    int m_weekday = 0;
    int m_height = 0;
    RefString m_title;
    double m_date = kNoDate;
    double m_lettersBase = 0;
    int m_iconSize = 16;
    int m_cellSize = 0;
    int m_lineThickness = 1;
    int m_cellTop = 0;
    int m_iconOffset = 0;
    wchar_t m_letters[7] = {};
    RECT m_forwardArea = {};
    RECT m_backArea = {};
    RECT m_todayArea = {};
    RECT m_cellsArea = {};
    RECT m_cells[7] = {};
    int m_weekdayMode = 0;
    RECT m_titleArea = {};
    int m_dpiX = 96;
};

// The icon size of the band and the filter indicator at a horizontal DPI:
// 22 at 128 or 131, 32 above 131, else 16.
int ViewIconSizeForDpi(int dpiX);
