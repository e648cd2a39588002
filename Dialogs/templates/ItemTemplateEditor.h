#pragma once

#include <windows.h>

#include "Dialogs/optbase/OptionPage.h"
#include "core/RefString.h"
#include "pim/ItemTemplate.h"
#include "settings/TextSetting.h"

class SettingItem;

// What the appointment and task template editors share: a settings page over
// one ItemTemplate, whose text rows (subject, location, categories, notes)
// the page edits itself, and whose OK saves the template to its file.
class ItemTemplateEditor : public OptionPage {
public:
    ItemTemplate& GetTemplate() { return m_template; }

    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnHotKey(HWND dialog, int id, UINT modifiers, UINT key) override;

protected:
    ItemTemplateEditor() = default;

    // Reads the file (a new template with the defaults when there is none or
    // it cannot be read) and runs the page; 1 when the template was saved.
    INT_PTR Run(HWND parent, const wchar_t* path, UINT titleId, int headerIconId);
    // The defaults of a new template of the editor's kind.
    virtual void MakeNew() = 0;

    // A row whose text the page edits; it shows the value, or the text of
    // emptyId when the value is empty.
    void DefineTextRow(TextSetting& row, DWORD id, UINT labelId, const wchar_t* value,
                       UINT emptyId, bool multiLine);
    static void ShowText(TextSetting& row, const wchar_t* value, UINT emptyId);
    void AddRow(SettingItem& setting, DWORD id);
    // The OK/Cancel soft keys, the rows shown, row 0 selected, Back taken over.
    void FinishRows(HWND dialog);

    // The row actions of the text rows; true when the template changed.
    bool EditQuickTextRow(TextSetting& row, bool location, int quickTextKind, wchar_t typed);
    bool EditNotesRow(TextSetting& row, wchar_t typed);
    bool EditCategoriesRow(TextSetting& row);

    ItemTemplate m_template;

private:
    void SaveAndClose();
};

// The text a row editor starts from: the value, and a typed character after
// a blank (no blank before it in an empty text).
RefString PrepareRowText(const wchar_t* value, wchar_t typed);
// Greys or enables a row's setting.
void SetRowGreyed(SettingItem& setting, bool greyed);
