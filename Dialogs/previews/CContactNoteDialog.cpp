/*
 * Shows a contact's note as a page and lets the user edit it. Show loads the contact and lends it,
 * with the preview, to the dialog for as long as the dialog runs. ShowNote takes the note text
 * from that contact, displays it and keeps the pointer for EditNote. An accepted edit goes to the
 * contact through a separately fetched item, not through the loaded one. The dialog then closes
 * with 0, which tells Show's caller that the page it had is no longer current.
 */
#include <devicecompat.h>

#include "Dialogs/previews/CContactNoteDialog.h"

#include "Dialogs/previews/ContactCard.h"
#include "Dialogs/previews/PreviewDialogSetup.h"
#include "Dialogs/previews/PreviewDialogStyle.h"
#include "Dialogs/optbase/TextEditorDialog.h"
#include "HTML Preview Control/HtmlPreviewDialog.h"
#include "HTML Preview Control/PreviewLog.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/RefString.h"
#include "core/WaitCursor.h"
#include "pim/ContactItem.h"
#include "pim/PimCom.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/editors/EditorIds.h"
#include "Dialogs/previews/PreviewIds.h"

#include <iterator>
#include <memory>
#include <string>

namespace {

constexpr const wchar_t* kSource = L".\\Dialogs\\CContactNoteDialog";
constexpr int kHeaderIcon = 230;

// The first item takes the left soft key and the second the right one, so both commands are a
// single press away.
HMENU BuildMenu()
{
    HMENU bar = CreateMenu();
    if (!bar)
        return nullptr;
    AppendMenuW(bar, MF_STRING, CContactNoteDialog::kCmdClose, GetResString(IDS_CANCEL));
    AppendMenuW(bar, MF_STRING, CContactNoteDialog::kCmdEdit, GetResString(IDS_EDIT));
    return bar;
}

} // namespace

bool CContactNoteDialog::Show(HWND parent, CEOID contactOid)
{
    std::unique_ptr<ContactItem> contact(new (std::nothrow) ContactItem);
    std::unique_ptr<HtmlItemPreview> preview(new (std::nothrow) HtmlItemPreview);
    if (!contact || !preview)
        return false;
    // The name becomes the dialog's title, and the body text is what ShowNote displays.
    const CEPROPID tags[] = {PIMPR_OID, PIMPR_FILEAS, PIMPR_BODY_TEXT};
    contact->LoadByOid(GetPimConnection(), tags, static_cast<int>(std::size(tags)), contactOid);
    const std::wstring title = contact->GetPropText(PIMPR_FILEAS, true);

    // The dialog only borrows the contact and the preview. It is declared after them and so
    // destroyed first, which keeps its raw pointers valid for its whole life.
    CContactNoteDialog dialog;
    dialog.m_contactOid = contactOid;
    dialog.m_contact = contact.get();
    dialog.m_preview = preview.get();
    dialog.m_parent = parent;
    const INT_PTR result = dialog.DoModal(parent, ProgramModule(), kDialogTemplateCaptioned,
                                          title.c_str(), TRUE, kHeaderIcon);
    // Leaving through the edit command gives 0 and so returns false, even though the dialog ran.
    return result == 1 || result == 2;
}

BOOL CContactNoteDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);
    SetUpPreviewDialog(*this, dialog, BuildMenu(), m_preview, m_control);
    try {
        WaitCursor wait;
        ShowNote();
    } catch (...) {
        LogPreviewException(kSource, __LINE__);
    }
    return TRUE;
}

// The note text is taken before the preview is checked, so EditNote has it even when nothing can
// be displayed. A contact without notes leaves it null.
void CContactNoteDialog::ShowNote()
{
    m_noteText = m_contact && m_contact->HasNotes() ? m_contact->GetNotesText() : nullptr;
    if (!m_preview)
        return;
    const PreviewDialogStyle style = PreviewDialogStyle::FromOptions();
    constexpr COLORREF kDefault = 0xFFFFFFFF;
    m_preview->SetupNotePreview(style.size, style.face, style.headerBold, style.textBold,
                                style.noBold, nullptr, true, kDefault, kDefault, kDefault,
                                kDefault, nullptr);
    m_preview->ShowNotePreview(m_noteText);
    if (m_control)
        SetFocus(m_control);
}

void CContactNoteDialog::Layout(HWND, RECT& free)
{
    FitPreviewControl(m_control, free);
}

void CContactNoteDialog::OnSetFocus(HWND)
{
    if (m_control)
        SetFocus(m_control);
}

// An exception from a command is logged and goes no further. If EditNote throws, the closing call
// after it is skipped and the dialog stays open.
void CContactNoteDialog::OnCommand(HWND, UINT id, HWND, UINT)
{
    try {
        RunCommand(id);
    } catch (...) {
        LogPreviewException(kSource, __LINE__);
    }
}

void CContactNoteDialog::RunCommand(UINT id)
{
    switch (id) {
    case IDOK:
    case IDCANCEL:
    case kCmdDialogOk:
    case kCmdClose:
        EndDialog(1);
        break;
    case kCmdEdit:
        // The dialog closes after the editor whether the text was accepted or dropped.
        EditNote();
        // The note page is not built again: the caller shows nothing more.
        EndDialog(0);
        break;
    default:
        break;
    }
}

void CContactNoteDialog::EditNote()
{
    // A contact without a note starts the editor with an empty text.
    RefString text(m_noteText ? m_noteText : L"");
    const std::wstring title = GetResString(IDS_NOTES);
    TextEditorDialog editor;
    // Any result but 1 leaves the contact unchanged.
    if (editor.Show(m_hwnd, text, title.c_str(), TRUE, FALSE, 0) != 1)
        return;
    ComPtr<IDispatch> item;
    if (FAILED(GetPimConnection()->GetItemFromOid(m_contactOid, item.Out())) || !item)
        return;
    // The item arrives as a plain IDispatch, and the body can be set only through IContact. An
    // item that does not offer that interface is left alone.
    ComPtr<IContact> contact = item.As<IContact>(IID_IContact);
    if (!contact)
        return;
    // This changes only the item in memory; Save is what stores it.
    contact->put_Body(Bstr(text.c_str()));
    contact->Save();
}

LRESULT CContactNoteDialog::OnMessage(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    try {
        switch (message) {
        // Reported as handled without rebuilding the page, since the note is loaded once in Show.
        case WM_PREVIEW_RELOAD:
            return 1;
        case WM_PREVIEW_OPENITEM:
            DisplayContactCard(dialog, static_cast<CEOID>(lParam));
            return 1;
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}
