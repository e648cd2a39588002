/*
 * Edits one setting in a modal dialog chosen by its type code and writes an accepted answer back.
 * The helpers for dates, times, reminders and texts return true only when something was accepted,
 * and a cancelled dialog leaves the setting alone. EditSettingRow then tells the page through
 * OnRowChanged, after the new value is stored, and gives the focus back to the list.
 */
#include "Dialogs/optbase/OptionPage.h"

#include <devicecompat.h>

#include "Dialogs/optbase/COptionValueDialog.h"
#include "Dialogs/optbase/CPaletteDialog.h"
#include "Dialogs/optbase/SelectorDialogs.h"
#include "Dialogs/optbase/TextEditorDialog.h"
#include "controls/DatePicker.h"
#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/DateTime.h"
#include "core/ProgramModule.h"
#include "core/RefString.h"
#include "settings/COptions.h"
#include "settings/ColorSetting.h"
#include "settings/DateSetting.h"
#include "settings/ReminderSetting.h"
#include "settings/SettingItem.h"
#include "settings/SettingsServices.h"
#include "settings/TextSetting.h"
#include "settings/TimeOfDaySetting.h"

namespace {

bool EditDate(HWND dialog, DateSetting* setting)
{
    SYSTEMTIME date = {};
    double value = setting->GetValue();
    // A setting without a date opens the picker on today. The setting itself changes only if the
    // user accepts.
    if (value == kNoDate)
        value = DateToday(0);
    DateToSystemTime(value, date);
    COptions* options = GetOptions();
    CFontCache* fonts = GetSystemFontCache();
    int answer =
        ShowDatePicker(dialog, ProgramModule(), kDialogTemplateCaptioned, setting->GetLabel(),
                       &date, 0, setting->IsNoneAllowed(), options->App.DatePickFocus.GetValue(),
                       static_cast<int>(options->Cal.WeekOne.GetValue()),
                       static_cast<int>(options->Cal.FirstDayOfWeek.GetValue()),
                       fonts->GetFont(9, 0), fonts->GetFont(9, 1));
    // Answer 0 stores the picked date and 1 stores kNoDate. Any other answer changes nothing and
    // is not reported to the page.
    if (answer == 0)
        setting->SetValue(SystemTimeToDate(date));
    else if (answer == 1)
        setting->SetValue(kNoDate);
    return answer == 0 || answer == 1;
}

// A chosen colour becomes the value; the page is not told of it.
void EditColor(HWND dialog, ColorSetting* setting)
{
    PaletteRequest request = {};
    request.parent = dialog;
    request.instance = ProgramModule();
    request.initial = setting->GetValue();
    request.title = setting->GetLabel();
    request.headerIcon = kPaletteHeaderIcon;
    // The chosen colour is read only after a result of 1; otherwise the setting keeps its value.
    if (RunPaletteDialog(&request) == 1)
        setting->SetValue(request.chosen);
}

bool EditText(HWND dialog, SettingItem* setting, bool multiLine)
{
    RefString text;
    VARIANT value;
    VariantInit(&value);
    // Anything but a string that is present leaves the text as constructed. The text is taken
    // before VariantClear, which frees the variant's string.
    if (setting->GetVariant(&value) && value.vt == VT_BSTR && value.bstrVal)
        text.Assign(value.bstrVal);
    VariantClear(&value);
    int limit = 0;
    bool digits = false;
    // Only single-line texts are asked whether they take digits alone. The limit reaches the
    // editor just in that case; otherwise it gets 0.
    if (!multiLine)
        if (auto* textSetting = dynamic_cast<TextSetting*>(setting))
            digits = textSetting->IsNumericOnly(&limit);
    TextEditorDialog editor;
    if (!editor.Show(dialog, text, setting->GetLabel(), multiLine, digits, digits ? limit : 0))
        return false;
    VARIANT edited;
    VariantInit(&edited);
    edited.vt = VT_BSTR;
    // The variant owns this new string and VariantClear frees it after SetVariant, so the setting
    // must not hold on to the pointer itself.
    edited.bstrVal = SysAllocString(text);
    setting->SetVariant(&edited);
    VariantClear(&edited);
    return true;
}

bool EditTimeOfDay(HWND dialog, TimeOfDaySetting* setting)
{
    // With none set, the picker starts from the default instead of the stored value.
    DWORD start = setting->IsNone() ? setting->GetDefault() : setting->GetValue();
    DWORD minutes = start;
    BOOL none = FALSE;
    TimeOfDayDialog picker;
    if (!picker.Run(dialog, start, setting->GetShortLabel(), &minutes, FALSE,
                    setting->IsNoneAllowed(), &none))
        return false;
    // A day has minutes 0 to 1439. So 1439 is stored as it is, while 1440 or more becomes noon.
    setting->SetValue(minutes >= 1440 ? TimeOfDaySetting::kNoon : minutes);
    setting->SetNone(none != FALSE);
    // Choosing none also reverts the setting to its default, so the minutes stored just above are
    // not meant to last.
    if (none)
        setting->RevertToDefault();
    return true;
}

bool EditReminder(HWND dialog, ReminderSetting* setting)
{
    DWORD minutes = setting->GetValue();
    BOOL none = FALSE;
    CReminderDialog picker;
    if (!picker.Run(dialog, setting->GetValue(), setting->GetShortLabel(), &minutes,
                    setting->IsNoneAllowed(), &none))
        return false;
    if (none) {
        setting->SetNone(true);
        setting->RevertToDefault();
    } else {
        // The minutes are capped at the setting's maximum. With a maximum of 1000, 999 stays 999
        // and 1500 becomes 1000. The none mark is then cleared, as a time was chosen.
        setting->SetValue(minutes < setting->GetMaximum() ? minutes : setting->GetMaximum());
        setting->SetNone(false);
    }
    return true;
}

} // namespace

void EditSettingRow(OptionPage* page, HWND dialog, int index, DWORD id, SettingItem* setting)
{
    if (!page || !setting)
        return;
    bool changed = false;
    // For the types that are cast, the code and the class must agree. On a mismatch no dialog
    // opens and the page hears nothing, but the focus still goes back to the list.
    switch (setting->GetTypeCode()) {
    case kSettingDate:
        if (auto* date = dynamic_cast<DateSetting*>(setting))
            changed = EditDate(dialog, date);
        break;
    case kSettingTimeOfDay:
        if (auto* time = dynamic_cast<TimeOfDaySetting*>(setting))
            changed = EditTimeOfDay(dialog, time);
        break;
    case kSettingReminder:
        if (auto* reminder = dynamic_cast<ReminderSetting*>(setting))
            changed = EditReminder(dialog, reminder);
        break;
    case kSettingText:
    case kSettingMultiLineText:
        changed = EditText(dialog, setting, setting->GetTypeCode() == kSettingMultiLineText);
        break;
    case kSettingColor:
        if (auto* color = dynamic_cast<ColorSetting*>(setting))
            EditColor(dialog, color);
        break;
    default: {
        // The page hears of the row whatever the answer.
        COptionValueDialog values;
        values.Run(dialog, setting);
        changed = true;
        break;
    }
    }
    // By now the setting holds its new value, so OnRowChanged can read it to update rows that
    // depend on it.
    if (changed)
        page->OnRowChanged(index, id);
    if (page->GetList().GetWindow())
        SetFocus(page->GetList().GetWindow());
}
