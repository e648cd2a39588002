#pragma once

#include <windows.h>

#include "core/RefString.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/editors/EditorIds.h"

class CommaList;
class ItemTemplate;
class PimItem;
class TextSetting;
class TimeOfDaySetting;

// What the appointment and task editors share in their rows.

// Placeholder texts of empty rows.
constexpr UINT kStrEnterText = IDS_ENTER_TEXT;
constexpr UINT kStrNoEntries = IDS_NO_CATEGORIES;

// The row shows the text, or the placeholder's text when it is empty.
void ShowTextOrPlaceholder(TextSetting* setting, const wchar_t* text, UINT placeholderId);
// The row shows the names joined by ", ", or string 7002 when there are none.
void ShowCategories(TextSetting* setting, const CommaList* categories);

// The text an entry dialog starts with for a row: the row's text (empty
// while it shows the placeholder), and a typed character appended after a
// blank (no blank on an empty text). A carriage return is no character.
RefString EditStartText(const TextSetting* setting, UINT placeholderId, wchar_t typed);

// Minutes after midnight of a time row, its default while it is in its none
// state; noon for anything past the day.
DWORD TimeRowMinutes(const TimeOfDaySetting* setting);

// The notes and categories rows: the row shows the new value and the item
// takes it.
void SetNotesRow(TextSetting* row, PimItem* item, const wchar_t* text);
void SetCategoriesRow(TextSetting* row, PimItem* item, const CommaList* categories);

// What a new item takes from its template whatever its kind: the subject
// ("template - given", at most 511 characters, or the template's alone),
// the notes and the categories. The subject goes out, the rest into the item.
RefString TemplateSubject(const ItemTemplate* itemTemplate, const wchar_t* given);
void ApplyTemplateTexts(PimItem* item, const ItemTemplate* itemTemplate);

// A day (whole part of the date) and minutes after midnight as one date.
double JoinDayAndMinutes(double day, DWORD minutes);
