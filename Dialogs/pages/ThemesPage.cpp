/*
 * Lists the default look and the theme folders as command rows and carries out the chosen one. A
 * row's id encodes the folder's index in m_folders, so the rows and that list must come from the
 * same scan; BuildRows renews both together. Commands that may change the folders call BuildRows
 * at once, while opening the web page only sets m_refreshOnFocus and leaves the rebuild to the
 * next focus.
 */
#include "Dialogs/pages/ThemesPage.h"

#include <cwchar>

#include "Dialogs/optbase/SoftKeyMenu.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CImageCache.h"
#include "core/DataFolders.h"
#include "core/FileHelpers.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/TextCopy.h"
#include "integration/AboutTexts.h"
#include "Dialogs/pages/PageIds.h"

namespace {

enum ThemesString : UINT {
    kIdsTitle = IDS_PAGE_THEMES,
    kIdsAboutThemes = IDS_PAGE_ABOUT_THEMES,
    kIdsMoreThemes = IDS_PAGE_MORE_THEMES,
    kIdsBackUpLook = IDS_PAGE_BACK_UP_LOOK,
    kIdsDeleteBackup = IDS_PAGE_DELETE_BACKUP,
    kIdsMenu = IDS_PAGE_MENU,
    kIdsAboutThemesText = IDS_PAGE_ABOUT_THEMES_TEXT,
};

constexpr int kHeaderIcon = 280;
// The image cache's slot of the empty list's picture, which a theme replaces.
constexpr int kNoItemsPictureSlot = 4;
constexpr int kBackupFolderName = 8;

HMENU BuildThemesMenu()
{
    const SoftKeyMenuItem items[] = {
        {kCmdAboutThemes, kIdsAboutThemes}, {kCmdMoreThemes, kIdsMoreThemes},          {0, 0},
        {kCmdBackUpLook, kIdsBackUpLook},   {kCmdDeleteThemeBackup, kIdsDeleteBackup},
    };
    return CreateSoftKeyMenu(kIdsMenu, items, sizeof items / sizeof items[0]);
}

} // namespace

INT_PTR ThemesPage::Show(HWND owner)
{
    wchar_t title[64];
    CopyTextBounded(title, 64, GetResString(kIdsTitle));
    return DoModal(owner, ProgramModule(), kDialogTemplateCaptioned, title, TRUE, kHeaderIcon);
}

int ThemesPage::AddRows(HWND dialog, WPARAM, LPARAM)
{
    // Without a menu the page still opens, just with no menu bar of its own.
    if (HMENU menu = BuildThemesMenu())
        CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(menu), FALSE, SHCMBF_HMENU);
    BuildRows();
    OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                     SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
    return 0;
}

void ThemesPage::BuildRows()
{
    // The list holds pointers to the rows: it lets go of them first.
    m_list.Reset();
    if (!m_rows)
        m_rows = new SettingsRowArray;
    // The array is reused between rebuilds, so the old rows must go or each rebuild would list the
    // themes again.
    m_rows->FreeAll();

    AddOptionRow(m_rows, kRowCommand, nullptr, kRowDefaultLook, GetProductName(), nullptr, FALSE,
                 FALSE);
    m_folders.ScanFolder(GetDataFolder(kThemesFolder), nullptr);
    for (int i = 0; i < m_folders.GetCount(); ++i) {
        wchar_t colors[MAX_PATH];
        _snwprintf(colors, MAX_PATH, L"%ls\\%ls", m_folders.GetFullPath(i), L"colors.dat");
        // _snwprintf writes no terminator when the text fills the buffer, so one is set here.
        colors[MAX_PATH - 1] = 0;
        // A folder without colors.dat gets no row, but its index is still used up. If folder 1
        // lacks the file, folders 0 and 2 have the ids 15202 and 15204, and OnRowAction gets index
        // 2 back from the second.
        if (FileExists(colors))
            AddOptionRow(m_rows, kRowCommand, nullptr, kRowFirstTheme + i, m_folders.GetName(i),
                         nullptr, FALSE, FALSE);
    }
    FillOptionList(&m_list, m_rows);
    m_list.SelectRowAndFocus(0);
}

int ThemesPage::OnRowAction(int, DWORD id, wchar_t)
{
    if (id == kRowDefaultLook) {
        if (RestoreDefaultLook(m_hwnd)) {
            // The cached picture belongs to the look just replaced, so it is dropped.
            GetImageCache()->FreeImage(kNoItemsPictureSlot);
            BuildRows();
        }
        return 1;
    }
    if (id >= kRowFirstTheme && id <= kRowLastTheme) {
        ApplyTheme(static_cast<int>(id - kRowFirstTheme));
        return 1;
    }
    return 0;
}

void ThemesPage::ApplyTheme(int folderIndex)
{
    // The folder list may be scanned again while the theme is applied.
    wchar_t folder[MAX_PATH];
    // Both texts are copied before the call, so a new scan cannot change them under
    // ApplyThemeFolder.
    wchar_t name[MAX_PATH];
    CopyTextBounded(folder, MAX_PATH, m_folders.GetFullPath(folderIndex));
    CopyTextBounded(name, MAX_PATH, m_folders.GetName(folderIndex));
    if (!folder[0])
        return;
    // Declined leaves the rows and the cached picture as they are; each other result goes on to
    // renew them.
    if (ApplyThemeFolder(m_hwnd, folder, name) == ThemeApplyResult::Declined)
        return;
    BuildRows();
    GetImageCache()->FreeImage(kNoItemsPictureSlot);
}

void ThemesPage::OnCommand(HWND dialog, UINT id, HWND, UINT)
{
    // The shared option page commands come first; the switch sees only what they did not handle.
    if (OptionPageCommand(this, dialog, id))
        return;
    switch (id) {
    case kCmdAboutThemes:
        ResMessageBox(dialog, kIdsAboutThemesText, 0, MB_OK | MB_ICONINFORMATION);
        break;
    case kCmdMoreThemes:
        // A theme installed from the web page is listed on the way back.
        m_refreshOnFocus = 1;
        OpenThemesWebPage();
        break;
    case kCmdDeleteThemeBackup:
        DeleteThemeBackup();
        BuildRows();
        break;
    case kCmdBackUpLook:
        RenewThemeBackup();
        BuildRows();
        break;
    default:
        break;
    }
}

void ThemesPage::OnInitMenuPopup(HWND, HMENU menu, UINT, BOOL)
{
    // The backup is recognised by its row's label, compared without regard to case, since its id
    // is an ordinary theme id that depends on the scan. With no row selected, or a row without a
    // label, the delete command stays grey.
    const SettingsRow* row = m_list.GetSelectedRow();
    const bool isBackup =
        row && row->label && _wcsicmp(row->label, GetFixedFileName(kBackupFolderName)) == 0;
    EnableMenuItem(menu, kCmdDeleteThemeBackup, MF_BYCOMMAND | (isBackup ? MF_ENABLED : MF_GRAYED));
}

void ThemesPage::OnSetFocus(HWND losing)
{
    OptionPage::OnSetFocus(losing);
    if (m_refreshOnFocus) {
        // Cleared before the rebuild, so that a focus change made by BuildRows, which selects and
        // focuses a row, does not start another one.
        m_refreshOnFocus = 0;
        BuildRows();
    }
}
