#pragma once

#include <windows.h>

#include "controls/CBaseDialog.h"
#include "Dialogs/DialogIds.h"

// The none command of the reminder and time dialogs (and the date picker).
constexpr UINT kCmdValueNone = IDM_VALUE_NONE;
// The header icon of the reminder and time dialogs.
constexpr int kReminderHeaderIcon = 200;

// Where the selector and the keypad of a value dialog go. The selector sits
// centred (on the given width), 8 px below the top of the free area; the
// keypad is offered the rest and sits centred on the client's bottom.
struct SelectorLayoutInput {
    RECT client;      // the dialog's whole client rectangle
    int headerHeight; // 0 without a header bar
    SIZE selector;    // the selector's preferred size
    int centreWidth;  // the width the selector is centred on
    int dpiY;
    bool landscape; // the screen is wider than high
};
struct SelectorLayout {
    RECT selector;
    SIZE keypadOffer; // what the keypad is offered (message 2047)
};
SelectorLayout ComputeSelectorLayout(const SelectorLayoutInput& in);
// The keypad's place for the size it took.
RECT PlaceKeypad(const RECT& client, SIZE keypad);

// The three pickers of one value over a selector control, with the numeric
// keypad under it on Pocket PC. Each runs once from its caller's stack and
// ends with 1 (value taken) or 0 (cancelled).
class CSelectorDialogBase : public CBaseDialog {
public:
    void Layout(HWND dialog, RECT& free) override;
    void OnSetFocus(HWND losing) override;

    HWND GetSelector() const { return m_selector; }
    HWND GetKeypad() const { return m_keypad; }

protected:
    // Menu, selector with its font and the keypad; the caller sets the value.
    void CreateControls(HWND dialog, const wchar_t* selectorClass, int fontStyle, bool noneKey,
                        bool keypad);
    void LayoutControls(HWND dialog, bool centreOnScreen);

    HWND m_selector = nullptr;
    HWND m_keypad = nullptr;
};

// A whole number from the number selector, kept in range by the selector.
class CNumberDialog : public CSelectorDialogBase {
public:
    // 1 after OK with the value written to *value (when given); 0 on Cancel.
    int Run(HWND parent, int initial, const wchar_t* title, int* value, int maximum, int minimum,
            int headerIcon);

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnDestroy(HWND dialog) override;

private:
    int m_value = 0;
    int m_maximum = 0;
    int m_minimum = 0;
};

// A reminder's lead time in minutes; with none allowed the right soft key is
// None instead of Cancel.
class CReminderDialog : public CSelectorDialogBase {
public:
    // 1 after OK or None with the minutes and the none flag written (each when
    // given); 0 on Cancel.
    int Run(HWND parent, DWORD minutes, const wchar_t* title, DWORD* minutesOut, BOOL noneAllowed,
            BOOL* noneOut);

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;
    void OnDestroy(HWND dialog) override;

private:
    DWORD m_minutes = 0;
    BOOL m_noneAllowed = FALSE;
    BOOL m_noneChosen = FALSE;
};

// A time of day in minutes after midnight.
class TimeOfDayDialog : public CSelectorDialogBase {
public:
    TimeOfDayDialog();

    // 1 after OK or None: hour x 60 + minute into *minutesOut, the none flag
    // into *noneOut when given; 0 on Cancel. With startAtNow the selector
    // starts at the current time, else at the minutes given.
    int Run(HWND parent, DWORD minutes, const wchar_t* title, DWORD* minutesOut, BOOL startAtNow,
            BOOL noneAllowed, BOOL* noneOut);

    BOOL OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags) override;
    void Layout(HWND dialog, RECT& free) override;
    void OnCommand(HWND dialog, UINT id, HWND control, UINT code) override;

private:
    SYSTEMTIME m_time = {};
    BOOL m_noneAllowed = FALSE;
    BOOL m_noneChosen = FALSE;
};
