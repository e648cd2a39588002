/*
 * Measures the rows of an item list and works out whether it has to scroll. SetWindow and
 * SetEntries come first; LayoutEntries then takes the line and icon sizes, and MeasurePass walks
 * the linked entries while MeasureEntry writes height and text edges into each. The pass runs
 * without a scroll bar first, and again with the narrower width when the rows overflow the page.
 * Only then are the scroll bar and the selection set. The colour and font loaders fill the
 * ListSettings that SetEntries copies.
 */
#include "Views/list/ItemListCtrl.h"

#include <devicecompat.h>

#include <algorithm>

#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/CImageCache.h"
#include "core/DateTime.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentItem.h"
#include "pim/ListEntry.h"
#include "pim/TaskItem.h"
#include "settings/CColorScheme.h"
#include "settings/SettingsServices.h"
#include "Views/list/ItemStyle.h"
#include "Dialogs/DialogIds.h"

namespace {

constexpr int kMeasureEditId = 0x7FF0;

// The icon the image cache has for a line of that height, and its size.
int IconSizeForLine(int lineHeight)
{
    int size = 0;
    CImageCache* images = GetImageCache();
    if (images && lineHeight > 0 && images->GetIcon(CImageCache::kIconTask1, lineHeight, &size) &&
        size > 0)
        return size;
    return lineHeight;
}

bool IsPastAppointment(const AppointmentItem* appointment, double now)
{
    // Compares with the moment, so an appointment that ends exactly now is not past yet.
    return appointment && appointment->end < now;
}

} // namespace

// Counts the lines a text takes in the hidden EDIT that breaks texts into
// lines as the painters will. A text of one line that fits the width is
// counted without the EDIT, and the EDIT keeps its font and width between
// texts: both are slow to change, and a busy week has hundreds of rows.
class TextLineCounter {
public:
    TextLineCounter(HWND parent, HDC dc, int editHeight)
        : m_edit(parent ? CreateMeasureEdit(parent, kMeasureEditId) : nullptr), m_dc(dc),
          m_editHeight(editHeight)
    {
    }
    ~TextLineCounter()
    {
        if (m_edit)
            DestroyWindow(m_edit);
    }
    // A copy would destroy the same EDIT twice.
    TextLineCounter(const TextLineCounter&) = delete;
    TextLineCounter& operator=(const TextLineCounter&) = delete;

    int Count(const wchar_t* text, HFONT font, int width)
    {
        if (FitsOneLine(text, font, width))
            return 1;
        // Without an EDIT a longer text is counted as one line.
        if (!m_edit)
            return 1;
        if (font != m_font) {
            SendMessageW(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            m_font = font;
        }
        // A deep indent in a narrow window can leave a width of zero or less.
        width = std::max(width, 1);
        if (width != m_width) {
            SetWindowPos(m_edit, nullptr, 0, 0, width, m_editHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            m_width = width;
        }
        SetWindowTextW(m_edit, text);
        return static_cast<int>(SendMessageW(m_edit, EM_GETLINECOUNT, 0, 0));
    }

private:
    bool FitsOneLine(const wchar_t* text, HFONT font, int width) const
    {
        // A line break makes a second line however short the text is.
        if (wcspbrk(text, L"\r\n"))
            return false;
        SIZE size = {};
        // A text exactly as wide as the room, or one that cannot be measured, is left to the EDIT.
        return TextExtentWithFont(m_dc, text, &size, font) && size.cx < width;
    }

    HWND m_edit;
    HDC m_dc;
    int m_editHeight;
    HFONT m_font = nullptr;
    // Zero never equals a requested width, which is at least 1 by then, so the first text sets the
    // size.
    int m_width = 0;
};

void LoadListColors(ListSettings* settings)
{
    const CColorScheme* scheme = GetColorScheme();
    if (!scheme || !settings)
        return;
    const ListColors& list = scheme->List;
    // The values stand in the order of the kColor indices; both header colours appear twice
    // because they fill two indices each.
    const COLORREF colors[ListSettings::kColorCount] = {
        list.Date.GetValue(),
        list.DateHighlight.GetValue(),
        list.Header.GetValue(),
        list.Header.GetValue(),
        list.HeaderHighlight.GetValue(),
        list.HeaderHighlight.GetValue(),
        list.HeaderBox.GetValue(),
        list.Bkgd.GetValue(),
        list.HighlightBkgd.GetValue(),
        list.HighlightBox.GetValue(),
        list.Separators.GetValue(),
    };
    std::copy(std::begin(colors), std::end(colors), settings->colors);
}

void ClearHeaderHighlights(ListSettings* settings)
{
    // Has to run after LoadListColors, which would fill these entries again; settings must not be
    // null.
    settings->colors[ListSettings::kColorDateHighlight] = 0;
    settings->colors[ListSettings::kColorHeaderHighlight] = 0;
    settings->colors[ListSettings::kColorHeaderHighlight2] = 0;
}

int ClampFontSize(int option)
{
    return std::clamp(option, CFontCache::kMinSize, CFontCache::kMaxSize);
}

void LoadListTextFonts(ListSettings* settings, int sizeOption, bool bold, bool strikePast)
{
    // The font cache's styles.
    constexpr int kBold = 1;
    constexpr int kStrikeOut = 3;
    constexpr int kBoldStrikeOut = 6;
    CFontCache* fonts = GetUserFontCache();
    int size = ClampFontSize(sizeOption);
    // Bold applies to the main text only; the detail font has the same size without it.
    settings->fonts[ListSettings::kFontText] = fonts->GetFont(size, bold ? kBold : 0);
    settings->fonts[ListSettings::kFontDetail] = fonts->GetFont(size, 0);
    if (!strikePast)
        return;
    settings->fonts[ListSettings::kFontPast] =
        fonts->GetFont(size, bold ? kBoldStrikeOut : kStrikeOut);
    settings->fonts[ListSettings::kFontPastDetail] = fonts->GetFont(size, kStrikeOut);
}

// The screen's sizes are read when the list is first used, not when it is
// made: the views are made with the application, before the device is known.
ItemListCtrl::ItemListCtrl() = default;

const ScaledMetrics& ItemListCtrl::GetScale() const
{
    return m_ownScale ? m_scale : GetScaledMetrics();
}

ItemListCtrl::~ItemListCtrl() = default;

void ItemListCtrl::SetWindow(HWND window, HMODULE module)
{
    m_window = window;
    m_module = module;
}

void ItemListCtrl::SetEmptyText(const wchar_t* text)
{
    m_emptyText.Assign(text ? text : L"");
}

void ItemListCtrl::SetScale(const ScaledMetrics& scale)
{
    m_scale = scale;
    m_ownScale = true;
    m_metrics.margin = scale.X(3);
}

void ItemListCtrl::SetEntries(EntryList* entries, const ListSettings* settings)
{
    // Null keeps the settings of the last call. The layout is reset either way, and LayoutEntries
    // has to run before the total height is valid again.
    if (settings) {
        m_metrics.margin = GetScale().X(3);
        m_settings = *settings;
    }
    m_laidOut = 0;
    m_count = 0;
    m_totalHeight = 0;
    m_selected = 0;
    m_entries = entries;
}

int ItemListCtrl::RowPadding(bool small) const
{
    return small ? GetScale().Y(1) : GetScale().Y(3);
}

void ItemListCtrl::MeasureLines(HDC dc)
{
    ListMetrics& m = m_metrics;
    m.itemLineHeight = TextLineHeight(dc, m_settings.fonts[ListSettings::kFontText]);
    m.headerLineHeight = TextLineHeight(dc, m_settings.fonts[ListSettings::kFontHeader]);
    int gap = GetScale().X(2);
    m.itemIconSize = IconSizeForLine(m.itemLineHeight);
    m.itemIconStep = m.itemIconSize + gap;
    // Centres the icon in its line. With a line of 19 and an icon of 16, an item icon sits 1 pixel
    // down and a header icon, rounded up, 2.
    m.itemIconOffset = (m.itemLineHeight - m.itemIconSize) / 2;
    m.headerIconSize = IconSizeForLine(m.headerLineHeight);
    m.headerIconStep = m.headerIconSize + gap;
    m.headerIconOffset = (m.headerLineHeight - m.headerIconSize + 1) / 2;
}

void ItemListCtrl::SetRightEdges(int width, bool withScrollBar)
{
    int bar = withScrollBar ? GetSystemMetrics(SM_CXVSCROLL) : 0;
    // Both edges are the last pixel inside: width 240, margin 3 and a bar of 13 give textRight
    // 223, rowRight 226 and textWidth 221.
    m_metrics.textRight = width - m_metrics.margin - 1 - bar;
    m_metrics.rowRight = width - 1 - bar;
    m_metrics.textWidth = m_metrics.textRight - m_metrics.margin + 1;
}

int ItemListCtrl::CountTextLines(TextLineCounter& counter, const wchar_t* text, int width) const
{
    int lines = counter.Count(text, m_settings.fonts[ListSettings::kFontText], width);
    // A maximum of 0 or less counts as 1, since std::clamp needs an upper bound not below the
    // lower one.
    return std::clamp(lines, 1, std::max(m_settings.maximumLines, 1));
}

// Gives the text to measure and how far its left edge is indented. The entry's item must not be
// null; MeasureEntry returns early for such entries.
const wchar_t* ItemListCtrl::EntryText(const ListEntry* entry, int* indent) const
{
    *indent = 0;
    switch (entry->kind) {
    case kEntryAppointment: {
        auto* appointment = static_cast<const AppointmentItem*>(entry->item);
        // The painter takes the bar's margin by the same rule.
        *indent = GetIndicatorWidth();
        return appointment->GetSubject() ? appointment->GetSubject() : L"";
    }
    case kEntryTask: {
        // The indent is one icon step, or two with the priority column: 18 or 36 pixels for a step
        // of 18.
        auto* task = static_cast<const TaskItem*>(entry->item);
        *indent = m_metrics.itemIconStep * (m_settings.priorityColumn ? 2 : 1);
        const wchar_t* subject = task->GetSubject();
        return subject && subject[0] ? subject : GetResString(IDS_NO_SUBJECT);
    }
    case kEntryHeader:
        *indent = GetScale().X(1);
        return L" ";
    case kEntryContact:
        *indent = m_settings.contactsMode ? GetScale().X(1) : 0;
        return L" ";
    default:
        return L"";
    }
}

int ItemListCtrl::EntryLines(ListEntry* entry, TextLineCounter& counter, const wchar_t* text,
                             int width)
{
    const ListSettings& s = m_settings;
    bool measure = !s.contactsMode && !s.searchMode;
    int lines = 1;
    entry->subjectLines = 1;
    switch (entry->kind) {
    case kEntryAppointment: {
        auto* appointment = static_cast<const AppointmentItem*>(entry->item);
        // Mode 2 shrinks a past appointment to one line; returning here also skips the location
        // line.
        if (s.compressedMode == 2 && IsPastAppointment(appointment, m_metrics.now)) {
            entry->layout[kLayoutPast] = 1;
            return 1;
        }
        if (measure && s.wrapAppointments)
            entry->subjectLines = CountTextLines(counter, text, width);
        // A subject of 2 lines with time and location makes 4.
        lines = entry->subjectLines + 1; // and the time
        const wchar_t* location = appointment->GetLocation();
        if (s.locationLine && location && location[0]) {
            ++lines;
            entry->layout[kLayoutLocationLine] = 1;
            entry->textBlocks = 2;
        }
        return lines;
    }
    case kEntryTask: {
        // A completed task is never wrapped, and in mode 2 it loses its due line too.
        bool complete = static_cast<const TaskItem*>(entry->item)->HasFlag(kItemComplete);
        if (s.compressedMode == 2 && complete)
            return 1;
        if (measure && s.wrapTasks && !complete)
            entry->subjectLines = CountTextLines(counter, text, width);
        return entry->subjectLines + (s.dueLine ? 1 : 0);
    }
    case kEntryContact:
        return s.contactsMode || s.searchMode ? 2 : 1;
    default:
        if (measure)
            entry->subjectLines = CountTextLines(counter, text, width);
        return entry->subjectLines;
    }
}

int ItemListCtrl::MeasureEntry(ListEntry* entry, int index, TextLineCounter& counter, int mode,
                               int value, int* selectIndex)
{
    const ListMetrics& m = m_metrics;
    // Reset on each call, because one layout may measure an entry twice and the indent is added to
    // the left edge below.
    entry->height = 0;
    entry->subjectLines = 0;
    entry->textBlocks = 1;
    entry->layout[kLayoutTextLeft] = m.margin;
    entry->layout[kLayoutTextRight] = m.textRight;
    entry->layout[kLayoutSecondLeft] = m.margin;
    entry->layout[kLayoutLocationLine] = 0;
    entry->layout[kLayoutPast] = 0;
    // An entry with nothing to draw takes no room, so that every row below
    // it is drawn where the scroll range and the hit tests expect it.
    if (!entry->item)
        return 0;

    bool isItem = entry->kind == kEntryAppointment || entry->kind == kEntryTask;
    // Value 0 looks for nothing. An item with entries on several days matches each time, and the
    // last match is kept.
    if (mode == kSelectByOid && value != 0 && isItem &&
        static_cast<const PimItem*>(entry->item)->GetOid() == static_cast<CEOID>(value))
        *selectIndex = index;
    int indent = 0;
    const wchar_t* text = EntryText(entry, &indent);
    entry->layout[kLayoutTextLeft] += indent;

    bool compressed = m_settings.compressedMode == 1;
    int body = 0;
    if (entry->kind == kEntryHeader) {
        entry->subjectLines = 1;
        body = GetScale().Y(1) + m.headerLineHeight + 1;
    } else if (compressed) {
        entry->subjectLines = 1;
        body = m.itemLineHeight;
    } else {
        // The room counts both end pixels: textRight 223, margin 3 and indent 18 leave 203.
        body = EntryLines(entry, counter, text, m.textRight - (m.margin + indent) + 1) *
               m.itemLineHeight;
    }
    entry->height = body + 2 * RowPadding(compressed);
    return entry->height;
}

bool ItemListCtrl::MeasurePass(TextLineCounter& counter, int width, bool withScrollBar, int mode,
                               int value, int* selectIndex)
{
    SetRightEdges(width, withScrollBar);
    int total = 0;
    int index = 0;
    for (ListEntry* entry = m_entries->Head(); entry; entry = entry->next, ++index) {
        total += MeasureEntry(entry, index, counter, mode, value, selectIndex);
        // Stops at the first row that overflows and leaves m_totalHeight alone; the caller then
        // measures again with the bar, and that pass runs to the end.
        if (!withScrollBar && !m_noScrolling && total > m_pageHeight)
            return false;
    }
    m_totalHeight = total;
    return true;
}

void ItemListCtrl::LayoutEntries(int mode, int value, int top, const RECT* rect)
{
    if (!m_entries || !m_window || m_inLayout)
        return;
    // Showing or hiding the scroll bar resizes the window, and a size handler
    // may lay out again: the outer layout finishes the job.
    m_inLayout = true;
    m_count = m_entries->Count();

    int width = 0;
    int height = 0;
    if (rect) {
        width = rect->right - rect->left + 1;
        height = rect->bottom - rect->top + 1;
    } else {
        // The window's own width, not the screen's: under a desktop the two
        // differ, and the bar's width is taken off below when it shows.
        RECT window = {};
        RECT client = {};
        GetWindowRect(m_window, &window);
        GetClientRect(m_window, &client);
        width = window.right - window.left;
        height = client.bottom - top;
        m_topOffset = top;
    }
    m_pageHeight = std::max(height, 0);
    m_metrics.margin = GetScale().X(3);
    m_metrics.now = DateNow();

    {
        // This scope ends the measuring EDIT and the DC before the scroll bar and the selection
        // are touched.
        WindowDC dc(m_window);
        MeasureLines(dc.Get());
        int editHeight = std::max(m_metrics.itemLineHeight, m_metrics.headerLineHeight) + 5;
        TextLineCounter counter(m_window, dc.Get(), editHeight);
        int selectIndex = -1;
        if (!MeasurePass(counter, width, false, mode, value, &selectIndex)) {
            // Forgets a match of the pass that broke off; the second pass goes through the whole
            // list.
            selectIndex = -1;
            MeasurePass(counter, width, true, mode, value, &selectIndex);
        }
        m_layoutSelectIndex = selectIndex;
    }
    m_scrollPos = 0;
    UpdateScrollBar();
    m_laidOut = 1;
    // Cleared before selecting, so that a layout started from there is not refused.
    m_inLayout = false;

    if (m_noSelection)
        return;
    switch (mode) {
    case kSelectByIndex:
        Select(value);
        break;
    case kSelectByOid:
        // Falls back to the first entry when the item is not in the list.
        Select(m_layoutSelectIndex >= 0 ? m_layoutSelectIndex : 0);
        break;
    case kSelectFirstEntry:
        Select(0);
        break;
    case kRestoreSelection:
        RestoreSelection();
        break;
    default:
        m_selected = 0;
        EnsureSelectionVisible();
        break;
    }
}

bool ItemListCtrl::IsScrolling() const
{
    // Rows that fill the page exactly need no bar; MeasurePass draws the line at the same point.
    return !m_noScrolling && m_totalHeight > m_pageHeight;
}

void ItemListCtrl::UpdateScrollBar()
{
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (IsScrolling()) {
        // nMax is the last pixel: 500 pixels of rows on a page of 200 give a range of 0 to 499 and
        // a last position of 300. When nothing scrolls the range stays 0 to 0, which makes Windows
        // hide the bar.
        info.nMax = m_totalHeight - 1;
        info.nPage = static_cast<UINT>(m_pageHeight);
    }
    info.nPos = m_scrollPos;
    SetScrollInfo(m_window, SB_VERT, &info, TRUE);
}
