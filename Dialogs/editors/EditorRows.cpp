/*
 * Holds the helpers that the appointment and task editors share for showing values in rows and
 * taking them into an item. A placeholder stands in for an empty text in the row only, so
 * EditStartText has to recognise it before an entry dialog opens. Null rows and items are
 * tolerated throughout.
 */
#include "Dialogs/editors/EditorRows.h"

#include "core/CommaList.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "pim/ItemTemplate.h"
#include "pim/PimItem.h"
#include "settings/TextSetting.h"
#include "settings/TimeOfDaySetting.h"

#include <cwchar>

void ShowTextOrPlaceholder(TextSetting* setting, const wchar_t* text, UINT placeholderId)
{
    if (setting)
        setting->SetText(text && text[0] ? text : GetResString(placeholderId));
}

void ShowCategories(TextSetting* setting, const CommaList* categories)
{
    if (!setting)
        return;
    wchar_t joined[1024] = L"";
    if (categories && categories->Join(joined, 1024) > 0)
        setting->SetText(joined);
    else
        setting->SetText(GetResString(kStrNoEntries));
}

// The placeholder is recognised by its wording, ignoring case, so a real text with the same
// wording also starts empty. A row showing "Lunch" with a typed "a" starts as "Lunch a".
RefString EditStartText(const TextSetting* setting, UINT placeholderId, wchar_t typed)
{
    RefString text;
    if (setting) {
        const wchar_t* shown = setting->GetText();
        if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, shown, -1,
                           GetResString(placeholderId), -1) != CSTR_EQUAL)
            text = shown;
    }
    if (typed != 0 && typed != L'\r') {
        if (!text.IsEmpty())
            text.Append(L" ");
        wchar_t one[2] = {typed, 0};
        text.Append(one);
    }
    return text;
}

DWORD TimeRowMinutes(const TimeOfDaySetting* setting)
{
    if (!setting)
        return TimeOfDaySetting::kNoon;
    DWORD minutes = setting->IsNone() ? setting->GetDefault() : setting->GetValue();
    // A day has minutes 0 to 1439.
    return minutes >= 1440 ? TimeOfDaySetting::kNoon : minutes;
}

double JoinDayAndMinutes(double day, DWORD minutes)
{
    return WholeDay(day) + minutes * kOneMinute;
}

void SetNotesRow(TextSetting* row, PimItem* item, const wchar_t* text)
{
    ShowTextOrPlaceholder(row, text, kStrEnterText);
    if (item)
        item->SetNotesText(text);
}

// The row is filled from the item after the assignment, so it shows what the item holds; without
// an item it shows the given list.
void SetCategoriesRow(TextSetting* row, PimItem* item, const CommaList* categories)
{
    if (item && categories)
        item->Categories().Assign(categories);
    ShowCategories(row, item ? &item->Categories() : categories);
}

RefString TemplateSubject(const ItemTemplate* itemTemplate, const wchar_t* given)
{
    if (!itemTemplate)
        return RefString(given ? given : L"");
    if (!given || !given[0])
        return RefString(itemTemplate->GetSubject());
    RefString joined;
    joined.Format(L"%ls - %ls", itemTemplate->GetSubject(), given);
    constexpr int kMaxSubject = 511;
    // The item's subject takes 511 characters at most, so a longer joined text is cut at its end.
    return joined.Length() > kMaxSubject ? RefString(joined, kMaxSubject) : joined;
}

// Replaces the item's notes and categories: the list is cleared first, so a template without
// categories leaves none.
void ApplyTemplateTexts(PimItem* item, const ItemTemplate* itemTemplate)
{
    if (!item || !itemTemplate)
        return;
    item->SetNotesText(itemTemplate->GetNotes());
    item->Categories().Clear();
    if (itemTemplate->GetCategories()[0])
        item->Categories().Parse(itemTemplate->GetCategories());
}
