/*
 * Shows the choices of one option as a list and stores the one the user takes. Run keeps the
 * option and enters the modal loop, where OnInitDialog builds a text row per choice and posts a
 * message to select the current one. An activated row and the OK commands both end in TakeChoice,
 * which writes to the option and closes with 1. Cancel closes with 0 and leaves the option alone.
 */
#include "Dialogs/optbase/COptionValueDialog.h"

#include <devicecompat.h>

#include "core/AppServices.h"
#include "core/ProgramModule.h"
#include "settings/SettingItem.h"

namespace {

constexpr int kChoiceTextChars = 256;

} // namespace

COptionValueDialog::COptionValueDialog() : m_rows(new SettingsRowArray) {}

COptionValueDialog::~COptionValueDialog()
{
    delete m_rows;
}

int COptionValueDialog::Run(HWND parent, SettingItem* option)
{
    // Without an option there is no label for the title and nothing to choose, so no window opens.
    if (!option)
        return 0;
    m_option = option;
    return static_cast<int>(
        DoModal(parent, ProgramModule(), kDialogTemplateCaptioned, option->GetLabel(), TRUE, 0));
}

BOOL COptionValueDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);
    CreateMenuBar(dialog, nullptr,
                  reinterpret_cast<UINT_PTR>(CreateDialogMenu(kDialogMenuOkCancel)), TRUE,
                  SHCMBF_HMENU);
    CreateOptionList(&m_list, dialog, m_instance, kSettingsListId, 0, 0);
    OnSize(dialog, SIZE_RESTORED, 0, 0);
    // OnDestroy leaves the pointer null, so the dialog object can be run again.
    if (!m_rows)
        m_rows = new SettingsRowArray;
    int count = m_option ? m_option->GetChoiceCount() : 0;
    for (int i = 0; i < count; ++i) {
        wchar_t text[kChoiceTextChars] = {};
        // A choice that yields no text gets no row.
        if (m_option->GetChoiceText(i, text, kChoiceTextChars))
            AddOptionRow(m_rows, kRowCommand, nullptr, 0, text, nullptr, FALSE, FALSE);
    }
    FillOptionList(&m_list, m_rows);
    // Posted instead of called, so the row is selected after this initialisation has returned.
    PostMessageW(dialog, WM_OPTIONVALUE_SELECTROW,
                 static_cast<WPARAM>(m_option ? m_option->GetCurrentIndex() : 0), 0);
    return TRUE;
}

void COptionValueDialog::Layout(HWND, RECT& free)
{
    m_list.Resize(&free);
}

void COptionValueDialog::OnSetFocus(HWND)
{
    if (m_list.GetWindow())
        SetFocus(m_list.GetWindow());
}

LRESULT COptionValueDialog::OnNotify(HWND, NMHDR* header, HWND, UINT_PTR senderId, UINT)
{
    return senderId == kSettingsListId ? m_list.OnNotify(header) : 0;
}

void COptionValueDialog::TakeChoice(int index)
{
    // The option is changed before the dialog ends, so the caller of Run finds the new value in it
    // when it gets 1.
    if (m_option)
        m_option->SelectChoice(index);
    EndDialog(1);
}

void COptionValueDialog::OnCommand(HWND, UINT id, HWND, UINT)
{
    switch (id) {
    case IDOK:
    case kCmdDialogOk: {
        int selected = m_list.GetSelectedIndex();
        // A negative index means no row is selected; OK then leaves the dialog open.
        if (selected >= 0)
            TakeChoice(selected);
        break;
    }
    case IDCANCEL:
    case kCmdDialogCancel:
        EndDialog(0);
        break;
    default:
        break;
    }
}

void COptionValueDialog::OnDestroy(HWND)
{
    // Cleared as well as deleted, since the destructor deletes m_rows again and deleting null does
    // nothing.
    delete m_rows;
    m_rows = nullptr;
}

LRESULT COptionValueDialog::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_OPTIONVALUE_SELECTROW:
        m_list.SelectRowAndFocus(static_cast<int>(wParam));
        return 1;
    case WM_OPTION_ACTIVATE:
        // For an activation the row index comes in lParam, while the select message above carries
        // it in wParam.
        TakeChoice(static_cast<int>(lParam));
        return 1;
    default:
        return 0;
    }
}
