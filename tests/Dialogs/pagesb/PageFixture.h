#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>

#include "tests/support/DialogDriver.h"
#include "Dialogs/optbase/OptionPage.h"
#include "app/CApplication.h"
#include "core/DateText.h"

using tarvel::test::DialogDriver;

// The application's options and colours at their defaults, dates in English
// (US), for pages that read and change them.
class PageTest : public testing::Test {
protected:
    void SetUp() override
    {
        const LCID english = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
        SetDateLocales(english, english);
        // A store keeps every definition it is given: defined once, then
        // put back to the defaults for each test.
        static bool defined = false;
        if (!defined) {
            options().DefineOptions(nullptr, nullptr, nullptr, OptionsEnvironment{});
            GetApp()->GetColors().DefineColors(nullptr, nullptr, nullptr);
            defined = true;
        }
        options().Revert(0);
        GetApp()->GetColors().Revert(0);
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

// Presses the key on the list itself after selecting the row found when the
// step runs, so that the key reaches the list even while another program
// holds the focus.
inline DialogDriver::Step PressOn(OptionPage& page, std::function<int()> findRow, UINT key)
{
    return [&page, findRow, key](HWND) {
        CSettingsList& list = page.GetList();
        list.SelectRowAndFocus(findRow());
        PostMessageW(list.GetWindow(), WM_KEYDOWN, key, 1);
        PostMessageW(list.GetWindow(), WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
        return true;
    };
}

inline DialogDriver::Step PressOnRow(OptionPage& page, DWORD id, UINT key)
{
    return PressOn(
        page, [&page, id] { return RowIndex(page, id); }, key);
}

inline DialogDriver::Step PressOnSetting(OptionPage& page, const SettingItem& setting, UINT key)
{
    return PressOn(
        page, [&page, &setting] { return SettingIndex(page, setting); }, key);
}
