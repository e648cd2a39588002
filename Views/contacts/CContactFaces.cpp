/*
 * Shows contact pictures as a row or column of square tiles in a child window and turns keys and
 * pen taps into a selection. An entry pairs a contact id with an image list that the strip
 * destroys; entries are read and changed under m_lock, so another thread may add pictures while
 * the UI thread paints. Layout turns the client size into tile rectangles, a visible count and a
 * valid first entry, which stepping, hit testing and painting then read. Tile i shows entry
 * m_firstVisible + i. Activation and moves to the list leave as WM_COMMAND messages to the parent
 * window.
 */
#include <devicecompat.h>

#include "Views/contacts/CContactFaces.h"

#include <aygshell.h>

#include <algorithm>

#include "Views/contacts/CView_Contacts.h"
#include "core/CDeviceInfo.h"
#include "core/BaseServices.h"
#include "core/CriticalSectionLock.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/LogFile.h"
#include "core/ScreenScaling.h"
#include "pim/ContactCache.h"
#include "pim/ContactItem.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/CColorScheme.h"
#include "settings/SettingsServices.h"

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);

bool IsPocketPC()
{
    CDeviceInfo* device = GetDeviceInfo();
    return device && device->IsPocketPC();
}

// FillRect leaves out the right column and the bottom row, so callers with an inclusive rectangle
// widen it by one first.
void FillSolid(HDC dc, const RECT& rect, COLORREF color)
{
    OwnedGdiObject<HBRUSH> brush(CreateSolidBrush(color));
    FillRect(dc, &rect, brush.Get());
}

// A one-pixel ring on the rectangle's edge (right and bottom inclusive).
void Ring(HDC dc, RECT rect, int inset, COLORREF color)
{
    InflateRect(&rect, -inset, -inset);
    // A large inset turns a small rectangle inside out, and nothing is drawn then. Equal edges
    // still pass, as they stand for one pixel.
    if (rect.right >= rect.left && rect.bottom >= rect.top)
        DrawFrame(dc, rect, color, PS_SOLID);
}

// The character a key types, for the search the list starts; 0 for a key
// that types none (numeric-pad keys type their digits).
wchar_t KeyCharacter(UINT key)
{
    // The virtual-key codes of digits, letters and space equal their characters, so they need no
    // mapping; letters come out in upper case.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || key == VK_SPACE)
        return static_cast<wchar_t>(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return static_cast<wchar_t>('0' + (key - VK_NUMPAD0));
    // The mask drops the high bit that marks a dead key. A result below 32 is a control character
    // or no mapping at all, and counts as no character.
    UINT mapped = MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) & 0x7FFF;
    return mapped >= 32 ? static_cast<wchar_t>(mapped) : 0;
}

COLORREF StripBackground()
{
    const CColorScheme* colors = GetColorScheme();
    return colors ? colors->Contacts.PicListBkgd.GetValue() : kWhite;
}

} // namespace

// The side changes in steps, not in proportion: 96 dpi gives 32, 128 and 131 give 44, 192 gives
// 64, and a value between the steps such as 120 still gives 32.
int ContactTileSize(int dpi)
{
    if (dpi == 128 || dpi == 131)
        return 44;
    return dpi > 131 ? 64 : 32;
}

// The ranges hold modifiers, keypad operators, function keys, locks and the OEM punctuation keys.
// Keypad digits (0x60 to 0x69) and space are left out, so they still reach KeyCharacter and start
// a search in the list.
bool IsStripInertKey(UINT key)
{
    return key == VK_BACK || key == VK_TAB || key == VK_CLEAR || (key >= 0x10 && key <= 0x1D) ||
           (key >= 0x6A && key <= 0x87) || key == 0x90 || key == 0x91 ||
           (key >= 0xA0 && key <= 0xA5) || (key >= 0xBA && key <= 0xC0) ||
           (key >= 0xDB && key <= 0xDD) || key == 0xDF || key == 0xE2;
}

CContactFaces::CContactFaces()
{
    InitializeCriticalSection(&m_lock);
    m_entries.reserve(12);
    // Gives the sizes their values for the screen before a window exists, so that GetThickness and
    // RefreshEntry can be used ahead of the first layout.
    SetMetrics();
}

CContactFaces::~CContactFaces()
{
    // Clear enters the lock, so it has to run before the lock is deleted.
    Clear();
    DeleteCriticalSection(&m_lock);
}

HWND CContactFaces::Create(DWORD style, int x, int y, int width, int height, HWND parent, UINT id)
{
    CreateWnd(L"ContactFaces", L"", style, 0, x, y, width, height, parent, id, nullptr, 0,
              static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    return m_hwnd;
}

void CContactFaces::Clear()
{
    // The vector holds bare handles: each image list is destroyed by hand before the entries that
    // name them go.
    CriticalSectionLock lock(&m_lock);
    for (Entry& entry : m_entries)
        if (entry.picture)
            ImageList_Destroy(entry.picture);
    m_entries.clear();
    m_selected = 0;
    m_firstVisible = 0;
}

void CContactFaces::SetEntry(CEOID oid, HIMAGELIST picture)
{
    if (!oid)
        return;
    if (!picture) {
        RemoveEntry(oid);
        return;
    }
    // The search and the insertion share one hold of the lock; otherwise two threads could both
    // miss the same contact and add it twice.
    CriticalSectionLock lock(&m_lock);
    for (Entry& entry : m_entries) {
        if (entry.oid == oid) {
            if (entry.picture)
                ImageList_Destroy(entry.picture);
            // The new picture takes the old one's place, so the order of the tiles and the
            // selected index stay right.
            entry.picture = picture;
            return;
        }
    }
    try {
        m_entries.push_back(Entry{oid, picture});
    } catch (...) {
        // No room for another picture: the contact shows without one.
        ImageList_Destroy(picture);
    }
}

void CContactFaces::RemoveEntry(CEOID oid)
{
    CriticalSectionLock lock(&m_lock);
    bool removed = false;
    // Walking from the end keeps the indices still to come valid after an erase, and testing
    // before the decrement ends the unsigned loop at zero without wrapping.
    for (size_t i = m_entries.size(); i-- > 0;) {
        if (m_entries[i].oid != oid)
            continue;
        if (m_entries[i].picture)
            ImageList_Destroy(m_entries[i].picture);
        m_entries.erase(m_entries.begin() + static_cast<ptrdiff_t>(i));
        removed = true;
    }
    if (!removed)
        return;
    const int count = static_cast<int>(m_entries.size());
    // Keeps the selection inside the shortened list: with 5 entries left, a selection of 5 becomes
    // 4; with none left it becomes 0.
    if (m_selected >= count - 1)
        m_selected = std::max(0, count - 1);
    // A full window at the end must move back when the list shrinks: with 6 entries, 4 visible and
    // the first at 2, one removal leaves 5 entries and 1 as the highest first. LayoutFor clamps
    // the value again.
    if (m_firstVisible > 0)
        --m_firstVisible;
}

void CContactFaces::RefreshEntry(CEOID oid)
{
    PimConnection* connection = GetPimConnection();
    auto* cache = connection ? static_cast<ContactCache*>(connection->GetContactCache()) : nullptr;
    auto* contact = cache ? static_cast<ContactItem*>(cache->FindByOid(oid)) : nullptr;
    if (!contact)
        return;
    // The picture is loaded before SetEntry takes the lock. A contact that no longer has one
    // yields null, which removes its entry.
    SetEntry(oid, contact->LoadPicture(connection, m_tileSize, m_tileSize));
}

CEOID CContactFaces::GetSelectedOid()
{
    CriticalSectionLock lock(&m_lock);
    // The selection is 0 even in an empty strip, so the index is checked against the size; 0 is
    // returned for no contact.
    if (m_selected < 0 || m_selected >= static_cast<int>(m_entries.size()))
        return 0;
    return m_entries[static_cast<size_t>(m_selected)].oid;
}

int CContactFaces::GetCount()
{
    CriticalSectionLock lock(&m_lock);
    return static_cast<int>(m_entries.size());
}

int CContactFaces::GetThickness() const
{
    // At 96 dpi this is 32 + 1 + 3 * 2 = 39, and at 192 dpi 64 + 2 + 3 * 4 = 78: the tile, the
    // edge line towards the list and the space around them.
    return m_tileStep + m_pixelUnit + 3 * ((ScreenDpiY() + 24) * 2 / 96);
}

void CContactFaces::SetMetrics()
{
    const int dpi = ScreenDpiX();
    m_tileSize = ContactTileSize(dpi);
    m_tileStep = m_tileSize;
    // Rounds to whole pixels per 96 dpi: 128 gives 1, 144 and 192 give 2. The lower bound keeps
    // lines from vanishing on a very low dpi.
    m_pixelUnit = std::max(1, (dpi + 48) / 96);
    m_frameMargin = m_pixelUnit * 2;
}

void CContactFaces::Layout()
{
    RECT client{};
    if (m_hwnd)
        GetClientRect(m_hwnd, &client);
    LayoutFor(client.right - client.left, client.bottom - client.top);
}

// Spreads the tiles evenly, with the same gap before, between and after them. A width of 240 with
// a step of 32 holds 7 tiles and leaves 16 pixels, so the gap is 16 / 8 = 2 and the tiles start at
// 2, 36, 70 and so on.
void CContactFaces::LayoutFor(int width, int height)
{
    SetMetrics();
    CriticalSectionLock lock(&m_lock);
    const int count = static_cast<int>(m_entries.size());
    // Without entries the earlier rectangles stay; painting and selection check the entry count
    // themselves.
    if (count == 0)
        return;
    const int length = m_vertical ? height : width;
    const int cross = m_vertical ? width : height;
    // Some room is always left over, and the strip never holds more tiles
    // than it has places for; a window without room has no tiles at all.
    int n = length > 0 ? length / m_tileStep : 0;
    // An exact fit would leave no gaps, so one tile is given up: 320 / 32 = 10 becomes 9, with
    // gaps of 32 / 10 = 3.
    if (n > 0 && length % m_tileStep == 0)
        --n;
    // m_tileRects has kMaxTiles places, so a longer window gets wider gaps instead of more tiles.
    n = std::clamp(n, 0, kMaxTiles);
    m_visibleCount = n;
    if (n > 0) {
        const int spacing = (length - m_tileStep * n) / (n + 1);
        // The edge line is left out of the centring: a thickness of 39 gives (39 - 32 - 1) / 2 =
        // 3.
        const int across = (cross - m_tileStep - m_pixelUnit) / 2;
        for (int i = 0; i < n; ++i) {
            // The rectangles made here include their right and bottom pixels; TileAt and PaintTile
            // add one where GDI expects exclusive edges.
            const int along = spacing + i * (m_tileStep + spacing);
            RECT& r = m_tileRects[i];
            if (m_vertical)
                SetRect(&r, across, along, across + m_tileStep - 1, along + m_tileStep - 1);
            else
                SetRect(&r, along, across, along + m_tileStep - 1, across + m_tileStep - 1);
        }
    }
    // Keeps the window of tiles from running past the end: 12 entries with 7 places allow a first
    // entry of at most 5.
    m_firstVisible = std::clamp(m_firstVisible, 0, std::max(0, count - n));
}

void CContactFaces::Step(int delta)
{
    {
        CriticalSectionLock lock(&m_lock);
        const int count = static_cast<int>(m_entries.size());
        const int lastFirst = std::max(0, count - m_visibleCount);
        m_selected += delta;
        if (count == 0) {
            m_selected = 0;
            m_firstVisible = 0;
        } else if (m_selected >= count) {
            m_selected = 0;
            m_firstVisible = 0;
        } else if (m_selected < 0) {
            m_selected = count - 1;
            m_firstVisible = lastFirst;
        } else {
            // Scrolling by one entry is enough because the callers step by one.
            if (m_selected >= m_firstVisible + m_visibleCount)
                ++m_firstVisible;
            else if (m_selected < m_firstVisible)
                --m_firstVisible;
            m_firstVisible = std::clamp(m_firstVisible, 0, lastFirst);
        }
    }
    if (m_hwnd)
        InvalidateRect(m_hwnd, nullptr, FALSE);
}

int CContactFaces::TileAt(int x, int y) const
{
    POINT point{x, y};
    for (int i = 0; i < m_visibleCount; ++i) {
        RECT r = m_tileRects[i];
        // PtInRect leaves out the right and bottom edges, which belong to the tile here. A point
        // in a gap matches no tile.
        ++r.right;
        ++r.bottom;
        if (PtInRect(&r, point))
            return i;
    }
    return -1;
}

bool CContactFaces::SelectTile(int tile)
{
    CriticalSectionLock lock(&m_lock);
    const int count = static_cast<int>(m_entries.size());
    if (tile < 0 || tile >= m_visibleCount || count == 0)
        return false;
    // A tap on a place after the last entry selects that last entry: with 3 entries, tile 5 gives
    // index 2.
    m_selected = std::min(m_firstVisible + tile, count - 1);
    return true;
}

void CContactFaces::OnCreate(WindowCreateParams*)
{
    Layout();
}

void CContactFaces::OnSize(UINT, int, int)
{
    Layout();
}

void CContactFaces::OnMove(int, int, int, int)
{
    Layout();
}

void CContactFaces::OnEraseBkgnd(HDC)
{
    // Reports the erase as done without drawing, since OnPaint covers the whole client area from a
    // buffer and an erase before it would flicker.
    SetHandled(1);
}

void CContactFaces::OnGetDlgCode(LPARAM, WPARAM)
{
    // Claims arrows, Tab and the other keys, which a dialog manager would otherwise use to move
    // the focus.
    SetHandled(DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_DEFPUSHBUTTON |
               DLGC_WANTCHARS);
}

void CContactFaces::RefreshMenuBar()
{
    if (m_owner)
        m_owner->UpdateMenuBar(false);
}

// Sending returns after the parent has handled the code, which matters when the next step depends
// on it; posting lets the current input handler finish first.
void CContactFaces::Notify(UINT code, bool post)
{
    HWND parent = GetParent(m_hwnd);
    if (!parent)
        return;
    WPARAM wParam = MAKEWPARAM(GetDlgCtrlID(m_hwnd), code);
    if (post)
        PostMessageW(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(m_hwnd));
    else
        SendMessageW(parent, WM_COMMAND, wParam, reinterpret_cast<LPARAM>(m_hwnd));
}

void CContactFaces::StartTapAndHold(int tile)
{
    if (!IsPocketPC() || !m_owner || tile < 0 || tile >= m_visibleCount)
        return;
    const RECT& r = m_tileRects[tile];
    // The gesture is anchored at the tile's centre, not at the pen, so that Return can start it
    // too. The point is then mapped, as the gesture runs on the owner's window.
    POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    HWND ownerWindow = m_owner->GetHwnd();
    MapWindowPoints(m_hwnd, ownerWindow, &centre, 1);
    SHRGINFO info{};
    info.cbSize = sizeof info;
    info.hwndClient = ownerWindow;
    info.ptDown = centre;
    info.dwFlags = SHRG_NOTIFYPARENT;
    SHRecognizeGesture(&info);
}

void CContactFaces::OnKeyDown(UINT key, LPARAM keyData)
{
    SetHandled(0);
    RefreshMenuBar();
    // The arrows turn with the strip: along it they step, and across it one leads to the list
    // while the other does nothing.
    const UINT forward = m_vertical ? VK_DOWN : VK_RIGHT;
    const UINT back = m_vertical ? VK_UP : VK_LEFT;
    const UINT toList = m_vertical ? VK_RIGHT : VK_DOWN;
    const UINT outward = m_vertical ? VK_LEFT : VK_UP;
    if (key == VK_RETURN) {
        if (m_selected >= m_firstVisible && m_selected < m_firstVisible + m_visibleCount)
            StartTapAndHold(m_selected - m_firstVisible);
    } else if (key == forward) {
        Step(1);
    } else if (key == back) {
        Step(-1);
    } else if (key == toList) {
        Notify(kCodeToList, true);
    } else if (key == outward || key == VK_ESCAPE || IsStripInertKey(key)) {
        // Nothing lies beyond the strip's outer edge.
    } else if (wchar_t ch = KeyCharacter(key)) {
        // The list takes the focus and the key starts its search.
        Notify(kCodeToList, false);
        // GetFocus is read after the sent notification has returned, so the character goes to the
        // window that has the focus by then.
        PostMessageW(GetFocus(), WM_CHAR, ch, keyData);
    }
}

void CContactFaces::OnKeyUp(UINT key, LPARAM)
{
    // Return activates on release because pressing it may start a tap-and-hold.
    if (key == VK_RETURN) {
        Notify(kCodeActivate, true);
        SetHandled(0);
    }
}

void CContactFaces::OnPenDown(UINT, int x, int y, int, int)
{
    RefreshMenuBar();
    int tile = TileAt(x, y);
    // Taken before SelectTile overwrites it: the first tap on a picture selects it and a second
    // one opens it.
    const int before = m_selected;
    if (!SelectTile(tile))
        return;
    // Only a picture that was selected before the tap opens on pen-up.
    m_tapOnSelected = m_selected == before;
    SetFocus(m_hwnd);
    InvalidateRect(m_hwnd, nullptr, FALSE);
    SetHandled(0);
    StartTapAndHold(tile);
}

void CContactFaces::OnPenUp(UINT, int x, int y, int, int)
{
    int tile = TileAt(x, y);
    if (tile < 0)
        return;
    SetHandled(0);
    // The pen must also come up on the selected tile, so dragging to another one opens nothing.
    if (m_tapOnSelected && m_firstVisible + tile == m_selected)
        Notify(kCodeActivate, true);
    m_tapOnSelected = false;
}

void CContactFaces::OnKillFocus(HWND)
{
    // The selection is drawn only while the strip has the focus, so losing or gaining it calls for
    // a repaint.
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CContactFaces::OnSetFocus(HWND)
{
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void CContactFaces::OnPaint(CMemoryDC& dc, PAINTSTRUCT&)
{
    try {
        // A layout made while the strip was empty set no tiles, so it is made again here in case
        // entries have come since.
        Layout();
        RECT client{};
        GetClientRect(m_hwnd, &client);
        if (client.right <= 0 || client.bottom <= 0)
            return;
        CMemoryDC* buffer = dc.CreateBuffer(client.right, client.bottom);
        if (!buffer)
            return;
        PaintStrip(buffer->GetDC(), client);
        dc.Blit(0, 0);
    } catch (...) {
        // No exception leaves a window procedure: the strip stays as it was.
        LogException(0, L"%s\tFile:%s Line %d", L"Exception thrown.", L".\\Views\\CView_Contacts",
                     __LINE__);
    }
}

void CContactFaces::PaintStrip(HDC dc, const RECT& client)
{
    const COLORREF background = StripBackground();
    FillSolid(dc, client, background);
    // The edge towards the list.
    for (int line = 0; line < std::min(m_pixelUnit, 2); ++line) {
        RECT edge = client;
        if (m_vertical) {
            edge.left = client.right - 1 - line;
            edge.right = edge.left + 1;
        } else {
            edge.top = client.bottom - 1 - line;
            edge.bottom = edge.top + 1;
        }
        FillSolid(dc, edge, kBlack);
    }
    const bool focused = GetFocus() == m_hwnd;
    // Held while the tiles are drawn, so that another thread cannot destroy a picture in use or
    // move the entries.
    CriticalSectionLock lock(&m_lock);
    const int count = static_cast<int>(m_entries.size());
    for (int i = 0; i < m_visibleCount && m_firstVisible + i < count; ++i) {
        const int e = m_firstVisible + i;
        PaintTile(dc, i, m_entries[static_cast<size_t>(e)], focused && e == m_selected);
    }
}

void CContactFaces::PaintTile(HDC dc, int position, const Entry& entry, bool selectedFocused)
{
    const RECT tile = m_tileRects[position];
    RECT outer = tile;
    InflateRect(&outer, m_frameMargin, m_frameMargin);
    if (selectedFocused) {
        RECT filled = outer;
        ++filled.right;
        ++filled.bottom;
        FillSolid(dc, filled, kBlack);
        Ring(dc, outer, m_pixelUnit, kWhite);
    }
    int width = m_tileSize;
    int height = m_tileSize;
    if (entry.picture)
        ImageList_GetIconSize(entry.picture, &width, &height);
    // Centres a picture smaller than the tile; a larger one starts at the tile's corner instead of
    // at a negative offset.
    const int x = tile.left + std::max(0, (m_tileSize - width) / 2);
    const int y = tile.top + std::max(0, (m_tileSize - height) / 2);
    if (entry.picture) {
        ImageList_Draw(entry.picture, 0, dc, x, y, ILD_NORMAL);
        // The tile's margins take the picture's own background.
        RECT inner = tile;
        ++inner.right;
        ++inner.bottom;
        // The first draw puts the picture's corner pixel on the screen buffer, where its colour
        // can be read. The fill then covers the whole tile, which is why the picture is drawn a
        // second time.
        FillSolid(dc, inner, GetPixel(dc, x, y));
        ImageList_Draw(entry.picture, 0, dc, x, y, ILD_NORMAL);
    }
    if (selectedFocused) {
        const int dpi = ScreenDpiX();
        const POINT corner{outer.right, outer.bottom};
        auto triangle = [&](int leg, COLORREF color) {
            POINT points[3] = {corner, {corner.x - leg, corner.y}, {corner.x, corner.y - leg}};
            OwnedGdiObject<HBRUSH> brush(CreateSolidBrush(color));
            OwnedGdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, color));
            ScopedSelectObject selectBrush(dc, brush.Get());
            ScopedSelectObject selectPen(dc, pen.Get());
            Polygon(dc, points, 3);
        };
        // The smaller black triangle over the white one leaves a white diagonal line at the
        // corner: the legs are 7 and 6 pixels at 96 dpi, 14 and 12 at 192.
        triangle((dpi * 7 + 48) / 96, kWhite);
        triangle((dpi * 6 + 48) / 96, kBlack);
        Ring(dc, outer, 0, kBlack);
        if (m_pixelUnit > 1)
            Ring(dc, outer, 1, kBlack);
        return;
    }
    const COLORREF background = StripBackground();
    Ring(dc, tile, 0, background);
    Ring(dc, tile, 1, background);
    // Grey outside, light grey inside: with a unit of 1 they take rings 0 and 1, with a unit of 2
    // rings 0 to 1 and 2 to 3.
    for (int i = 0; i < m_pixelUnit; ++i)
        Ring(dc, tile, i, kGrey);
    for (int i = 0; i < m_pixelUnit; ++i)
        Ring(dc, tile, m_pixelUnit + i, kLightGrey);
}
