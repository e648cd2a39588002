#pragma once

#include <windows.h>

#include "Dialogs/optbase/CSettingsList.h"
#include "Dialogs/optbase/SettingsRow.h"
#include "controls/CBaseDialog.h"

class SettingItem;

// Posted to the option value dialog to select a row (wParam) once it is up;
// the same number as the previews' reload message.
constexpr UINT WM_OPTIONVALUE_SELECTROW = 3024;

// Lists every choice of a choice, two-state or text-choice option as a row;
// a tap, the action key or OK makes the row's choice the option's value.
class COptionValueDialog : public CBaseDialog {
public:
    COptionValueDialog();
    ~COptionValueDialog() override;

    // 1 when a choice was taken (the option holds it), 0 on Cancel and for no
    // option.
    int Run(HWND parent, SettingItem* option);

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
    void TakeChoice(int index);

    CSettingsList m_list;
    SettingsRowArray* m_rows = nullptr;
    SettingItem* m_option = nullptr;
};
