#pragma once

#include <windows.h>

#include <pimstore.h>

#include "core/RefString.h"
#include "core/ScreenScaling.h"

class CMemoryDC;
class EntryList;
struct ListEntry;

// What a list view hands its list before every layout: the switches from its
// options, the fonts (owned by the font cache) and the List.* colours.
struct ListSettings {
    static constexpr int kDateFormatChars = 128;

    int wrapAppointments = 0;
    int wrapTasks = 0;      // open tasks only: a completed task keeps one line
    int dueLine = 0;        // task rows get a due or completed line
    int compressedMode = 0; // 0 normal, 1 every row compact, 2 compact when past or done
    int headerTimeBar = 0;
    int locationLine = 0;
    int indicatorMode = 0; // App.IndicatorColors
    int priorityColumn = 0;
    int noDateColumn = 0;
    int contactsMode = 0; // two-line contact rows
    int searchMode = 0;   // rows of the Search view: kind icon and full date
    int plain = 0;        // no state icons, only category icons
    wchar_t dateFormat[kDateFormatChars] = {};
    int maxLines = 0;

    HFONT textFont = nullptr;
    HFONT headerFont = nullptr;
    HFONT detailFont = nullptr;     // second line of an item
    HFONT pastFont = nullptr;       // appointments that ended earlier today; may be null
    HFONT pastDetailFont = nullptr; // may be null

    COLORREF dateColor = 0;
    COLORREF dateHighlightColor = 0;
    COLORREF headerColor = 0;
    COLORREF headerHighlightColor = 0;
    COLORREF headerBoxColor = 0;
    COLORREF backgroundColor = 0;
    COLORREF highlightBackgroundColor = 0;
    COLORREF highlightBoxColor = 0;
    COLORREF separatorColor = 0;

    // Takes the List.* colours of the scheme in use.
    void LoadColors();
};

// Sizes computed by the layout and the paint; pixels at the list's DPI.
struct ListMetrics {
    ScaledMetrics scale;
    int margin = 0;
    int textRight = 0; // text right edge, less the scroll bar when it shows
    int rowRight = 0;  // row right edge, likewise
    int textWidth = 0;
    int paintY = 0;   // top of the row being painted
    RECT client = {}; // the list area of the paint
    double today = 0; // taken at the start of each paint
    double now = 0;
    int itemLineHeight = 0;
    int headerLineHeight = 0;
    int itemIconSize = 0;
    int itemIconStep = 0;
    int itemIconOffset = 0;
    int headerIconSize = 0;
    int headerIconStep = 0;
    int headerIconOffset = 0;
};

// Modes of LayoutEntries: how the selection is chosen afterwards.
enum ListLayoutMode : int {
    kLayoutSelectIndex = 1, // the value is the index
    kLayoutSelectOid = 2,   // the appointment or task whose oid is the value
    kLayoutSelectFirst = 3,
    kLayoutRestore = 4, // RestoreSelection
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

    // The sizes s(n) at another DPI than the screen's; for drawing at a
    // printer's or a test's resolution.
    void SetScale(const ScaledMetrics& scale);

private:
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
    ListMetrics m_metrics;
    ListSettings m_settings;
    HWND m_measureEdit = nullptr;
    bool m_inLayout = false;
};
