/*
 * Does the work of a template editor that does not depend on the kind of item: loading, text rows,
 * soft keys and saving. Run fills m_template before the dialog opens; a derived class then defines
 * its rows with DefineTextRow and AddRow and ends with FinishRows. Each text editor works on a
 * copy, and the template and its row change together once that copy is confirmed. OK and Back end
 * in SaveAndClose, while Cancel closes with 0 and leaves the file alone.
 */
#include "Dialogs/templates/ItemTemplateEditor.h"

#include "Dialogs/categories/CCategoriesDialog.h"
#include "Dialogs/templates/QuickTextDialog.h"
#include "Dialogs/optbase/TextEditorDialog.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/RefString.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "settings/TextSetting.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/templates/TemplateIds.h"

// With x typed, "Call" becomes "Call x" and an empty or null value becomes "x". A typed character
// of 0 means none, and the value comes back as it was.
RefString PrepareRowText(const wchar_t* value, wchar_t typed)
{
    RefString text(value ? value : L"");
    if (typed) {
        if (!text.IsEmpty())
            text.Append(L" ");
        const wchar_t character[2] = {typed, 0};
        text.Append(character);
    }
    return text;
}

void SetRowGreyed(SettingItem& setting, bool greyed)
{
    setting.SetShownDisabled(greyed);
}

INT_PTR ItemTemplateEditor::Run(HWND parent, const wchar_t* path, UINT titleId, int headerIconId)
{
    // MakeNew also runs after a failed Load. The dialog does not exist yet, so an override can
    // fill the template but must not touch windows or rows.
    if (!path || !m_template.Load(path))
        MakeNew();
    return DoModal(parent, ProgramModule(), kDialogTemplateCaptioned, GetResString(titleId), TRUE,
                   headerIconId);
}

void ItemTemplateEditor::ShowText(TextSetting& row, const wchar_t* value, UINT emptyId)
{
    // The text of emptyId goes to the row alone and the template stays empty. That is why the
    // editors start from m_template and not from what the row shows.
    row.SetText(value && *value ? value : GetResString(emptyId));
}

void ItemTemplateEditor::DefineTextRow(TextSetting& row, DWORD id, UINT labelId,
                                       const wchar_t* value, UINT emptyId, bool multiLine)
{
    row.Define(nullptr, false, static_cast<int>(id), nullptr, GetResString(labelId), nullptr,
               multiLine, true);
    row.SetHandledByPage(true);
    ShowText(row, value, emptyId);
    AddRow(row, id);
}

// The setting is handed over by address, so it should live as long as the page, as a member of the
// derived editor does.
void ItemTemplateEditor::AddRow(SettingItem& setting, DWORD id)
{
    AddOptionRow(m_rows, kRowOption, &setting, id, nullptr, nullptr, FALSE, FALSE);
}

void ItemTemplateEditor::FinishRows(HWND dialog)
{
    CreateMenuBar(dialog, nullptr,
                  reinterpret_cast<UINT_PTR>(CreateDialogMenu(kDialogMenuOkCancel)), TRUE,
                  SHCMBF_HMENU);
    // Fills the list from m_rows, so it has to follow the last AddRow and precede the selection of
    // row 0.
    FillOptionList(&m_list, m_rows);
    m_list.SelectRowAndFocus(0);
    OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                     SHMBOF_NODEFAULT | SHMBOF_NOTIFY);
}

bool ItemTemplateEditor::EditQuickTextRow(TextSetting& row, bool location, int quickTextKind,
                                          wchar_t typed)
{
    RefString text = PrepareRowText(location ? m_template.GetLocation() : m_template.GetSubject(),
                                    typed);
    // Any result but 1 covers a cancel and an unchanged text alike; the copy is dropped and the
    // template stays as it was.
    if (QuickTextDialog::Show(m_hwnd, text,
                              GetResString(location ? IDS_LOCATION : IDS_TEMPLATE_SUBJECT),
                              quickTextKind) != 1)
        return false;
    if (location)
        m_template.SetLocation(text);
    else
        m_template.SetSubject(text);
    ShowText(row, text, IDS_ENTER_TEXT);
    return true;
}

bool ItemTemplateEditor::EditNotesRow(TextSetting& row, wchar_t typed)
{
    RefString text = PrepareRowText(m_template.GetNotes(), typed);
    TextEditorDialog editor;
    if (editor.Show(m_hwnd, text, GetResString(IDS_NOTES), TRUE, FALSE, 0) != 1)
        return false;
    m_template.SetNotes(text);
    ShowText(row, text, IDS_ENTER_TEXT);
    return true;
}

bool ItemTemplateEditor::EditCategoriesRow(TextSetting& row)
{
    CommaList128 categories;
    categories.Parse(m_template.GetCategories());
    if (CCategoriesDialog::Show(m_hwnd, CCategoriesDialog::kChooseItem, GetPimCategories(),
                                &categories, nullptr) != 1)
        return false;
    // Without a chosen category, or with a null result from BuildText, the template gets an empty
    // string and the row shows the text for no categories.
    const wchar_t* joined = categories.GetCount() > 0 ? categories.BuildText() : L"";
    m_template.SetCategories(joined ? joined : L"");
    ShowText(row, m_template.GetCategories(), IDS_NO_CATEGORIES);
    return true;
}

void ItemTemplateEditor::SaveAndClose()
{
    // A template that cannot be written keeps the editor open, so that
    // nothing typed is lost.
    if (m_template.Save(nullptr))
        EndDialog(1);
}

void ItemTemplateEditor::OnCommand(HWND, UINT id, HWND, UINT)
{
    switch (id) {
    case IDOK:
    case kCmdDialogOk:
        SaveAndClose();
        break;
    case IDCANCEL:
    case kCmdDialogCancel:
        EndDialog(0);
        break;
    default:
        break;
    }
}

// FinishRows asks for notification of the Back key, which arrives here as Escape. Testing
// MOD_KEYUP acts on the release alone, so one press saves once and not twice.
void ItemTemplateEditor::OnHotKey(HWND, int, UINT modifiers, UINT key)
{
    // Back accepts the page as OK does: the template is saved, not dropped.
    if ((modifiers & MOD_KEYUP) && key == VK_ESCAPE)
        SaveAndClose();
}
