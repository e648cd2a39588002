#pragma once

#include <windows.h>
#include <commctrl.h>

// One row of a two-line list: a title at the left (an attendee's name) and
// a detail right-aligned in the right half (the attendee's address). The
// layout is the data layer's attendee entry's.
struct TwoLineItem {
    static constexpr int kTextChars = 1024;
    wchar_t first[kTextChars];
    wchar_t second[kTextChars];
};
static_assert(sizeof(TwoLineItem) == 4096, "two texts of 1024 characters");

// A custom-drawn list view over an array of TwoLineItem records, one row
// each. The rows' item data point at their records in the list's own block.
class CTwoLineList {
public:
    CTwoLineList() = default;
    virtual ~CTwoLineList();
    CTwoLineList(const CTwoLineList&) = delete;
    CTwoLineList& operator=(const CTwoLineList&) = delete;

    virtual LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);

    // A style or extended style of 0 takes the default.
    HWND Create(HWND parent, HINSTANCE module, int controlId, DWORD style, DWORD exStyle);
    void Reset();
    void UpdateWidths();
    // The rows become copies of the items; 0 for none, or when memory runs
    // out (the rows then stay as they were).
    int SetItems(const TwoLineItem* items, int count);
    // Copies the rows' items in row order, at most capacity; how many.
    int GetItems(TwoLineItem* out, int capacity) const;
    int GetCount() const;
    // Row -1: the selected row, or row 0 when none is selected.
    const TwoLineItem* GetRowItem(int row) const;
    void DeleteSelectedRow();
    void SelectRow(int row);
    void SelectRowAndFocus(int row);
    void Layout(const RECT* rect);
    LRESULT HandleNotify(NMHDR* header);

    HWND GetWindow() const { return m_list; }
    int GetVisibleWidth() const { return m_visibleWidth; }

private:
    void DrawRow(HDC dc, int row, RECT rect);

    HWND m_list = nullptr;
    int m_selecting = 0;
    int m_visibleWidth = 0;
    TwoLineItem* m_items = nullptr;
    int m_count = 0;
};
