/*
 * Draws an appointment or a task as one line: time and state icons, then the subject, then further
 * icons straight after it. Both painters derive the sizes from the row's rectangle, collect the
 * left icons in an IconRow and the right ones as cache indices, and draw from left to right,
 * handing on the x where the last part ended. Widths are reckoned from the nominal icon size and
 * gap, so that measuring, drawing and the task's hit boxes agree. The right and bottom edges of
 * the row rectangle count as part of it.
 */
#include "Views/list/CompactRowPainters.h"

#include <cwchar>
#include <vector>

#include "core/BaseServices.h"
#include "core/CImageCache.h"
#include "core/DateText.h"
#include "core/DrawHelpers.h"
#include "core/LanguageModule.h"
#include "pim/AppointmentItem.h"
#include "pim/ListEntry.h"
#include "pim/TaskItem.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Views/list/ItemRowPainters.h"
#include "Views/list/ItemStyle.h"
#include "Views/list/RowPaintText.h"
#include "Dialogs/DialogIds.h"

namespace {

// Add stops at this count, so with more candidates the ones added first win; RightIcons fills the
// arrays without Add, up to the larger limit.
constexpr int kMaxLeftIcons = 4;
constexpr int kMaxRightIcons = 16;
constexpr int kTextChars = 256;

struct IconRow {
    HICON icons[kMaxRightIcons] = {};
    int sizes[kMaxRightIcons] = {};
    int count = 0;

    // The icon at the size, when the cache has it and there is room.
    void Add(int index, int size)
    {
        CImageCache* cache = GetImageCache();
        int used = 0;
        HICON icon = cache && count < kMaxLeftIcons ? cache->GetIcon(index, size, &used) : nullptr;
        if (!icon || used <= 0)
            return;
        // The size the cache reports is kept for drawing, while the layout goes on stepping by the
        // size asked for.
        icons[count] = icon;
        sizes[count++] = used;
    }
    // Gaps lie only between icons: three icons of 16 with a gap of 2 take 3 * 18 - 2 = 52.
    int Width(int size, int gap) const { return count > 0 ? count * (size + gap) - gap : 0; }
};

bool OptionOn(const ToggleSetting IconOptions::*member)
{
    // Without options an icon counts as switched on.
    const COptions* options = GetOptions();
    return !options || (options->Icon.*member).GetValue() != 0;
}

struct CompactGeometry {
    int height;
    int iconSize;
    int gap;
    int spacing;
};

CompactGeometry GeometryOf(const RECT& rect)
{
    CompactGeometry g;
    // Top 10 and bottom 27 give a height of 18 and icons of 16.
    g.height = rect.bottom - rect.top + 1;
    g.iconSize = g.height - 2;
    g.gap = ScaleX(1) + 1;
    g.spacing = ScaleX(2);
    return g;
}

// Draws the icons from x, separated by the gap, centred in the row; the x
// after the last one.
int DrawIconRow(HDC dc, const IconRow& row, int x, const RECT& rect, const CompactGeometry& g)
{
    for (int i = 0; i < row.count; ++i) {
        POINT at = {x, static_cast<LONG>(rect.top)};
        CImageCache::DrawIconHandle(row.icons[i], row.sizes[i], dc, &at, g.height, true);
        x += g.iconSize + g.gap;
    }
    // Takes back the gap after the last icon: from x 5, two icons of 16 with a gap of 2 step to 23
    // and 41, and 39 is returned. An empty row leaves x where it was.
    return row.count > 0 ? x - g.gap : x;
}

void DrawRowText(HDC dc, const wchar_t* text, int left, int right, const RECT& rect, COLORREF color)
{
    DrawRowLine(dc, text, left, right, rect.top, rect.bottom - rect.top + 1, nullptr, color);
}

int TextWidth(HDC dc, const wchar_t* text)
{
    SIZE size = {};
    return text && *text && MeasureText(dc, text, &size) ? size.cx : 0;
}

// The right icons in the row's room, then the subject between the groups
// and the right icons s(2) after its end.
void DrawTextAndRightIcons(HDC dc, const wchar_t* text, int x, bool hasLeftIcons,
                           const IconRow& right, const RECT& rect, const CompactGeometry& g,
                           COLORREF color, bool centre)
{
    const int rightWidth = right.Width(g.iconSize, g.gap);
    // With the right edge at 199, x at 40, right icons 34 wide and a spacing of 4 on both sides,
    // the text gets 160 - 34 - 4 - 4 = 118 pixels, starting at 44.
    int room = rect.right - x + 1 - rightWidth;
    if (hasLeftIcons)
        room -= g.spacing;
    if (right.count > 0)
        room -= g.spacing;
    if (hasLeftIcons)
        x += g.spacing;
    // A text wider than the room loses whole letters from its end.
    wchar_t shown[kTextChars];
    wcsncpy(shown, text ? text : L"", kTextChars - 1);
    // wcsncpy writes no terminator when the text fills the buffer.
    shown[kTextChars - 1] = L'\0';
    int width = TextWidth(dc, shown);
    if (width > room) {
        // The room can be negative in a narrow row. The trimmed text is measured again because the
        // right icons are placed from its end.
        TrimTextToWidth(dc, shown, room > 0 ? room : 0);
        width = TextWidth(dc, shown);
    }
    if (centre && width < room)
        x += (room - width) / 2;
    DrawRowText(dc, shown, x, x + width - 1, rect, color);
    x += width;
    if (right.count > 0)
        DrawIconRow(dc, right, x + g.spacing, rect, g);
}

// The right icons: the candidates looked up in the cache, then the category
// icons, at most 16 in all.
IconRow RightIcons(const std::vector<int>& candidates, const PimItem* item, int iconSize,
                   int categoryMaximum)
{
    IconRow row;
    int used = 0;
    // StoreIcons reports one size for the whole row; it is copied to each icon because DrawIconRow
    // reads a size per icon.
    row.count =
        StoreIcons(candidates, item, iconSize, row.icons, kMaxRightIcons, categoryMaximum, &used);
    for (int i = 0; i < row.count; ++i)
        row.sizes[i] = used;
    return row;
}

void SubjectText(const wchar_t* subject, const wchar_t* location, wchar_t* out)
{
    if (!subject || !*subject)
        subject = GetResString(IDS_NO_SUBJECT);
    if (location && *location)
        swprintf(out, kTextChars, L"%ls (%ls)", subject, location);
    else
        swprintf(out, kTextChars, L"%ls", subject);
}

} // namespace

void PaintCompactAppointmentRow(AppointmentItem* appointment, double day, HDC dc, RECT* rect,
                                int categoryMaximum, double now, int linkFlags, ListEntry*,
                                bool plain)
{
    if (!appointment || !dc || !rect || rect->bottom < rect->top)
        return;
    // Comes first because it moves rect->left, from which the rest of the row is laid out.
    PaintIndicatorBar(appointment, dc, rect, true);
    const CompactGeometry g = GeometryOf(*rect);
    const COLORREF color = GetAppointmentTextColor(appointment, now);
    // The end is held against the whole day of now, not its time; the reminder and conflict icons
    // depend on the result.
    const bool past = appointment->end <= WholeDay(now == kNoDate ? DateNow() : now);

    IconRow left;
    std::vector<int> right;
    if (!plain) {
        if (appointment->HasFlag(kItemReminder) && !past && OptionOn(&IconOptions::Reminder))
            left.Add(CImageCache::kIconReminder, g.iconSize);
        if (appointment->HasFlag(kItemRecurring) && OptionOn(&IconOptions::Recurring))
            left.Add(appointment->HasFlag(kItemException) ? CImageCache::kIconRecurEnd
                                                          : CImageCache::kIconRecur,
                     g.iconSize);
        const int meeting = appointment->meetingStatus;
        if ((meeting == 1 || meeting == 3) && OptionOn(&IconOptions::Attendees))
            right.push_back(CImageCache::kIconAttendees);
        if (appointment->HasNotes() && OptionOn(&IconOptions::Note))
            right.push_back(CImageCache::kIconNote);
        if (appointment->conflict && !past && OptionOn(&IconOptions::Conflict))
            right.push_back(CImageCache::kIconConflict);
        if (SensitivityIcon(appointment->sensitivity) >= 0 && OptionOn(&IconOptions::Sensitivity))
            right.push_back(SensitivityIcon(appointment->sensitivity));
        if (LinkIcon(linkFlags) >= 0)
            right.push_back(LinkIcon(linkFlags));
    }
    // A plain row has no candidates here, but its category icons are still asked for.
    const IconRow rightIcons = RightIcons(right, appointment, g.iconSize, categoryMaximum);

    // The time part: the start time on a single day, else the multi-day
    // marker with the time it begins or ends at.
    int x = rect->left;
    if (!appointment->HasFlag(kItemAllDay)) {
        wchar_t time[32] = L"";
        int marker = -1;
        const int rowDay = WholeDay(day);
        // Tested first: a single-day appointment would also match the end-day case and get a
        // marker.
        if (IsSingleDayAppointment(appointment)) {
            // The limit of 30 leaves room in the 32 characters for the space added below.
            FormatTimeShort(appointment->start, time, 30);
            if (left.count == 0)
                wcscat(time, L" ");
        } else if (rowDay == WholeDay(appointment->end)) {
            marker = CImageCache::kIconMday3;
            FormatTimeShort(appointment->end, time, 30);
        } else if (rowDay == WholeDay(appointment->start)) {
            marker = CImageCache::kIconMday1;
            FormatTimeShort(appointment->start, time, 30);
        } else {
            marker = CImageCache::kIconMday2;
        }
        // A marker the cache lacks leaves this row empty; DrawIconRow then draws nothing and keeps
        // x.
        IconRow markerRow;
        if (marker >= 0)
            markerRow.Add(marker, g.iconSize);
        // The end marker stands before its time and the start marker after it; a day in between
        // shows the marker alone.
        if (marker == CImageCache::kIconMday3)
            x = DrawIconRow(dc, markerRow, x, *rect, g);
        if (time[0]) {
            const int width = TextWidth(dc, time);
            DrawRowText(dc, time, x, x + width - 1, *rect, color);
            x += width;
        }
        if (marker == CImageCache::kIconMday1) {
            x += g.spacing;
            x = DrawIconRow(dc, markerRow, x, *rect, g);
        } else if (marker == CImageCache::kIconMday2) {
            x = DrawIconRow(dc, markerRow, x, *rect, g);
        }
        // Only when a time or marker took up room, so that icons alone start at the left edge.
        if (left.count > 0 && x > rect->left)
            x += g.spacing;
    }
    x = DrawIconRow(dc, left, x, *rect, g);

    wchar_t text[kTextChars];
    SubjectText(appointment->GetSubject(), appointment->GetLocation(), text);
    DrawTextAndRightIcons(dc, text, x, left.count > 0, rightIcons, *rect, g, color,
                          appointment->HasFlag(kItemAllDay));
}

void PaintCompactTaskRow(TaskItem* task, double day, HDC dc, const RECT* rect, int categoryMaximum,
                         double now, bool priorityPlaceholder, int linkFlags, ListEntry* entry,
                         bool plain)
{
    if (!task || !dc || !rect || rect->bottom < rect->top)
        return;
    const CompactGeometry g = GeometryOf(*rect);
    const COLORREF color = GetTaskTextColor(task, now);
    const bool complete = task->IsComplete();

    IconRow left;
    // Has to stay the first icon, since the completion box below is placed at the row's left edge.
    left.Add(complete ? CImageCache::kIconTask1 : CImageCache::kIconTask0, g.iconSize);
    const bool priorityOn = OptionOn(&IconOptions::Priority);
    bool priorityIcon = false;
    if (priorityOn) {
        // Comparing counts tells whether an icon really went in: the cache may lack it, and then
        // there must be no priority box.
        const int before = left.count;
        if (task->importance == 2)
            left.Add(CImageCache::kIconTaskHi, g.iconSize);
        else if (task->importance == 0)
            left.Add(CImageCache::kIconTaskLow, g.iconSize);
        else if (priorityPlaceholder && !plain)
            left.Add(CImageCache::kIconNone, g.iconSize);
        priorityIcon = left.count > before;
    }
    const int rowDay = WholeDay(day);
    if (task->HasStartDate() && !task->HasNoDueDate() &&
        WholeDay(task->start) != WholeDay(task->due)) {
        // A task from day 10 to day 12 shows the first marker on 10, the last one on 12 and the
        // middle one on 11. A task that lacks a date or starts and ends on the same day never gets
        // here.
        if (rowDay == WholeDay(task->start))
            left.Add(CImageCache::kIconMday1, g.iconSize);
        else if (rowDay == WholeDay(task->due))
            left.Add(CImageCache::kIconMday3, g.iconSize);
        else
            left.Add(CImageCache::kIconMday2, g.iconSize);
    }
    if (task->HasFlag(kItemReminder) && !complete && OptionOn(&IconOptions::Reminder))
        left.Add(CImageCache::kIconReminder, g.iconSize);
    if (task->HasFlag(kItemRecurring) && OptionOn(&IconOptions::Recurring))
        left.Add(CImageCache::kIconRecur, g.iconSize);

    if (entry) {
        // A tap on the completion icon ticks the task, one on the priority
        // icon changes its importance; nothing else is a box.
        const int x = rect->left;
        entry->hitRects[kHitCompletionBox] = {x, rect->top, x + g.iconSize, rect->top + g.height};
        // Emptied first, as the entry may still hold the box of an earlier paint.
        entry->hitRects[kHitPriorityBox] = {};
        if (priorityIcon) {
            // The second icon's place, reckoned as DrawIconRow steps: from x 0 with icons of 16
            // and a gap of 2 it spans 18 to 34.
            const int px = x + g.iconSize + g.gap;
            entry->hitRects[kHitPriorityBox] = {px, rect->top, px + g.iconSize,
                                                rect->top + g.height};
        }
    }

    std::vector<int> right;
    if (!plain) {
        if (task->HasNotes() && OptionOn(&IconOptions::Note))
            right.push_back(CImageCache::kIconNote);
        if (SensitivityIcon(task->sensitivity) >= 0 && OptionOn(&IconOptions::Sensitivity))
            right.push_back(SensitivityIcon(task->sensitivity));
        if (task->HasFlag(kItemTeamTask) && OptionOn(&IconOptions::TeamTask))
            right.push_back(CImageCache::kIconAttendees);
        if (LinkIcon(linkFlags) >= 0)
            right.push_back(LinkIcon(linkFlags));
    }
    const IconRow rightIcons = RightIcons(right, task, g.iconSize, categoryMaximum);
    const int x = DrawIconRow(dc, left, rect->left, *rect, g);
    wchar_t text[kTextChars];
    SubjectText(task->GetSubject(), nullptr, text);
    DrawTextAndRightIcons(dc, text, x, left.count > 0, rightIcons, *rect, g, color, false);
}
