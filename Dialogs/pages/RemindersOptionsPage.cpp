/*
 * Runs a page of three reminder values that edits the shared options directly. AddRows turns the
 * switches into none flags before the rows are made, and Show turns the flags back into switches
 * when the page returns.
 */
#include "Dialogs/pages/RemindersOptionsPage.h"

#include "Dialogs/optbase/OptionPageRows.h"
#include "Dialogs/pages/ReminderOptionRules.h"
#include "core/BaseServices.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/pages/PageIds.h"

namespace {

constexpr int kIconReminders = 240;

} // namespace

INT_PTR RemindersOptionsPage::Show(HWND parent)
{
    const INT_PTR result = RunOptionPage(*this, parent, IDS_PAGE_REMINDERS, kIconReminders);
    // This happens whatever the result is, because the switches must match the flags either way.
    ApplyReminderSwitches(GetOptions()->Rmd);
    return result;
}

int RemindersOptionsPage::AddRows(HWND dialog, WPARAM, LPARAM)
{
    OptionPageMenu(this, dialog, nullptr, nullptr, FALSE, kMenuResetRow | kMenuResetAll);
    RmdOptions& reminders = GetOptions()->Rmd;
    PrepareReminderValues(reminders);
    AddSettingRow(m_rows, reminders.Appt);
    AddSettingRow(m_rows, reminders.Event);
    AddSettingRow(m_rows, reminders.Task);
    ShowPageRows(*this);
    return 1;
}

int RemindersOptionsPage::OnRowAction(int, DWORD, wchar_t)
{
    return 1;
}
