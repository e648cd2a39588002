#pragma once

#include <windows.h>

#include <pimstore.h>

#include "controls/CBaseDialog.h"
#include "Dialogs/DialogIds.h"
#include "Dialogs/previews/PreviewIds.h"

class ContactItem;
class HtmlItemPreview;

// A contact's note text as a page with live links, and its editing.
class CContactNoteDialog : public CBaseDialog {
public:
    static constexpr UINT kCmdClose = IDM_PREVIEW_CLOSE;
    static constexpr UINT kCmdEdit = IDM_EDIT;

    CContactNoteDialog() = default;

    // Runs the dialog for the contact; true when it was closed, false when
    // it could not run or ended after an edit.
    static bool Show(HWND parent, CEOID contactOid);

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void Layout(HWND dialog, RECT& free) override;
    void OnSetFocus(HWND losing) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    LRESULT OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND GetControl() const { return m_control; }

private:
    void ShowNote();
    void RunCommand(UINT id);
    // Edits the note in the text editor and writes an accepted text back to
    // the contact.
    void EditNote();

    CEOID m_contactOid = 0;
    HWND m_control = nullptr;
    const wchar_t* m_noteText = nullptr;
    ContactItem* m_contact = nullptr;
    HtmlItemPreview* m_preview = nullptr;
    HWND m_parent = nullptr;
};
