#pragma once

#include "core/RefString.h"
#include "settings/SettingItem.h"
#include "core/DateTime.h"

// A date as an OLE Automation date; kNoDate means none.
class DateSetting : public ValueSettingItem {
public:
    static constexpr double kLastDate = 401768.0; // 31 December 2999

    // A null none text shows "<none>"; the pictures may be null.
    void Define(CSettingsStore* store, bool add, int id, const wchar_t* key, UINT labelId,
                double defaultDate, const wchar_t* noneText, bool noneAllowed,
                const wchar_t* picture, const wchar_t* secondPicture);
    // Sets the picture, and the second picture too while it is empty.
    void SetPictures(const wchar_t* picture);
    // The none text for no date; the long form (with short month and day
    // names) when asked or when there is no picture; else the picture's text.
    int FormatValue(RefString& out, bool longForm, bool useSecondPicture) const;

    double GetValue() const { return m_value; }
    void SetValue(double value) { m_value = Checked(value); }
    double GetDefault() const { return m_default; }
    bool IsNoneAllowed() const { return m_noneAllowed != 0; }
    const wchar_t* GetNoneText() const { return m_noneText; }

    bool IsDefault() const override { return m_value == m_default; }
    void RevertToDefault() override { m_value = m_default; }
    bool GetVariant(VARIANT* value) const override;
    bool SetVariant(VARIANT* value) override;

private:
    // Dates outside the calendar the program shows, and values that are no
    // number at all, are no date.
    static double Checked(double value);

    double m_value = kNoDate;
    double m_default = kNoDate;
    BOOL m_noneAllowed = FALSE;
    RefString m_picture;
    RefString m_secondPicture;
    RefString m_noneText;
};
