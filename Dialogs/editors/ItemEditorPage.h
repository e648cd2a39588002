#pragma once

#include <windows.h>

#include "Dialogs/optbase/OptionPage.h"
#include "core/RefString.h"

class CommaList;
class PimItem;
class TextSetting;

// What the appointment and task editors share as pages: their run over the
// editors' template in the edit font, the OK/Cancel bar with the Back key
// taken over, the categories choice and saving through the store. OK and the
// Back key save and end with 1 only when the save worked; Cancel ends with 0.
class ItemEditorPage : public OptionPage {
public:
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnHotKey(HWND dialog, int id, UINT modifiers, UINT key) override;

protected:
    // 1 when the dialog ended accepted, else 0.
    INT_PTR RunEditor(HWND owner, const wchar_t* title, int headerIcon);
    // The edit title, or "title (copy)" for an item edited as a copy.
    static RefString EditTitle(UINT titleId, bool asCopy);
    void CreateEditorBar(HWND dialog);
    // The categories dialog choosing for an item; true on OK with the
    // checked names in chosen.
    bool ChooseCategories(const CommaList* current, CommaList* chosen);
    // The multi-line text editor over the notes row, starting from the row's
    // text and a typed character; true on OK with the new text.
    bool EditNotes(const TextSetting* row, wchar_t character, RefString* text);
    // Writes the item (as a new one for a copy) and ends the dialog; a store
    // error is shown and the editor stays open with the edits.
    void SaveAndEnd(PimItem* item, bool asCopy);
    virtual void Save() = 0;
};
