/*
 * Runs modal dialogs whose messages arrive as calls to handler methods. DoModal stores the
 * settings, loads the template and passes the object to DialogProc, which attaches it to the
 * window at WM_INITDIALOG and sends later messages through Dispatch. Dispatch unpacks the
 * parameters, calls the matching handler and tells the dialog manager whether its own processing
 * should follow. Most handlers here are empty defaults. The header and menu bar are optional, and
 * the methods that change them do nothing until they exist.
 */
#include "controls/CBaseDialog.h"

#include <devicecompat.h>

#include <initializer_list>

#include "controls/DlgBar.h"
#include "controls/WindowCommon.h"
#include "core/GuardedCall.h"
#include "core/DeviceTraits.h"
#include "core/ProgramModule.h"

CBaseDialog::CBaseDialog()
{
    m_activateInfo.cbSize = sizeof(m_activateInfo);
}

// Blocks until the dialog ends and returns the value given to EndDialog, or what
// DialogBoxIndirectParamW reports when no dialog could be made.
INT_PTR CBaseDialog::DoModal(HWND parent, HINSTANCE instance, UINT templateId,
                             const wchar_t* headerTitle, BOOL header, int headerIconId)
{
    // Clears what an earlier run left, so the same object can be shown again without using handles
    // of destroyed windows.
    m_hwnd = nullptr;
    m_menuBar = nullptr;
    m_header = nullptr;
    m_activateInfo = {};
    m_activateInfo.cbSize = sizeof(m_activateInfo);
    m_templateId = templateId;
    m_instance = instance;
    m_headerTitle = headerTitle;
    m_hasHeader = header;
    m_headerIconId = headerIconId;

    HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(LOWORD(templateId)), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    auto* dialogTemplate = loaded ? static_cast<LPCDLGTEMPLATEW>(LockResource(loaded)) : nullptr;
    // The object travels as the lParam of WM_INITDIALOG, where DialogProc picks it up.
    return DialogBoxIndirectParamW(instance, dialogTemplate, parent, DialogProc,
                                   reinterpret_cast<LPARAM>(this));
}

// Non-zero initFlags replace the defaults entirely instead of adding to them. DialogProc passes 0,
// so the device decides: full screen everywhere, and on a touch screen also a done button and the
// input panel lowered. DialogProc ignores the result.
BOOL CBaseDialog::OnInitDialog(HWND dialog, HWND, LPARAM, DWORD initFlags)
{
    SHINITDLGINFO info = {};
    info.dwMask = SHIDIM_FLAGS;
    info.hDlg = dialog;
    if (initFlags)
        info.dwFlags = initFlags;
    else if (GetDeviceTraits().touchScreen)
        info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
    else
        info.dwFlags = SHIDIF_SIZEDLGFULLSCREEN;
    SHInitDialog(&info);
    return TRUE;
}

// Ignores the size in the message and reads the client area again. The header is fitted first and
// its height taken off the top: in a 240 by 320 client area, a header 24 pixels high leaves Layout
// the rectangle from 0, 24 to 240, 320.
void CBaseDialog::OnSize(HWND dialog, UINT, int, int)
{
    RECT free = {};
    GetClientRect(dialog, &free);
    if (m_header) {
        FitDlgBarToParent(m_header, dialog);
        free.top += GetDlgBarHeight();
    }
    Layout(dialog, free);
}

void CBaseDialog::Layout(HWND, RECT&) {}
void CBaseDialog::OnKillFocus(HWND) {}
void CBaseDialog::OnSetFocus(HWND) {}

// Dispatch passes this 0 on as the dialog procedure's FALSE, so the dialog manager continues with
// its default processing.
LRESULT CBaseDialog::OnNotify(HWND, NMHDR*, HWND, UINT_PTR, UINT)
{
    return 0;
}

void CBaseDialog::OnTimer(HWND, UINT_PTR) {}

void CBaseDialog::OnHotKey(HWND, int, UINT modifiers, UINT key)
{
    // The Back key overridden on the soft-key bar arrives here when it goes
    // down and again when it comes up; only the release closes.
    if ((modifiers & MOD_KEYUP) && key == VK_ESCAPE)
        EndDialog(IDOK);
}

// Dispatch reports WM_COMMAND as handled even when nothing is done here, so a button closes the
// dialog only if a handler calls EndDialog.
void CBaseDialog::OnCommand(HWND, UINT, HWND, UINT) {}

void CBaseDialog::OnSettingChange(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    // The same structure must be passed each time, because the shell keeps the input panel's state
    // in it between calls.
    SHHandleWMSettingChange(dialog, wParam, lParam, &m_activateInfo);
}

void CBaseDialog::OnDestroy(HWND) {}
// With this empty handler WM_CLOSE has no effect: Dispatch returns TRUE, which stops the dialog
// manager from turning the message into a cancel command.
void CBaseDialog::OnClose(HWND) {}
void CBaseDialog::OnActivate(HWND, UINT, HWND, BOOL) {}

HBRUSH CBaseDialog::OnCtlColor(HWND, HDC, HWND, int)
{
    // No brush becomes FALSE in Dispatch, which leaves the default colours in use.
    return nullptr;
}

LRESULT CBaseDialog::OnGetDlgCode(HWND, LPARAM)
{
    return 0;
}

void CBaseDialog::OnDrawItem(HWND, WPARAM, LPARAM) {}

LRESULT CBaseDialog::OnKeyDown(UINT, LPARAM)
{
    return 0;
}

void CBaseDialog::OnInitMenuPopup(HWND, HMENU, UINT, BOOL) {}

BOOL CBaseDialog::OnPaint()
{
    return TRUE;
}

LRESULT CBaseDialog::OnMessage(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

HWND CBaseDialog::CreateMenuBar(HWND parent, HINSTANCE resources, UINT_PTR menu, BOOL keepSipButton,
                                DWORD flags)
{
    // The address of m_menuBar is passed so the member can follow the new bar; OverrideSoftKeys
    // sends its messages there.
    return ReplaceMenuBar(&m_menuBar, parent, resources, menu, keepSipButton, flags);
}

HWND CBaseDialog::CreateMenuBarEx(SHMENUBARINFO* info)
{
    return ReplaceMenuBar(&m_menuBar, info);
}

// Applies one mask and one set of bits to up to five keys. key1 is sent as it is, while a 0 in any
// of the others means unused. A menu bar must have been created first, otherwise the call has no
// effect.
void CBaseDialog::OverrideSoftKeys(UINT key1, UINT key2, UINT key3, UINT key4, UINT key5, WORD mask,
                                   WORD bits)
{
    if (!m_menuBar)
        return;
    // The mask goes in the low word and says which bits change; their new values go in the high
    // word. Mask 3 with bits 1 gives 0x00010003.
    LPARAM override = MAKELPARAM(mask, bits);
    SendMessageW(m_menuBar, SHCMBM_OVERRIDEKEY, key1, override);
    for (UINT key : {key2, key3, key4, key5})
        if (key)
            SendMessageW(m_menuBar, SHCMBM_OVERRIDEKEY, key, override);
}

void CBaseDialog::SetHeaderIcons(int slotWidth, int count, const HICON* icons)
{
    if (!m_header)
        return;
    SetDlgBarRightIcons(m_header, slotWidth, count, icons);
    InvalidateRect(m_header, nullptr, TRUE);
}

// The :: is needed because the member hides the Windows function of the same name. The window is
// not destroyed at once: the modal loop ends after the current message, so the caller's remaining
// code still runs.
void CBaseDialog::EndDialog(INT_PTR result)
{
    ::EndDialog(m_hwnd, result);
}

INT_PTR CALLBACK CBaseDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A failed handler leaves the message to the dialog manager.
    return GuardedCall(
        L"CBaseDialog::DialogProc",
        [&]() -> INT_PTR {
            auto* self = reinterpret_cast<CBaseDialog*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
            if (message == WM_INITDIALOG) {
                self = reinterpret_cast<CBaseDialog*>(lParam);
                if (!self)
                    return FALSE;
                // The object and its handle are set before the header is made and OnInitDialog
                // runs, since both can cause messages to this window that must already reach the
                // object.
                SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
                self->m_hwnd = dialog;
                // Made before OnInitDialog, so that a WM_SIZE from the full-screen sizing already
                // finds the header and leaves room for it.
                if (self->m_hasHeader) {
                    HINSTANCE exe = ProgramModule();
                    self->m_header = CreateDlgBar(dialog, self->m_headerTitle, exe, 0, 0, 0);
                    SetDlgBarContent(self->m_header, self->m_headerTitle, self->m_headerIconId, exe,
                                     nullptr, nullptr, 0);
                }
                // The dialog manager sets no focus: a dialog that wants it sets it.
                self->OnInitDialog(dialog, reinterpret_cast<HWND>(wParam), lParam, 0);
                return FALSE;
            }
            // Messages such as WM_SETFONT arrive before WM_INITDIALOG, when no object is attached
            // yet.
            if (!self)
                return TRUE;
            return self->Dispatch(dialog, message, wParam, lParam);
        },
        [] { return static_cast<INT_PTR>(FALSE); });
}

// Cases that return TRUE end the processing whatever the handler did. Those that return the
// handler's own value let a 0 pass the message on to the dialog manager.
INT_PTR CBaseDialog::Dispatch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        // The casts to short keep the sign of each 16-bit half when it is widened to int.
        OnSize(dialog, static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),
               static_cast<short>(HIWORD(lParam)));
        return TRUE;
    case WM_KILLFOCUS:
        OnKillFocus(reinterpret_cast<HWND>(wParam));
        return TRUE;
    case WM_SETFOCUS:
        OnSetFocus(reinterpret_cast<HWND>(wParam));
        return TRUE;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header)
            return 0;
        return OnNotify(dialog, header, header->hwndFrom, header->idFrom, header->code);
    }
    case WM_TIMER:
        OnTimer(dialog, wParam);
        return TRUE;
    case WM_HOTKEY:
        // The low word holds the modifiers and the high word the key: 0x001B1000 is VK_ESCAPE with
        // MOD_KEYUP, the release on which OnHotKey closes the dialog.
        OnHotKey(dialog, static_cast<int>(wParam), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_COMMAND:
        OnCommand(dialog, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return TRUE;
    case WM_SETTINGCHANGE:
        OnSettingChange(dialog, wParam, lParam);
        return TRUE;
    case WM_DESTROY:
        OnDestroy(dialog);
        return TRUE;
    case WM_CLOSE:
        OnClose(dialog);
        return TRUE;
    case WM_ACTIVATE:
        OnActivate(dialog, LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        return TRUE;
    case WM_GETDLGCODE:
        return OnGetDlgCode(dialog, lParam);
    case WM_DRAWITEM:
        OnDrawItem(dialog, wParam, lParam);
        return TRUE;
    case WM_KEYDOWN:
        return OnKeyDown(static_cast<UINT>(wParam), lParam);
    case WM_INITMENUPOPUP:
        OnInitMenuPopup(dialog, reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_PAINT:
        // The dialog manager's own painting still runs.
        OnPaint();
        return FALSE;
    default:
        // Kind 0 is valid, so only a negative value means that this is no colour message. The
        // brush is returned directly because the colour messages are among the few whose result a
        // dialog procedure gives as its return value.
        if (const int kind = CtlColorKind(message); kind >= 0)
            return reinterpret_cast<INT_PTR>(OnCtlColor(dialog, reinterpret_cast<HDC>(wParam),
                                                        reinterpret_cast<HWND>(lParam), kind));
        return OnMessage(dialog, message, wParam, lParam);
    }
}
