/*
 * Lays out a view's option page: a row for all options, the rows from AddViewRows, and a row for
 * colour settings. ApplyDependencies runs when the page opens and again after a row changes.
 */
#include "Dialogs/ViewOptionsPage.h"

#include "Dialogs/DateFormatChoice.h"
#include "Dialogs/OptionPageRows.h"
#include "Dialogs/ViewOptionRules.h"
#include "core/LanguageModule.h"
#include "settings/TextSetting.h"

namespace {

constexpr UINT kStringAllOptions = 1810;
constexpr UINT kStringColorSettings = 12500;

} // namespace

int ViewOptionsPage::AddRows(HWND dialog, WPARAM, LPARAM)
{
    OptionPageMenu(this, dialog, nullptr, nullptr, TRUE, kMenuResetRow | kMenuResetAll);
    AddCommandRow(m_rows, kRowAllOptions, kStringAllOptions);
    AddViewRows();
    AddCommandRow(m_rows, kRowColorSettings, kStringColorSettings);
    // Runs before the rows are shown; its result can be ignored because there is nothing to
    // repaint yet.
    ApplyDependencies(kOpening);
    ShowPageRows(*this);
    return 0;
}

int ViewOptionsPage::OnRowAction(int, DWORD, wchar_t)
{
    return 0;
}

void ViewOptionsPage::OnRowChanged(int, DWORD id)
{
    // One row's change can affect others, so the whole list is redrawn, but only when
    // ApplyDependencies reports an effect.
    if (ApplyDependencies(id))
        m_list.RedrawAll();
}

TextChoiceSetting* MakeDateFormatChoice(UINT labelId, const TextSetting& option, bool dayTypes)
{
    return BuildDateFormatChoice(GetResString(labelId), kDateFormatSettingId, option.GetText(),
                                 dayTypes ? kDayDateFormatTypes : kTitleDateFormatTypes,
                                 dayTypes ? kDayDateFormatTypeCount : kTitleDateFormatTypeCount, 1);
}
