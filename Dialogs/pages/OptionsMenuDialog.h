#pragma once

#include <windows.h>

#include "Dialogs/optbase/OptionPage.h"
#include "Dialogs/pages/PageIds.h"

// Rows of the options dialog; a view's row is its id with the top bit set.
enum OptionsMenuRow : DWORD {
    kRowAbout = 9501,
    kRowGeneral = 9000,
    kRowColors = 9104,
    kRowCategories = 9105,
    kRowTemplates = 9118,
    kRowThemes = 9117,
    kRowCalendar = 9107,
    kRowReminders = 9100,
    kRowPreview = 9116,
};
constexpr DWORD kRowViewFlag = 0x80000000;
constexpr UINT kCmdOptionsAbout = IDM_PAGE_OPTIONS_ABOUT;

// The entry to every setting: one command row per option area and one per
// view, each opening that area's page or dialog over this one.
class OptionsMenuDialog : public OptionPage {
public:
    // Runs the dialog (again when it ended asking for all options) and, when
    // a page changed the current view meanwhile, has the main window show
    // the new one.
    INT_PTR Show(HWND owner) override;

    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;

private:
    void AddAreaRows();
    void AddViewRows();
    void OpenArea(DWORD id);
};
