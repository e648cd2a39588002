/*
 * Builds the frame of a view option page and routes its row events. AddRows calls the derived
 * page's AddViewRows, then ApplyDependencies, and only then shows the list, so the rows first
 * appear in their final state. Later changes go through OnRowChanged.
 */
#include "Dialogs/pages/ViewOptionsPage.h"

#include "Dialogs/optbase/CColorSettingsDialog.h"
#include "Dialogs/pages/DateFormatChoice.h"
#include "Dialogs/optbase/OptionPageRows.h"
#include "Dialogs/pages/ViewOptionRules.h"
#include "core/LanguageModule.h"
#include "settings/TextSetting.h"
#include "Dialogs/optbase/OptionBaseIds.h"

namespace {

constexpr UINT kStringColorSettings = 12500;

} // namespace

int ViewOptionsPage::AddRows(HWND dialog, WPARAM, LPARAM)
{
    OptionPageMenu(this, dialog, nullptr, nullptr, TRUE, kMenuResetRow | kMenuResetAll);
    AddCommandRow(m_rows, kRowAllOptions, IDS_OPT_ALL_OPTIONS);
    AddViewRows();
    AddCommandRow(m_rows, kRowColorSettings, kStringColorSettings);
    ApplyDependencies(kOpening);
    ShowPageRows(*this);
    return 0;
}

int ViewOptionsPage::OnRowAction(int, DWORD id, wchar_t)
{
    if (id != kRowColorSettings)
        return 0;
    CColorSettingsDialog colors;
    colors.Run(m_hwnd);
    return 1;
}

void ViewOptionsPage::OnRowChanged(int, DWORD id)
{
    // A rule acts on rows other than the changed one, so the whole list must be redrawn.
    if (ApplyDependencies(id))
        m_list.RedrawAll();
}

TextChoiceSetting* MakeDateFormatChoice(UINT labelId, const TextSetting& option, bool dayTypes)
{
    // The type table and its count are chosen by the same flag and must stay paired, or the choice
    // would read past the shorter table.
    return BuildDateFormatChoice(GetResString(labelId), kDateFormatSettingId, option.GetText(),
                                 dayTypes ? kDayDateFormatTypes : kTitleDateFormatTypes,
                                 dayTypes ? kDayDateFormatTypeCount : kTitleDateFormatTypeCount, 1);
}
