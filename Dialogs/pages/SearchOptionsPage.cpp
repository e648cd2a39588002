/*
 * Supplies the title, the icon and the middle rows of a view option page, while ViewOptionsPage
 * adds the rows around them.
 */
#include "Dialogs/pages/SearchOptionsPage.h"

#include "Dialogs/optbase/OptionPageRows.h"
#include "core/BaseServices.h"
#include "settings/CColorScheme.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/pages/PageIds.h"

namespace {

constexpr int kIcon = 215;

} // namespace

INT_PTR SearchOptionsPage::Show(HWND parent)
{
    return RunOptionPage(*this, parent, IDS_PAGE_SEARCH_OPTIONS_TITLE, kIcon);
}

void SearchOptionsPage::AddViewRows()
{
    SearchOptions& o = GetOptions()->Search;
    AddSettingRows(m_rows, {&o.TextSize, &o.TextBold, &o.Type});
    // The list colours are one shared set: the Today and Tasks pages offer these same fields, so a
    // change here reaches them too.
    ListColors& list = GetColorScheme()->List;
    AddColorRows(m_rows, {&list.Bkgd, &list.HighlightBkgd, &list.HighlightBox, &list.Separators,
                          &list.Header, &list.Date});
}
