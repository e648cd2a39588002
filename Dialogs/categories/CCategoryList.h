#pragma once

#include <windows.h>
#include <commctrl.h>

class CategoryInfo;
class CategoryTable;
class CommaList;

// The message a list posts to its parent when a row is activated: wParam
// the part of the row (one of CCategoryList::Part), lParam the row. The
// settings list sends the same number for its rows.
constexpr UINT WM_LIST_ROW_ACTIVATED = 2524;

// The device's categories from the category table in a list view, one row
// each, drawn by the program: an optional check box, the name, the
// time-window mark, the icon and the colour swatch.
//
// In edit mode the table's two special entries come first and a tap reports
// which part of the row was hit; in check mode only the categories are
// listed, each with a check box that a tap toggles. Letters typed on a phone
// keypad jump to the categories that begin with one of the key's letters.
//
// Each row's item data holds the entry index in its low 16 bits and the
// check in bit 16. With the special entries shown, entries 0 and 1 are the
// specials and 2 + n is category n; without them n is category n.
class CCategoryList {
public:
    enum Part { kPartName = 0, kPartIcon = 1, kPartColor = 2, kPartTimeWindow = 3 };
    static constexpr LPARAM kCheckedBit = 0x10000;
    static constexpr LPARAM kEntryMask = 0xFFFF;
    static constexpr int kMaxTypeAheadMatches = 64;
    // The device's tap-and-hold notification from a list.
    static constexpr UINT kContextMenuNotify = 1000;

    CCategoryList() = default;
    virtual ~CCategoryList() = default;
    CCategoryList(const CCategoryList&) = delete;
    CCategoryList& operator=(const CCategoryList&) = delete;

    // The list's notification handlers.
    virtual LRESULT OnContextMenu(NMHDR* header);
    virtual LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
    virtual LRESULT OnQuery(NMHDR* header);
    virtual LRESULT OnItemActivate(NMITEMACTIVATE* activate);
    // Type-ahead: 1 when a row was selected.
    virtual LRESULT OnKeyDown(UINT key);
    virtual LRESULT OnFindItem(NMHDR* header);
    virtual LRESULT OnClick(NMHDR* header);
    virtual void OnLeftKey();
    virtual void OnRightKey();

    // A style or extended style of 0 takes the default.
    HWND Create(HWND parent, HINSTANCE module, int controlId, DWORD style, DWORD exStyle);
    // Lists the table's entries; a checked list switches to check mode and
    // checks the categories it names. 0 without a window or a table.
    int Fill(CategoryTable* table, bool showSpecials, CommaList* checked);
    void Reset();
    void UpdateWidths();
    void Layout(const RECT* rect);

    int GetSelectedRow() const;
    // The row's entry (row -1: the selected row, or row 0 when none is
    // selected); null when the row or its entry can't be had. The row's
    // entry index goes to *entryIndex when asked.
    CategoryInfo* GetRowEntry(int row, int* entryIndex) const;
    bool IsRowChecked(int row) const;
    bool SetRowChecked(int row, bool checked);
    void SelectRow(int row);
    void SelectRowAndFocus(int row);
    void RedrawRow(int row);
    // Appends the row of the named category; false when the table does not
    // know the name.
    bool AddCategoryRow(const wchar_t* name, bool checked, bool select);
    void RemoveCategoryRow(const wchar_t* name);
    // Removes the row of the entry, found by its item data: once the table
    // has deleted a category its entry keeps no name to look for.
    void RemoveRowOfEntry(int entryIndex) { RemoveRow(RowOfEntry(entryIndex)); }
    void RemoveRow(int row);
    // Check mode only: the list becomes the checked names in row order;
    // returns how many.
    int GetCheckedNames(CommaList* list) const;
    // A WM_NOTIFY from the list; what the parent answers.
    LRESULT HandleNotify(NMHDR* header);

    HWND GetWindow() const { return m_list; }
    bool IsCheckMode() const { return m_checkMode != 0; }
    bool ShowsSpecials() const { return m_showSpecials != 0; }
    // Where the parts of a row begin, as last drawn.
    int GetTimeWindowLeft() const { return m_timeWindowLeft; }
    int GetIconLeft() const { return m_iconLeft; }
    int GetSwatchLeft() const { return m_swatchLeft; }
    int GetVisibleWidth() const { return m_visibleWidth; }

    // The entry of an entry index and its icon at a pixel size; null for
    // index -1 or beyond the table.
    CategoryInfo* GetEntry(int entryIndex) const;
    HICON GetEntryIcon(int entryIndex, int pixelSize, int* sizeObtained) const;

private:
    static LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);
    void DrawRow(HDC dc, int row, RECT rect);
    int RowOfEntry(int entryIndex) const;
    HWND Parent() const { return GetParent(m_list); }

    HWND m_list = nullptr;
    int m_leftMargin = 0;
    int m_rightMargin = 0;
    int m_iconLeft = 0;
    int m_swatchLeft = 0;
    int m_timeWindowLeft = 0;
    int m_entryCount = 0;
    int m_showSpecials = 0;
    CategoryTable* m_table = nullptr;
    int m_visibleWidth = 0;
    int m_checkMode = 0;
    CommaList* m_checked = nullptr;
    int m_selecting = 0;
};
