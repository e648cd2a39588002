/*
 * Offers the days of a mask as choices whose values are day numbers, and asks the user's locale
 * for a name whenever ShownText is called.
 */
#include "settings/WeekdaySetting.h"

void WeekdaySetting::Define(CSettingsStore* store, bool add, int id, const wchar_t* key,
                            const wchar_t* label, UINT dayMask, int defaultDay, bool abbreviated,
                            bool showValueWhenFits)
{
    ChoiceEntry days[7];
    int count = 0;
    for (int day = 0; day < 7; ++day) {
        // A mask of 0x3E gives five choices, from index 0 for Monday (1) to index 4 for Friday
        // (5).
        if (dayMask & (1u << day))
            days[count++] = ChoiceEntry{day, 0, nullptr};
    }
    m_abbreviated = abbreviated;
    ChoiceSetting::Define(store, add, id, key, label, count, days, defaultDay, showValueWhenFits);
}

const wchar_t* WeekdaySetting::ShownText(int index, wchar_t* buffer, int size) const
{
    // The locale numbers its day names from Monday (1) to Sunday (7).
    int day = GetChoiceValue(index);
    LCTYPE first = m_abbreviated ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1;
    // Sunday, 0, gives offset 6 and Monday, 1, gives 0.
    if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, first + (day + 6) % 7, buffer, size))
        buffer[0] = 0;
    return buffer;
}
