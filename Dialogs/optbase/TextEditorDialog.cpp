/*
 * Runs a modal text editor around one edit control, with a category-name variant that checks what
 * was typed and a separate read-only text viewer. Show stores the text and the mode before the
 * dialog opens, OnInitDialog builds the menu and the control from them, and confirming brings the
 * control's text back through m_text. The soft-key menu and the tap-and-hold menu share their
 * entries, and the commands of both arrive in OnCommand, which inserts text itself or posts a
 * clipboard message to the control. EditProc subclasses the control to catch the pen and to save
 * the input mode.
 */
#include "Dialogs/optbase/TextEditorDialog.h"

#include <devicecompat.h>

#include <pimstore.h>

#include <cwchar>
#include <string>

#include "core/AppServices.h"
#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/DateText.h"
#include "core/DateTime.h"
#include "core/DeviceTraits.h"
#include "core/GuardedCall.h"
#include "core/LanguageModule.h"
#include "core/ProgramModule.h"
#include "core/RefString.h"
#include "core/ScreenScaling.h"
#include "pim/ContactChoice.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/DialogIds.h"

namespace {

// Below this length the caret goes after the last character.
constexpr int kCaretAtEndBelow = 255;
constexpr DWORD kChooseContactName = 0x1B;
constexpr DWORD kChooseContactValue = 0x19;
constexpr CEPROPID kContactValueProperty = 0x1804001F;

bool IsPocketPc()
{
    return GetDeviceTraits().touchScreen;
}

void AppendInsertItems(HMENU menu)
{
    AppendMenuW(menu, MF_STRING, kCmdInsertDateTime, GetResString(11005));
    // A submenu added with MF_POPUP is destroyed along with its parent, so destroying menu is
    // enough.
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(CreateInsertContactMenu()),
                GetResString(11002));
}

bool ClipboardHasText()
{
    return IsClipboardFormatAvailable(CF_TEXT) || IsClipboardFormatAvailable(CF_OEMTEXT) ||
           IsClipboardFormatAvailable(CF_UNICODETEXT);
}

// The file-as name of the contact, or an empty text.
std::wstring ContactFileAs(CEOID oid)
{
    std::wstring name;
    IDispatch* item = nullptr;
    if (FAILED(GetPimConnection()->GetItemFromOid(oid, &item)) || !item)
        return name;
    // The store hands out a plain IDispatch, so the contact interface has to be asked for; an item
    // that is not a contact leaves the name empty.
    IContact* contact = nullptr;
    if (SUCCEEDED(item->QueryInterface(__uuidof(IContact), reinterpret_cast<void**>(&contact))) &&
        contact) {
        BSTR fileAs = nullptr;
        if (SUCCEEDED(contact->get_FileAs(&fileAs)) && fileAs)
            name = fileAs;
        // The name was copied above, and SysFreeString takes null, so a failed read needs no
        // branch.
        SysFreeString(fileAs);
        contact->Release();
    }
    item->Release();
    return name;
}

} // namespace

HMENU CreateInsertContactMenu()
{
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kCmdInsertContact, GetResString(11003));
    AppendMenuW(menu, MF_STRING, kCmdInsertContactValue, GetResString(11004));
    return menu;
}

// On a device without a touch screen a numbers-only soft-key menu comes down to two entries, paste
// and clear all.
void AppendEditMenuItems(HMENU menu, bool numbersOnly, bool pocketPc, bool forTapHold)
{
    if (!numbersOnly)
        AppendInsertItems(menu);
    bool all = pocketPc || forTapHold;
    if (all) {
        AppendMenuW(menu, MF_STRING, kCmdEditCut, GetResString(422));
        AppendMenuW(menu, MF_STRING, kCmdEditCopy, GetResString(420));
    }
    AppendMenuW(menu, MF_STRING, kCmdEditPaste, GetResString(421));
    if (all)
        AppendMenuW(menu, MF_STRING, kCmdEditCutSelection, GetResString(419));
    AppendMenuW(menu, MF_STRING, kCmdEditClearAll, GetResString(478));
}

void UpdateEditMenuState(HMENU menu, HWND edit)
{
    auto state = [](bool on) { return MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED); };
    // Entries are addressed by command, so one that this menu was built without makes its call
    // fail with no effect.
    EnableMenuItem(menu, kCmdEditPaste, state(ClipboardHasText()));
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    bool selection = start != end;
    EnableMenuItem(menu, kCmdEditCut, state(selection));
    EnableMenuItem(menu, kCmdEditCopy, state(selection));
    EnableMenuItem(menu, kCmdEditCutSelection, state(selection));
    EnableMenuItem(menu, kCmdEditClearAll, state(GetWindowTextLengthW(edit) > 0));
}

bool PostEditTapHold(HWND edit, HWND dialog, LPARAM position)
{
    SHRGINFO info = {};
    info.cbSize = sizeof(info);
    info.hwndClient = edit;
    // The halves are sign-extended because client coordinates can be negative: 0xFFFE has to
    // become -2, not 65534.
    info.ptDown.x = static_cast<short>(LOWORD(position));
    info.ptDown.y = static_cast<short>(HIWORD(position));
    info.dwFlags = SHRG_RETURNCMD;
    // A tap or a drag ends here with false, and EditProc then gives the press to the control as
    // usual.
    if (SHRecognizeGesture(&info) != GN_CONTEXTMENU)
        return false;
    // Posted, so the menu opens after the control has finished with this pen-down message.
    PostMessageW(dialog, WM_EDIT_TAPHOLD, reinterpret_cast<WPARAM>(edit), position);
    return true;
}

bool RunEditCommand(HWND edit, UINT id)
{
    switch (id) {
    case kCmdEditCut:
    case kCmdEditCutSelection:
        PostMessageW(edit, WM_CUT, 0, 0);
        return true;
    case kCmdEditCopy:
        PostMessageW(edit, WM_COPY, 0, 0);
        return true;
    case kCmdEditPaste:
        PostMessageW(edit, WM_PASTE, 0, 0);
        return true;
    case kCmdEditClear:
        PostMessageW(edit, WM_CLEAR, 0, 0);
        return true;
    case kCmdEditClearAll:
        // Sent, not posted, so everything is selected before the posted WM_CLEAR is handled. 0 to
        // -1 means the whole text.
        SendMessageW(edit, EM_SETSEL, 0, -1);
        PostMessageW(edit, WM_CLEAR, 0, 0);
        return true;
    default:
        return false;
    }
}

RefString MakeRefStringFromAnsi(const char* text, int length)
{
    if (!text)
        return RefString();
    if (length <= 0)
        length = static_cast<int>(strlen(text));
    std::wstring wide(static_cast<size_t>(length), L'\0');
    // Going through unsigned char keeps bytes above 0x7F from being sign-extended: 0xE9 becomes
    // 0x00E9, not 0xFFE9.
    for (int i = 0; i < length; ++i)
        wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return RefString(wide.c_str(), length);
}

// --- TextEditorDialog ---------------------------------------------------------

int TextEditorDialog::Show(HWND parent, RefString& text, const wchar_t* title, BOOL multiLine,
                           BOOL numbersOnly, int limit)
{
    m_text = text;
    m_multiLine = multiLine;
    m_numbersOnly = numbersOnly;
    m_limit = limit;
    if (DoModal(parent, ProgramModule(), kDialogTemplateCaptioned, title, TRUE, 0) != 1)
        return 0;
    // Confirm compared the untrimmed texts, so adding just a blank at the end still returns 1,
    // with that blank trimmed off again.
    text = m_text;
    text.TrimRight();
    return 1;
}

// Confirm calls this before it compares or stores anything; an override that returns false keeps
// the dialog open.
bool TextEditorDialog::ValidateText(const wchar_t*)
{
    return true;
}

BOOL TextEditorDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);

    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, kCmdDialogOk, GetResString(407));
    HMENU popup = CreatePopupMenu();
    AppendEditMenuItems(popup, m_numbersOnly != FALSE, IsPocketPc(), false);
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING, kCmdDialogCancel, GetResString(409));
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), GetResString(462));
    CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(menu), TRUE, SHCMBF_HMENU);
    // Back is to arrive as WM_HOTKEY with no default action, which is what lets OnHotKey forward
    // it to the control.
    OverrideSoftKeys(VK_ESCAPE, 0, 0, 0, 0, SHMBOF_NODEFAULT | SHMBOF_NOTIFY,
                     SHMBOF_NODEFAULT | SHMBOF_NOTIFY);

    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    // ES_WANTRETURN makes Enter start a new line; without it a multi-line control in a dialog
    // leaves Enter to the default button.
    if (m_multiLine)
        style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
    else
        style |= ES_AUTOHSCROLL | WS_BORDER;
    if (m_numbersOnly)
        style |= ES_NUMBER;
    RECT client = {};
    GetClientRect(dialog, &client);
    m_edit = CreateWindowExW(0, L"CAPEDIT", L"", style, client.left, client.top,
                             client.right - client.left, client.bottom - client.top, dialog,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_LIST)),
                             m_instance ? m_instance : ProgramModule(), nullptr);
    if (!m_edit)
        return TRUE;
    SendMessageW(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetSystemFontCache()->GetFont(10, 0)),
                 FALSE);
    if (!m_text.IsEmpty()) {
        SetWindowTextW(m_edit, m_text);
        int length = m_text.Length();
        // A text of 254 characters gets the caret at 254; one of 255 or more keeps it where
        // setting the text left it.
        if (length < kCaretAtEndBelow)
            SendMessageW(m_edit, EM_SETSEL, length, length);
    }
    if (m_multiLine) {
        int margin = ScaleForDpi(2, ScreenDpiX());
        SendMessageW(m_edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                     MAKELPARAM(margin, margin));
    }
    SendMessageW(m_edit, EM_SETMODIFY, 0, 0);
    SetFocus(m_edit);
    // Holding Back clears the whole text, which needs the key to reach the control through
    // OnHotKey.
    SendMessageW(m_edit, EM_SETEXTENDEDSTYLE, ES_EX_CLEARONBACKPRESSHOLD,
                 ES_EX_CLEARONBACKPRESSHOLD);
    GetOptions()->ApplyEditInputMode(m_edit);
    // Installed after SetFocus and ApplyEditInputMode, so the focus given above does not pass
    // through EditProc and change the input mode just applied.
    SetWindowSubclass(m_edit, GuardedSubclassProc<EditProc, L"TextEditorDialog::EditProc">, 0,
                      reinterpret_cast<DWORD_PTR>(this));
    // m_limit counts in number mode alone; a value given for other modes, such as the 0 from
    // CategoryNameDialog, is not sent.
    if (m_numbersOnly)
        SendMessageW(m_edit, EM_LIMITTEXT, static_cast<WPARAM>(m_limit), 0);
    OnSize(dialog, SIZE_RESTORED, 0, 0);
    return TRUE;
}

void TextEditorDialog::Layout(HWND, RECT& free)
{
    if (!m_edit)
        return;
    if (m_multiLine) {
        SetWindowPos(m_edit, nullptr, free.left, free.top, free.right - free.left,
                     free.bottom - free.top, SWP_NOZORDER | SWP_SHOWWINDOW);
        return;
    }
    // A single line keeps a fixed height of 22 units with 2 units free at the left and right,
    // hence 4 off the width; the area below it stays empty.
    int dpiX = ScreenDpiX();
    int dpiY = ScreenDpiY();
    SetWindowPos(m_edit, nullptr, free.left + ScaleForDpi(2, dpiX), free.top + ScaleForDpi(2, dpiY),
                 (free.right - free.left) - ScaleForDpi(4, dpiX), ScaleForDpi(22, dpiY),
                 SWP_NOZORDER | SWP_SHOWWINDOW);
}

void TextEditorDialog::OnSetFocus(HWND)
{
    if (m_edit)
        SetFocus(m_edit);
}

void TextEditorDialog::OnHotKey(HWND, int id, UINT modifiers, UINT key)
{
    // Back deletes the character before the caret instead of closing.
    if (key == VK_ESCAPE)
        SHSendBackToFocusWindow(WM_HOTKEY, static_cast<WPARAM>(id),
                                MAKELPARAM(modifiers, VK_ESCAPE));
}

// Ends the dialog with 1 for a changed text and 0 for an unchanged one, so Show reports a
// confirmation without edits like a cancel.
void TextEditorDialog::Confirm()
{
    RefString typed;
    if (m_edit)
        typed.AssignWindowText(m_edit);
    if (!ValidateText(typed))
        return;
    if (typed == m_text) {
        EndDialog(0);
        return;
    }
    m_text = typed;
    EndDialog(1);
}

// Replaces the selection, or inserts at the caret when nothing is selected. FALSE means that the
// control's Undo cannot take it back.
void TextEditorDialog::InsertText(const wchar_t* text)
{
    if (m_edit && text && text[0])
        SendMessageW(m_edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
}

void TextEditorDialog::InsertContact(bool withValue)
{
    ContactChoice chooser(m_hwnd, withValue ? kChooseContactValue : kChooseContactName);
    // Declared outside the branch because the chooser holds its address until Show has run.
    CEPROPID required = kContactValueProperty;
    if (withValue) {
        chooser->rgpropidRequiredProperties = &required;
        chooser->cRequiredProperties = 1;
    }
    const CHOOSECONTACT& chosen = chooser.Get();
    RefString insertion;
    if (chooser.Show() == S_OK) {
        std::wstring name = ContactFileAs(chosen.oidContactID);
        if (!name.empty()) {
            insertion = MakeRefStringFromAnsi("[", 1);
            insertion.Append(name.c_str());
            RefString close = MakeRefStringFromAnsi("]", 1);
            insertion.Append(close);
        }
        // With the name Lee and the value 555 the inserted text is "[Lee] 555 "; without a name it
        // is "555 ".
        if (withValue && chosen.bstrPropertyValueSelected) {
            if (!insertion.IsEmpty())
                insertion.Append(L" ");
            insertion.Append(chosen.bstrPropertyValueSelected);
        }
    }
    if (!insertion.IsEmpty()) {
        insertion.Append(L" ");
        InsertText(insertion);
    }
}

void TextEditorDialog::OnCommand(HWND, UINT id, HWND, UINT)
{
    switch (id) {
    case IDOK:
    case kCmdDialogOk:
        Confirm();
        break;
    case IDCANCEL:
    case kCmdDialogCancel:
        EndDialog(0);
        break;
    case kCmdInsertDateTime: {
        // The formatter is told of two places fewer than there are, which leaves room for the
        // blank added after it.
        wchar_t text[kDateTimeChars + 2] = {};
        FormatDateTime(DateNow(), text, kDateTimeChars);
        wcscat(text, L" ");
        InsertText(text);
        break;
    }
    case kCmdInsertContact:
    case kCmdInsertContactValue:
        InsertContact(id == kCmdInsertContactValue);
        break;
    default:
        RunEditCommand(m_edit, id);
        break;
    }
}

// Runs when a pop-up opens, so the greying matches the clipboard and the selection at that moment;
// the tap-and-hold menu gets it too, since the dialog owns it.
void TextEditorDialog::OnInitMenuPopup(HWND, HMENU menu, UINT, BOOL)
{
    if (m_edit)
        UpdateEditMenuState(menu, m_edit);
}

void TextEditorDialog::ShowTapHoldMenu(LPARAM position)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    AppendEditMenuItems(menu, m_numbersOnly != FALSE, true, true);
    POINT at = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    // The position is in client coordinates of the control, while the menu is placed on the
    // screen.
    ClientToScreen(m_edit, &at);
    // Without TPM_RETURNCMD the choice reaches the dialog as WM_COMMAND and so runs through
    // OnCommand. The call returns when the menu has closed, so the menu can be destroyed next.
    TrackPopupMenuEx(menu, 0, at.x, at.y, m_hwnd, nullptr);
    DestroyMenu(menu);
}

LRESULT TextEditorDialog::OnMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_EDIT_TAPHOLD)
        return 0;
    if (reinterpret_cast<HWND>(wParam) == m_edit && m_edit)
        ShowTapHoldMenu(lParam);
    return 1;
}

LRESULT CALLBACK TextEditorDialog::EditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_SETFOCUS:
        if (!IsPocketPc())
            SendMessageW(edit, EM_SETINPUTMODE, 0, IM_TEXT);
        break;
    case WM_KILLFOCUS:
        GetOptions()->SaveEditInputMode(edit);
        break;
    case WM_LBUTTONDOWN:
        // After a hold the pen-down is swallowed, so the control neither moves the caret nor drops
        // the selection that the menu is about to act on.
        if (IsPocketPc() && PostEditTapHold(edit, GetParent(edit), lParam))
            return 0;
        break;
    default:
        break;
    }
    return DefSubclassProc(edit, message, wParam, lParam);
}

// --- CategoryNameDialog ---------------------------------------------------------

int CategoryNameDialog::Show(HWND parent, RefString& text, const wchar_t* title)
{
    return TextEditorDialog::Show(parent, text, title, FALSE, FALSE, 0);
}

bool CategoryNameDialog::ValidateText(const wchar_t* text)
{
    // wcscspn gives the index of the first separator or, with none, of the terminating zero: "a;b"
    // stops at 1 and is refused, "ab" stops at 2 and passes.
    if (text && text[wcscspn(text, L";,")] != 0) {
        ResMessageBox(m_hwnd, 807, 724, MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// --- CTextViewDialog -------------------------------------------------------------

int CTextViewDialog::Show(HWND parent, const wchar_t* text, const wchar_t* title, int headerIcon)
{
    if (!text || !text[0])
        return 0;
    m_text = text;
    return static_cast<int>(
        DoModal(parent, ProgramModule(), kDialogTemplateCaptioned, title, TRUE, headerIcon));
}

BOOL CTextViewDialog::OnInitDialog(HWND dialog, HWND focus, LPARAM lParam, DWORD initFlags)
{
    CBaseDialog::OnInitDialog(dialog, focus, lParam, initFlags);
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, kCmdDialogOk, GetResString(407));
    CreateMenuBar(dialog, nullptr, reinterpret_cast<UINT_PTR>(menu), FALSE, SHCMBF_HMENU);
    RECT client = {};
    GetClientRect(dialog, &client);
    m_edit = CreateWindowExW(0, L"CAPEDIT", L"",
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                                 ES_AUTOVSCROLL | ES_READONLY,
                             client.left, client.top, client.right - client.left,
                             client.bottom - client.top, dialog,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_LIST)),
                             m_instance ? m_instance : ProgramModule(), nullptr);
    if (!m_edit)
        return TRUE;
    SendMessageW(m_edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetSystemFontCache()->GetFont(10, 0)),
                 FALSE);
    SetWindowTextW(m_edit, m_text);
    int margin = ScaleForDpi(2, ScreenDpiX());
    SendMessageW(m_edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(margin, margin));
    SetFocus(m_edit);
    OnSize(dialog, SIZE_RESTORED, 0, 0);
    return TRUE;
}

void CTextViewDialog::Layout(HWND, RECT& free)
{
    if (m_edit)
        SetWindowPos(m_edit, nullptr, free.left, free.top, free.right - free.left,
                     free.bottom - free.top, SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CTextViewDialog::OnSetFocus(HWND)
{
    if (m_edit)
        SetFocus(m_edit);
}

void CTextViewDialog::OnCommand(HWND, UINT id, HWND, UINT)
{
    // OK and cancel both give 1, so the caller cannot tell them apart.
    if (id == IDOK || id == IDCANCEL || id == kCmdDialogOk || id == kCmdDialogCancel)
        EndDialog(1);
}
