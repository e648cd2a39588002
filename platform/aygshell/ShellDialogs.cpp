// Dialogs, activation, settings and the Back key as the device's shell has them.
#include "InputPanel.h"
#include "ShellKeyHook.h"
#include "SoftKeyBar.h"
#include "aygshell.h"

#include <deviceapi.h>
#include <deviceprofile.h>

#include "platform/devicefiles/DeviceGuard.h"
#include <commctrl.h>

namespace {

// Declared ahead because the guarded wrapper needs it as a template argument, while the function
// itself names the wrapper in order to remove it.
LRESULT CALLBACK CaptionOkWork(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR);
constexpr SUBCLASSPROC CaptionOkProc =
    GuardedSubclassProcBy<ReportDeviceFault, CaptionOkWork, L"CaptionOkProc">;

// The caption's close box stands for the device's OK button.
LRESULT CALLBACK CaptionOkWork(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR)
{
    // The system uses the low four bits of this wParam for itself, so they are masked off: 0xF063
    // still counts as SC_CLOSE, which is 0xF060.
    if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
        return 0;
    }
    // The removal must name the same procedure and id, 0, that SHInitDialog installed, or the
    // subclass would stay on the window.
    if (msg == WM_NCDESTROY)
        RemoveWindowSubclass(hwnd, CaptionOkProc, 0);
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

} // namespace

BOOL WINAPI SHInitDialog(PSHINITDLGINFO info)
{
    if (!info || !(info->dwMask & SHIDIM_FLAGS) || !IsWindow(info->hDlg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HWND dialog = info->hDlg;
    DWORD flags = info->dwFlags;
    LONG_PTR exStyle = GetWindowLongPtrW(dialog, GWL_EXSTYLE);
    LONG_PTR style = GetWindowLongPtrW(dialog, GWL_STYLE);
    bool okButton = (flags & SHIDIF_DONEBUTTON) || (exStyle & WS_EX_CAPTIONOKBTN);
    // The desktop knows nothing of the caption OK style; the device's meaning
    // is carried out here instead.
    SetWindowLongPtrW(dialog, GWL_EXSTYLE, exStyle & ~static_cast<LONG_PTR>(WS_EX_CAPTIONOKBTN));
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both are compared; a nonzero
    // test would also accept a dialog that has just a border and no close box to show.
    if (okButton && !GetDeviceProfile().IsSmartphone() && (style & WS_CAPTION) == WS_CAPTION) {
        SetWindowLongPtrW(dialog, GWL_STYLE, style | WS_SYSMENU);
        SetWindowSubclass(dialog, CaptionOkProc, 0, 0);
    }
    // A changed frame style takes effect only after SWP_FRAMECHANGED; the call moves, sizes and
    // raises nothing.
    SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (flags & (SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIZEDLG)) {
        const RECT work = GetDeviceWorkArea();
        // SoftKeyBar::Place reads this mark, so a bar made after this call still shrinks the
        // dialog. The FitAbove below covers a bar that exists already.
        SetPropW(dialog, kFullScreenDialogProp, reinterpret_cast<HANDLE>(1));
        SetWindowPos(dialog, nullptr, work.left, work.top, work.right - work.left,
                     work.bottom - work.top, SWP_NOZORDER | SWP_NOACTIVATE);
        HoldDeviceTitleStrip(dialog);
        SoftKeyBar::FitAbove(dialog);
    }
    if (flags & SHIDIF_SIPDOWN)
        SetInputPanelUp(false);
    return TRUE;
}

BOOL WINAPI SHHandleWMActivate(HWND hwnd, WPARAM wParam, LPARAM, SHACTIVATEINFO* info, DWORD)
{
    if (!info || info->cbSize < sizeof(SHACTIVATEINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (LOWORD(wParam) == WA_INACTIVE) {
        info->fSipOnDeactivation = IsInputPanelUp();
        info->fDeactivated = 1;
        info->fActive = 0;
        HWND focus = GetFocus();
        // Focus outside this window is recorded as null, so the record never names a foreign
        // control.
        info->hwndLastFocus = focus && IsChild(hwnd, focus) ? focus : nullptr;
        return TRUE;
    }
    // Coming back, the input panel is as this window left it.
    if (!info->fActive && info->fDeactivated)
        SetInputPanelUp(info->fSipOnDeactivation);
    // fDeactivated stays set after the first deactivation. It is fActive that keeps a second
    // activation in a row from putting the old panel state back over a newer one.
    info->fActive = 1;
    info->fSipUp = IsInputPanelUp();
    return TRUE;
}

BOOL WINAPI SHHandleWMSettingChange(HWND hwnd, WPARAM, LPARAM, SHACTIVATEINFO* info)
{
    // The emulated input panel floats over the window, so nothing is resized.
    if (!IsWindow(hwnd) || !info || info->cbSize < sizeof(SHACTIVATEINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI SHSetNavBarText(HWND hwnd, LPCWSTR text)
{
    return SetWindowTextW(hwnd, text ? text : L"");
}

void WINAPI SHNavigateBack()
{
    // The application used before comes to the front: this one steps back
    // behind every other window.
    HWND active = GetActiveWindow();
    if (!active)
        return;
    HWND root = GetAncestor(active, GA_ROOTOWNER);
    SetWindowPos(root, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Turns a Back hot key into what the focused control understands: a backspace character for a text
// field, an Escape key message for anything else. Without a focus window, or for another message,
// it does nothing.
void WINAPI SHSendBackToFocusWindow(UINT msg, WPARAM, LPARAM lParam)
{
    HWND focus = GetFocus();
    if (msg != WM_HOTKEY || !focus)
        return;
    UINT modifiers = LOWORD(lParam);
    bool up = (modifiers & MOD_KEYUP) != 0;
    if (IsTextField(focus)) {
        if (up)
            return;
        // Only presses get here, as the release returned above. A held Back empties the field if
        // the control asked for that by its extended style; otherwise each press sends one
        // backspace.
        if ((modifiers & MOD_HOLD) &&
            (SendMessageW(focus, EM_GETEXTENDEDSTYLE, 0, 0) & ES_EX_CLEARONBACKPRESSHOLD))
            SetWindowTextW(focus, L"");
        else
            SendMessageW(focus, WM_CHAR, VK_BACK, 1);
        return;
    }
    UINT scan = MapVirtualKeyW(VK_ESCAPE, MAPVK_VK_TO_VSC);
    // Built as the system builds it: repeat count 1 in the low word and the scan code from bit 16.
    // With scan code 1 a press is 0x00010001, and a release adds bits 30 and 31, giving
    // 0xC0010001.
    LPARAM keyData = 1 | (static_cast<LPARAM>(scan) << 16);
    if (up)
        keyData |= (1 << 30) | (1u << 31);
    SendMessageW(focus, up ? WM_KEYUP : WM_KEYDOWN, VK_ESCAPE, keyData);
}
