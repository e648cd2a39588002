/*
 * Paints the appointment and task rows of the list from top to bottom: the subject first, then the
 * smaller detail lines. Two running values tie the helpers together: the y below the last line,
 * which places the next one, and the drawn width of the last line, which limits the icons beside
 * it. The number of subject lines comes from the entry, so layout has to measure the row before it
 * is painted. Painting a task outside search mode also writes the entry's hit rectangles, so
 * clicks on the boxes depend on the last paint.
 */
#include "Views/list/ItemRowPainters.h"

#include <cwchar>

#include "core/BaseServices.h"
#include "core/CImageCache.h"
#include "core/DateText.h"
#include "core/DateTime.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentItem.h"
#include "pim/ListEntry.h"
#include "pim/TaskItem.h"
#include "Views/list/ItemStyle.h"
#include "Views/list/RowPaintText.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/previews/PreviewIds.h"

namespace {

// Size of the icon arrays below; it is passed to the collectors as their limit.
constexpr int kMaxRowIcons = 16;
constexpr int kRowCategoryIcons = 3;
constexpr int kLineChars = 256;

HFONT SettingsFont(const ListPaintContext& list, int which)
{
    return list.settings ? list.settings->fonts[which] : nullptr;
}

// The subject broken into the entry's lines as the layout measured them, one
// text line each; the y below the last.
int DrawSubjectLines(const ListPaintContext& list, HDC dc, const wchar_t* subject,
                     const ListEntry& entry, const RECT& text, HFONT font, COLORREF color)
{
    const int lineHeight = list.metrics->itemLineHeight;
    int y = text.top;
    // An entry with no measured line count still takes one line, so the details never land on top
    // of the subject.
    const int lines = entry.subjectLines > 0 ? entry.subjectLines : 1;
    if (!list.measureEdit) {
        // Without the measuring edit the subject keeps to its first line.
        DrawRowLine(dc, subject, text.left, text.right, y, lineHeight, font, color);
        // The height of all measured lines is used up although one is drawn: 3 lines of 16 pixels
        // from y 100 return 148, which keeps the details where the layout put them.
        return y + lines * lineHeight;
    }
    const int header = list.metrics->headerLineHeight;
    const int editHeight = (lineHeight > header ? lineHeight : header) + 5;
    // Font and width decide where the edit control breaks the lines, so both are set before any
    // line is read back. The width has to be that of the text rectangle, or the breaks would not
    // match the room the lines are drawn in.
    SendMessageW(list.measureEdit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetWindowPos(list.measureEdit, nullptr, 0, 0, text.right - text.left + 1, editHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(list.measureEdit, subject);
    for (int i = 0; i < lines; ++i) {
        wchar_t line[kLineChars] = {};
        // EM_GETLINE reads the buffer's size from its first character, so this has to be set again
        // for each line.
        line[0] = static_cast<wchar_t>(kLineChars - 1);
        const LRESULT length =
            SendMessageW(list.measureEdit, EM_GETLINE, i, reinterpret_cast<LPARAM>(line));
        // EM_GETLINE writes no terminator, so it is set here from the returned length. An empty
        // line returns 0, which also wipes the size stored in the first character; otherwise that
        // would be drawn as text.
        line[length >= 0 && length < kLineChars ? length : kLineChars - 1] = L'\0';
        if (line[0])
            DrawRowLine(dc, line, text.left, text.right, y, lineHeight, font, color);
        // Empty lines move y as well, so a blank line inside the subject keeps its height.
        y += lineHeight;
    }
    return y;
}

// The icons right-aligned on a line, the last ones dropped until all fit
// right of the line's text.
void DrawLineIcons(const ListPaintContext& list, HDC dc, HICON* icons, int count, int iconSize,
                   const RECT& text, int y, int textWidth)
{
    const ListMetrics& m = *list.metrics;
    const int room = text.right - text.left + 1 - textWidth;
    while (count > 0 && room < count * m.itemIconStep)
        --count;
    int x = text.right + 1 - m.itemIconStep;
    // Runs backwards from the right edge, so the icons still read in their collected order from
    // left to right.
    for (int i = count - 1; i >= 0; --i, x -= m.itemIconStep) {
        POINT at = {x, y + m.itemIconOffset};
        CImageCache::DrawIconHandle(icons[i], iconSize, dc, &at, 0, false);
    }
}

// The kind icon in front of a search result; the text's new left edge.
int DrawKindIcon(HDC dc, int index, const RECT& text, int listIconSize)
{
    int size = SearchIconSize(GetScreenDpiX());
    if (listIconSize > size)
        size = listIconSize;
    CImageCache* cache = GetImageCache();
    int used = 0;
    HICON icon = cache ? cache->GetIcon(index, size, &used) : nullptr;
    // Without an icon the text keeps its left edge, so no empty gap appears.
    if (!icon || used <= 0)
        return text.left;
    POINT at = {static_cast<LONG>(text.left), static_cast<LONG>(text.top)};
    CImageCache::DrawIconHandle(icon, used, dc, &at, 0, false);
    return text.left + used + ScaleX(2);
}

// The completion box and, with the priority column, the priority box in
// front of a task's text; they become the entry's hit rectangles.
void DrawTaskColumns(const ListPaintContext& list, HDC dc, const TaskItem* task, ListEntry* entry,
                     const RECT& inner)
{
    const ListMetrics& m = *list.metrics;
    CImageCache* cache = GetImageCache();
    int x = inner.left;
    // Draws one box and records its hit rectangle. The rectangle is set even when no icon could be
    // drawn, so the column stays clickable, and it spans the full height of the inner rectangle.
    auto column = [&](int index, int hit) {
        int used = 0;
        HICON icon = cache ? cache->GetIcon(index, m.itemIconSize, &used) : nullptr;
        if (icon && used > 0) {
            POINT at = {x, inner.top + m.itemIconOffset};
            CImageCache::DrawIconHandle(icon, used, dc, &at, 0, false);
        }
        entry->hitRects[hit] = {x, inner.top, x + m.itemIconSize, inner.bottom};
    };
    column(task->IsComplete() ? CImageCache::kIconTask1 : CImageCache::kIconTask0,
           kHitCompletionBox);
    // Emptied first, because an earlier paint with the priority column on may have left a
    // rectangle here that would still catch clicks.
    entry->hitRects[kHitPriorityBox] = {};
    if (list.settings->priorityColumn) {
        x += m.itemIconStep;
        // Importance other than 0 and 2 uses the kIconNone index, but its column still gets a hit
        // rectangle.
        const int index = task->importance == 2   ? CImageCache::kIconTaskHi
                          : task->importance == 0 ? CImageCache::kIconTaskLow
                                                  : CImageCache::kIconNone;
        column(index, kHitPriorityBox);
    }
}

const wchar_t* SubjectOrDefault(const wchar_t* subject)
{
    return subject && *subject ? subject : GetResString(IDS_NO_SUBJECT);
}

} // namespace

void PaintAppointmentRow(const ListPaintContext& list, HDC dc, double day,
                         AppointmentItem* appointment, ListEntry* entry, const RECT& row,
                         const RECT& inner, const RECT& text)
{
    if (!list.settings || !list.metrics || !dc || !appointment || !entry)
        return;
    (void)row;
    const ListSettings& s = *list.settings;
    const ListMetrics& m = *list.metrics;
    // A time of 0 in the metrics means none was set; kNoDate then makes the colour functions use
    // the current time.
    const double now = m.now != 0 ? m.now : kNoDate;
    bool pastToday = false;
    const COLORREF color = GetAppointmentTextColor(appointment, now, &pastToday);
    HFONT textFont = SettingsFont(list, ListSettings::kFontText);
    HFONT detailFont = SettingsFont(list, ListSettings::kFontDetail);
    // The fonts for past appointments are optional, each on its own: a missing one leaves the
    // normal font in place.
    if (pastToday) {
        if (HFONT past = SettingsFont(list, ListSettings::kFontPast))
            textFont = past;
        if (HFONT pastDetail = SettingsFont(list, ListSettings::kFontPastDetail))
            detailFont = pastDetail;
    }
    const wchar_t* subject = SubjectOrDefault(appointment->GetSubject());
    RECT box = text;
    int y = text.top;
    if (s.searchMode) {
        // The shifted left edge stays in the box, so the location and time lines below are
        // indented past the icon too.
        box.left = DrawKindIcon(dc, CImageCache::kIconAppointment, text, m.itemIconSize);
        wchar_t line[kLineChars];
        const wchar_t* location = appointment->GetLocation();
        if (location && *location)
            swprintf(line, kLineChars, L"%ls (%ls)", subject, location);
        else
            swprintf(line, kLineChars, L"%ls", subject);
        DrawRowLine(dc, line, box.left, box.right, y, m.itemLineHeight, textFont, color);
        y += m.itemLineHeight;
    } else {
        // PaintIndicatorBar moves the left edge of the rectangle it gets, so it works on a copy;
        // the text rectangle has its own left edge already.
        RECT bar = inner;
        PaintIndicatorBar(appointment, dc, &bar, true);
        y = DrawSubjectLines(list, dc, subject, *entry, box, textFont, color);
    }

    const COLORREF timeColor = GetAppointmentTimeColor(appointment, now);
    // The flag comes from the layout. When it is set, y moves on a line even if the location text
    // is empty, which keeps the row's height as measured.
    if (entry->layout[kLayoutLocationLine]) {
        wchar_t location[kLineChars];
        FormatLocationLine(dc, appointment->GetLocation(), box.right - box.left + 1, detailFont,
                           location, kLineChars);
        DrawRowLine(dc, location, box.left, box.right, y, m.itemLineHeight, detailFont, timeColor);
        y += m.itemLineHeight;
    }

    wchar_t time[kLineChars];
    FormatAppointmentTimeText(appointment, day, s.searchMode != 0, time, kLineChars);
    // The width of the drawn time is kept because the icons share this line and may only use what
    // is left of it.
    const int timeWidth =
        DrawRowLine(dc, time, box.left, box.right, y, m.itemLineHeight, detailFont, timeColor);
    HICON icons[kMaxRowIcons] = {};
    int iconSize = m.itemIconSize;
    const int count =
        CollectAppointmentIcons(appointment, m.itemIconSize, icons, kMaxRowIcons, kRowCategoryIcons,
                                &iconSize, now, false, entry->linkFlags, s.plain != 0);
    DrawLineIcons(list, dc, icons, count, iconSize, box, y, timeWidth);
}

void PaintTaskRow(const ListPaintContext& list, HDC dc, double day, TaskItem* task,
                  ListEntry* entry, const RECT& row, const RECT& inner, const RECT& text)
{
    if (!list.settings || !list.metrics || !dc || !task || !entry)
        return;
    (void)row;
    const ListSettings& s = *list.settings;
    const ListMetrics& m = *list.metrics;
    RECT box = text;
    if (s.searchMode) {
        // Search results have no completion or priority box, so the text starts at the inner edge,
        // after the kind icon.
        box.left = inner.left;
        box.left = DrawKindIcon(dc, CImageCache::kIconTask, box, m.itemIconSize);
    } else {
        DrawTaskColumns(list, dc, task, entry, inner);
    }
    const double now = m.now != 0 ? m.now : kNoDate;
    const int y =
        DrawSubjectLines(list, dc, SubjectOrDefault(task->GetSubject()), *entry, box,
                         SettingsFont(list, ListSettings::kFontText), GetTaskTextColor(task, now));
    // The icons sit on the due line, so without that line a task row shows its subject and no
    // icons.
    if (!s.dueLine)
        return;

    wchar_t date[kLineChars] = L"";
    wchar_t line[kLineChars];
    // A completed task shows the date it was completed in place of its due date.
    if (task->IsComplete()) {
        task->FormatCompletedDate(day, date, kLineChars, GetResString(IDS_PREVIEW_TODAY));
        swprintf(line, kLineChars, L"%ls: %ls", GetResString(IDS_PREVIEW_COMPLETED), date);
    } else {
        task->FormatDueDate(day, date, kLineChars, GetResString(IDS_PREVIEW_TODAY),
                            GetResString(IDS_NONE));
        swprintf(line, kLineChars, L"%ls: %ls", GetResString(IDS_PREVIEW_DUE), date);
    }
    const int width =
        DrawRowLine(dc, line, box.left, box.right, y, m.itemLineHeight,
                    SettingsFont(list, ListSettings::kFontDetail), GetTaskDueColor(task, now));
    HICON icons[kMaxRowIcons] = {};
    int iconSize = m.itemIconSize;
    const int count =
        CollectTaskIcons(task, m.itemIconSize, icons, kMaxRowIcons, kRowCategoryIcons, &iconSize,
                         false, true, false, entry->linkFlags, s.plain != 0);
    DrawLineIcons(list, dc, icons, count, iconSize, box, y, width);
}
