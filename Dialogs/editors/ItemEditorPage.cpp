/*
 * Runs an editor as a modal page and carries its result back to the caller. OK and the Back key go
 * through the derived class's Save, which can hand its item to SaveAndEnd; Cancel ends the dialog
 * without saving. The dialog result is 1 only on the accepted path.
 */
#include "Dialogs/editors/ItemEditorPage.h"

#include "Dialogs/categories/CCategoriesDialog.h"
#include "Dialogs/editors/EditorRows.h"
#include "Dialogs/optbase/TextEditorDialog.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/RefString.h"
#include "pim/CategoryTable.h"
#include "pim/ItemCommands.h"
#include "pim/PimEnvironment.h"
#include "pim/PimItem.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "settings/TextSetting.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/editors/EditorIds.h"

INT_PTR ItemEditorPage::RunEditor(HWND owner, const wchar_t* title, int headerIcon)
{
    m_list.SetFontSize(static_cast<int>(GetOptions()->App.EditFont.GetValue()));
    const INT_PTR result =
        DoModal(owner, ProgramModule(), kDialogTemplateCaptioned, title, TRUE, headerIcon);
    // Any other result, including a dialog that could not be created, counts as cancelled.
    return result == 1 ? 1 : 0;
}

RefString ItemEditorPage::EditTitle(UINT titleId, bool asCopy)
{
    RefString title = GetResString(titleId);
    if (asCopy) {
        RefString copyWord = GetResString(IDS_COPY);
        RefString editTitle = title;
        title.Format(L"%ls (%ls)", editTitle.c_str(), copyWord.c_str());
    }
    return title;
}

void ItemEditorPage::CreateEditorBar(HWND dialog)
{
    CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(CreateDialogMenu(kDialogMenuOkCancel)),
                  TRUE, SHCMBF_HMENU);
    // Asks for the Back key to be sent to the dialog as a hot key in place of its default action;
    // OnHotKey depends on this.
    OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                     SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
}

// The list in chosen is overwritten before the dialog opens, so after a cancel only the return
// value tells that it must not be used.
bool ItemEditorPage::ChooseCategories(const CommaList* current, CommaList* chosen)
{
    chosen->Assign(current);
    return CCategoriesDialog::Show(m_hwnd, CCategoriesDialog::kChooseItem, GetPimCategories(),
                                   chosen, nullptr) == 1;
}

bool ItemEditorPage::EditNotes(const TextSetting* row, wchar_t character, RefString* text)
{
    *text = EditStartText(row, kStrEnterText, character);
    RefString title = GetResString(IDS_NOTES);
    TextEditorDialog editor;
    return editor.Show(m_hwnd, *text, title, TRUE, FALSE, 0) == 1;
}

void ItemEditorPage::SaveAndEnd(PimItem* item, bool asCopy)
{
    // With its id cleared the item no longer refers to the one it was copied from. The id stays
    // cleared after a failed save, so a retry still makes a new item.
    if (asCopy)
        item->SetOid(0);
    const HRESULT hr = item->Save(nullptr, m_hwnd, asCopy);
    if (FAILED(hr)) {
        ShowPoomError(hr, m_hwnd);
        return;
    }
    EndDialog(1);
}

// Acts on the release of the key, so one press saves once.
void ItemEditorPage::OnHotKey(HWND, int, UINT modifiers, UINT key)
{
    // Back leaves the editor as OK does: the edits are saved, never dropped.
    if ((modifiers & MOD_KEYUP) && key == VK_ESCAPE)
        Save();
}

void ItemEditorPage::OnCommand(HWND, UINT id, HWND, UINT)
{
    if (id == IDOK || id == kCmdDialogOk)
        Save();
    else if (id == IDCANCEL || id == kCmdDialogCancel)
        EndDialog(0);
}
