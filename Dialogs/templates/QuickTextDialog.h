#pragma once

#include <windows.h>

#include "controls/CBaseDialog.h"
#include "core/RefString.h"

// The subject or location entry of the item and template editors: one edit
// field over the list of remembered texts of its kind (App.ApptSubj,
// App.ApptLocn, App.TaskSubj). Choosing a text inserts it at the caret; the
// menu adds the typed text to the list, deletes and moves entries and
// inserts a contact. The list goes back into its option on OK and on Cancel.
class QuickTextDialog : public CBaseDialog {
public:
    enum Kind : int { kApptSubject = 0, kApptLocation = 1, kTaskSubject = 2 };

    // 1 when the user confirmed a text other than the one given, which text
    // then receives (less one trailing blank); else 0 and text is unchanged.
    static int Show(HWND parent, RefString& text, const wchar_t* title, int kind);

    // The entry that the add command stores for a typed text: "," becomes
    // ";" and "=" becomes "-" (both would break the stored list), trailing
    // blanks and tabs go.
    static RefString MakeEntry(const wchar_t* typed);

    QuickTextDialog();
    ~QuickTextDialog() override;

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void Layout(HWND dialog, RECT& free) override;
    void OnSetFocus(HWND losing) override;
    LRESULT OnNotify(HWND dialog, NMHDR* header, HWND sender, UINT_PTR senderId,
                     UINT code) override;
    void OnHotKey(HWND dialog, int id, UINT modifiers, UINT key) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnDestroy(HWND dialog) override;
    void OnActivate(HWND dialog, UINT state, HWND other, BOOL minimized) override;
    void OnInitMenuPopup(HWND dialog, HMENU menu, UINT index, BOOL systemMenu) override;
    BOOL OnPaint() override;
    LRESULT OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

    HWND GetEditWindow() const { return m_edit; }
    HWND GetListWindow() const { return m_list; }

private:
    static LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);
    static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);

    void BuildMenuBar(HWND dialog);
    void CreateEdit(HWND dialog);
    void SetUpEdit();
    void CreateList(HWND dialog);
    void FillList();
    void WriteListBack();
    void ShowContextMenu(LPARAM penPosition);
    void InsertContact(bool withValue);
    void AddTypedText();
    void MoveEntry(int from, int to);
    void DeleteSelected();
    void SelectEntry(int index);
    int SelectedEntry() const;
    RefString EntryText(int index, int maxLength) const;

    BOOL m_actionKeyPending = FALSE;
    HWND m_edit = nullptr;
    int m_kind = kApptSubject;
    RefString m_text;
    HWND m_list = nullptr;
};
