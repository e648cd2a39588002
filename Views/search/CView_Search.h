#pragma once

#include <windows.h>
#include <commctrl.h>

#include <pimstore.h>

#include <string>
#include <vector>

#include "Views/list/CMobileCalendarList.h"
#include "Views/base/CViewBase.h"
#include "Views/search/SearchRules.h"
#include "pim/ListEntry.h"
#include "pim/PimItemCache.h"

struct ListSettings;

// Items whose texts hold a typed text. The search walks the store's folders
// on the loader thread with a connection of its own and keeps what it finds
// in a cache of its own; the results show below a one-line edit box as a
// calendar list, as they are found.
class CView_Search : public CViewBase {
public:
    static constexpr UINT kEditId = 1010;

    CView_Search();
    ~CView_Search() override;

    // The search runs on the loader thread; the results list paints itself.
    bool LoadData() override;
    bool Paint(CMemoryDC& dc) override;
    void OnDataChanged(int folder, int oid, int message) override;
    void Reload() override;
    void Redraw() override;

    bool Activate(HWND parent) override;
    bool Deactivate() override;
    void UpdateTitle() override;
    void UpdateMenuBar(bool force) override;
    int ShowOptions(HWND parent) override;
    void OnSettingsChanged() override;

    // The results list and its entries; read them under the view lock.
    CMobileCalendarList& GetResultList() { return m_list; }
    EntryList& GetEntries() { return m_entries; }
    HWND GetEditBox() const { return m_edit; }
    bool IsSearchActive() const { return m_searchActive != 0; }
    // The text the next search looks for.
    std::wstring GetSearchText();
    const RECT& GetSeparator() const { return m_separator; }

    // What the selection is, copied under the view lock for the UI thread.
    struct Selection {
        int kind = 0; // ListEntryKind; 0 for none
        CEOID oid = 0;
        double start = kNoDate;
        bool exception = false;
    };
    Selection GetSelection();

protected:
    void InitDefaults() override;
    void OnDestroy() override;
    void OnCommand(UINT id, HWND control, UINT code) override;
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT type, int width, int height) override;
    void LayoutList() override;
    void OnInitMenuPopup(HMENU menu, UINT position, BOOL systemMenu) override;
    void OnHotKey(int id, UINT modifiers, UINT virtualKey) override;
    void OnKeyDown(UINT virtualKey, LPARAM keyData) override;
    void OnSetFocus(HWND losing) override;

    // Whether the running search goes on: its still-current flag.
    virtual bool SearchGoesOn();
    // What Enter opens. Modal; tests replace them.
    virtual void OpenItemDetails(CEOID oid, int kind, double date, double occurrence);
    virtual void OpenContactCard(CEOID oid);

    // The search command: the edit box's text becomes the search text and
    // the loader starts on it; a text of blanks keeps the old results.
    void StartSearch();
    // Enter in the edit box: stops a running search, or starts one.
    void OnSearchEnter();
    void ClearSearch();

private:
    // How long a new search waits for the old one to see its stop before the
    // usual bounded wait.
    static constexpr DWORD kFirstStopWaitMs = 250;

    static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR data);
    // The guarded hook the edit box is subclassed with, and taken off by.
    static SUBCLASSPROC EditHook();
    LRESULT OnEditMessage(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
    bool CreateControls();
    void FillListSettings(ListSettings* settings);
    void SetupResultList();
    // Under the view lock: the list over its whole window.
    void LayoutResults(int mode);
    void SetSearchText(const wchar_t* text);
    // Clears the loader's still-current flag and waits a bounded time for a
    // running search to see it; true when none runs any more.
    bool StopSearch(DWORD firstWaitMs);
    void PostWaitCursor(bool on);
    // The walk over the store on the loader thread, under the view lock;
    // false when it could not run.
    bool Search(const wchar_t* text);
    // Items deleted while a search held the results leave them at its end.
    void ApplyPendingDeletes();
    void RunOptionCommand(UINT id);
    // Drops the results, the search stopped first, then under the lock; the
    // list then asks for a text to search.
    void EmptyResults();

    volatile LONG m_starting = 0;
    CMobileCalendarList m_list;
    RECT m_separator = {};
    EntryList m_entries;
    int m_lastChangedOid = 0;
    HWND m_edit = nullptr;
    HFONT m_lineFont = nullptr;
    HFONT m_plainFont = nullptr;
    volatile LONG m_searchActive = 0;
    // Guards the search text (the loader copies it at its start), the
    // separator (the painter reads it) and the pending deletes; held only
    // for a copy, never while the view lock is wanted.
    CRITICAL_SECTION m_textLock;
    wchar_t m_searchText[kSearchTextChars] = {};
    std::vector<CEOID> m_pendingDeletes;
    // Whether the Back key went down on an empty edit box: only then does
    // its release leave the view, not after it deleted the last character.
    bool m_backOnEmpty = false;
    HCURSOR m_savedCursor = nullptr;
    PimItemCache m_hits;
};
