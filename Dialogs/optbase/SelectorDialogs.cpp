/*
 * Runs modal pickers for a number, a reminder time and a time of day, each built on a selector
 * control with an optional keypad. Run stores the starting value in members and opens the dialog;
 * OnInitDialog creates the controls, passes the value to the selector and lays everything out.
 * OnCommand reads the selector back into the members before it ends the dialog, and Run copies
 * them to the caller only when the result is 1. The shared base creates and places the controls,
 * leaving the arithmetic to two functions that work on plain rectangles and sizes.
 */
#include "Dialogs/optbase/SelectorDialogs.h"

#include <devicecompat.h>

#include "controls/DlgBar.h"
#include "controls/NumPad.h"
#include "controls/NumSel.h"
#include "controls/RemindSel.h"
#include "controls/SelectorMessages.h"
#include "controls/TimeSel.h"
#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/DeviceTraits.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/ScreenScaling.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/DialogIds.h"

namespace {

constexpr UINT kKeypadId = 0;

bool IsPocketPc()
{
    return GetDeviceTraits().touchScreen;
}

// The screen is measured on each call, so a layout after a rotation sees the new orientation. A
// square screen counts as portrait.
bool IsLandscape()
{
    return GetSystemMetrics(SM_CYSCREEN) < GetSystemMetrics(SM_CXSCREEN);
}

} // namespace

// For a 240 x 268 client at the origin, a header of 24, a 200 x 60 selector, a centre width of 240
// and unscaled distances, the selector gets left 20, top 32, right 220, bottom 92, and the keypad
// is offered 240 x 174.
SelectorLayout ComputeSelectorLayout(const SelectorLayoutInput& in)
{
    SelectorLayout out = {};
    int clientWidth = in.client.right - in.client.left;
    int clientHeight = in.client.bottom - in.client.top;
    out.selector.left = in.client.left + (in.centreWidth - in.selector.cx) / 2;
    out.selector.top = in.client.top + in.headerHeight + ScaleForDpi(8, in.dpiY);
    out.selector.right = out.selector.left + in.selector.cx;
    out.selector.bottom = out.selector.top + in.selector.cy;
    // In landscape the width offered is the client's height, so the keypad is not offered the full
    // width of a wide screen.
    out.keypadOffer.cx = in.landscape ? clientHeight : clientWidth;
    // The 10 px cover the 8 px above the selector and leave about 2 px between it and the keypad.
    out.keypadOffer.cy = clientHeight - in.headerHeight - ScaleForDpi(10, in.dpiY) - in.selector.cy;
    // A tall selector on a low screen can use up the height; the offer then stops at 0 instead of
    // going negative.
    if (out.keypadOffer.cy < 0)
        out.keypadOffer.cy = 0;
    return out;
}

// Works upwards from the bottom edge, so a keypad higher than the client sticks out at the top. A
// 180 x 120 keypad in a 240 x 268 client gets left 30, top 148, right 210, bottom 268.
RECT PlaceKeypad(const RECT& client, SIZE keypad)
{
    RECT place;
    place.left = client.left + ((client.right - client.left) - keypad.cx) / 2;
    place.bottom = client.bottom;
    place.top = place.bottom - keypad.cy;
    place.right = place.left + keypad.cx;
    return place;
}

void CSelectorDialogBase::CreateControls(HWND dialog, const wchar_t* selectorClass, int fontStyle,
                                         bool noneKey, bool keypad)
{
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, kCmdDialogOk, GetResString(407));
    // None takes the place of Cancel on the menu bar, but the dialogs still handle IDCANCEL, so
    // they can be left without a value.
    if (noneKey)
        AppendMenuW(menu, MF_STRING, kCmdValueNone, GetResString(723));
    else
        AppendMenuW(menu, MF_STRING, kCmdDialogCancel, GetResString(409));
    // With SHCMBF_HMENU the third argument is the menu handle itself and not a resource id.
    CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(menu), TRUE, SHCMBF_HMENU);

    RECT client = {};
    GetClientRect(dialog, &client);
    HINSTANCE instance = m_instance ? m_instance : ProgramModule();
    // The full client size is provisional; LayoutControls shrinks the selector to the size it asks
    // for.
    m_selector = CreateWindowExW(
        0, selectorClass, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, client.left, client.top,
        client.right - client.left, client.bottom - client.top, dialog,
        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_LIST)), instance, nullptr);
    if (m_selector)
        SendMessageW(m_selector, WM_SETFONT,
                     reinterpret_cast<WPARAM>(GetSystemFontCache()->GetFont(10, fontStyle)), FALSE);
    // Cleared first, so that a dialog object run a second time without a keypad does not lay out
    // the handle of the earlier one.
    m_keypad = nullptr;
    // The caller's wish alone is not enough: the device must have a touch screen too. The keypad
    // starts at zero size and shows once LayoutControls has sized it.
    if (keypad && IsPocketPc()) {
        m_keypad = CreateWindowExW(
            0, GetNumPadClassName(), L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, dialog,
            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kKeypadId)), instance, nullptr);
        if (m_keypad)
            SendMessageW(m_keypad, WM_NUMPAD_ENABLESTARHASH, 0, 0);
    }
}

void CSelectorDialogBase::LayoutControls(HWND dialog, bool centreOnScreen)
{
    if (!m_selector)
        return;
    SelectorLayoutInput in = {};
    GetClientRect(dialog, &in.client);
    in.headerHeight = m_header ? GetDlgBarHeight() : 0;
    // The selector answers with its width in the low word and its height in the high word:
    // 0x003C00C8 is 200 x 60.
    auto size = static_cast<DWORD>(SendMessageW(m_selector, WM_SELECTOR_GETSIZE, 0, 0));
    in.selector = {static_cast<LONG>(LOWORD(size)), static_cast<LONG>(HIWORD(size))};
    // The screen's width is still counted from the client's left edge, so both choices agree when
    // the client is as wide as the screen.
    in.centreWidth =
        centreOnScreen ? GetSystemMetrics(SM_CXSCREEN) : in.client.right - in.client.left;
    in.dpiY = ScreenDpiY();
    in.landscape = IsLandscape();
    SelectorLayout layout = ComputeSelectorLayout(in);
    const RECT& s = layout.selector;
    MoveWindow(m_selector, s.left, s.top, s.right - s.left, s.bottom - s.top, TRUE);
    if (m_keypad) {
        // The keypad may take less than it is offered. It answers with the size it took, packed
        // like the selector's, and can be placed only after that.
        auto taken = static_cast<DWORD>(SendMessageW(m_keypad, WM_NUMPAD_SETSIZE,
                                                     layout.keypadOffer.cx, layout.keypadOffer.cy));
        RECT k = PlaceKeypad(in.client,
                             {static_cast<LONG>(LOWORD(taken)), static_cast<LONG>(HIWORD(taken))});
        MoveWindow(m_keypad, k.left, k.top, k.right - k.left, k.bottom - k.top, TRUE);
    }
}

// The free rectangle is not used, because LayoutControls starts from the whole client area and
// takes off the header itself.
void CSelectorDialogBase::Layout(HWND dialog, RECT&)
{
    LayoutControls(dialog, false);
}

void CSelectorDialogBase::OnSetFocus(HWND)
{
    // Focus given to the dialog goes on to the selector, so that key presses reach it.
    if (m_selector)
        SetFocus(m_selector);
}

// --- Number --------------------------------------------------------------------

int CNumberDialog::Run(HWND parent, int initial, const wchar_t* title, int* value, int maximum,
                       int minimum, int headerIcon)
{
    // The selector does not exist yet, so the value and its limits wait in members until
    // OnInitDialog.
    m_value = initial;
    m_maximum = maximum;
    m_minimum = minimum;
    INT_PTR result =
        DoModal(parent, ProgramModule(), kDialogTemplateCaptioned, title, TRUE, headerIcon);
    // Any result other than 1 counts as cancelled, and *value is left untouched.
    if (result != 1)
        return 0;
    if (value)
        *value = m_value;
    return 1;
}

BOOL CNumberDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);
    CreateControls(dialog, GetNumSelClassName(), 1, false, true);
    if (m_selector) {
        SendMessageW(m_selector, WM_SELECTOR_SET, static_cast<WPARAM>(m_value), 0);
        // The maximum travels in wParam and the minimum in lParam.
        SendMessageW(m_selector, WM_SELECTOR_SETMAX, static_cast<WPARAM>(m_maximum),
                     static_cast<LPARAM>(m_minimum));
    }
    LayoutControls(dialog, false);
    if (m_selector)
        SetFocus(m_selector);
    return TRUE;
}

void CNumberDialog::OnCommand(HWND, UINT id, HWND, UINT)
{
    if (id == IDOK || id == kCmdDialogOk) {
        // Read before EndDialog, because the selector is gone by the time Run continues. Without a
        // selector m_value keeps the starting value.
        if (m_selector)
            SendMessageW(m_selector, WM_SELECTOR_GET, reinterpret_cast<WPARAM>(&m_value), 0);
        EndDialog(1);
    } else if (id == IDCANCEL || id == kCmdDialogCancel) {
        EndDialog(0);
    }
}

void CNumberDialog::OnDestroy(HWND dialog)
{
    // Lowers the on-screen keyboard as the dialog goes away, so that it does not stay up over the
    // parent.
    if (IsPocketPc())
        SHSipPreference(dialog, SIP_DOWN);
}

// --- Reminder ------------------------------------------------------------------

int CReminderDialog::Run(HWND parent, DWORD minutes, const wchar_t* title, DWORD* minutesOut,
                         BOOL noneAllowed, BOOL* noneOut)
{
    m_minutes = minutes;
    m_noneAllowed = noneAllowed;
    // Reset on each run, or a None chosen earlier with the same object would be reported again.
    m_noneChosen = FALSE;
    INT_PTR result = DoModal(parent, ProgramModule(), kDialogTemplateCaptioned, title, TRUE,
                             kReminderHeaderIcon);
    if (result != 1)
        return 0;
    // After None this is still the starting value, since that command does not read the selector.
    // Callers should look at the none flag first.
    if (minutesOut)
        *minutesOut = m_minutes;
    if (noneOut)
        *noneOut = m_noneChosen;
    return 1;
}

BOOL CReminderDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);
    CreateControls(dialog, GetRemindSelClassName(), 1, m_noneAllowed != FALSE, true);
    if (m_selector)
        SendMessageW(m_selector, WM_SELECTOR_SET, static_cast<WPARAM>(m_minutes), 0);
    LayoutControls(dialog, false);
    if (m_selector)
        SetFocus(m_selector);
    return TRUE;
}

void CReminderDialog::OnCommand(HWND, UINT id, HWND, UINT)
{
    if (id == IDOK || id == kCmdDialogOk) {
        // The selector writes through an int pointer while the member is a DWORD, hence the local.
        // It starts with the current minutes, which survive if there is no selector.
        int minutes = static_cast<int>(m_minutes);
        if (m_selector)
            SendMessageW(m_selector, WM_SELECTOR_GET, reinterpret_cast<WPARAM>(&minutes), 0);
        m_minutes = static_cast<DWORD>(minutes);
        EndDialog(1);
    } else if (id == IDCANCEL || id == kCmdDialogCancel) {
        EndDialog(0);
    } else if (id == kCmdValueNone) {
        m_noneChosen = TRUE;
        EndDialog(1);
    }
}

void CReminderDialog::OnDestroy(HWND dialog)
{
    if (IsPocketPc())
        SHSipPreference(dialog, SIP_DOWN);
}

// --- Time of day -----------------------------------------------------------------

TimeOfDayDialog::TimeOfDayDialog()
{
    GetLocalTime(&m_time);
}

int TimeOfDayDialog::Run(HWND parent, DWORD minutes, const wchar_t* title, DWORD* minutesOut,
                         BOOL startAtNow, BOOL noneAllowed, BOOL* noneOut)
{
    if (startAtNow) {
        GetLocalTime(&m_time);
    } else {
        m_time = {};
        // Minutes beyond one day wrap around: 1500 gives hour 25 % 24 = 1 and minute 0, so 01:00.
        // The date fields stay zero on this path.
        m_time.wHour = static_cast<WORD>((minutes / 60) % 24);
        m_time.wMinute = static_cast<WORD>(minutes % 60);
    }
    m_noneAllowed = noneAllowed;
    m_noneChosen = FALSE;
    INT_PTR result = DoModal(parent, ProgramModule(), kDialogTemplateCaptioned, title, TRUE,
                             kReminderHeaderIcon);
    if (result != 1)
        return 0;
    if (noneOut)
        *noneOut = m_noneChosen;
    // Seconds are dropped: 13:45:30 gives 13 x 60 + 45 = 825. The result lies between 0 and 1439,
    // and after None it is the starting time.
    if (minutesOut)
        *minutesOut = static_cast<DWORD>(m_time.wHour % 24) * 60 + m_time.wMinute % 60;
    return 1;
}

BOOL TimeOfDayDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);
    // The user's option can suppress the keypad here even on a touch screen; the other two dialogs
    // do not consult it.
    bool keypad = !GetOptions()->App.HideNumPad.IsOn();
    CreateControls(dialog, GetTimeSelClassName(), kFontStyleBoldAlways, m_noneAllowed != FALSE,
                   keypad);
    // The selector gets the address of m_time, not a number, and OnCommand has it write to the
    // same member.
    if (m_selector)
        SendMessageW(m_selector, WM_SELECTOR_SET, reinterpret_cast<WPARAM>(&m_time), 0);
    LayoutControls(dialog, true);
    if (m_selector)
        SetFocus(m_selector);
    return TRUE;
}

void TimeOfDayDialog::Layout(HWND dialog, RECT&)
{
    // Repeats the centring used in OnInitDialog; the base version would centre on the client width
    // at the next layout.
    LayoutControls(dialog, true);
}

void TimeOfDayDialog::OnCommand(HWND, UINT id, HWND, UINT)
{
    if (id == IDOK || id == kCmdDialogOk) {
        if (m_selector)
            SendMessageW(m_selector, WM_SELECTOR_GET, reinterpret_cast<WPARAM>(&m_time), 0);
        EndDialog(1);
    } else if (id == IDCANCEL || id == kCmdDialogCancel) {
        EndDialog(0);
    } else if (id == kCmdValueNone) {
        m_noneChosen = TRUE;
        EndDialog(1);
    }
}
