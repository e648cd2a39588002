/*
 * Offers short forms of AddOptionRow for the usual kinds of row, and the two ends of showing a
 * page. RunOptionPage starts the modal run, and ShowPageRows is called within it, once the list
 * exists and the rows are in the page's array.
 */
#include "Dialogs/optbase/OptionPageRows.h"

#include <string>

#include "Dialogs/optbase/OptionPage.h"
#include "controls/CBaseDialog.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "settings/ColorSetting.h"

void AddSettingRow(SettingsRowArray* rows, SettingItem& setting, DWORD id)
{
    AddOptionRow(rows, kRowOption, &setting, id, nullptr, nullptr, FALSE, FALSE);
}

void AddSettingRows(SettingsRowArray* rows, std::initializer_list<SettingItem*> settings)
{
    for (SettingItem* setting : settings) {
        if (setting)
            AddSettingRow(rows, *setting);
    }
}

void AddColorRow(SettingsRowArray* rows, ColorSetting& color, DWORD id)
{
    AddOptionRow(rows, kRowOption, &color, id, nullptr, nullptr, FALSE, TRUE);
}

void AddColorRows(SettingsRowArray* rows, std::initializer_list<ColorSetting*> colors)
{
    // Unlike AddSettingRows, this does not skip null, so every pointer in the list must be set.
    for (ColorSetting* color : colors)
        AddColorRow(rows, *color);
}

void AddCommandRow(SettingsRowArray* rows, DWORD id, UINT labelId)
{
    AddOptionRow(rows, kRowCommand, nullptr, id, GetResString(labelId), nullptr, TRUE, FALSE);
}

void ShowPageRows(OptionPage& page)
{
    // The list is filled first, since there is no row 0 to select before that.
    FillOptionList(&page.GetList(), page.GetRows());
    page.GetList().SelectRowAndFocus(0);
    const WORD flags = SHMBOF_NODEFAULT | SHMBOF_NOTIFY;
    page.OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, flags, flags);
}

INT_PTR RunOptionPage(OptionPage& page, HWND parent, UINT titleId, int iconId)
{
    // The header keeps the title's pointer while the page runs.
    const std::wstring title = GetResString(titleId);
    // DoModal returns only when the page has ended, so the local title string outlives its use by
    // the header.
    return page.DoModal(parent, ProgramModule(), kDialogTemplateCaptioned, title.c_str(), TRUE,
                        iconId);
}
