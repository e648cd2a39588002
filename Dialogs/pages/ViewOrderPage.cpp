/*
 * Lets the user reorder the views and switch them on or off, then hands the result on as a
 * comma-separated text of view ids. Show makes one switch per view and keeps the array alive while
 * the dialog runs, as the rows point into it. The move commands change only the list. ApplyOrder
 * reads order and switches back from the list, passes the text to the views, stores it in the
 * options and closes the dialog.
 */
#include "Dialogs/pages/ViewOrderPage.h"

#include <memory>
#include <new>
#include <vector>

#include "Dialogs/optbase/SoftKeyMenu.h"
#include "Dialogs/ViewAccess.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/RefString.h"
#include "core/TextCopy.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/pages/PageIds.h"

namespace {

enum ViewOrderString : UINT {
    kIdsMenu = IDS_MENU,
    kIdsMoveUp = IDS_MOVE_UP,
    kIdsMoveDown = IDS_MOVE_DOWN,
    kIdsMoveToTop = IDS_PAGE_MOVE_TO_TOP,
    kIdsMoveToEnd = IDS_PAGE_MOVE_TO_END,
    kIdsTitle = IDS_PAGE_VIEW_ORDER,
};

constexpr int kHeaderIcon = 277;

HMENU BuildViewOrderMenu()
{
    const SoftKeyMenuItem items[] = {
        {kCmdMoveViewUp, kIdsMoveUp},
        {kCmdMoveViewDown, kIdsMoveDown},
        {kCmdMoveViewToTop, kIdsMoveToTop},
        {kCmdMoveViewToEnd, kIdsMoveToEnd},
    };
    return CreateSoftKeyMenu(kIdsMenu, items, sizeof items / sizeof items[0]);
}

} // namespace

void BuildViewOrderText(const int* ids, const bool* on, int count, RefString& text)
{
    text = L"";
    for (int i = 0; i < count; ++i) {
        // A view that is off leaves no trace in the text: the ids 3, 5 and 7 with 5 off give
        // "3,7".
        if (!on[i])
            continue;
        wchar_t number[16];
        _snwprintf(number, 16, L"%d", ids[i]);
        number[15] = 0;
        text.Append(number);
        if (i != count - 1)
            text.Append(L",");
    }
}

ViewOrderPage::~ViewOrderPage()
{
    FreeSwitches();
}

void ViewOrderPage::FreeSwitches()
{
    delete[] m_switches;
    m_switches = nullptr;
    // Pointer and count are reset together, so the destructor can call this again after Show has
    // already freed the array.
    m_switchCount = 0;
}

INT_PTR ViewOrderPage::Show(HWND owner)
{
    ViewAccess* views = GetViewAccess();
    if (!views)
        return 0;
    const std::vector<ViewRow> rows = views->ListViews(true);
    const int count = static_cast<int>(rows.size());
    // At least one element is allocated even when there are no views. The nothrow form returns
    // null on failure, which ends Show with 0 instead of an exception.
    m_switches = new (std::nothrow) ToggleSetting[count > 0 ? count : 1];
    if (!m_switches)
        return 0;
    m_switchCount = count;
    // The view id becomes the switch's id, by which ApplyOrder later finds the view again. The
    // titles belong to the local rows vector, which outlives the dialog.
    for (int i = 0; i < count; ++i)
        m_switches[i].Define(nullptr, false, rows[i].viewId, L"", rows[i].title.c_str(),
                             rows[i].enabled ? 1 : 0, true);

    wchar_t title[64];
    CopyTextBounded(title, 64, GetResString(kIdsTitle));
    INT_PTR result =
        DoModal(owner, ProgramModule(), kDialogTemplateCaptioned, title, TRUE, kHeaderIcon);
    // This must wait until DoModal has returned, because the dialog's rows use the switches until
    // then.
    FreeSwitches();
    return result;
}

int ViewOrderPage::AddRows(HWND dialog, WPARAM, LPARAM)
{
    // The input-panel button stays on this page's bar.
    if (HMENU menu = BuildViewOrderMenu())
        CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(menu), TRUE, SHCMBF_HMENU);
    // The row's own id is the view id too, so it stays with the view when the row moves.
    for (int i = 0; i < m_switchCount; ++i)
        AddOptionRow(m_rows, kRowOption, &m_switches[i], static_cast<DWORD>(m_switches[i].GetId()),
                     nullptr, nullptr, FALSE, FALSE);
    FillOptionList(&m_list, m_rows);
    m_list.SelectRowAndFocus(0);
    OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                     SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
    return 0;
}

void ViewOrderPage::OnInitMenuPopup(HWND, HMENU menu, UINT, BOOL)
{
    const int selected = m_list.GetSelectedIndex();
    const int last = m_list.GetRowCount() - 1;
    // The first row cannot go up and the last cannot go down: with four rows, index 0 greys both
    // upward commands and index 3 both downward ones.
    const UINT upState = selected <= 0 ? MF_GRAYED : MF_ENABLED;
    const UINT downState = selected == last ? MF_GRAYED : MF_ENABLED;
    EnableMenuItem(menu, kCmdMoveViewUp, MF_BYCOMMAND | upState);
    EnableMenuItem(menu, kCmdMoveViewToTop, MF_BYCOMMAND | upState);
    EnableMenuItem(menu, kCmdMoveViewDown, MF_BYCOMMAND | downState);
    EnableMenuItem(menu, kCmdMoveViewToEnd, MF_BYCOMMAND | downState);
}

void ViewOrderPage::OnCommand(HWND dialog, UINT id, HWND, UINT)
{
    switch (id) {
    case kCmdMoveViewUp:
        m_list.MoveRowUp(-1);
        break;
    case kCmdMoveViewDown:
        m_list.MoveRowDown(-1);
        break;
    case kCmdMoveViewToTop:
        m_list.MoveRowToTop(-1);
        break;
    case kCmdMoveViewToEnd:
        m_list.MoveRowToEnd(-1);
        break;
    // Cancel applies the order just as OK does; both close the page through ApplyOrder.
    case IDOK:
    case IDCANCEL:
    case kCmdDialogOk:
        ApplyOrder();
        break;
    default:
        OptionPageCommand(this, dialog, id);
        break;
    }
}

void ViewOrderPage::ApplyOrder()
{
    // The list's order is the new order; each row keeps its view's switch.
    const int count = m_list.GetRowCount() > 0 ? m_list.GetRowCount() : 0;
    std::vector<int> ids(static_cast<size_t>(count));
    // A std::vector<bool> packs its values and could not supply the bool pointer that
    // BuildViewOrderText takes. The extra element keeps the array from being empty when there are
    // no rows.
    auto on = std::make_unique<bool[]>(static_cast<size_t>(count) + 1);
    for (int i = 0; i < count; ++i) {
        // The cast holds because AddRows gives the list ToggleSetting rows only. A row without a
        // setting counts as off and so stays out of the text.
        auto* toggle = static_cast<ToggleSetting*>(m_list.GetSettingAt(i));
        ids[i] = toggle ? toggle->GetId() : 0;
        on[i] = toggle && toggle->IsOn();
    }
    RefString text;
    BuildViewOrderText(ids.data(), on.get(), count, text);

    if (ViewAccess* views = GetViewAccess())
        views->ApplyViewOrder(text);
    // The option is stored even when there is no view access to apply the order at once.
    GetOptions()->App.ViewOrder.SetText(text);
    EndDialog(0);
}
