// The contact rows and the two kinds of header row.

#include "Views/list/ItemRowPainters.h"

#include <cwchar>

#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CImageCache.h"
#include "core/DateTime.h"
#include "core/DrawHelpers.h"
#include "core/FitText.h"
#include "core/GdiHolders.h"
#include "core/LanguageModule.h"
#include "core/ScreenScaling.h"
#include "pim/CategoryTable.h"
#include "pim/ContactItem.h"
#include "pim/DayQuery.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskGrouping.h"
#include "settings/CColorScheme.h"
#include "settings/DateWithWeek.h"
#include "settings/SettingsServices.h"
#include "Views/list/ItemStyle.h"
#include "Views/list/RowPaintText.h"
#include "Views/bars/TimeStatusBar.h"
#include "Views/list/ListIds.h"

namespace {

// Upper limit for an event row whatever the caller asks for, as it is also the size of the icon
// array there.
constexpr int kMaxCategoryIcons = 12;
constexpr int kListCategoryIcons = 3;
constexpr int kNameChars = 192;
constexpr int kLabelChars = 32;
constexpr int kValueChars = 128;
constexpr int kDateChars = 64;

// The used size is set to 0 before the lookup, so callers can test it even when there is no image
// cache.
HICON CacheIcon(int index, int size, int* used)
{
    CImageCache* cache = GetImageCache();
    *used = 0;
    return cache ? cache->GetIcon(index, size, used) : nullptr;
}

void DrawIconAt(HICON icon, int size, HDC dc, int x, int y, int rowHeight, bool centre)
{
    POINT at = {x, y};
    CImageCache::DrawIconHandle(icon, size, dc, &at, rowHeight, centre);
}

// Gaps count only between icons: 3 icons of 16 with a gap of 2 take 52. No icons take 0, not minus
// one gap.
int IconsWidth(int count, int size, int gap)
{
    return count > 0 ? count * (size + gap) - gap : 0;
}

// Takes a pointer to a member so that one function serves each contact colour; without a colour
// scheme the result is black.
COLORREF ContactsColor(const ColorSetting ContactsColors::*member)
{
    const CColorScheme* scheme = GetColorScheme();
    return scheme ? (scheme->Contacts.*member).GetValue() : RGB(0, 0, 0);
}

// Returns 1 only with a handle and a positive size. On 0 the caller leaves the icon's place to the
// caption.
int GroupIcon(const TaskGroup& group, int size, HICON* icon, int* used)
{
    *icon = nullptr;
    *used = 0;
    if (group.IsCategoryGroup()) {
        CategoryTable* categories = GetPimCategories();
        if (!categories)
            return 0;
        const wchar_t* name = group.GetName();
        *icon = name && *name
                    ? categories->GetIconByName(name, size, used)
                    : categories->GetSpecialIcon(CategoryTable::kSpecialNoCategories, size, used);
        return *icon && *used > 0;
    }
    int index = -1;
    // The value is compared whole, not as a mask: one with two bits set, such as 3, matches no
    // case and gives no icon.
    switch (group.GetBit()) {
    case 1:
        index = CImageCache::kIconCheck;
        break;
    case 2:
        index = CImageCache::kIconTask0;
        break;
    case 8:
        index = CImageCache::kIconPrivate;
        break;
    case 16:
        index = CImageCache::kIconPersonal;
        break;
    case 32:
        index = CImageCache::kIconConfidential;
        break;
    case 64:
        index = CImageCache::kIconTaskHi;
        break;
    case 256:
        index = CImageCache::kIconTaskLow;
        break;
    default:
        return 0;
    }
    *icon = CacheIcon(index, size, used);
    return *icon && *used > 0;
}

} // namespace

// The two forms use different rectangles: the two-line contact row takes the whole inner area, the
// event row only the text area.
void PaintContactEntry(const ListPaintContext& list, HDC dc, double day, ContactItem* contact,
                       ListEntry*, const RECT& row, const RECT& inner, const RECT& text)
{
    if (!contact || !list.settings)
        return;
    (void)row;
    if (list.settings->contactsMode || list.settings->searchMode)
        PaintContactRow(list, dc, contact, inner);
    else
        PaintContactEventRow(dc, contact, day, text, kListCategoryIcons);
}

// Lays out event icon, text and category icons as one group and centres it. The text is the part
// that gives way when the rectangle is too narrow; the icons keep their size.
void PaintContactEventRow(HDC dc, ContactItem* contact, double day, const RECT& rect,
                          int categoryMaximum)
{
    if (!dc || !contact || rect.bottom < rect.top)
        return;
    const int height = rect.bottom - rect.top + 1;
    // One pixel stays free above and below the icons. A rectangle of one or two pixels leaves no
    // size and nothing is painted.
    const int size = height - 2;
    const int gap = ScaleX(1) + 1;
    const int spacing = ScaleX(2);
    if (size <= 0)
        return;

    int eventSize = 0;
    CategoryTable* categories = GetPimCategories();
    HICON eventIcon =
        categories ? categories->GetSpecialIcon(CategoryTable::kSpecialEvent, size, &eventSize)
                   : nullptr;
    // The icon of the special event category comes first; the built-in one stands in when the
    // category table or its icon is missing.
    if (!eventIcon || eventSize <= 0)
        eventIcon = CacheIcon(CImageCache::kIconEvent, size, &eventSize);
    // With size 0 the icon and its spacing drop out of the sums below, and the text starts at the
    // left.
    if (!eventIcon)
        eventSize = 0;
    HICON icons[kMaxCategoryIcons] = {};
    int categorySize = size;
    const int limit = categoryMaximum < kMaxCategoryIcons ? categoryMaximum : kMaxCategoryIcons;
    const int count =
        limit > 0 ? CollectCategoryIcons(contact, size, icons, limit, &categorySize) : 0;

    SYSTEMTIME date = {};
    DateToSystemTime(day, date);
    wchar_t text[256] = L"";
    contact->FormatEventText(true, date, text, 256, ContactItem::kEventEither,
                             GetResString(IDS_LIST_BIRTHDAY), GetResString(IDS_LIST_ANNIVERSARY));

    // At 96 DPI, a rectangle from 0 to 199 and 18 high with an event icon of 16 and two category
    // icons (34 together) leaves 200 - 16 - 34 - 2 - 2 = 146 for the text. A text 100 wide then
    // starts the group at x 23, and 23 pixels stay free on the right as well.
    int room = rect.right - rect.left + 1 - eventSize - IconsWidth(count, categorySize, gap);
    if (eventSize > 0)
        room -= spacing;
    if (count > 0)
        room -= spacing;
    SIZE extent = {};
    // No font is passed here, so the caller has to select the right one into the context before
    // the call.
    MeasureText(dc, text, &extent);
    int x = rect.left;
    if (extent.cx < room)
        x += (room - extent.cx) / 2;
    if (eventSize > 0) {
        DrawIconAt(eventIcon, eventSize, dc, x, rect.top, height, true);
        x += eventSize + spacing;
    }
    // A text wider than the room is held to the room, and a negative room counts as 0, so the
    // icons follow directly.
    const int textWidth = extent.cx < room ? extent.cx : (room > 0 ? room : 0);
    if (textWidth > 0)
        DrawRowLine(dc, text, x, x + textWidth - 1, rect.top, height, nullptr,
                    GetContactEventColor());
    x += textWidth;
    if (count > 0) {
        x += spacing;
        for (int i = 0; i < count; ++i, x += categorySize + gap)
            DrawIconAt(icons[i], categorySize, dc, x, rect.top, height, true);
    }
}

// Paints two lines: the name with its icons, then one phone number or address with its label on
// the right. The kind icon of search mode indents both lines.
void PaintContactRow(const ListPaintContext& list, HDC dc, ContactItem* contact, const RECT& row)
{
    if (!dc || !contact || !list.settings || row.bottom < row.top)
        return;
    const int height = row.bottom - row.top + 1;
    // An odd pixel goes to the first line: a height of 33 splits into 17 and 16.
    const int firstHeight = (height + 1) / 2;
    const int gap = ScaleX(1) + 1;
    int left = row.left;
    if (list.settings->searchMode) {
        int used = 0;
        HICON icon = CacheIcon(CImageCache::kIconAttendees, SearchIconSize(GetScreenDpiX()), &used);
        if (icon && used > 0) {
            DrawIconAt(icon, used, dc, row.left, row.top, 0, false);
            left += used + ScaleX(2);
        }
    }
    // One place more than the categories may fill, kept for the note icon of search mode.
    HICON icons[kListCategoryIcons + 1] = {};
    int iconSize = firstHeight - 2;
    int count = iconSize > 0 ? CollectCategoryIcons(contact, firstHeight - 2, icons,
                                                    kListCategoryIcons, &iconSize)
                             : 0;
    if (list.settings->searchMode && contact->HasNotes() && firstHeight > 2) {
        int used = 0;
        if (HICON note = CacheIcon(CImageCache::kIconNote, firstHeight - 2, &used)) {
            // Without category icons no real icon size is known yet, so the note's own size sets
            // the spacing.
            if (count == 0)
                iconSize = used;
            icons[count++] = note;
        }
    }

    // With the right edge at 199 and two icons of 16 plus a gap of 2 the icons start at 164 and
    // the name ends at 163. With no icons the name runs to the right edge.
    const int iconsLeft = row.right + 1 - count * (iconSize + gap);
    wchar_t name[kNameChars] = L"";
    contact->GetTitle(name, kNameChars);
    DrawRowLine(dc, name, left, iconsLeft - 1, row.top, firstHeight,
                list.settings->fonts[ListSettings::kFontText],
                ContactsColor(&ContactsColors::Name));
    for (int i = 0; i < count; ++i)
        DrawIconAt(icons[i], iconSize, dc, iconsLeft + i * (iconSize + gap), row.top, firstHeight,
                   true);

    CEPROPID tag = contact->GetDefaultCommTag();
    const wchar_t* value = contact->GetDefaultCommValue();
    // The fallback takes the tag by pointer, so that the label below fits the value found and not
    // the missing default.
    if (!value || !*value)
        value = contact->GetFirstCommValue(&tag);
    // A contact with no value at all keeps its second line blank, without a lone label.
    if (!value || !*value)
        return;
    HFONT detail = list.settings->fonts[ListSettings::kFontDetail];
    const COLORREF info = ContactsColor(&ContactsColors::Info);
    const int secondTop = row.top + firstHeight;
    const int secondHeight = height - firstHeight;
    wchar_t label[kLabelChars] = L"";
    const wchar_t* tagLabel = ContactItem::GetTagLabel(tag);
    // A null source would be an invalid parameter for wcsncpy_s, hence the empty string; _TRUNCATE
    // cuts a long label where the plain call would fail.
    wcsncpy_s(label, tagLabel ? tagLabel : L"", _TRUNCATE);
    // The label is drawn before the value because its width decides where the value must end: with
    // the right edge at 199, a label of 40 and a gap of 3 the value stops at 156.
    const int labelWidth =
        DrawRowLine(dc, label, left, row.right, secondTop, secondHeight, detail, info, DT_RIGHT);
    wchar_t text[kValueChars] = L"";
    wcsncpy_s(text, value, _TRUNCATE);
    DrawRowLine(dc, text, left, row.right - labelWidth - ScaleX(3), secondTop, secondHeight, detail,
                info);
}

// The date takes the left column and the time bar the rest of the same line. A column width of 0
// drops the date and lets the bar start at the left edge of the text.
void PaintDateHeaderRow(const ListPaintContext& list, HDC dc, double day, DayHeaderRecord* header,
                        ListEntry*, const RECT& row, const RECT& inner, const RECT& text, COLORREF,
                        COLORREF textColor, bool, int dateColumnWidth)
{
    if (!dc || !list.settings || !list.metrics)
        return;
    (void)row;
    (void)inner;
    const ListSettings& s = *list.settings;
    const int shrink = ScaleForDpi(s.compressedMode != 0 ? 2 : 1, ScreenDpiY());
    const RECT barRect = {text.left + dateColumnWidth, text.top + shrink, text.right,
                          text.bottom - shrink};
    // The bar needs the setting, a header record with a container, and an area left over after the
    // date column; if one is missing the date may use the full width.
    const bool withBar = s.headerTimeBar && header && header->container &&
                         barRect.right > barRect.left && barRect.bottom > barRect.top;
    if (dateColumnWidth > 0) {
        wchar_t date[kDateChars] = L"";
        FormatDateWithWeek(day, s.dateFormat, date, kDateChars, false, false);
        // Beside the bar the date keeps to the room left of it.
        const int right = withBar ? barRect.left - ScaleX(2) - 1 : text.right;
        HFONT font = s.fonts[ListSettings::kFontHeader];
        // The fit is measured in the context, so the header font has to be selected before the
        // text is shortened.
        ScopedSelectObject select(dc, font);
        const std::wstring shown = FitTextToWidth(dc, date, right - text.left + 1);
        DrawRowLine(dc, shown.c_str(), text.left, right, text.top, text.bottom - text.top + 1, font,
                    textColor);
    }
    if (withBar) {
        TimeStatusStyle style = {};
        LoadTimeStatusStyle(&style);
        TimeStatusBar bar;
        bar.SetStyle(style);
        PaintTimeStatusBar(&bar, dc, barRect, header->container);
    }
}

// Places the expand mark on the left and the group's icon on the right, then fits the caption with
// its count between them.
void PaintTaskGroupHeaderRow(const ListPaintContext& list, HDC dc, double, TaskGroup* group,
                             ListEntry*, const RECT& row, const RECT& inner, const RECT& text,
                             COLORREF, COLORREF textColor, bool, int)
{
    if (!dc || !group || !list.settings || !list.metrics)
        return;
    (void)row;
    const ListMetrics& m = *list.metrics;
    int right = text.right;
    HICON icon = nullptr;
    int used = 0;
    if (GroupIcon(*group, m.headerIconSize, &icon, &used)) {
        // With the right edge at 199 and a step of 20 the icon starts at 180 and the caption ends
        // at 178.
        const int x = text.right - m.headerIconStep + 1;
        DrawIconAt(icon, used, dc, x, text.top + m.headerIconOffset, 0, false);
        right = x - ScaleX(2);
    }
    int markSize = 0;
    HICON mark = CacheIcon(group->IsExpanded() ? CImageCache::kIconNode1 : CImageCache::kIconNode0,
                           m.headerIconSize, &markSize);
    if (mark)
        DrawIconAt(mark, markSize, dc, inner.left, text.top + m.headerIconOffset, 0, false);
    // The step is added even if the mark could not be drawn, so the captions of all groups line
    // up.
    const int left = inner.left + m.headerIconStep;
    // In a very narrow row the icons are already drawn at this point and only the caption is left
    // out.
    if (right < left)
        return;

    wchar_t caption[TaskGroup::kTextSize * 2] = L"";
    wchar_t count[64] = L"";
    group->GetCaption(caption, TaskGroup::kTextSize * 2);
    group->GetCountText(count, 64);
    HFONT font = list.settings->fonts[ListSettings::kFontHeader];
    ScopedSelectObject select(dc, font);
    wchar_t fitted[TaskGroup::kTextSize * 3] = L"";
    FitTextWithSuffix(dc, caption, count, right - left + 1, fitted, TaskGroup::kTextSize * 3);
    DrawRowLine(dc, fitted, left, right, text.top, text.bottom - text.top + 1, font, textColor);
}
