#pragma once

#include <windows.h>

#include "Dialogs/optbase/OptionPage.h"
#include "Dialogs/themes/ThemeActions.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/pages/PageIds.h"

// Commands and rows of the Themes page.
enum ThemesCommand : UINT {
    kCmdAboutThemes = IDM_PAGE_ABOUT_THEMES,
    kCmdMoreThemes = IDM_PAGE_MORE_THEMES,
    kCmdDeleteThemeBackup = IDM_REMOVE,
    kCmdBackUpLook = IDM_PAGE_BACK_UP_LOOK,
};
constexpr DWORD kRowDefaultLook = 15201;
// Theme folder i has the row kRowFirstTheme + i; only the first 48 apply.
constexpr DWORD kRowFirstTheme = 15202;
constexpr DWORD kRowLastTheme = 15249;

// The installed themes, the program's own look and the backup theme: a row
// applies its theme. The rows are read again whenever the theme folders may
// have changed.
class ThemesPage : public OptionPage {
public:
    INT_PTR Show(HWND owner) override;

    void OnSetFocus(HWND losing) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnInitMenuPopup(HWND dialog, HMENU menu, UINT index, BOOL systemMenu) override;
    int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    int OnRowAction(int index, DWORD id, wchar_t character) override;

private:
    void BuildRows();
    void ApplyTheme(int folderIndex);

    ThemeFolderList m_folders;
    int m_refreshOnFocus = 0;
};
