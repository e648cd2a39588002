/*
 * Lists the colours of a colour scheme and lets the user edit them in place. Run settles which
 * scheme to use and stays in the modal loop; during it OnInitDialog turns each scheme item into a
 * row, and an activated row comes back to OnMessage, which opens the palette for it. Edits go
 * straight into the setting objects, so OK and Cancel close the dialog alike and neither undoes
 * anything. The row array is filled at start, handed to the list and deleted when the window goes.
 */
#include "Dialogs/optbase/CColorSettingsDialog.h"

#include <devicecompat.h>

#include <iterator>

#include "Dialogs/optbase/CPaletteDialog.h"
#include "Dialogs/optbase/OptionPage.h"
#include "Dialogs/optbase/SoftKeyMenu.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "settings/CColorScheme.h"
#include "settings/ColorSetting.h"
#include "settings/SettingsServices.h"
#include "Dialogs/optbase/OptionBaseIds.h"

CColorSettingsDialog::CColorSettingsDialog() : m_rows(new SettingsRowArray) {}

CColorSettingsDialog::~CColorSettingsDialog()
{
    delete m_rows;
}

INT_PTR CColorSettingsDialog::Run(HWND parent)
{
    // A scheme given through SetScheme wins; a fetched one stays in m_scheme for later runs.
    if (!m_scheme)
        m_scheme = GetColorScheme();
    // The title is copied: the language module's next text replaces it.
    wchar_t title[128] = {};
    lstrcpynW(title, GetResString(IDS_OPT_COLOR_SETTINGS_TITLE), 128);
    INT_PTR result =
        DoModal(parent, ProgramModule(), kDialogTemplateCaptioned, title, TRUE, kPaletteHeaderIcon);
    // Done whatever the result was, because the edits are already in the scheme by now.
    if (CategoryTable* categories = GetPimCategories())
        categories->ApplyEventColor(*m_scheme);
    return result;
}

BOOL CColorSettingsDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);
    const SoftKeyMenuItem items[] = {{kCmdResetRow, 460}, {kCmdResetAll, 461}};
    HMENU menu = CreateSoftKeyMenu(462, items, static_cast<int>(std::size(items)));
    CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(menu), FALSE, SHCMBF_HMENU);

    CreateOptionList(&m_list, dialog, m_instance, kSettingsListId, 0, 0);
    OnSize(dialog, SIZE_RESTORED, 0, 0);
    // OnDestroy deletes the array, so a second Run on the same object needs a new one here.
    if (!m_rows)
        m_rows = new SettingsRowArray;
    for (int i = 0; i < m_scheme->Count(); ++i)
        AddOptionRow(m_rows, kRowOption, m_scheme->GetItem(i), static_cast<DWORD>(i), nullptr,
                     nullptr, FALSE, FALSE);
    FillOptionList(&m_list, m_rows);
    m_list.SelectRowAndFocus(0);
    return TRUE;
}

void CColorSettingsDialog::Layout(HWND, RECT& free)
{
    m_list.Resize(&free);
}

void CColorSettingsDialog::OnSetFocus(HWND)
{
    if (m_list.GetWindow())
        SetFocus(m_list.GetWindow());
}

LRESULT CColorSettingsDialog::OnNotify(HWND, NMHDR* header, HWND, UINT_PTR senderId, UINT)
{
    return senderId == kSettingsListId ? m_list.OnNotify(header) : 0;
}

void CColorSettingsDialog::RepaintHeader()
{
    if (m_header) {
        InvalidateRect(m_header, nullptr, TRUE);
        UpdateWindow(m_header);
    }
}

void CColorSettingsDialog::OnCommand(HWND dialog, UINT id, HWND, UINT)
{
    switch (id) {
    case IDOK:
    case IDCANCEL:
    case kCmdDialogOk:
        EndDialog(0);
        break;
    case kCmdResetRow: {
        SettingsRow* row = m_list.GetSelectedRow();
        // With no row selected, or a row that has no setting, the command does nothing.
        if (row && row->setting) {
            row->setting->RevertToDefault();
            m_list.RedrawRow(-1);
            InvalidateRect(dialog, nullptr, TRUE);
            RepaintHeader();
        }
        break;
    }
    case kCmdResetAll:
        // Any answer but Yes leaves the colours as they are.
        if (ResMessageBox2(dialog, 461, 463, 0, MB_YESNO | MB_ICONQUESTION) == IDYES) {
            if (m_rows)
                m_rows->RevertAll();
            RepaintHeader();
            m_list.RedrawAll();
        }
        break;
    default:
        break;
    }
}

void CColorSettingsDialog::OnDestroy(HWND)
{
    // The null set afterwards keeps the destructor from deleting the same array twice.
    delete m_rows;
    m_rows = nullptr;
}

LRESULT CColorSettingsDialog::OnMessage(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_OPTION_ACTIVATE)
        return 0;
    int index = static_cast<int>(lParam);
    SettingItem* setting = m_list.GetSettingAt(index);
    // The cast gives null for a missing setting or one of another type; the palette is then
    // skipped and the row is just redrawn.
    if (auto* color = dynamic_cast<ColorSetting*>(setting)) {
        PaletteRequest request = {};
        request.parent = dialog;
        request.instance = ProgramModule();
        request.initial = color->GetValue();
        request.title = color->GetLabel();
        request.headerIcon = kPaletteHeaderIcon;
        // The chosen colour is written only when the result is 1, so a cancelled palette must not
        // reach SetValue.
        if (RunPaletteDialog(&request) == 1)
            color->SetValue(request.chosen);
    }
    m_list.RedrawRow(index);
    // The palette ran as a modal window with its own focus, so the list takes it back for the keys
    // to work again.
    if (m_list.GetWindow())
        SetFocus(m_list.GetWindow());
    return 1;
}
