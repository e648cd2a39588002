/*
 * Edits the Contacts options and colours in place: AddViewRows hands the rows pointers into the
 * shared stores. Show therefore takes its snapshot before the page runs and compares it with the
 * live options after saving them. The smart-search row carries an id because ApplyDependencies has
 * to recognise a change to it.
 */
#include "Dialogs/pages/ContactsOptionsPage.h"

#include "Dialogs/optbase/OptionPageRows.h"
#include "Dialogs/pages/ViewOptionRules.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/pages/PageIds.h"

namespace {

constexpr int kIcon = 213;

} // namespace

INT_PTR ContactsOptionsPage::Show(HWND parent)
{
    COptions& options = *GetOptions();
    const ContactsSearchState before = ContactsSearchState::Of(options.Contacts);
    const INT_PTR result = RunOptionPage(*this, parent, IDS_PAGE_CONTACTS_OPTIONS_TITLE, kIcon);
    options.Save();
    if (before.NeedsReloadMessage(options.Contacts))
        ResMessageBox(parent, IDS_PAGE_TAKES_EFFECT_LATER, 0, MB_OK | MB_ICONINFORMATION);
    return result;
}

void ContactsOptionsPage::AddViewRows()
{
    ContactsOptions& o = GetOptions()->Contacts;
    AddSettingRows(m_rows, {&o.TextSize, &o.TextBold, &o.PictureBar, &o.ShowSimContacts});
    AddSettingRow(m_rows, o.SmartSearch, kRowSmartSearch);
    AddSettingRows(m_rows, {&o.ExSrch1, &o.ExSrch2, &o.ExSrch3});
    // Devices without a phone get no row for dialling.
    if (GetDeviceInfo()->HasPhone())
        AddSettingRow(m_rows, o.OneTouchDial);
    AddSettingRow(m_rows, o.Compressed);
    ListColors& list = GetColorScheme()->List;
    ContactsColors& contacts = GetColorScheme()->Contacts;
    AddColorRows(m_rows,
                 {&list.Bkgd, &list.HighlightBkgd, &list.HighlightBox, &list.Separators,
                  &list.Header, &list.Date, &contacts.Name, &contacts.Info, &contacts.PicListBkgd});
}

bool ContactsOptionsPage::ApplyDependencies(DWORD changedId)
{
    // The search rows are brought in line at opening and after a change of smart search; other
    // rows affect nothing here.
    if (changedId != kOpening && changedId != kRowSmartSearch)
        return false;
    ApplyContactsSearchRows(GetOptions()->Contacts);
    return true;
}
