#pragma once

#include <windows.h>

#include "controls/CBaseDialog.h"
#include "core/RefString.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/optbase/OptionBaseIds.h"

// Posted by the editor's edit control to its dialog on tap and hold: wParam
// the control, lParam the pen position as the control received it.
constexpr UINT WM_EDIT_TAPHOLD = 2374;
// Waits out the pen put down on the edit control at position (as
// WM_LBUTTONDOWN gives it); when it was held for the context menu, posts
// WM_EDIT_TAPHOLD to dialog and returns true.
bool PostEditTapHold(HWND edit, HWND dialog, LPARAM position);

// Commands of the text dialogs' menus.
constexpr UINT kCmdInsertDateTime = IDM_OPT_INSERT_DATE_TIME;
constexpr UINT kCmdInsertContact = IDM_CLEAR_ICON;
constexpr UINT kCmdInsertContactValue = IDM_SET_COLOR;
constexpr UINT kCmdEditCut = IDM_OPT_EDIT_CUT;
constexpr UINT kCmdEditCopy = IDM_OPT_EDIT_COPY;
constexpr UINT kCmdEditPaste = IDM_OPT_EDIT_PASTE;
constexpr UINT kCmdEditClear = IDM_OPT_EDIT_CLEAR;
constexpr UINT kCmdEditCutSelection = IDM_OPT_EDIT_CUT_SELECTION;
constexpr UINT kCmdEditClearAll = IDM_OPT_EDIT_CLEAR_ALL;

// The pop-up of the two contact insertions: the name, or the name with one
// of the contact's values.
HMENU CreateInsertContactMenu();
// The editing entries of the soft-key pop-up and of the tap-and-hold menu:
// the insert commands unless numbers only, then the clipboard commands (cut,
// copy and the second cut only on Pocket PC unless forTapHold, where all are).
void AppendEditMenuItems(HMENU menu, bool numbersOnly, bool pocketPc, bool forTapHold);
// Greys what cannot act now: paste without text on the clipboard, cut and
// copy without a selection, clear all on an empty control.
void UpdateEditMenuState(HMENU menu, HWND edit);
// Carries out a clipboard command of those menus on the edit control; false
// for any other command.
bool RunEditCommand(HWND edit, UINT id);

// Edits one text in a "CAPEDIT" control: one line, several lines or a number.
// Inserts the date and time or a contact, offers the clipboard, and makes the
// Back key delete characters. UI thread only; one run per object.
class TextEditorDialog : public CBaseDialog {
public:
    TextEditorDialog() = default;
    ~TextEditorDialog() override = default;

    // 1 when the user confirmed a text other than the one given: it goes back
    // into text without trailing blanks and tabs. 0 otherwise, text unchanged.
    int Show(HWND parent, RefString& text, const wchar_t* title, BOOL multiLine, BOOL numbersOnly,
             int limit);

    // Whether the text being confirmed may be accepted; every text may here.
    virtual bool ValidateText(const wchar_t* text);

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void Layout(HWND dialog, RECT& free) override;
    void OnSetFocus(HWND losing) override;
    void OnHotKey(HWND dialog, int id, UINT modifiers, UINT key) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnInitMenuPopup(HWND dialog, HMENU menu, UINT index, BOOL systemMenu) override;
    LRESULT OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

    static LRESULT CALLBACK EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);

    HWND GetEdit() const { return m_edit; }

protected:
    void Confirm();
    void InsertText(const wchar_t* text);
    void InsertContact(bool withValue);
    void ShowTapHoldMenu(LPARAM position);

    RefString m_text;
    HWND m_edit = nullptr;
    BOOL m_multiLine = FALSE;
    BOOL m_numbersOnly = FALSE;
    int m_limit = 0;
};

// The name of a new category: refuses ";" and ",".
class CategoryNameDialog : public TextEditorDialog {
public:
    int Show(HWND parent, RefString& text, const wchar_t* title);
    bool ValidateText(const wchar_t* text) override;
};

// Shows a long text read-only with a scroll bar.
class CTextViewDialog : public CBaseDialog {
public:
    // 0 at once for no text or an empty one; else the dialog's result (1).
    // The text must outlive the dialog.
    int Show(HWND parent, const wchar_t* text, const wchar_t* title, int headerIcon);

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void Layout(HWND dialog, RECT& free) override;
    void OnSetFocus(HWND losing) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;

    HWND GetEdit() const { return m_edit; }

private:
    const wchar_t* m_text = nullptr;
    HWND m_edit = nullptr;
};

// A text of 8-bit characters widened one to one; length 0 reads up to the
// terminating zero.
RefString MakeRefStringFromAnsi(const char* text, int length);
