#pragma once

#include <windows.h>
#include <commctrl.h>

#include <pimstore.h>

#include <vector>

#include "controls/CBaseWindow.h"

class CView_Contacts;

// The strip of contact pictures above (portrait) or beside (landscape) the
// contact list: one square tile per contact with a picture, stepped through
// with the arrow keys, picked with the pen. It tells its parent by
// WM_COMMAND when the focus is to go to the list (3000) and when a picture is
// activated (3001).
//
// The view's loader fills the entries once while the UI thread may paint or
// change them: the entries are guarded by the strip's own lock.
class CContactFaces : public CBaseWindow {
public:
    static constexpr UINT kCodeToList = 3000;
    static constexpr UINT kCodeActivate = 3001;
    static constexpr int kMaxTiles = 10;

    CContactFaces();
    ~CContactFaces() override;
    CContactFaces(const CContactFaces&) = delete;
    CContactFaces& operator=(const CContactFaces&) = delete;

    void SetOwner(CView_Contacts* owner) { m_owner = owner; }
    HWND Create(DWORD style, int x, int y, int width, int height, HWND parent, UINT id);

    // Stores the contact's picture (the strip owns it from here on); a null
    // picture removes the contact's entry. Any thread.
    void SetEntry(CEOID oid, HIMAGELIST picture);
    void RemoveEntry(CEOID oid);
    // The contact's picture read again from the store.
    void RefreshEntry(CEOID oid);
    void Clear();

    CEOID GetSelectedOid();
    int GetCount();
    int GetSelected() const { return m_selected; }
    int GetFirstVisible() const { return m_firstVisible; }
    int GetVisibleCount() const { return m_visibleCount; }
    RECT GetTileRect(int position) const { return m_tileRects[position]; }
    int GetTileSize() const { return m_tileSize; }
    bool IsVertical() const { return m_vertical != 0; }
    void SetVertical(bool vertical) { m_vertical = vertical ? 1 : 0; }
    // The strip's height (horizontal) or width (vertical).
    int GetThickness() const;

    // The tiles for the window's client size.
    void Layout();
    void LayoutFor(int width, int height);
    // Moves the selection by one with wrap-around, keeping it in sight.
    void Step(int delta);
    // The visible tile under a client point; -1 when none.
    int TileAt(int x, int y) const;
    // Selects the entry of a visible tile; false when there is none.
    bool SelectTile(int tile);

protected:
    void OnCreate(WindowCreateParams* params) override;
    void OnPaint(CMemoryDC& dc, PAINTSTRUCT& paint) override;
    void OnEraseBkgnd(HDC dc) override;
    void OnSize(UINT type, int width, int height) override;
    void OnMove(int x, int y, int screenX, int screenY) override;
    void OnGetDlgCode(LPARAM lParam, WPARAM wParam) override;
    void OnKeyDown(UINT virtualKey, LPARAM keyData) override;
    void OnKeyUp(UINT virtualKey, LPARAM keyData) override;
    void OnPenDown(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnPenUp(UINT keys, int x, int y, int screenX, int screenY) override;
    void OnKillFocus(HWND gaining) override;
    void OnSetFocus(HWND losing) override;

private:
    struct Entry {
        CEOID oid = 0;
        HIMAGELIST picture = nullptr;
    };

    void SetMetrics();
    void Notify(UINT code, bool post);
    void StartTapAndHold(int tile);
    void RefreshMenuBar();
    void PaintStrip(HDC dc, const RECT& client);
    void PaintTile(HDC dc, int position, const Entry& entry, bool selectedFocused);

    CRITICAL_SECTION m_lock;
    std::vector<Entry> m_entries;
    int m_selected = 0;
    int m_tileSize = 32;
    int m_tileStep = 32;
    int m_frameMargin = 2;
    int m_pixelUnit = 1;
    int m_vertical = 0;
    RECT m_tileRects[kMaxTiles] = {};
    int m_visibleCount = 0;
    int m_firstVisible = 0;
    CView_Contacts* m_owner = nullptr;
    bool m_tapOnSelected = false;
};

// The side of a picture tile at a screen dpi.
int ContactTileSize(int dpi);
// Non-character keys the strip swallows instead of handing them to the list.
bool IsStripInertKey(UINT virtualKey);
