#pragma once

#include <windows.h>
#include <commctrl.h>

#include "Dialogs/optbase/SettingsRow.h"

// Posted by a settings list to its parent, always after the key or tap that
// caused them: wParam the row id, lParam the row index (WM_OPTION_CHAR: the
// index in the low word, the typed character in the high word).
constexpr UINT WM_OPTION_ACTIVATE = 2524;
constexpr UINT WM_OPTION_CHANGED = 2526;
constexpr UINT WM_OPTION_CHAR = 2527;

// The control id of the settings list on every page.
constexpr UINT kSettingsListId = 2000;

// The list view's own styles when CreateOptionList is given none: child,
// visible, report view, no column header, single selection, selection always
// shown; and one-click activation with the two Windows Mobile list styles.
constexpr DWORD kOptionListStyle = 0x5000400D;
constexpr DWORD kOptionListExStyle = 0x30000040;

// --- The rules of one row, without a window ---------------------------------

// Whether a row shows its value in place, and how wide the value is. The
// metrics are those SettingItem::MeasureTexts gives (zero when it measures
// nothing); available is the room the row has for label and value.
struct RowMeasure {
    BOOL inPlace;
    int valueWidth;
};
RowMeasure MeasureRowRule(bool alwaysInPlace, bool inPlaceIfFits, int widestChoice, int labelWidth,
                          int available);

// What one row shows: the label, a value text (at most 127 characters, line
// breaks as dots), a chevron or a colour swatch, and whether it is greyed.
constexpr int kRowValueChars = 128;
struct RowDescription {
    const wchar_t* label = L"";
    wchar_t value[kRowValueChars] = {};
    bool hasValue = false;
    bool chevron = false;
    bool swatch = false;
    COLORREF swatchColor = 0;
    bool greyed = false;
};
void DescribeRow(const SettingsRow& row, RowDescription& out);
void ReplaceLineBreaks(wchar_t* text);

// What a key (VK_LEFT, VK_RIGHT, or 0 for activation) does on a row.
enum class RowKeyAction {
    None,
    Activate,     // post WM_OPTION_ACTIVATE
    StepNext,     // next choice, then WM_OPTION_CHANGED
    StepPrevious, // previous choice, then WM_OPTION_CHANGED
};
RowKeyAction DecideRowKey(const SettingsRow* row, UINT key);
// Whether a typed character on the row goes to the page.
bool RowTakesChar(const SettingsRow* row);

// Where the label and the value of a row go. All sizes are already scaled.
struct RowTextLayoutInput {
    RECT row; // right edge already at the usable width - 1
    int leftMargin;
    int rightMargin;
    int chevronReserve;
    int gap;     // 8 px
    bool swatch; // a colour row
    int swatchWidth;
    int swatchGap;      // 2 px
    bool drawsValue;    // the row draws a value text
    int valueWidth;     // the row's measured widest choice
    bool chevron;       // the row draws a chevron
    int labelTextWidth; // the label's text width in the regular font
};
struct RowTextLayout {
    int labelLeft;
    int labelRight;
    int valueLeft;
    int valueRight;
};
// The label's right limit: before the swatch; before a value of known width;
// else before the chevron reserve. The value starts 8 px after that limit when
// its width is known, else 8 px after the label's text, and ends at the right
// margin (before the chevron reserve when a chevron is drawn too).
RowTextLayout ComputeRowTextLayout(const RowTextLayoutInput& in);

// The swatch of a colour row: h = row height - 2 px, centred, width h + 10 px,
// its right edge on the row's right less the right margin.
RECT ComputeSwatchRect(const RECT& row, int rightMargin, int dpiX, int dpiY);

// The ">" at a row's right: tip at right - 3 px on the middle, half-height
// (row height - 6 px) / 2, three strokes (five from 192 DPI), each one pixel
// further left.
struct ChevronShape {
    POINT tip;
    int halfHeight;
    int strokes;
};
ChevronShape ComputeChevron(const RECT& row, int dpiX, int dpiY);

// --- The control -------------------------------------------------------------

// The settings list: an owner-drawn single-column list view whose rows show
// settings (label left, value right) or commands. Left and right step an
// in-place value, up and down wrap, typed characters go to the page; the rest
// reaches the parent as WM_OPTION_* messages. Embedded by value in its page;
// the window dies with the page. UI thread only.
class CSettingsList {
public:
    CSettingsList();
    ~CSettingsList() = default;
    CSettingsList(const CSettingsList&) = delete;
    CSettingsList& operator=(const CSettingsList&) = delete;

    // Inserts the row at the end or the top; 0 without a row.
    int InsertRow(SettingsRow* row, BOOL atEnd);
    // 1 when a list item with that row id was deleted.
    int RemoveRowById(DWORD id);
    void SelectRow(int index);
    int SelectRowAndFocus(int index);
    int GetSelectedIndex() const;
    SettingsRow* GetSelectedRow() const;
    SettingsRow* GetRowAt(int index) const;
    SettingItem* GetSettingAt(int index) const;
    // -1: the selected row.
    void RedrawRow(int index);
    void RedrawAll();
    // Moves the list item (not the array entry) and selects it there; 0 when
    // either index is outside 0 to count - 1.
    int MoveRow(int from, int to);
    int MoveRowUp(int index);
    int MoveRowDown(int index);
    int MoveRowToTop(int index);
    int MoveRowToEnd(int index);
    void SetFontSize(int pointSize);
    // Null: the parent's client rectangle. Answers 0.
    int Resize(const RECT* rect);
    // The WM_NOTIFY of the list (control 2000); the dialog's message result is
    // set as well.
    LRESULT OnNotify(NMHDR* header);

    void Reset();
    void UpdateWidths();
    void MeasureRows();
    void InsertColumn();

    // Right key or activation (key 0) on a row.
    void OnRowKey(int index, UINT key);
    void StepValueBack();
    void StepValueForward();

    HWND GetWindow() const { return m_hwnd; }
    int GetRowCount() const { return m_rowCount; }
    SettingsRowArray* GetRows() const { return m_rows; }
    HFONT GetRegularFont() const { return m_font; }
    HFONT GetBoldFont() const { return m_boldFont; }
    int GetUsableWidth() const { return m_usableWidth; }
    int GetChevronReserve() const { return m_chevronReserve; }

private:
    friend HWND CreateOptionList(CSettingsList* list, HWND parent, HINSTANCE instance, UINT id,
                                 DWORD style, DWORD listExStyle);
    friend int FillOptionList(CSettingsList* list, SettingsRowArray* rows);
    friend LRESULT CALLBACK OptionListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR list);

    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
    void DrawRow(HDC dc, int index, const RECT& itemRect, bool selected);
    void DrawChevron(HDC dc, const RECT& row, bool greyed);
    void PostToParent(UINT message, WPARAM wParam, LPARAM lParam) const;
    bool InsertListItem(int index, SettingsRow* row);
    LRESULT HandleKeyDown(UINT key);

    HWND m_hwnd = nullptr;
    HFONT m_font = nullptr;
    HFONT m_boldFont = nullptr;
    int m_leftMargin = 2;
    int m_rightMargin = 2;
    int m_chevronReserve = 0;
    int m_rowCount = 0;
    int m_usableWidth = 0;
    SettingsRowArray* m_rows = nullptr;
    bool m_selecting = false;
};

// Creates the list view "OptionList" over the parent's client area and
// subclasses it; style and listExStyle 0 take the defaults above.
HWND CreateOptionList(CSettingsList* list, HWND parent, HINSTANCE instance, UINT id, DWORD style,
                      DWORD listExStyle);
// Shows the rows; 0 without a window or rows.
int FillOptionList(CSettingsList* list, SettingsRowArray* rows);
// The list view's subclass procedure.
LRESULT CALLBACK OptionListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                UINT_PTR id, DWORD_PTR list);
