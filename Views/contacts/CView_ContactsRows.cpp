/*
 * Paints the contact list's rows itself and uses the list control only for scrolling, selection
 * and row positions. UpdateListMetrics sets the row height from the fonts and options, and
 * OnNotify gives the control filler text and turns an activated row into a command. Painting runs
 * from PaintListWindow through PaintList and PaintListRow to PaintRowContent, drawing into a
 * buffer when one can be made. Rows are read from the cache under a lock that is only tried for,
 * so a busy loader leaves them blank for the moment. The typed search decides both which contacts
 * are walked and what is highlighted.
 */
#include <devicecompat.h>

#include "Views/contacts/CView_Contacts.h"

#include <algorithm>
#include <cwchar>

#include "Dialogs/previews/ItemStatusIcons.h"
#include "core/CFontCache.h"
#include "core/CImageCache.h"
#include "core/CKeypadMap.h"
#include "core/CMemoryDC.h"
#include "core/BaseServices.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/LanguageModule.h"
#include "core/ScreenScaling.h"
#include "pim/ContactCache.h"
#include "pim/ContactItem.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

constexpr int kNotesIcon = 12;
// Three category icons plus the notes mark. Raising the limit of 3 passed to CollectCategoryIcons
// without raising this would let the notes mark run past the array.
constexpr int kMaxRowIcons = 4;
// What the list is told each row says: it never shows it, the rows are
// painted by the view.
constexpr wchar_t kPlaceholderText[] = L"                                                          "
                                       L"                                     .";

// An option outside the font cache's range is moved to the nearest limit.
int FontSize(int option)
{
    return std::clamp(option, CFontCache::kMinSize, CFontCache::kMaxSize);
}

struct RowFonts {
    HFONT name;
    HFONT info;
};

// Both fonts have the same size and only the name can be bold. They come from the shared font
// cache, so callers must not delete them.
RowFonts GetRowFonts(const ContactsOptions& o)
{
    CFontCache* fonts = GetUserFontCache();
    const int size = FontSize(o.TextSize.GetValue());
    return {fonts->GetFont(size, o.TextBold.IsOn() ? 1 : 0), fonts->GetFont(size, 0)};
}

void FillColor(HDC dc, const RECT& rect, COLORREF color)
{
    OwnedGdiObject<HBRUSH> brush(CreateSolidBrush(color));
    FillRect(dc, &rect, brush.Get());
}

// The text drawn left in the box on one line, vertically centred.
void DrawLine(HDC dc, const wchar_t* text, RECT box, HFONT font, COLORREF color, UINT align)
{
    // The previous font is selected back when this goes out of scope. DT_NOPREFIX below keeps an
    // ampersand in a name from being taken as an underline mark.
    ScopedSelectObject select(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    DrawTextW(dc, text, -1, &box,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// The typed match drawn over the text inverted: in the text colour's
// background at the matched word's place.
void DrawMatch(HDC dc, const wchar_t* display, const wchar_t* normalized, const wchar_t* keys,
               RECT box, HFONT font, COLORREF textColor, COLORREF background)
{
    if (!display || !normalized || !keys || !keys[0])
        return;
    CKeypadMap* map = GetKeypadMap();
    if (!map)
        return;
    wchar_t matched[192] = {};
    int offset = 0;
    const int keyCount = static_cast<int>(wcslen(keys));
    // Gives the matched piece as it is spelled in the display text, with its offset there, so the
    // overlay repeats the letters already drawn.
    if (!map->ExtractMatch(display, normalized, matched, static_cast<int>(std::size(matched)),
                           &offset, keys, keyCount))
        return;
    ScopedSelectObject select(dc, font);
    SIZE before{};
    // The width of the text before the match gives its left edge. For "Smith, Anna" matched at
    // "Anna" the offset is 7; if those seven characters measure 42 pixels and the box starts at
    // 10, the mark starts at 52.
    if (offset > 0)
        GetTextExtentPoint32W(dc, display, offset, &before);
    SIZE size{};
    GetTextExtentPoint32W(dc, matched, static_cast<int>(wcslen(matched)), &size);
    RECT mark = box;
    mark.left = std::min(box.right, box.left + before.cx);
    mark.right = std::min(box.right, mark.left + size.cx);
    // The match begins at or beyond the right edge of the box, so there is nothing to mark.
    if (mark.right <= mark.left)
        return;
    // Opaque mode fills the background behind the letters with the text colour, which makes the
    // inversion without a separate fill. The mode is set back to transparent at the end, but the
    // two colours are not.
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, textColor);
    SetTextColor(dc, background);
    DrawTextW(dc, matched, -1, &mark,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_NOCLIP);
    SetBkMode(dc, TRANSPARENT);
}

} // namespace

void CView_Contacts::UpdateListMetrics()
{
    if (!m_listWnd)
        return;
    // The old image list is detached before it is destroyed, so the control does not keep a dead
    // handle.
    SendMessageW(m_listWnd, LVM_SETIMAGELIST, LVSIL_SMALL, 0);
    if (m_rowHeightImages) {
        ImageList_Destroy(m_rowHeightImages);
        m_rowHeightImages = nullptr;
    }
    const ContactsOptions& o = GetOptions()->Contacts;
    RowFonts fonts = GetRowFonts(o);
    int lineHeight = 0;
    {
        WindowDC dc(m_listWnd);
        // Measured with the name font, the one that may be bold. The window's DC is released at
        // the end of this scope.
        lineHeight = TextLineHeight(dc.Get(), fonts.name);
    }
    const int row = ContactRowHeight(lineHeight, ScreenDpiY(), o.Compressed.IsOn());
    // The list takes its row height from its small images.
    m_rowHeightImages = ImageList_Create(row, row, ILC_MASK, 0, 1);
    if (m_rowHeightImages) {
        WindowDC screen(nullptr);
        OwnedGdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Get(), row, row));
        // ImageList_Add copies the bitmap, so the holder can delete its own afterwards. The
        // picture does not matter, only its size.
        ImageList_Add(m_rowHeightImages, bitmap.Get(), nullptr);
        SendMessageW(m_listWnd, LVM_SETIMAGELIST, LVSIL_SMALL,
                     reinterpret_cast<LPARAM>(m_rowHeightImages));
    }
    // An lParam of -1 puts the icon spacing back to the control's default.
    SendMessageW(m_listWnd, LVM_SETICONSPACING, 0, static_cast<LPARAM>(-1));
    const CColorScheme* colors = GetColorScheme();
    if (colors)
        SendMessageW(m_listWnd, LVM_SETBKCOLOR, 0,
                     static_cast<LPARAM>(colors->List.Bkgd.GetValue()));
}

void CView_Contacts::OnNotify(NMHDR* header, HWND, UINT_PTR senderId, UINT code)
{
    if (!header || senderId != kListId)
        return;
    switch (code) {
    case LVN_GETDISPINFOW: {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
        // The pointer is redirected to a constant string and the control's buffer is left alone.
        // The string lives as long as the program, so it stays valid after the return.
        if ((info->item.mask & LVIF_TEXT) && info->item.pszText)
            info->item.pszText = const_cast<wchar_t*>(kPlaceholderText);
        info->item.iImage = -1;
        SetHandled(0);
        break;
    }
    case LVN_ITEMACTIVATE: {
        auto* activate = reinterpret_cast<NMITEMACTIVATE*>(header);
        // Posted and not sent, so the control finishes handling the activation before the card
        // opens. An index of -1 means no row was hit.
        if (activate->iItem != -1)
            PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(kListId, kCodeOpenCard),
                         reinterpret_cast<LPARAM>(m_hwnd));
        SetHandled(0);
        break;
    }
    default:
        break;
    }
}

void CView_Contacts::PaintList(HDC dc, const RECT& area)
{
    RECT client{};
    GetClientRect(m_listWnd, &client);
    if (client.right <= 0 || client.bottom <= 0)
        return;
    CMemoryDC target(dc);
    CMemoryDC* buffer = target.CreateBuffer(client.right, client.bottom);
    // The buffer has the size of the whole client area, so coordinates are the same in it and in
    // the window. If it cannot be made, the rows are drawn straight to the window.
    HDC canvas = buffer ? buffer->GetDC() : dc;
    const CColorScheme& colors = *GetColorScheme();
    FillColor(canvas, client, colors.List.Bkgd.GetValue());
    // The list is asked for its place once for all rows, not row by row as
    // its own painting would: under Wine each message to it runs the
    // thread's window hooks, a few round trips to the server each, which
    // cost more than painting the row.
    const int count = static_cast<int>(SendMessageW(m_listWnd, LVM_GETITEMCOUNT, 0, 0));
    const int top = static_cast<int>(SendMessageW(m_listWnd, LVM_GETTOPINDEX, 0, 0));
    const int selected = GetSelectedRow();
    RECT first{};
    first.left = LVIR_BOUNDS;
    // An empty list, or one that gives no rectangle, shows only the background.
    if (count > 0 && SendMessageW(m_listWnd, LVM_GETITEMRECT, static_cast<WPARAM>(top),
                                  reinterpret_cast<LPARAM>(&first))) {
        const int height = first.bottom - first.top;
        // Rows come from the cache under the view lock; a loader that has it
        // now refreshes the list when it is done, so the rows are painted
        // again then.
        ViewLock::UiTry lock(GetViewLock());
        ContactCache* cache = lock.Owns() ? GetCache() : nullptr;
        const int level = m_search.Count();
        // The contact for the top row is looked up by position once; the loop then steps from one
        // to the next.
        ContactItem* contact = cache ? cache->GetNthContact(top, true, level, nullptr) : nullptr;
        for (int index = top, y = first.top; height > 0 && index < count && y < area.bottom;
             ++index, y += height) {
            // Rows above the area are passed over without painting. With 40-pixel rows, top index
            // 10 at y 0 and an area from 80 to 160, rows 12 and 13 are painted.
            if (y + height > area.top) {
                const RECT row{first.left, y, client.right, y + height};
                PaintListRow(canvas, row, contact, index == selected, index >= count - 1,
                             lock.Owns());
            }
            // Steps on for skipped rows too, otherwise the contact would fall behind the row
            // index.
            if (cache)
                contact = cache->GetNextContact(contact, true, level);
        }
    }
    // Only the area asked for is copied, though the background was filled for the whole client.
    if (buffer)
        BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, canvas,
               area.left, area.top, SRCCOPY);
}

void CView_Contacts::PaintListWindow(HWND window, HDC given)
{
    // A caller's own DC gets the full client area. Otherwise BeginPaint supplies the DC and marks
    // the update region as painted; without that Windows would keep asking for a repaint.
    if (given) {
        RECT client{};
        GetClientRect(window, &client);
        PaintList(given, client);
        return;
    }
    PAINTSTRUCT paint{};
    if (HDC dc = BeginPaint(window, &paint)) {
        PaintList(dc, paint.rcPaint);
        EndPaint(window, &paint);
    }
}

void CView_Contacts::PaintListRow(HDC dc, RECT row, ContactItem* contact, bool selected, bool last,
                                  bool readable)
{
    // The last pixel line is kept for the separator. A row from 0 to 40 has its content end at 39
    // and its line drawn at y 39, so the fill below adds the pixel back.
    row.bottom -= 1;
    const CColorScheme& colors = *GetColorScheme();
    FillColor(dc, RECT{row.left, row.top, row.right, row.bottom + 1}, colors.List.Bkgd.GetValue());
    const int dpi = ScreenDpiX();
    // Three pixels at 96 dpi, scaled and rounded to the nearest: 120 dpi gives (360 + 48) / 96 =
    // 4.
    const int inset = (dpi * 3 + 48) / 96;
    row.left += inset;
    row.right -= inset;
    if (selected) {
        RECT box = row;
        InflateRect(&box, -(inset / 2), -(inset / 2));
        FillColor(dc, box, colors.List.HighlightBox.GetValue());
        // Shrinking by one pixel before the second fill leaves a frame in the box colour around
        // the highlight.
        InflateRect(&box, -1, -1);
        FillColor(dc, box, colors.List.HighlightBkgd.GetValue());
    }
    if (!last) {
        OwnedGdiObject<HPEN> pen(CreatePen(PS_DASH, 1, colors.List.Separators.GetValue()));
        ScopedSelectObject select(dc, pen.Get());
        // In opaque mode the gaps between the dashes take the list's background colour.
        SetBkMode(dc, OPAQUE);
        SetBkColor(dc, colors.List.Bkgd.GetValue());
        MoveToEx(dc, row.left, row.bottom, nullptr);
        LineTo(dc, row.right, row.bottom);
    }
    // Without the lock the contact is unknown, not missing, so the row stays blank and does not
    // show the "<?>" mark.
    if (!readable)
        return;
    PaintRowContent(dc, row, contact);
}

void CView_Contacts::PaintRowContent(HDC dc, const RECT& row, ContactItem* contact)
{
    const ContactsOptions& o = GetOptions()->Contacts;
    const CColorScheme& colors = *GetColorScheme();
    const COLORREF nameColor = colors.Contacts.Name.GetValue();
    const COLORREF infoColor = colors.Contacts.Info.GetValue();
    const COLORREF background = colors.List.Bkgd.GetValue();
    RowFonts fonts = GetRowFonts(o);
    const int margin = (ScreenDpiY() * 3 + 48) / 96;
    RECT text{row.left, row.top + margin, row.right, row.bottom - margin};
    const bool twoLines = !o.Compressed.IsOn();
    RECT nameLine = text;
    RECT infoLine{};
    if (twoLines) {
        // An odd pixel goes to the name line: a text height of 33 is split into 17 and 16.
        nameLine.bottom = text.top + (text.bottom - text.top + 1) / 2;
        infoLine = RECT{text.left, nameLine.bottom, text.right, text.bottom};
    }
    if (!contact) {
        DrawLine(dc, L"<?>", nameLine, fonts.name, nameColor, DT_LEFT);
        return;
    }
    // Icons right-aligned in the name line: categories, then the notes mark.
    const int iconSize = std::max(1, static_cast<int>(nameLine.bottom - nameLine.top - 2));
    HICON icons[kMaxRowIcons] = {};
    // Filled in by the icon lookups and used from there on as the drawn width and height, so icons
    // are placed by their real size and not the one asked for.
    int sizeClass = iconSize;
    int iconCount = CollectCategoryIcons(contact, iconSize, icons, 3, &sizeClass);
    if (!contact->AreNotesKnown()) {
        PimConnection* connection = GetPimConnection();
        // The answer is kept on the contact, so the connection is not asked again at each repaint.
        contact->SetNotesState(connection && connection->ItemHasNotes(contact->GetOid()), true);
    }
    CImageCache* images = GetImageCache();
    if (contact->HasNotes() && images)
        if (HICON notes = images->GetIcon(kNotesIcon, iconSize, &sizeClass))
            icons[iconCount++] = notes;
    const int gap = (ScreenDpiX() + 48) / 96 + 1;
    int x = nameLine.right;
    const int iconTop = nameLine.top + (nameLine.bottom - nameLine.top - sizeClass) / 2;
    // Placed from the right, last icon first, so the notes mark stands outermost. With a right
    // edge of 240, 16-pixel icons and a gap of 2, they start at 224 and 206 and the name ends at
    // 204. Icons that no longer fit are left out.
    for (int i = iconCount - 1; i >= 0; --i) {
        x -= sizeClass;
        if (x < nameLine.left)
            break;
        DrawIconEx(dc, x, iconTop, icons[i], sizeClass, sizeClass, 0, nullptr, DI_NORMAL);
        x -= gap;
    }
    if (iconCount > 0)
        nameLine.right = std::max(static_cast<int>(nameLine.left), x);

    wchar_t name[192] = {};
    // One character less than the array is copied. As the array starts zeroed, even a name that is
    // cut short stays terminated.
    wcsncpy(name, contact->GetPropText(kContactFileAsTag, true), std::size(name) - 1);
    DrawLine(dc, name, nameLine, fonts.name, nameColor, DT_LEFT);

    const ContactSearchFields* fields = m_search.Fields(contact->GetOid());
    const wchar_t* keys = m_search.Count() > 0 ? m_search.Keys() : nullptr;
    CKeypadMap* map = GetKeypadMap();
    const bool nameMatched = keys && fields && map && FindKeySequence(*map, fields->name, keys);
    // Uses the same narrowed box and font as the name itself, so the inverted letters fall exactly
    // on the ones below.
    if (nameMatched)
        DrawMatch(dc, name, fields->name, keys, nameLine, fonts.name, nameColor, background);
    if (!twoLines)
        return;

    CEPROPID tag = 0;
    const wchar_t* value = ContactCommValue(*contact, &tag);
    const wchar_t* label = tag ? ContactItem::GetTagLabel(tag) : nullptr;
    const wchar_t* normalized = fields ? fields->comm : nullptr;
    // One match is marked per row: the name goes first, then the communication value, then the
    // extra fields. A later one is tried only when the earlier ones failed.
    bool commMatched =
        !nameMatched && keys && fields && map && value && FindKeySequence(*map, fields->comm, keys);
    int extraField = -1;
    if (!nameMatched && !commMatched && keys && map && o.SmartSearch.IsOn() && fields) {
        ContactSearchConfig config = SearchConfig();
        if (m_search.MatchExtraFields(*contact, *map, config, &extraField)) {
            // Value, label and normalized text are switched together, so that DrawMatch later
            // compares two forms of the same field.
            value = contact->GetPropText(config.extra[extraField], true);
            UINT labelId = ExtraFieldLabelId(config.extra[extraField]);
            label = labelId ? GetResString(labelId) : L"";
            normalized = fields->extra[extraField];
        }
    }
    wchar_t info[128] = {};
    wchar_t labelText[32] = {};
    wcsncpy(info, value ? value : L"", std::size(info) - 1);
    wcsncpy(labelText, label ? label : L"", std::size(labelText) - 1);
    RECT infoText = infoLine;
    if (labelText[0]) {
        SIZE labelSize{};
        TextExtentWithFont(dc, labelText, &labelSize, fonts.info);
        DrawLine(dc, labelText, infoLine, fonts.info, infoColor, DT_RIGHT);
        // The value ends before the label, with two gaps between them. A right edge of 240, a
        // 50-pixel label and a gap of 2 leave it ending at 186. An empty label leaves it the whole
        // line.
        infoText.right = std::max(infoText.left, infoText.right - labelSize.cx - gap * 2);
    }
    DrawLine(dc, info, infoText, fonts.info, infoColor, DT_LEFT);
    // Both conditions can hold only while keys are typed. When the name was matched neither does,
    // and this line stays plain.
    if (commMatched || extraField >= 0)
        DrawMatch(dc, info, normalized, keys, infoText, fonts.info, infoColor, background);
}
