#pragma once

#include "settings/ChoiceSetting.h"

// A day of the week, 0 Sunday to 6 Saturday, from the days a mask allows;
// the choices show the locale's day names.
class WeekdaySetting : public ChoiceSetting {
public:
    // Bit 0 of the mask is Sunday, bit 6 Saturday.
    void Define(CSettingsStore* store, bool add, int id, const wchar_t* key, const wchar_t* label,
                UINT dayMask, int defaultDay, bool abbreviated, bool showValueWhenFits);

    bool IsAbbreviated() const { return m_abbreviated != 0; }

protected:
    const wchar_t* ShownText(int index, wchar_t* buffer, int size) const override;

private:
    BOOL m_abbreviated = FALSE;
};
