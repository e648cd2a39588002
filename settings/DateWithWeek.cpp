/*
 * Calls FormatDate with the week label from the string resources and the week rule and first day
 * read from the options at each call, so GetOptions must return a valid object.
 */
#include "settings/DateWithWeek.h"

#include "core/DateText.h"
#include "core/LanguageModule.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

constexpr UINT kStringWeekLabel = 1501;

} // namespace

int FormatDateWithWeek(double date, const wchar_t* picture, wchar_t* out, int size, bool appendWeek,
                       bool weekAfter)
{
    COptions* options = GetOptions();
    return FormatDate(
        date, picture, out, size, GetResString(kStringWeekLabel), options->Cal.WeekOne.GetValue(),
        static_cast<int>(options->Cal.FirstDayOfWeek.GetValue()), appendWeek, weekAfter);
}
