#pragma once

#include <windows.h>

#include "controls/CBaseDialog.h"
#include "controls/LetterSelector.h"

// Asks the letter index dialog to make its selector again and place itself.
constexpr UINT WM_LETTERINDEX_SETUP = 2024;

// Where a pop-up of the size goes to sit centred over the parent's client
// area: in the parent's client coordinates, or in screen coordinates when the
// client area does not start at the window's top.
POINT CentreOverClient(const RECT& client, SIZE size);

// A small square pop-up over its parent holding the letter ring
// "ABCDEFGHIJKLMNOPQRSTUVWXYZ#"; returns the letter the user confirms.
class CLetterIndexDialog : public CBaseDialog {
public:
    CLetterIndexDialog();
    ~CLetterIndexDialog() override = default;

    // The confirmed letter, 0 when the dialog was left with Back.
    wchar_t Show(HWND parent);
    // The letter the dialog starts on (else 'A').
    void SetLetter(wchar_t letter) { m_letter = letter; }

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void OnSize(HWND dialog, UINT type, int width, int height) override;
    void Layout(HWND dialog, RECT& free) override;
    void OnHotKey(HWND dialog, int id, UINT modifiers, UINT key) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnSettingChange(HWND dialog, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

    LetterSelector& GetSelector() { return m_selector; }
    SIZE GetSize() const { return m_size; }

private:
    void SetupSelector(HWND dialog);
    void Place(HWND dialog);

    LetterSelector m_selector;
    wchar_t m_letter = L'A';
    SIZE m_size = {};
    wchar_t m_letters[128] = {};
};
