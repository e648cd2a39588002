#pragma once

#include <windows.h>

#include <pimstore.h>

#include "core/RefString.h"
#include "core/ScreenScaling.h"
#include "Views/list/ListSettings.h"

class CMemoryDC;
class EntryList;
class TextLineCounter;
struct ListEntry;

// Takes the List.* colours of the scheme in use into the settings.
void LoadListColors(ListSettings* settings);
// A list without selectable date headers leaves their highlight colours 0.
void ClearHeaderHighlights(ListSettings* settings);
// The font cache's size for a font size option: it holds sizes 4 to 14 only.
int ClampFontSize(int option);
// The text font of a list's rows (bold or not) and their detail font at the
// option's size; with strikePast the struck-out fonts of past items too.
void LoadListTextFonts(ListSettings* settings, int sizeOption, bool bold, bool strikePast);

// Modes of LayoutEntries: how the selection is chosen afterwards.
enum ListLayoutMode : int {
    kSelectByIndex = 1, // the value is the index
    kSelectByOid = 2,   // the appointment or task whose oid is the value
    kSelectFirstEntry = 3,
    kRestoreSelection = 4,
};

// The scrolling list of the list views. It is no window of its own: it lives
// in its owner and draws into, and scrolls, the owner's window. It measures
// every entry, keeps the selection, hit-tests the pen and paints the rows that
// show into one off-screen bitmap. The owner calls the layout and the
// selection operations with its view lock held, and the paint from its
// painter with the lock held; the list takes no lock itself.
class ItemListCtrl {
public:
    ItemListCtrl();
    ~ItemListCtrl();
    ItemListCtrl(const ItemListCtrl&) = delete;
    ItemListCtrl& operator=(const ItemListCtrl&) = delete;

    void SetWindow(HWND window, HMODULE module);
    void SetEmptyText(const wchar_t* text);
    // Settings may be null (the previous ones stay). Forgets the layout and the
    // selection until the next LayoutEntries.
    void SetEntries(EntryList* entries, const ListSettings* settings);

    // Measures the rows; with a rectangle the list fills it, else the window's
    // width and its client height below top.
    void LayoutEntries(int mode, int value, int top, const RECT* rect);
    // Draws the list off screen and copies it to the window's context: at the
    // rectangle's top left, else below the top offset.
    void PaintEntries(CMemoryDC& dc, const RECT* rect);

    // The scroll-bar handler; enabled is false when the window has no bar.
    void OnVScroll(bool enabled, int code, int position, const SCROLLINFO& bar);

    void Select(int index);
    void SelectNext();
    void SelectPrev();
    void SelectFirst();
    void PageDownSelection();
    void PageUpSelection();
    void EnsureSelectionVisible();

    // The selected entry's item (null for none), its oid (items only), kind
    // and day.
    void* GetSelection(CEOID* oid, int* kind, double* day, ListEntry** entry) const;
    ListEntry* GetSelectedEntry() const;
    CEOID GetSelectedOid() const;
    int GetSelectedKind() const;
    double GetSelectedDay() const;
    int GetSelectedIndex() const { return m_selected; }

    // What RestoreSelection looks for after the owner rebuilt its entries.
    void* RememberSelection(bool indexOnly);
    void SetKeepOid(CEOID oid);
    void RestoreSelection();

    // Points are relative to the top of the list area. -1 (entry null) when no
    // row holds the point.
    int HitTest(int x, int y, ListEntry** entry) const;
    // Against every row, shown or not.
    int HitTestRow(int x, int y, ListEntry** entry) const;
    // onBox: the point is on the completion box of the selected entry.
    ListEntry* HitTestBox(int x, int y, bool* onBox) const;
    // onBox: the point is on the entry's completion box; the entry becomes the
    // selection and is scrolled into view.
    ListEntry* HitTestSelect(int x, int y, bool* onBox);

    int RowPadding(bool small) const;

    // What the row painters read.
    const ListSettings& GetSettings() const { return m_settings; }
    const ListMetrics& GetMetrics() const { return m_metrics; }
    HWND GetMeasureEdit() const { return m_measureEdit; }
    ListPaintContext GetPaintContext() const { return {&m_settings, &m_metrics, m_measureEdit}; }
    HWND GetWindow() const { return m_window; }

    void SetNoSelectionMode(bool on) { m_noSelection = on ? 1 : 0; }
    void SetNoScrollingMode(bool on) { m_noScrolling = on ? 1 : 0; }
    bool IsNoScrollingMode() const { return m_noScrolling != 0; }
    void SetHideSelection(bool on) { m_hideSelection = on ? 1 : 0; }
    bool IsLaidOut() const { return m_laidOut != 0; }
    int GetCount() const { return m_count; }
    int GetTotalHeight() const { return m_totalHeight; }
    int GetPageHeight() const { return m_pageHeight; }
    int GetTopOffset() const { return m_topOffset; }
    EntryList* GetEntries() const { return m_entries; }

    // The list's own sizes s(n) at another DPI than the screen's, as tests
    // draw at 192 DPI on a 96-DPI screen.
    void SetScale(const ScaledMetrics& scale);
    const ScaledMetrics& GetScale() const;

private:
    void MeasureLines(HDC dc);
    void SetRightEdges(int width, bool withScrollBar);
    int CountTextLines(TextLineCounter& counter, const wchar_t* text, int width) const;
    // The text the EDIT measures for the entry and its indent.
    const wchar_t* EntryText(const ListEntry* entry, int* indent) const;
    // The row's lines; sets the entry's subject lines and its location and
    // past marks.
    int EntryLines(ListEntry* entry, TextLineCounter& counter, const wchar_t* text, int width);
    int MeasureEntry(ListEntry* entry, int index, TextLineCounter& counter, int mode, int value,
                     int* selectIndex);
    // False when the first pass (no bar) ran over the page.
    bool MeasurePass(TextLineCounter& counter, int width, bool withScrollBar, int mode, int value,
                     int* selectIndex);
    bool IsScrolling() const;
    void UpdateScrollBar();
    void ScrollTo(int position);
    int MaxScrollPos() const;
    // The row's top in list-area coordinates, scrolled.
    int RowTop(int index) const;

    void PaintEmpty(HDC dc, const RECT& area);
    int DateColumnWidth(HDC dc) const;
    void PaintEntry(HDC dc, ListEntry* entry, int index, const RECT& area, HPEN separator,
                    int dateColumn);
    void PaintHeaderFrame(HDC dc, const RECT& row, bool selected, COLORREF* frameColor,
                          COLORREF* textColor) const;
    void PaintHighlight(HDC dc, const RECT& row) const;
    void PaintRow(HDC dc, ListEntry* entry, const RECT& row, const RECT& inner, const RECT& text,
                  bool selected, int dateColumn);

    int m_selected = 0;
    int m_count = 0;
    int m_totalHeight = 0;
    int m_topOffset = 0;
    int m_pageHeight = 0;
    EntryList* m_entries = nullptr;
    int m_laidOut = 0;
    int m_noSelection = 0;
    int m_noScrolling = 0;
    int m_hideSelection = 0;
    CEOID m_keepOid = 0;
    double m_keepDay = 0.0;
    int m_keepKind = 0;
    int m_keepIndex = -1;
    RefString m_emptyText;
    HWND m_window = nullptr;
    HMODULE m_module = nullptr;
    ScaledMetrics m_scale;
    bool m_ownScale = false;
    ListMetrics m_metrics;
    ListSettings m_settings;
    HWND m_measureEdit = nullptr;
    bool m_inLayout = false;
    int m_layoutSelectIndex = -1;
    // The first pixel row of the list shown; the bar shows the same.
    int m_scrollPos = 0;
};
