#pragma once

#include <windows.h>

#include "Dialogs/optbase/CSettingsList.h"
#include "Dialogs/optbase/SettingsRow.h"
#include "controls/CBaseDialog.h"

class CColorScheme;

// Every colour of the colour scheme as a row, each opening the palette, with
// reset of one or all. The colours are saved by the options command, not here.
class CColorSettingsDialog : public CBaseDialog {
public:
    CColorSettingsDialog();
    ~CColorSettingsDialog() override;

    // Runs the dialog over the application's colour scheme (or the one given)
    // and passes Contact.Event on to the category table afterwards.
    INT_PTR Run(HWND parent);
    void SetScheme(CColorScheme* scheme) { m_scheme = scheme; }

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void Layout(HWND dialog, RECT& free) override;
    void OnSetFocus(HWND losing) override;
    LRESULT OnNotify(HWND dialog, NMHDR* header, HWND sender, UINT_PTR senderId,
                     UINT code) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnDestroy(HWND dialog) override;
    LRESULT OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

    CSettingsList& GetList() { return m_list; }

private:
    void RepaintHeader();

    CSettingsList m_list;
    SettingsRowArray* m_rows = nullptr;
    CColorScheme* m_scheme = nullptr;
};
