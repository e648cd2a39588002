#pragma once

#include <windows.h>
#include <commctrl.h>

#include "core/CIconFile.h"

// The title strip across the top of the full-screen dialogs: an optional icon
// at the left, the title, an optional row of small icons at the right, on the
// colour scheme's title gradient with one or two dark lines at its bottom.

constexpr wchar_t kDlgBarClassName[] = L"DlgBar.2";

// One per header window, kept in its GWLP_USERDATA and freed at WM_DESTROY.
struct DlgBarData {
    static constexpr int kMaxRightIcons = 10;

    int iconId;           // -1: the icons made from .ico data; 0: none
    HINSTANCE module;     // holds the icon resource
    HIMAGELIST imageList; // when set, iconId is an index into it
    BOOL hasRightIcons;
    int rightSlotWidth;
    int rightCount;
    HICON rightIcons[kMaxRightIcons]; // not owned
    wchar_t* title;                   // owned LocalAlloc block
    CIconFile iconReader;
    HICON smallIcon; // owned, 16 pixels
    HICON largeIcon; // owned, 32 pixels
};

// Where the parts of one bar go; every size follows the screen's resolution.
struct DlgBarLayout {
    int iconSize = 16;
    POINT icon = {}; // top-left of the left icon
    RECT background = {};
    RECT text = {};
    int rightCount = 0;
    POINT rightIcons[DlgBarData::kMaxRightIcons] = {};
};

// hasIconHandle: a left icon is drawn from a handle; hasImageList: from the
// image list instead (at the top-left corner).
DlgBarLayout ComputeDlgBarLayout(int dpiX, int dpiY, int screenWidth, int headerHeight,
                                 int lineCount, bool hasIconHandle, bool hasImageList,
                                 int slotWidth, int rightCount);

// The base height start-up gives InitDlgBar for the screen's vertical DPI, so
// that the bar is 22 pixels high at 96 DPI and 44 at 192.
int DlgBarBaseHeight(int dpiY);
// Process-wide: the separator lines follow the screen's vertical DPI, the
// height is the base height plus the lines; the font is not owned.
void InitDlgBar(int baseHeight, HFONT font);
int GetDlgBarHeight();
int GetDlgBarLineCount();
// The colour scheme's Opt.TitleBar1, Opt.TitleBar2 and Opt.TitleBarTxt; the
// application sets them whenever the scheme is loaded.
void SetDlgBarColors(COLORREF left, COLORREF right, COLORREF text);

// Null when the class can't be registered; style 0 is WS_CHILD | WS_VISIBLE.
HWND CreateDlgBar(HWND parent, const wchar_t* title, HINSTANCE instance, DWORD style, int x, int y);
void FitDlgBarToParent(HWND bar, HWND parent);
// Replaces the bar's record. With icon id -1 the left icon is made from the
// .ico data (16 and 32 pixels).
void SetDlgBarContent(HWND bar, const wchar_t* title, int iconId, HINSTANCE module,
                      HIMAGELIST images, const BYTE* icoData, DWORD icoSize);
// Keeps at most ten icons; the caller repaints.
void SetDlgBarRightIcons(HWND bar, int slotWidth, int count, const HICON* icons);
const DlgBarData* GetDlgBarData(HWND bar);

LRESULT CALLBACK DlgBarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PaintDlgBar(HDC dc, DlgBarData* data);
