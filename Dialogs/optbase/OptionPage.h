#pragma once

#include <windows.h>

#include "Dialogs/optbase/CSettingsList.h"
#include "Dialogs/optbase/SettingsRow.h"
#include "controls/CBaseDialog.h"
#include "Dialogs/optbase/OptionBaseIds.h"

class SettingItem;

// Commands of the option pages' soft-key menu.
constexpr UINT kCmdAllOptions =
    IDM_OPT_ALL_OPTIONS; // ends a view's page; its opener shows the options dialog
constexpr UINT kCmdResetRow = IDM_OPT_RESET_ROW;
constexpr UINT kCmdResetAll = IDM_OPT_RESET_ALL;
// The command row that starts every view option page; it acts as 9600.
constexpr DWORD kRowAllOptions = 9109;

// Flags of OptionPageMenu's resetFlags.
constexpr DWORD kMenuResetRow = 0x1;  // 12000
constexpr DWORD kMenuResetAll = 0x2;  // 12001
constexpr DWORD kMenuKeepPopup = 0x4; // attach the pop-up even when empty

// A modal page that shows settings rows and nothing else, over template 350
// with a header bar. A derived page defines its settings, adds its rows in
// AddRows (ending with FillOptionList and a menu), and reacts through
// OnRowAction and OnRowChanged; rows of the other kinds are edited here by the
// kind of their setting. UI thread only.
class OptionPage : public CBaseDialog {
public:
    OptionPage();
    ~OptionPage() override;

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void Layout(HWND dialog, RECT& free) override;
    void OnSetFocus(HWND losing) override;
    LRESULT OnNotify(HWND dialog, NMHDR* header, HWND sender, UINT_PTR senderId,
                     UINT code) override;
    void OnHotKey(HWND dialog, int id, UINT modifiers, UINT key) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnDestroy(HWND dialog) override;
    LRESULT OnGetDlgCode(HWND dialog, LPARAM lParam) override;
    LRESULT OnKeyDown(UINT key, LPARAM keyData) override;
    LRESULT OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The page's entry point; the base shows nothing and answers 0.
    virtual INT_PTR Show(HWND owner);
    // Defines the settings and adds the rows, once, from dialog start;
    // nonzero has row 0 selected.
    virtual int AddRows(HWND dialog, WPARAM wParam, LPARAM lParam);
    // A command row or a row edited by the page was activated (character 0)
    // or had a character typed on it. The base answers 1.
    virtual int OnRowAction(int index, DWORD id, wchar_t character);
    // A row's value changed: grey or enable dependants, copy values.
    virtual void OnRowChanged(int index, DWORD id);

    // Frees the rows and the array; the pointer becomes null.
    void FreeRows();

    CSettingsList& GetList() { return m_list; }
    SettingsRowArray* GetRows() const { return m_rows; }

protected:
    CSettingsList m_list;
    SettingsRowArray* m_rows = nullptr;
};

// Builds the page's soft-key bar: OK (11004) on the left, and on the right a
// pop-up with 9600 and a separator (withAllOptions), 12000 (bit 0) and 12001
// (bit 1). The pop-up is left out when empty unless bit 2 is set. Nonzero
// when the bar was made; the handles go out when asked.
int OptionPageMenu(OptionPage* page, HWND dialog, HMENU* menu, HMENU* popup, BOOL withAllOptions,
                   DWORD resetFlags);
// The pages' commands: OK and Back (1, 2, 11004), 9600, 12000 and 12001;
// 1 when handled.
int OptionPageCommand(OptionPage* page, HWND dialog, UINT id);
// The page's handling of the settings list's messages; 1 for
// WM_OPTION_ACTIVATE and WM_OPTION_CHAR, else 0.
LRESULT OptionRowMessage(OptionPage* page, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Edits one setting in the dialog its kind calls for and reports a change to
// the page; used by the row activation above.
void EditSettingRow(OptionPage* page, HWND dialog, int index, DWORD id, SettingItem* setting);
