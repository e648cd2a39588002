/*
 * Runs a dialog that consists of a list of settings rows. OnInitDialog creates the list and has
 * the derived page add its rows. After that, menu commands go through OnCommand to
 * OptionPageCommand, and the list's own messages go through OnMessage to OptionRowMessage. Both
 * work on the page's list and row array, which lives from the constructor or dialog start until
 * OnDestroy or the destructor.
 */
#include "Dialogs/optbase/OptionPage.h"

#include <devicecompat.h>

#include "controls/DlgBar.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "settings/SettingItem.h"

OptionPage::OptionPage() : m_rows(new SettingsRowArray) {}

OptionPage::~OptionPage()
{
    FreeRows();
}

void OptionPage::FreeRows()
{
    delete m_rows;
    // OnDestroy and the destructor both come here. Clearing the pointer makes the second call a
    // harmless delete of null and tells OnInitDialog to make a new array.
    m_rows = nullptr;
}

INT_PTR OptionPage::Show(HWND)
{
    return 0;
}

int OptionPage::AddRows(HWND, WPARAM, LPARAM)
{
    return 0;
}

int OptionPage::OnRowAction(int, DWORD, wchar_t)
{
    return 1;
}

void OptionPage::OnRowChanged(int, DWORD) {}

BOOL OptionPage::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);
    // A page object shown a second time gets a fresh array.
    if (!m_rows)
        m_rows = new SettingsRowArray;
    CreateOptionList(&m_list, dialog, m_instance ? m_instance : ProgramModule(), kSettingsListId, 0,
                     0);
    // The list starts over the whole client area; below the header it goes.
    OnSize(dialog, SIZE_RESTORED, 0, 0);
    // The rows are added once the list has been created and sized, so AddRows can fill it at once.
    // A page that answers 0 chooses its own selection.
    if (AddRows(dialog, reinterpret_cast<WPARAM>(focus), lParam))
        m_list.SelectRow(0);
    if (m_list.GetWindow())
        SetFocus(m_list.GetWindow());
    return TRUE;
}

void OptionPage::Layout(HWND, RECT& free)
{
    m_list.Resize(&free);
}

void OptionPage::OnSetFocus(HWND)
{
    HWND main = GetMainWindowHandle();
    if (main) {
        SetWindowTextW(main, GetProductName());
        SHSetNavBarText(main, GetProductName());
    }
    if (m_list.GetWindow())
        SetFocus(m_list.GetWindow());
}

LRESULT OptionPage::OnNotify(HWND, NMHDR* header, HWND, UINT_PTR senderId, UINT)
{
    if (senderId == kSettingsListId)
        return m_list.OnNotify(header);
    return 0;
}

void OptionPage::OnHotKey(HWND, int, UINT modifiers, UINT key)
{
    // The press of Escape is ignored and its release closes the page. ShowPageRows arranges for
    // the key to arrive here.
    if ((modifiers & MOD_KEYUP) && key == VK_ESCAPE)
        EndDialog(1);
}

void OptionPage::OnCommand(HWND dialog, UINT id, HWND, UINT)
{
    OptionPageCommand(this, dialog, id);
}

void OptionPage::OnDestroy(HWND)
{
    FreeRows();
}

LRESULT OptionPage::OnGetDlgCode(HWND, LPARAM)
{
    return 1;
}

LRESULT OptionPage::OnKeyDown(UINT, LPARAM)
{
    return 1;
}

LRESULT OptionPage::OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    return OptionRowMessage(this, dialog, message, wParam, lParam);
}

int OptionPageMenu(OptionPage* page, HWND dialog, HMENU* menuOut, HMENU* popupOut,
                   BOOL withAllOptions, DWORD resetFlags)
{
    // If this fails, the caller's two handles are left unwritten. Later on they are written even
    // when the bar itself cannot be made.
    HMENU menu = CreateMenu();
    if (!menu)
        return 0;
    AppendMenuW(menu, MF_STRING, kCmdDialogOk, GetResString(407));
    HMENU popup = CreatePopupMenu();
    int entries = 0;
    if (withAllOptions) {
        AppendMenuW(popup, MF_STRING, kCmdAllOptions, GetResString(1810));
        AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        ++entries;
    }
    if (resetFlags & kMenuResetRow) {
        AppendMenuW(popup, MF_STRING, kCmdResetRow, GetResString(460));
        ++entries;
    }
    if (resetFlags & kMenuResetAll) {
        AppendMenuW(popup, MF_STRING, kCmdResetAll, GetResString(1800));
        ++entries;
    }
    // The separator is not counted. With no entries the pop-up is attached only for
    // kMenuKeepPopup, so resetFlags 0x4 alone gives an empty pop-up and 0 gives none.
    if (entries > 0 || (resetFlags & kMenuKeepPopup)) {
        AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), GetResString(462));
    } else {
        // An attached pop-up is destroyed along with its menu. This one was never attached, so it
        // has to be destroyed here, and the caller gets null for it.
        DestroyMenu(popup);
        popup = nullptr;
    }
    if (menuOut)
        *menuOut = menu;
    if (popupOut)
        *popupOut = popup;
    HWND bar = page ? page->CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(menu), FALSE,
                                          SHCMBF_HMENU)
                    : nullptr;
    return bar != nullptr;
}

namespace {

void RepaintHeader(OptionPage* page)
{
    HWND header = page->GetHeaderWindow();
    if (header) {
        InvalidateRect(header, nullptr, TRUE);
        // UpdateWindow paints the header at once instead of waiting for the message queue to run
        // empty.
        UpdateWindow(header);
    }
}

} // namespace

int OptionPageCommand(OptionPage* page, HWND dialog, UINT id)
{
    if (!page)
        return 0;
    switch (id) {
    case IDOK:
    case IDCANCEL:
    case kCmdDialogOk:
        page->EndDialog(1);
        return 1;
    case kCmdAllOptions:
        // The page ends with the command's id as its result, which sets this apart from the 1 of
        // an ordinary close.
        page->EndDialog(kCmdAllOptions);
        return 1;
    case kCmdResetRow: {
        SettingsRow* row = page->GetList().GetSelectedRow();
        if (row && row->setting) {
            // Neither this reset nor the one for all rows calls OnRowChanged here. A page whose
            // rows depend on each other should not count on that call after a reset.
            row->setting->RevertToDefault();
            page->GetList().RedrawRow(-1);
            InvalidateRect(dialog, nullptr, TRUE);
            RepaintHeader(page);
        }
        return 1;
    }
    case kCmdResetAll:
        // Answering No changes nothing, but the command still counts as handled.
        if (ResMessageBox(dialog, 900, 0, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            if (page->GetRows())
                page->GetRows()->RevertAll();
            RepaintHeader(page);
            page->GetList().RedrawAll();
        }
        return 1;
    default:
        return 0;
    }
}

LRESULT OptionRowMessage(OptionPage* page, HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (!page)
        return 0;
    CSettingsList& list = page->GetList();
    if (message == WM_OPTION_ACTIVATE || message == WM_OPTION_CHAR) {
        bool typed = message == WM_OPTION_CHAR;
        // A typed character shares lParam with the row: 0x00410003 means row 3 and the letter A.
        // An activation uses the whole lParam as the row index.
        int index = typed ? LOWORD(lParam) : static_cast<int>(lParam);
        auto character = static_cast<wchar_t>(typed ? HIWORD(lParam) : 0);
        SettingsRow* row = list.GetRowAt(index);
        if (row) {
            // Rows handled by the page come first, as they are the ones that receive typed
            // characters. A character on any other setting row opens no editor. The all-options
            // command is posted, so this message finishes before the page closes.
            if (row->setting && row->setting->IsHandledByPage())
                page->OnRowAction(index, row->id, character);
            else if (row->setting && !typed)
                EditSettingRow(page, dialog, index, row->id, row->setting);
            else if (!row->setting && row->id == kRowAllOptions)
                PostMessageW(dialog, WM_COMMAND, kCmdAllOptions, 0);
            else if (!row->setting)
                page->OnRowAction(index, row->id, 0);
        }
        // The row is redrawn because an editor or the page may have changed its value, and the
        // focus returns to the list after any dialog that took it.
        list.RedrawRow(index);
        if (list.GetWindow())
            SetFocus(list.GetWindow());
        return 1;
    }
    if (message == WM_OPTION_CHANGED) {
        int index = static_cast<int>(lParam);
        SettingsRow* row = list.GetRowAt(index);
        // Command rows have no setting and so no value whose change could be reported.
        if (row && row->setting)
            page->OnRowChanged(index, row->id);
        return 0;
    }
    return 0;
}
