#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "Dialogs/OptionPage.h"
#include "core/CApplication.h"
#include "core/DateText.h"

// The application's options and colours at their defaults, dates in English
// (US), for pages that read and change them.
class PageTest : public testing::Test {
protected:
    void SetUp() override
    {
        const LCID english = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
        SetDateLocales(english, english);
        options().DefineOptions(nullptr, nullptr, nullptr, OptionsEnvironment{});
        GetApp()->GetColors().DefineColors(nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override { SetDateLocales(LOCALE_USER_DEFAULT, LOCALE_SYSTEM_DEFAULT); }

    static COptions& options() { return GetApp()->GetOptions(); }
};

// The list index of the page's row with the id, -1 when it has none.
inline int RowIndex(OptionPage& page, DWORD id)
{
    CSettingsList& list = page.GetList();
    for (int i = 0; i < list.GetRowCount(); ++i) {
        SettingsRow* row = list.GetRowAt(i);
        if (row && row->id == id)
            return i;
    }
    return -1;
}

// The list index of the row showing the setting, -1 when none does.
inline int SettingIndex(OptionPage& page, const SettingItem& setting)
{
    CSettingsList& list = page.GetList();
    for (int i = 0; i < list.GetRowCount(); ++i) {
        if (list.GetSettingAt(i) == &setting)
            return i;
    }
    return -1;
}
