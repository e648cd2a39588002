/*
 * Moves text and times between an item's fields and the settings that show them in rows. A
 * placeholder is stored as ordinary setting text, so EditStartText has to recognise it again by
 * the same string id before editing starts.
 */
#include "Dialogs/EditorRows.h"

#include "core/CommaList.h"
#include "core/DateTime.h"
#include "core/LanguageModule.h"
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

RefString EditStartText(const TextSetting* setting, UINT placeholderId, wchar_t typed)
{
    RefString text;
    if (setting) {
        const wchar_t* shown = setting->GetText();
        // Case is ignored, so text that differs from the placeholder only in case also starts
        // empty.
        if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, shown, -1,
                           GetResString(placeholderId), -1) != CSTR_EQUAL)
            text = shown;
    }
    // Enter opens the editor without adding itself; typing x on a row showing Milk starts with
    // "Milk x".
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
    // A day has 1440 minutes, numbered 0 to 1439, so anything higher falls back to noon.
    return minutes >= 1440 ? TimeOfDaySetting::kNoon : minutes;
}

double JoinDayAndMinutes(double day, DWORD minutes)
{
    return WholeDay(day) + minutes * kOneMinute;
}
