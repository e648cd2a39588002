/*
 * Builds the Month view's soft-key menu, sets its check marks when a popup opens, and carries out
 * the chosen commands. The display and preview commands change options, and the marks are read
 * back from those options each time, so no separate menu state is kept.
 */
#include <devicecompat.h>

#include "Views/month/CView_Month.h"

#include "Dialogs/categories/CCategoriesDialog.h"
#include "Views/base/CViewManager.h"
#include "Views/list/CalendarFilterMenu.h"
#include "Views/list/ItemMenus.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewCommands.h"
#include "core/CDeviceInfo.h"
#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Views/base/ViewStringIds.h"
#include "Views/month/MonthIds.h"

namespace {

// The texts of the display commands, in menu order.
constexpr UINT kDisplayTexts[] = {13000, 13001, 13002, 13003, 13004, 13005, 13006};

void Check(HMENU menu, UINT id, bool on)
{
    CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

} // namespace

void CView_Month::UpdateMenuBar(bool)
{
    // When the filtered bar cannot be built there is no popup to fill, so just the soft keys are
    // overridden.
    if (!BuildFilteredMenuBar(FilterOptions())) {
        OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                         SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
        return;
    }
    HMENU popup = m_menuBarRecord.rightPopup;
    // The position moves on with each insert, which keeps the entries below in call order after
    // the new-item commands.
    UINT position = InsertNewItemCommands(popup, 0);
    auto insert = [&](UINT flags, UINT_PTR id, const wchar_t* text) {
        InsertMenuW(popup, position++, MF_BYPOSITION | flags, id, text);
    };
    HMENU display = CreatePopupMenu();
    AppendMenuW(display, MF_STRING, kCmdPreview, GetResString(IDS_MONTH_PREVIEW));
    AppendMenuW(display, MF_SEPARATOR, 0, nullptr);
    // Texts and commands are paired by index, so both arrays must keep the same length and order.
    for (size_t i = 0; i < std::size(kMonthDisplayMenuOrder); ++i)
        AppendMenuW(display, MF_STRING, kMonthDisplayMenuOrder[i], GetResString(kDisplayTexts[i]));
    // Once inserted, the submenu belongs to the popup and is destroyed with it.
    insert(MF_POPUP, reinterpret_cast<UINT_PTR>(display), GetResString(IDS_MONTH_DISPLAY_MENU));
    insert(MF_STRING, kViewCmdToday, GetResString(IDS_VIEW_TODAY));
    insert(MF_STRING, kViewCmdGoToDate, GetResString(IDS_VIEW_GO_TO_DATE));

    AppendCalendarViewItems(m_menuBarRecord.subMenu, FilterOptions());
    m_menuBarStale = 0;
    CreateMenuBarFromRecord(false);
}

void CView_Month::OnInitMenuPopup(HMENU menu, UINT, BOOL)
{
    if (!menu)
        return;
    const MonthOptions& month = GetOptions()->Month;
    CheckCalendarViewItems(menu, FilterOptions());
    Check(menu, kCmdPreview, month.Preview.IsOn());
    // A zero command means the stored mode has no menu entry, and no radio mark is set.
    if (UINT command = MonthCommandForDisplay(month.Display.GetValue()))
        CheckMenuRadioItem(menu, kMonthCmdDisplayFirst, kMonthCmdDisplayLast, command,
                           MF_BYCOMMAND);
}

void CView_Month::OnCommand(UINT id, HWND control, UINT code)
{
    if (RunAppCommand(id, control, code))
        return;
    if (id == kCmdPreview) {
        TogglePreview();
        return;
    }
    // Mode 0 is valid, so a negative result is what marks a foreign command, which then goes to
    // the filter.
    int display = MonthDisplayForCommand(id);
    if (display >= 0) {
        SetDisplayMode(display);
        return;
    }
    RunFilterCommandBody(id, FilterOptions());
}

void CView_Month::SetDisplayMode(int display)
{
    GetOptions()->Month.Display.SetValue(display);
    OnSettingsChanged();
}
