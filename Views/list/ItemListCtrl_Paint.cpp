// The item list's off-screen paint: rows, highlight, header frames,
// separators and the empty state.
#include "Views/list/ItemListCtrl.h"

#include <algorithm>

#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/CImageCache.h"
#include "core/CMemoryDC.h"
#include "core/DateTime.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "pim/AppointmentItem.h"
#include "pim/ListEntry.h"
#include "pim/DayQuery.h"
#include "pim/TaskGrouping.h"
#include "pim/TaskItem.h"
#include "settings/DateWithWeek.h"
#include "Views/list/CompactRowPainters.h"
#include "Views/list/ItemRowPainters.h"

namespace {

// Paints the whole list into an off-screen buffer and copies it to the window in one step.
// PaintEntries sets up the metrics, then walks the entries in order. PaintEntry places each row at
// the running metrics.paintY, moves that on by the row's height, stores the hit rectangles that
// the hit tests read later and leaves the content to PaintRow. PaintRow picks the painter by the
// entry's kind and by how compact the list is. Heights, right edges and text indents must already
// be there from the layout, so nothing is drawn before it.
constexpr wchar_t kDefaultEmptyText[] = L"No Items.";
constexpr int kEmptyTextPoints = 9;
constexpr int kDateTextChars = 64;
// Category icons on a compact row of the list.
constexpr int kCategoryIcons = 3;

// Moves each edge inwards, by dx at the sides and dy at top and bottom: {0, 100, 239, 139} by 2
// and 1 becomes {2, 101, 237, 138}. A small rectangle can end up with its edges crossed, which
// FillInclusive tests for.
RECT Shrunk(const RECT& rect, int dx, int dy)
{
    return {rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
}

void FillInclusive(HDC dc, const RECT& rect, COLORREF color)
{
    // Right and bottom belong to the rectangle, so equal edges still mean one pixel and only
    // crossed edges mean nothing to fill.
    if (rect.right < rect.left || rect.bottom < rect.top)
        return;
    OwnedBrush brush(CreateSolidBrush(color));
    FillRectInclusive(dc, rect, brush.Get());
}

// The list's own hidden EDIT for the painters, for the length of one paint.
class PaintEditScope {
public:
    // Holds a reference to the caller's handle, not a copy, so the row painters find the window
    // through the list's paint context while the scope lives.
    PaintEditScope(HWND& slot, HWND parent) : m_slot(slot)
    {
        m_slot = parent ? CreateMeasureEdit(parent, 0x7FF1) : nullptr;
    }
    ~PaintEditScope()
    {
        if (m_slot)
            DestroyWindow(m_slot);
        // The handle is cleared along with the window, so the list keeps no handle to a destroyed
        // window.
        m_slot = nullptr;
    }
    // A copy would destroy the same window a second time.
    PaintEditScope(const PaintEditScope&) = delete;
    PaintEditScope& operator=(const PaintEditScope&) = delete;

private:
    HWND& m_slot;
};

// The kind is tested first because it decides what item points to; the cast to TaskItem holds for
// task entries only.
bool IsCompleteTask(const ListEntry* entry)
{
    return entry->kind == kEntryTask && entry->item &&
           static_cast<const TaskItem*>(entry->item)->HasFlag(kItemComplete);
}

} // namespace

void ItemListCtrl::PaintEntries(CMemoryDC& dc, const RECT* rect)
{
    // Without a layout the row heights and right edges that place the rows are not valid.
    if (!m_laidOut)
        return;
    RECT area = {};
    POINT origin = {};
    if (rect) {
        // The area starts at 0,0 in both cases because the rows are drawn in buffer coordinates;
        // only the final copy uses origin. Hit rectangles are therefore relative to the list area
        // and not to the window.
        area = {0, 0, rect->right - rect->left, rect->bottom - rect->top};
        origin = {rect->left, rect->top};
    } else {
        if (!m_window)
            return;
        GetClientRect(m_window, &area);
        // A client height of 320 with a top offset of 26 leaves 294 pixels for the list.
        area.bottom -= m_topOffset;
        origin = {0, m_topOffset};
    }
    if (area.right <= 0 || area.bottom <= 0)
        return;
    m_metrics.client = area;
    // Read once per paint, so all rows judge past and today against the same moment.
    m_metrics.now = DateNow();
    m_metrics.today = DateToday();

    CMemoryDC* buffer = dc.CreateBuffer(area.right, area.bottom);
    if (!buffer)
        return;
    HDC out = buffer->GetDC();
    // The rows don't cover the whole buffer, so the background is laid down first. The -1 turns
    // the size into inclusive edges: a width of 240 has its last column at 239.
    FillInclusive(out, {0, 0, area.right - 1, area.bottom - 1},
                  m_settings.colors[ListSettings::kColorBkgd]);
    // Scrolled by 30 pixels, the first row starts at -30 and its upper part falls outside the
    // buffer.
    m_metrics.paintY = -m_scrollPos;
    PaintEditScope edit(m_measureEdit, m_window);

    if (!m_entries || !m_entries->Head()) {
        PaintEmpty(out, area);
    } else {
        int dateColumn = DateColumnWidth(out);
        OwnedPen separator(
            CreatePen(PS_DASH, 1, m_settings.colors[ListSettings::kColorSeparators]));
        int index = 0;
        // Rows outside the area are visited too: each one has to move paintY on and renew its hit
        // rectangles. The index counts along to be compared with m_selected.
        for (ListEntry* entry = m_entries->Head(); entry; entry = entry->next, ++index)
            PaintEntry(out, entry, index, area, separator.Get(), dateColumn);
    }
    dc.Blit(origin.x, origin.y);
}

void ItemListCtrl::PaintEntry(HDC dc, ListEntry* entry, int index, const RECT& area, HPEN separator,
                              int dateColumn)
{
    const ListMetrics& m = m_metrics;
    const ListSettings& s = m_settings;
    bool small = s.compressedMode == 1;
    // Mode 2 mixes both looks: past appointments and completed tasks get the small padding, other
    // entries the full one. PaintRow makes the matching choice of painter, so change the two
    // together.
    if (s.compressedMode == 2)
        small = entry->kind == kEntryAppointment ? entry->layout[kLayoutPast] != 0
                                                 : IsCompleteTask(entry);
    int padding = RowPadding(small);
    int innerHeight = entry->height - 2 * padding;
    if (!entry->item || innerHeight <= 0)
        return;

    int y = m.paintY;
    // Both rectangles are inclusive. With y 100, height 40 and padding 4, the row spans 100 to 139
    // and the inner part 104 to 135, which is 32 pixels high.
    RECT row = {0, y, m.rowRight, y + entry->height - 1};
    RECT inner = {m.margin, y + padding, m.textRight, y + padding + innerHeight - 1};
    RECT text = inner;
    text.left = entry->layout[kLayoutTextLeft];
    // Moved on before the visibility test, since a row that is skipped still takes up its height.
    m_metrics.paintY += entry->height;

    // In an area 200 high, a row starting at 199 is drawn and one starting at 200 is not. The
    // emptied rectangles keep HitTest from finding a row where it stood in an earlier paint;
    // kHitListRow keeps its true place.
    if (row.bottom < 0 || row.top >= area.bottom) {
        SetRectEmpty(&entry->hitRects[kHitCompletionBox]);
        SetRectEmpty(&entry->hitRects[kHitPriorityBox]);
        SetRectEmpty(&entry->hitRects[kHitVisibleRow]);
        entry->hitRects[kHitListRow] = row;
        return;
    }

    bool selected = index == m_selected && !m_noSelection && !m_hideSelection;
    bool header = entry->kind == kEntryHeader;
    // The highlight fills almost the whole row, so it goes down before the separator and the
    // content. A selected header shows its state through the colours of its frame instead.
    if (selected && !header)
        PaintHighlight(dc, row);
    SetBkColor(dc, s.colors[ListSettings::kColorBkgd]);
    entry->hitRects[kHitVisibleRow] = row;
    entry->hitRects[kHitListRow] = row;
    // The line lies on the row's last pixel row and only between two entries that aren't headers.
    // The last entry gets none, nor does any row of a fully compact list.
    if (s.compressedMode != 1 && !header && entry->next && entry->next->kind != kEntryHeader) {
        int inset = GetScale().X(3);
        DrawLine(dc, m.margin + inset, row.bottom, m.textRight - inset, row.bottom, separator);
    }
    PaintRow(dc, entry, row, inner, text, selected, dateColumn);
}

void ItemListCtrl::PaintHighlight(HDC dc, const RECT& row) const
{
    const ListMetrics& m = m_metrics;
    int half = m.margin / 2;
    if (m_settings.compressedMode == 1) {
        FillInclusive(dc, Shrunk(row, half, GetScale().Y(1)),
                      m_settings.colors[ListSettings::kColorHighlightBkgd]);
        return;
    }
    // Two nested fills leave a border one pixel wide. With margin 4, a row {0, 100, 239, 139}
    // gives a box {2, 102, 237, 137} and a background {3, 103, 236, 136}.
    RECT box = Shrunk(row, half, half);
    FillInclusive(dc, box, m_settings.colors[ListSettings::kColorHighlightBox]);
    FillInclusive(dc, Shrunk(box, 1, 1), m_settings.colors[ListSettings::kColorHighlightBkgd]);
}

void ItemListCtrl::PaintHeaderFrame(HDC dc, const RECT& row, bool selected, COLORREF* frameColor,
                                    COLORREF* textColor) const
{
    const ListSettings& s = m_settings;
    int half = m_metrics.margin / 2;
    // Both compact modes keep only a thin gap above and below; the full mode uses half the margin
    // on all sides.
    RECT frame = Shrunk(row, half, s.compressedMode != 0 ? GetScale().Y(1) : half);
    // The fill goes back to the caller as frameColor, and the date colour is chosen by the same
    // selected flag, so text and frame change together.
    COLORREF fill =
        s.colors[selected ? ListSettings::kColorHeaderHighlight : ListSettings::kColorHeader];
    if (s.compressedMode == 1) {
        FillInclusive(dc, frame, fill);
    } else {
        FillInclusive(dc, frame, s.colors[ListSettings::kColorHeaderBox]);
        FillInclusive(dc, Shrunk(frame, GetScale().X(1), GetScale().Y(1)), fill);
    }
    *frameColor = fill;
    *textColor = s.colors[selected ? ListSettings::kColorDateHighlight : ListSettings::kColorDate];
}

// Returns the width shared by all header rows of one paint, so their date columns line up. It
// depends on the date format and header font and is worked out anew for each paint.
int ItemListCtrl::DateColumnWidth(HDC dc) const
{
    if (m_settings.noDateColumn)
        return 0;
    // The widest date of a year: the months' names differ in length.
    int widest = 0;
    for (WORD month = 1; month <= 12; ++month) {
        SYSTEMTIME day = {2007, month, 0, 1, 0, 0, 0, 0};
        wchar_t text[kDateTextChars] = {};
        FormatDateWithWeek(SystemTimeToDate(day), m_settings.dateFormat, text, kDateTextChars,
                           false, false);
        SIZE size = {};
        // A text that can't be measured is left out; if all fail, only the gap of X(5) remains.
        if (TextExtentWithFont(dc, text, &size, m_settings.fonts[ListSettings::kFontHeader]))
            widest = std::max(widest, static_cast<int>(size.cx));
    }
    return widest + GetScale().X(5);
}

void ItemListCtrl::PaintEmpty(HDC dc, const RECT& area)
{
    const wchar_t* text = m_emptyText.Length() > 0 ? m_emptyText.c_str() : kDefaultEmptyText;
    CFontCache* fonts = GetSystemFontCache();
    HFONT font = fonts ? fonts->GetFont(kEmptyTextPoints, 0) : nullptr;
    ScopedSelectObject selectFont(dc, font);
    // The text is drawn several times with small shifts, and an opaque background would wipe out
    // parts of the earlier passes.
    SetBkMode(dc, TRANSPARENT);

    int side = GetScale().X(7);
    RECT measure = {0, 0, std::max(static_cast<int>(area.right) - 2 * side, 1), 0};
    // Only the wrapped height is taken from this call. The flags must match those of the drawing
    // calls below, or the text would wrap differently from what was measured.
    DrawTextW(dc, text, -1, &measure, DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    int textHeight = measure.bottom - measure.top;
    // Centred vertically: an area 200 high and a text of 40 give top 80 and bottom 120.
    RECT place = {side, (area.bottom - textHeight) / 2, area.right - side, 0};
    place.bottom = place.top + textHeight;

    CImageCache* images = GetImageCache();
    int imageIndex = 0;
    if (HIMAGELIST picture = images ? images->GetImage(4, nullptr, nullptr, &imageIndex) : nullptr)
        TileImageList(dc, {0, 0, area.right - 1, area.bottom - 1}, picture, imageIndex);

    // A white halo keeps the text readable over any picture.
    SetTextColor(dc, RGB(255, 255, 255));
    // Nine white passes, each shifted by at most one pixel, form the halo; the black pass has to
    // come last to lie on top.
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            RECT shifted = place;
            OffsetRect(&shifted, dx, dy);
            DrawTextW(dc, text, -1, &shifted, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
        }
    }
    SetTextColor(dc, RGB(0, 0, 0));
    DrawTextW(dc, text, -1, &place, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
}

void ItemListCtrl::PaintRow(HDC dc, ListEntry* entry, const RECT& row, const RECT& inner,
                            const RECT& text, bool selected, int dateColumn)
{
    const ListSettings& s = m_settings;
    const ListPaintContext list = GetPaintContext();
    HFONT textFont = s.fonts[ListSettings::kFontText];
    bool compact = s.compressedMode == 1;
    // The kind decides the type item is cast to, so a new kind needs its own case here. PaintEntry
    // has already turned away entries without an item.
    switch (entry->kind) {
    case kEntryAppointment: {
        auto* appointment = static_cast<AppointmentItem*>(entry->item);
        if (!compact && !(s.compressedMode == 2 && entry->layout[kLayoutPast])) {
            PaintAppointmentRow(list, dc, entry->day, appointment, entry, row, inner, text);
            break;
        }
        // Earlier today's appointments in the past font, when there is one.
        HFONT pastFont = s.fonts[ListSettings::kFontPast];
        // The whole-number part of a date is its day, so the entry's day and today are compared
        // without their time of day.
        bool pastToday = appointment->end < m_metrics.now &&
                         static_cast<int>(entry->day) == static_cast<int>(m_metrics.today);
        SelectObject(dc, pastToday && pastFont ? pastFont : textFont);
        RECT line = inner;
        PaintCompactAppointmentRow(appointment, entry->day, dc, &line, kCategoryIcons,
                                   m_metrics.now, entry->linkFlags, entry, s.plain != 0);
        break;
    }
    case kEntryTask: {
        auto* task = static_cast<TaskItem*>(entry->item);
        if (!compact && !(s.compressedMode == 2 && task->IsComplete())) {
            PaintTaskRow(list, dc, entry->day, task, entry, row, inner, text);
            break;
        }
        SelectObject(dc, textFont);
        PaintCompactTaskRow(task, entry->day, dc, &inner, kCategoryIcons, m_metrics.now, true,
                            entry->linkFlags, entry, s.plain != 0);
        break;
    }
    case kEntryContact:
        SelectObject(dc, textFont);
        PaintContactEntry(list, dc, entry->day, static_cast<ContactItem*>(entry->item), entry, row,
                          inner, text);
        break;
    case kEntryHeader: {
        COLORREF frameColor = 0;
        COLORREF textColor = 0;
        // The frame comes first because it fills the area under the text and yields the two
        // colours the header painters need. An unknown headerKind gets the frame alone.
        PaintHeaderFrame(dc, row, selected, &frameColor, &textColor);
        if (entry->headerKind == kHeaderDate)
            PaintDateHeaderRow(list, dc, entry->day, static_cast<DayHeaderRecord*>(entry->item),
                               entry, row, inner, text, frameColor, textColor, selected,
                               dateColumn);
        else if (entry->headerKind == kHeaderTaskGroup)
            PaintTaskGroupHeaderRow(list, dc, entry->day, static_cast<TaskGroup*>(entry->item),
                                    entry, row, inner, text, frameColor, textColor, selected,
                                    dateColumn);
        break;
    }
    default:
        break;
    }
}
