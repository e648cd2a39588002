/*
 * Runs the editor that belongs to a setting's type when its row is to be edited; dates are the one
 * type handled here. EditDate shows the picker and writes the answer into the setting, then
 * EditSettingRow informs the page and returns the focus to its list.
 */
#include "Dialogs/OptionPage.h"

#include <devicecompat.h>

#include "controls/DatePicker.h"
#include "core/CApplication.h"
#include "core/CFontCache.h"
#include "core/DateTime.h"
#include "core/ProgramModule.h"
#include "settings/DateSetting.h"
#include "settings/SettingItem.h"

namespace {

bool EditDate(HWND dialog, DateSetting* setting)
{
    SYSTEMTIME date = {};
    double value = setting->GetValue();
    // An unset date is no day the picker could open on, so it starts at today; the setting itself
    // stays unset unless the user confirms.
    if (value == DateSetting::kNoDate)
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
    // Answer 0 takes the picked date and 1 clears it. Any other answer leaves the setting alone
    // and returns false, so the page is not told of a change.
    if (answer == 0)
        setting->SetValue(SystemTimeToDate(date));
    else if (answer == 1)
        setting->SetValue(DateSetting::kNoDate);
    return answer == 0 || answer == 1;
}

} // namespace

void EditSettingRow(OptionPage* page, HWND dialog, int index, DWORD id, SettingItem* setting)
{
    if (!page || !setting)
        return;
    bool changed = false;
    switch (setting->GetTypeCode()) {
    case kSettingDate:
        // The cast checks that the object really is a date setting; if the type code and the class
        // disagree, nothing is edited.
        if (auto* date = dynamic_cast<DateSetting*>(setting))
            changed = EditDate(dialog, date);
        break;
    default:
        break;
    }
    // The setting already holds its new value at this point, so the page can read it in
    // OnRowChanged.
    if (changed)
        page->OnRowChanged(index, id);
    if (page->GetList().GetWindow())
        SetFocus(page->GetList().GetWindow());
}
